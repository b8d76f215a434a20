// The other receivable bill window with the suite's own name list and pick list, used from
// the keyboard as a bookkeeper does: where the focus is when the window opens, what one Enter
// does while the name list is open, and that a pick from the pick list is what the field
// keeps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "bills/other/arp_bill.h"
#include "component/bill.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "suite/name_roll.h"
#include "suite_world.h"
#include "testing/robot.h"

namespace pelmora::suite {
namespace {

using platform::MsgAnswer;
using test_support::SuiteWorld;
using testing::Robot;

class BillEntryKeysTest : public ::testing::Test {
 protected:
  BillEntryKeysTest() {
    // The bill window reads the session of this process, as the fixture logged it in.
    world.ui.set_process_id(static_cast<uint32_t>(getpid()));
  }

  // Opens a new other receivable bill and runs `script` in it; whatever the script leaves
  // unsaved is dropped when the window closes.
  void OnNewBill(std::function<void(bills::ARPBill&, Robot&)> script) {
    world.ui.OnWindow([script = std::move(script)](controls::Form& form) {
      auto* window = dynamic_cast<bills::ARPBill*>(&form);
      ASSERT_NE(window, nullptr) << form.name();
      Robot robot(form);
      script(*window, robot);
    });
    world.ui.Answer(MsgAnswer::kNo);  // the close prompt of a changed bill
    bill.Show("ARPBill", true, 0);
  }

  static controls::TextBox& Field(bills::ARPBill& window, const char* name) {
    return window.Get<controls::TextBox>(name);
  }
  // The name list's grid on the window, shown or not; nullptr before it was first opened.
  static const controls::Grid* NameList(bills::ARPBill& window) {
    return dynamic_cast<const controls::Grid*>(window.Find(kNameRollGrid));
  }
  static bool NameListShown(bills::ARPBill& window) {
    const controls::Grid* list = NameList(window);
    return list != nullptr && list->visible();
  }

  SuiteWorld world;
  platform::MemorySettingsStore settings;  // the automatic list is on by default
  platform::FixedClock clock{platform::Date::FromYmd(2024, 3, 15)};
  component::Bill bill{services::Environment{world.fx.registry, world.ui, settings, clock}};
};

TEST_F(BillEntryKeysTest, ANewBillOpensWithTheFirstFieldFocusedAndEnterMovesOn) {
  OnNewBill([](bills::ARPBill& window, Robot& robot) {
    ASSERT_NE(window.ActiveControl(), nullptr) << "no field has the focus";
    EXPECT_EQ(window.ActiveControl()->FullName(), "cmbBillType");
    robot.PressKey(controls::kKeyReturn);
    ASSERT_NE(window.ActiveControl(), nullptr);
    EXPECT_EQ(window.ActiveControl()->FullName(), "FNumber");
  });
}

TEST_F(BillEntryKeysTest, OneEnterTakesTheHighlightedEntryAndMovesOn) {
  OnNewBill([](bills::ARPBill& window, Robot& robot) {
    robot.Focus("FCustomer");
    ASSERT_TRUE(NameListShown(window)) << "the automatic list opens on entry";
    robot.TypeKeys("c00");
    robot.PressKey(controls::kKeyDown);  // C001, C002: the second
    robot.PressKey(controls::kKeyReturn);
    EXPECT_FALSE(NameListShown(window));
    ASSERT_NE(window.ActiveControl(), nullptr);
    EXPECT_EQ(window.ActiveControl()->FullName(), "Ffindate") << "one Enter moves on";
    EXPECT_EQ(Field(window, "FCustomer").text(), "北方实业");
    EXPECT_EQ(Field(window, "FCustomer").tag(), "102");
  });
}

TEST_F(BillEntryKeysTest, APickFromThePickListIsNotReplacedByTheNameList) {
  OnNewBill([this](bills::ARPBill& window, Robot& robot) {
    robot.Focus("FCustomer");
    ASSERT_TRUE(NameListShown(window)) << "C001 highlighted in the automatic list";
    bool list_shown_behind = true;
    world.ui.OnWindow([&](controls::Form& pick_list) {
      list_shown_behind = NameListShown(window);
      Robot picker(pick_list);
      picker.TypeKeys("c002");
      picker.PressKey(controls::kKeyReturn);
    });
    robot.PressKey(controls::kKeyF7);
    EXPECT_FALSE(list_shown_behind) << "the name list stayed open behind the pick list";
    EXPECT_EQ(Field(window, "FCustomer").tag(), "102");
    robot.PressKey(controls::kKeyReturn);
    EXPECT_EQ(window.ActiveControl()->FullName(), "Ffindate");
    EXPECT_EQ(Field(window, "FCustomer").text(), "北方实业") << "the pick wins";
    EXPECT_EQ(Field(window, "FCustomer").tag(), "102");
    EXPECT_EQ(window.Get("lblCustomer").tag(), "C002");
  });
}

TEST_F(BillEntryKeysTest, AfterAPickTheNameListIsStillAtHand) {
  OnNewBill([this](bills::ARPBill& window, Robot& robot) {
    robot.Focus("FCustomer");
    world.ui.OnWindow([](controls::Form& pick_list) {
      Robot picker(pick_list);
      picker.TypeKeys("c002");
      picker.PressKey(controls::kKeyReturn);
    });
    robot.PressKey(controls::kKeyF7);
    ASSERT_FALSE(NameListShown(window));
    robot.PressKey(controls::kKeyF8);
    EXPECT_TRUE(NameListShown(window)) << "F8 opens the field's list again";
    robot.PressKey(controls::kKeyEscape);
    EXPECT_FALSE(NameListShown(window));
    EXPECT_EQ(Field(window, "FCustomer").tag(), "102");
  });
}

}  // namespace
}  // namespace pelmora::suite
