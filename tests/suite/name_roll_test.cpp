// The name list on a reference field: what it offers as the user types, F8, Up/Down, Enter
// and Esc, the list under the field, and Detach.
#include "suite/name_roll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "services/suite_windows.h"
#include "suite_world.h"
#include "testing/robot.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::suite {
namespace {

using test_support::Column;
using test_support::SuiteWorld;
using testing::Robot;

// A window with one reference field that passes its keys to the name list the way the bill
// windows do, and a second field to move to.
class NameRollTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so form exists before robot binds to it. The field
  // passes keys to the list only while roll is non-null, which the last test relies on after
  // reset.
  NameRollTest() : robot(form) {
    field.Move(600, 300, 2000, 300);
    form.Add<controls::TextBox>("FNote").Move(600, 2400, 2000, 300);
    // The handler gets the key by reference, so the list sees, and may change, each key before the
    // field does.
    field.events().key_down.Connect([this](int& key, int shift) {
      if (roll) roll->OnKeyDown(key, shift);
    });
    field.events().key_up.Connect([this](int& key, int shift) {
      if (roll) roll->OnKeyUp(key, shift);
    });
    form.Load();
  }

  // The item class is set before Attach, and focus is given last, so typing goes to the attached
  // field.
  void AttachTo(int16_t kind, int32_t item_class = 0) {
    roll->set_ItemClassID(item_class);
    roll->Attach(field, kind);
    robot.Focus(field);
  }
  // This relies on the registry creating a SuiteNameRoll for kNameRollClass.
  SuiteNameRoll& list() { return static_cast<SuiteNameRoll&>(*roll); }
  std::vector<std::string> Offered() {
    std::vector<std::string> numbers;
    for (const PickEntry* entry : list().offered()) numbers.push_back(entry->number);
    return numbers;
  }
  // This is nullptr until the list first puts its grid on the form.
  controls::Grid* Grid() {
    return form.Find(kNameRollGrid) ? &form.Get<controls::Grid>(kNameRollGrid) : nullptr;
  }

  SuiteWorld world;
  // A shared_ptr is used so that a test can drop the list with reset while the form still holds
  // the field's handlers.
  std::shared_ptr<services::NameRoll> roll =
      world.Create<services::NameRoll>(services::kNameRollClass);
  controls::Form form{"frmHost"};
  controls::TextBox& field = form.Add<controls::TextBox>("FCustomer");
  Robot robot;
};

struct TypingCase {
  std::string name;
  int16_t kind;
  int32_t item_class;
  // `typing` produces the text, for example key by key (Keys) or set directly (Typed).
  std::function<void(Robot&)> typing;
  std::vector<std::string> offered;  // after typing
  std::vector<int> keys;             // then pressed
  std::string field_text;            // the field's text at the end
  friend void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }
};

class NameRollTypingTest : public NameRollTest, public ::testing::WithParamInterface<TypingCase> {};

// Attach, type, check what is offered and whether the list is open, press the keys, then check the
// field. Each case ends with the list closed.
TEST_P(NameRollTypingTest, OffersMatchesAndEnterTakesTheSelected) {
  const TypingCase& c = GetParam();
  AttachTo(c.kind, c.item_class);
  c.typing(robot);
  EXPECT_EQ(Offered(), c.offered);
  EXPECT_EQ(list().IsOpen(), !c.offered.empty());
  for (int key : c.keys) robot.PressKey(key);
  EXPECT_EQ(field.text(), c.field_text);
  EXPECT_FALSE(list().IsOpen());
}

auto Keys(std::string text) {
  return [text](Robot& r) { r.TypeKeys(text); };
}
// Text no key produces (a name): typed into the field, then a key that changes nothing.
auto Typed(std::string text) {
  return [text](Robot& r) {
    // The name is set straight into the field. End is then pressed, which leaves the text
    // unchanged, so the list can react to it through the key events.
    r.Type("FCustomer", text);
    r.PressKey(controls::kKeyEnd);
  };
}

// Kind 4 with class 1 offers C001 and C002, and class 8 offers S001. Up at the top stays on C001.
// Esc closes the list and keeps "c". A name prefix matches the item C002.
INSTANTIATE_TEST_SUITE_P(
    Fields, NameRollTypingTest,
    ::testing::Values(
        TypingCase{"NumberPrefixOffersDetailItemsOnly",
                   4,
                   1,
                   Keys("c"),
                   {"C001", "C002"},
                   {controls::kKeyReturn},
                   "C001"},
        TypingCase{"DownMovesTheSelection",
                   4,
                   1,
                   Keys("c"),
                   {"C001", "C002"},
                   {controls::kKeyDown, controls::kKeyDown, controls::kKeyReturn},
                   "C002"},
        TypingCase{"UpFromTheTopStaysThere",
                   4,
                   1,
                   Keys("c"),
                   {"C001", "C002"},
                   {controls::kKeyUp, controls::kKeyReturn},
                   "C001"},
        TypingCase{
            "ExactNumberIsSelected", 4, 1, Keys("c002"), {"C002"}, {controls::kKeyReturn}, "C002"},
        TypingCase{"NamePrefixFindsTheItem",
                   4,
                   1,
                   Typed("北方"),
                   {"C002"},
                   {controls::kKeyReturn},
                   "C002"},
        TypingCase{"NoMatchOffersNothing", 4, 1, Keys("x9"), {}, {}, "x9"},
        TypingCase{"EscapeClosesAndKeepsTheText",
                   4,
                   1,
                   Keys("c"),
                   {"C001", "C002"},
                   {controls::kKeyEscape},
                   "c"},
        TypingCase{
            "TheItemClassDecides", 4, 8, Keys("s"), {"S001"}, {controls::kKeyReturn}, "S001"},
        TypingCase{"CurrencyList", 2, 0, Keys("u"), {"USD"}, {controls::kKeyReturn}, "USD"}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return info.param.name; });

TEST_F(NameRollTest, F8OpensEveryItemUnderTheField) {
  AttachTo(services::kNameListItems, 1);
  // F8 on the empty field offers every item, placed under the field at top 300+300 = 600.
  robot.PressKey(controls::kKeyF8);
  EXPECT_EQ(Offered(), (std::vector<std::string>{"C001", "C002"}));
  ASSERT_NE(Grid(), nullptr);
  EXPECT_TRUE(Grid()->visible());
  EXPECT_EQ(Grid()->left(), field.left());
  EXPECT_EQ(Grid()->top(), field.top() + field.height());
  EXPECT_EQ(Column(*Grid(), 2), (std::vector<std::string>{"华东商贸", "北方实业"}));
  // The list opens without taking the focus, so keys keep going to the field.
  EXPECT_EQ(form.ActiveControl(), &field) << "the user goes on typing in the field";
}

// Where the list opens for a field at (left, top) of a 6000 x 4000 window; the list is
// 3600 x 1800 twips and the field 2000 x 300.
struct PlaceCase {
  std::string name;
  int32_t field_left, field_top;
  int32_t list_left, list_top;
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class NameRollPlaceTest : public NameRollTest, public ::testing::WithParamInterface<PlaceCase> {};

// The window is 6000 wide and 4000 high, and the list is 3600 by 1800. For a field at left 4000,
// 4000+3600 = 7600 is too wide, so the list moves left to 6000-3600 = 2400. For a field at top
// 3000, 3300+1800 = 5100 is too low, so the list goes above it at 3000-1800 = 1200.
TEST_P(NameRollPlaceTest, TheListOpensInsideTheWindow) {
  const PlaceCase& c = GetParam();
  form.Move(0, 0, 6000, 4000);
  field.Move(c.field_left, c.field_top, 2000, 300);
  AttachTo(services::kNameListItems, 1);
  robot.PressKey(controls::kKeyF8);
  ASSERT_NE(Grid(), nullptr);
  EXPECT_EQ(Grid()->left(), c.list_left);
  EXPECT_EQ(Grid()->top(), c.list_top);
  EXPECT_LE(Grid()->left() + Grid()->width(), form.width());
  EXPECT_LE(Grid()->top() + Grid()->height(), form.height());
}

// In the corner case, the field at (5000, 3400) gets the list at left 6000-3600 = 2400 and top
// 3400-1800 = 1600.
INSTANTIATE_TEST_SUITE_P(
    Fields, NameRollPlaceTest,
    ::testing::Values(PlaceCase{"UnderTheField", 600, 300, 600, 600},
                      PlaceCase{"MovedLeftAtTheRightEdge", 4000, 300, 2400, 600},
                      PlaceCase{"AboveTheFieldAtTheBottom", 600, 3000, 600, 1200},
                      PlaceCase{"BothAtTheLowerRightCorner", 5000, 3400, 2400, 1600}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

TEST_F(NameRollTest, AClickOnAnOfferedItemTakesIt) {
  AttachTo(services::kNameListItems, 1);
  robot.TypeKeys("c");
  // Row 2, column 2 is 北方实业, and clicking it takes C002.
  Grid()->UserClickCell(2, 2);
  EXPECT_EQ(field.text(), "C002");
  EXPECT_FALSE(list().IsOpen());
}

TEST_F(NameRollTest, ErasingTheTextClosesTheList) {
  AttachTo(services::kNameListItems, 1);
  robot.TypeKeys("c");
  ASSERT_TRUE(list().IsOpen());
  // Type sets the text to "" directly, and the Back key lets the list notice that the field is
  // empty.
  robot.Type("FCustomer", "");  // the user erases what was typed
  robot.PressKey(controls::kKeyBack);
  EXPECT_FALSE(list().IsOpen());
}

TEST_F(NameRollTest, DetachHidesTheListAndKeysAndClicksDoNothing) {
  AttachTo(services::kNameListItems, 1);
  robot.TypeKeys("c");
  ASSERT_NE(Grid(), nullptr);
  // After Detach the grid is hidden. F8 and the click do nothing, and the typed "0" only reaches
  // the field, which gives "c0".
  roll->Detach();
  EXPECT_FALSE(Grid()->visible());
  robot.PressKey(controls::kKeyF8);
  robot.TypeKeys("0");
  Grid()->UserClickCell(1, 1);
  EXPECT_FALSE(Grid()->visible());
  EXPECT_EQ(field.text(), "c0");
  roll->Detach();  // detached twice is not an error
}

// One grid is shared by the whole form. After Detach and Attach to FNote with class 8, it reopens
// under FNote at 2400+300 = 2700, and the first field keeps its "c".
TEST_F(NameRollTest, TheNextFieldReusesTheListUnderItself) {
  auto& note = form.Get<controls::TextBox>("FNote");
  note.events().key_down.Connect([this](int& key, int shift) { roll->OnKeyDown(key, shift); });
  note.events().key_up.Connect([this](int& key, int shift) { roll->OnKeyUp(key, shift); });
  AttachTo(services::kNameListItems, 1);
  robot.TypeKeys("c");
  roll->Detach();
  roll->set_ItemClassID(8);
  roll->Attach(note, services::kNameListItems);
  robot.Focus(note);
  robot.TypeKeys("s");
  EXPECT_EQ(Offered(), std::vector<std::string>{"S001"});
  EXPECT_EQ(std::count_if(form.Controls().begin(), form.Controls().end(),
                          [](const auto& c) { return c->name() == kNameRollGrid; }),
            1)
      << "one list per window";
  EXPECT_EQ(Grid()->top(), note.top() + note.height());
  robot.PressKey(controls::kKeyReturn);
  EXPECT_EQ(note.text(), "S001");
  EXPECT_EQ(field.text(), "c");
}

TEST_F(NameRollTest, ItemClassIsKeptAndUnknownKindsAreRefused) {
  roll->set_ItemClassID(8);
  EXPECT_EQ(roll->ItemClassID(), 8);
  // Kind 3 is refused with kInvalidCall; the class set on the line above is kept as given.
  EXPECT_COM_ERROR(roll->Attach(field, 3), platform::err::kInvalidCall);
}

// A window that, like the bill windows, sees every key first: Enter and the arrows move the
// focus, Esc closes it.
class NameRollInBillWindowTest : public NameRollTest {
 protected:
  NameRollInBillWindowTest() {
    // With KeyPreview, the form's handler sees each key before the field does. Enter and Down move
    // the focus to FNote, and Esc closes the window.
    form.SetKeyPreview(true);
    form.events().key_down.Connect([this](int& key, int) {
      if (key == controls::kKeyEscape) {
        form.Close();
      } else if (key == controls::kKeyReturn || key == controls::kKeyDown) {
        form.SetFocus(form.Get("FNote"));
      }
    });
    AttachTo(services::kNameListItems, 1);
  }
};

// While the list is open, Down moves its selection from 0 to 1 and the focus stays on the field.
// Enter takes C002, and the window then moves on to FNote.
TEST_F(NameRollInBillWindowTest, TheOpenListTakesArrowsAndEscBeforeTheWindowAndEnterGoesOn) {
  robot.TypeKeys("c");
  robot.PressKey(controls::kKeyDown);
  EXPECT_EQ(form.ActiveControl(), &field);
  EXPECT_EQ(list().selection(), 1);
  // One Enter takes the entry and, passed on to the window, moves on.
  robot.PressKey(controls::kKeyReturn);
  EXPECT_EQ(field.text(), "C002");
  EXPECT_FALSE(list().IsOpen());
  EXPECT_EQ(form.ActiveControl(), &form.Get("FNote"));
}

// The first Esc only closes the list; the second reaches the window and closes it.
TEST_F(NameRollInBillWindowTest, EscClosesTheListFirstAndTheWindowNext) {
  robot.TypeKeys("c");
  robot.PressKey(controls::kKeyEscape);
  EXPECT_FALSE(list().IsOpen());
  EXPECT_TRUE(form.IsOpen());
  robot.PressKey(controls::kKeyEscape);
  EXPECT_FALSE(form.IsOpen());
}

TEST_F(NameRollInBillWindowTest, AListThatIsGoneLetsEveryKeyThrough) {
  robot.TypeKeys("c");
  // With the list gone, the field's handlers skip it, so Down reaches the window and moves the
  // focus to FNote.
  roll.reset();
  robot.PressKey(controls::kKeyDown);
  EXPECT_EQ(form.ActiveControl(), &form.Get("FNote"));
}

}  // namespace
}  // namespace pelmora::suite
