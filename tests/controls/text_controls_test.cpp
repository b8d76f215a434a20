// Text box, numeric box, combo box and the small controls: code writes raise the events a user
// edit would (once, and not at all for an unchanged value), user entries respect limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/controls.h"

namespace pelmora::controls {
namespace {

using platform::ComError;

// Counts the Change and Click events of a control.
struct EventCounter {
  // Both counts start at zero and only the handlers that Attach connects raise them, so a test
  // reads them as the number of events raised since Attach.
  int changes = 0;
  int clicks = 0;
  // The handlers capture this, so the counter must stay alive for as long as the control can raise
  // Change or Click.
  void Attach(Control& c) {
    c.events().change.Connect([this] { ++changes; });
    c.events().click.Connect([this] { ++clicks; });
  }
};

// Runs fn and returns the number of the ComError it throws, or 0 when fn returns normally; any
// other exception leaves this helper and reaches the test.
int ErrorNumber(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ComError& e) {
    return e.number();
  }
  return 0;
}

// A code write raises Change once per real change. Writing the same text again adds nothing, and
// clearing to empty is a change, so the count goes 1, then 1, then 2.
TEST(TextBoxTest, CodeWriteRaisesChangeOnceAndNothingWhenEqual) {
  TextBox box("FNumber");
  EventCounter count;
  count.Attach(box);
  box.SetText("AR-0001");
  EXPECT_EQ(count.changes, 1);
  box.SetText("AR-0001");
  EXPECT_EQ(count.changes, 1);
  box.SetText("");
  EXPECT_EQ(count.changes, 2);
}

// UserSetText leaves the caret after its text (as the MaxLength test checks), so reading 0 inside
// the handler shows that SetText stored the text and reset the caret before Change fired.
TEST(TextBoxTest, ChangeHandlerSeesTheNewTextAndCaretAtStart) {
  TextBox box("FExplanation");
  box.UserSetText("old text");
  std::string seen;
  int32_t caret = -1;
  box.events().change.Connect([&] {
    seen = box.text();
    caret = box.sel_start();
  });
  box.SetText("货款");
  EXPECT_EQ(seen, "货款");
  EXPECT_EQ(caret, 0);
}

// The limit counts characters rather than bytes, so 3 keeps three of the five typed CJK
// characters. SetText from code is not cut by the limit at all.
TEST(TextBoxTest, MaxLengthCutsTypingByCharactersButNotCodeWrites) {
  TextBox box("FCustomer");
  box.SetMaxLength(3);
  box.UserSetText("客户甲乙丙");
  EXPECT_EQ(box.text(), "客户甲");
  EXPECT_EQ(box.sel_start(), 3);  // caret after the typed text
  box.SetText("客户甲乙丙");
  EXPECT_EQ(box.text(), "客户甲乙丙");
}

// Start 1 and length 2 select "bc". At max 6 with six characters, removing the two selected frees
// two places, so "XYZ" is cut to "XY"; the caret lands at 1 + 2 = 3 with nothing selected.
TEST(TextBoxTest, InsertReplacesTheSelectionWithinTheLimit) {
  TextBox box("FContract");
  box.SetMaxLength(6);
  box.SetText("abcdef");
  box.SetSelStart(1);
  box.SetSelLength(2);
  EXPECT_EQ(box.SelText(), "bc");
  box.UserInsertText("XYZ");  // room for two characters only
  EXPECT_EQ(box.text(), "aXYdef");
  EXPECT_EQ(box.sel_start(), 3);
  EXPECT_EQ(box.sel_length(), 0);
}

// Selection and length count characters, so three CJK characters read as 3 even though each takes
// several bytes.
TEST(TextBoxTest, CaretReportsCharactersNotBytes) {
  TextBox box("txtName");
  box.SetText("收款单");
  ASSERT_TRUE(box.SelectAllText());
  std::optional<Caret> caret = box.GetCaret();
  ASSERT_TRUE(caret.has_value());
  EXPECT_EQ(caret->sel_start, 0);
  EXPECT_EQ(caret->sel_length, 3);
  EXPECT_EQ(caret->text_length, 3);
}

// One row of the format table: the box's places and separator setting, the text written, the text
// the box then shows and the value it then holds.
struct NumberCase {
  const char* name;
  int32_t decimals;
  bool thousands;
  const char* input;
  const char* shown;
  double value;
};

class NumberBoxFormatTest : public ::testing::TestWithParam<NumberCase> {};

// Both the shown text and value() follow rounding at the box's places. For example, 1.005 at 2
// places shows "1.01", and value() returns 1.01 rather than the number written.
TEST_P(NumberBoxFormatTest, ShowsTheValueRoundedToItsDecimals) {
  const NumberCase& c = GetParam();
  NumberBox box("FAmountFor");
  box.SetDecimalPlaces(c.decimals);
  box.SetThousandsSeparator(c.thousands);
  box.SetText(c.input);
  EXPECT_EQ(box.text(), c.shown);
  EXPECT_DOUBLE_EQ(box.value(), c.value);
}

// The last argument names each instance after its case, so every name must be unique and usable as
// part of a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberBoxFormatTest,
    ::testing::Values(
        NumberCase{"HalfRoundsAwayFromZero", 2, false, "1.005", "1.01", 1.01},
        NumberCase{"NegativeHalfRoundsAwayFromZero", 2, false, "-2.675", "-2.68", -2.68},
        NumberCase{"TinyNegativeShowsNoSign", 2, false, "-0.004", "0.00", 0},
        NumberCase{"ThousandsSeparators", 2, true, "1234567.5", "1,234,567.50", 1234567.5},
        NumberCase{"TypedSeparatorsAreRead", 0, false, "12,345", "12345", 12345},
        NumberCase{"FourDecimalRate", 4, false, "6.82456", "6.8246", 6.8246},
        NumberCase{"BlankIsZero", 2, false, "  ", "0.00", 0}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

// Each malformed text raises error 13 from both the code path and the user path.
TEST(NumberBoxTest, MalformedNumbersRaiseTypeMismatch) {
  NumberBox box("FExchangeRate");
  for (const char* bad : {"abc", "1.2.3", "12-", "1,,2", "1e"}) {
    EXPECT_EQ(ErrorNumber([&] { box.SetText(bad); }), 13) << bad;
    EXPECT_EQ(ErrorNumber([&] { box.UserSetText(bad); }), 13) << bad;
  }
  // None of the failed writes changed the box, which still shows its starting zero at two places.
  EXPECT_EQ(box.text(), "0.00");
}

// Traced: 100.004 shows 100.00 (change 1), and 100.001 still shows 100.00, so there is no event.
// Four places then show 100.0000 rather than 100.0010, so the stored value was already rounded.
// 1.23456 shows 1.2346 (change 2), and dropping to two places rounds the value to 1.23 (change 3).
TEST(NumberBoxTest, ChangeOnlyWhenTheShownValueChanges) {
  NumberBox box("FAmountFor");
  EventCounter count;
  count.Attach(box);
  box.SetValue(100.004);  // shown as 100.00
  EXPECT_EQ(count.changes, 1);
  box.SetValue(100.001);  // still 100.00
  EXPECT_EQ(count.changes, 1);
  box.SetDecimalPlaces(4);  // more places: same value, no change
  EXPECT_EQ(count.changes, 1);
  EXPECT_EQ(box.text(), "100.0000");
  box.SetValue(1.23456);
  EXPECT_EQ(box.text(), "1.2346");
  box.SetDecimalPlaces(2);  // fewer places round the value
  EXPECT_EQ(count.changes, 3);
  EXPECT_DOUBLE_EQ(box.value(), 1.23);
}

// SetRange(0, nullopt) sets only a lower bound. A user entry below it raises 380, while SetValue
// from code stores -1 unchecked. A place count of 11 is refused with 380 as well.
TEST(NumberBoxTest, RangeLimitsTheUserNotTheCode) {
  NumberBox box("fltInterestRate");
  box.SetDecimalPlaces(4);
  box.SetRange(0.0, std::nullopt);
  EXPECT_EQ(ErrorNumber([&] { box.UserSetText("-1"); }), 380);
  box.SetValue(-1);
  EXPECT_DOUBLE_EQ(box.value(), -1);
  EXPECT_EQ(ErrorNumber([&] { box.SetDecimalPlaces(11); }), 380);
}

// Items 0 to 2 carry data 1, 2 and 3. The counter is attached after the items are added, so adding
// them counts no events.
class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    combo_.AddItem("人民币", 1);
    combo_.AddItem("美元", 2);
    combo_.AddItem("港币", 3);
    count_.Attach(combo_);
  }
  ComboBox combo_{"FCurrency"};
  EventCounter count_;
};

// Index 1 selects the second entry and its data 2. The same index again raises nothing. -1 clears
// the selection and the text and counts as a change. Index 3 is past the last of three entries and
// raises 380.
TEST_F(ComboBoxTest, ListIndexFromCodeRaisesClickOnce) {
  combo_.SetListIndex(1);
  EXPECT_EQ(count_.clicks, 1);
  EXPECT_EQ(combo_.text(), "美元");
  EXPECT_EQ(combo_.SelectedItemData(), 2);
  combo_.SetListIndex(1);
  EXPECT_EQ(count_.clicks, 1);
  combo_.SetListIndex(-1);
  EXPECT_EQ(count_.clicks, 2);
  EXPECT_EQ(combo_.text(), "");
  EXPECT_EQ(ErrorNumber([&] { combo_.SetListIndex(3); }), 380);
}

// In the default style a text must name an entry: "港币" selects index 2 with one Click. An unlisted
// text raises 383 from code or user and leaves index 2 in place.
TEST_F(ComboBoxTest, DropDownListTextSelectsAnEntryOrRefuses) {
  combo_.SetText("港币");
  EXPECT_EQ(combo_.list_index(), 2);
  EXPECT_EQ(count_.clicks, 1);
  EXPECT_EQ(ErrorNumber([&] { combo_.SetText("欧元"); }), 383);
  EXPECT_EQ(ErrorNumber([&] { combo_.UserSetText("欧元"); }), 383);
  EXPECT_EQ(combo_.list_index(), 2);
}

// A user pick raises Click every time, unlike SetListIndex, which is silent for the index already
// selected.
TEST_F(ComboBoxTest, UserPickRaisesClickEvenForTheSameEntry) {
  combo_.UserSelect(0);
  combo_.UserSelect(0);
  EXPECT_EQ(count_.clicks, 2);
}

// In the editable style, text writes raise Change and no Click, even when the text matches entry 1
// and selects it. A user text that matches nothing sets the index to -1.
TEST_F(ComboBoxTest, EditableTextFollowsTheMatchingEntry) {
  combo_.SetStyle(ComboStyle::kDropdownCombo);
  combo_.SetText("美元");
  EXPECT_EQ(combo_.list_index(), 1);
  EXPECT_EQ(count_.changes, 1);
  EXPECT_EQ(count_.clicks, 0);
  combo_.UserSetText("欧元");
  EXPECT_EQ(combo_.list_index(), -1);
  EXPECT_EQ(count_.changes, 2);
}

// Removing entry 0 moves the selected third entry to index 1, and removing that entry clears the
// selection and the text. FindItemData gives the index holding the data (data 2 is now at 0) or
// -1. ItemData at an index past the end raises 381.
TEST_F(ComboBoxTest, RemovingEntriesKeepsTheSelectionOnItsEntry) {
  combo_.SetListIndex(2);
  combo_.RemoveItem(0);
  EXPECT_EQ(combo_.list_index(), 1);
  EXPECT_EQ(combo_.text(), "港币");
  combo_.RemoveItem(1);
  EXPECT_EQ(combo_.list_index(), -1);
  EXPECT_EQ(combo_.text(), "");
  EXPECT_EQ(combo_.FindItemData(2), 0);
  EXPECT_EQ(combo_.FindItemData(3), -1);
  EXPECT_EQ(ErrorNumber([&] { combo_.ItemData(5); }), 381);
}

// Only 0, 1 and 2 are accepted, and 3 raises 380. Clicks traced: 1 (set to 1), none (1 again), 2
// (set to 2), 3 (grayed to checked), 4 (checked to unchecked).
TEST(CheckBoxTest, ValueFromCodeRaisesClickWhenItChanges) {
  CheckBox box("chkMulCy");
  EventCounter count;
  count.Attach(box);
  box.SetValue(1);
  box.SetValue(1);
  EXPECT_EQ(count.clicks, 1);
  EXPECT_EQ(ErrorNumber([&] { box.SetValue(3); }), 380);
  box.SetValue(2);
  box.UserClick();  // grayed -> checked
  EXPECT_EQ(box.value(), 1);
  box.UserClick();
  EXPECT_EQ(box.value(), 0);
  EXPECT_EQ(count.clicks, 4);
}

// Option buttons clear each other only within one container. optA and optB have none set, and optC
// sits in "fraOther", so clicking optB clears optA but leaves optC set. Only optB's counter is
// attached, and it sees one click.
TEST(OptionButtonTest, SettingOneClearsTheOthersOfItsFrameOnly) {
  Form form("frmTest");
  auto& a = form.Add<OptionButton>("optA");
  auto& b = form.Add<OptionButton>("optB");
  auto& other = form.Add<OptionButton>("optC");
  other.SetContainer("fraOther");
  a.SetValue(true);
  other.SetValue(true);
  EventCounter count;
  count.Attach(b);
  b.UserClick();
  EXPECT_FALSE(a.value());
  EXPECT_TRUE(b.value());
  EXPECT_TRUE(other.value());
  EXPECT_EQ(count.clicks, 1);
}

// Both "yyyy-mm-dd" and "mmddyyyy" are read, and Text() returns the first form. "03012024" is the
// day already set, so it raises no Change. Impossible days (Feb 30) and months (13) raise 13.
TEST(DatePickerTest, ReadsBothTextFormsAndRaisesChangeOnce) {
  DatePicker picker("dtInvoice");
  EventCounter count;
  count.Attach(picker);
  picker.SetText("2024-03-01");
  EXPECT_EQ(picker.Text(), "2024-03-01");
  picker.SetText("03012024");
  EXPECT_EQ(count.changes, 1);
  picker.SetText("12312024");
  EXPECT_EQ(picker.Text(), "2024-12-31");
  EXPECT_EQ(count.changes, 2);
  EXPECT_EQ(ErrorNumber([&] { picker.SetText("2024-02-30"); }), 13);
  EXPECT_EQ(ErrorNumber([&] { picker.SetText("13012024"); }), 13);
}

// Clearing the day with nullopt raises 380 until the check box is shown. After that it is accepted
// and Text() is empty.
TEST(DatePickerTest, NoDayNeedsTheCheckBox) {
  DatePicker picker("FFincdate");
  EXPECT_EQ(ErrorNumber([&] { picker.SetValue(std::nullopt); }), 380);
  picker.SetShowCheckBox(true);
  picker.SetValue(std::nullopt);
  EXPECT_EQ(picker.Text(), "");
}

// The second constructor argument is the control's index, which FullName appends in parentheses.
TEST(LabelTest, CaptionChangeRaisesChange) {
  Label label("lblItemID", 0);
  EventCounter count;
  count.Attach(label);
  label.SetCaption("01.001");
  label.SetCaption("01.001");
  EXPECT_EQ(count.changes, 1);
  EXPECT_EQ(label.FullName(), "lblItemID(0)");
}

// Observers receive the property name in the order they were added. The first removes itself
// during its own notice, so it sees only "Text", while the second still gets that same notice. A
// Locked write equal to the current value sends none.
TEST(ObserverTest, PropertyChangesAreNamedAndObserversMayLeaveDuringANotice) {
  TextBox box("FNumber");
  std::vector<std::string> seen;
  int32_t first = 0;
  first = box.AddObserver([&](Control&, std::string_view p) {
    seen.push_back("first:" + std::string(p));
    box.RemoveObserver(first);
  });
  box.AddObserver(
      [&](Control&, std::string_view p) { seen.push_back("second:" + std::string(p)); });
  box.SetText("X");
  box.SetLocked(true);
  box.SetLocked(true);  // unchanged: no notice
  EXPECT_EQ(seen, (std::vector<std::string>{"first:Text", "second:Text", "second:Locked"}));
}

}  // namespace
}  // namespace pelmora::controls
