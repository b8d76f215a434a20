// The suite's windows as the bill windows reach them: the shared pick-item operation, the
// calculator key and the attachment tool, through the component's Services over the
// fixture ledger with the suite registered.
#include <gtest/gtest.h>

#include "controls/controls.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/accessory.h"
#include "services/services.h"
#include "suite_world.h"
#include "support/attachments.h"
#include "support/lookups.h"
#include "testing/robot.h"
#include "windows/calculator.h"

namespace pelmora::suite {
namespace {

using test_support::SuiteWorld;
using testing::Robot;

// Services is built on the world's registry and UI, with in-memory settings and a fixed date. This
// gives the component the environment the bill windows use.
class CallersTest : public ::testing::Test {
 protected:
  SuiteWorld world;
  platform::MemorySettingsStore settings;
  platform::FixedClock clock{platform::Date::FromYmd(2024, 3, 15)};
  services::Services services{{world.fx.registry, world.ui, settings, clock}};
};

// Starting from "C00", Down then Enter in the pick list takes C002. The box gets its name as text
// and 102 as tag, and the caption's tag gets the number C002.
TEST_F(CallersTest, PickItemFillsTheBoxFromThePickList) {
  controls::TextBox box("FCustomer");
  controls::Label caption("lblCustomer");
  box.SetText("C00");
  world.ui.OnWindow([](controls::Form& form) {
    Robot robot(form);
    robot.PressKey(controls::kKeyDown);
    robot.PressKey(controls::kKeyReturn);
  });
  EXPECT_TRUE(support::PickItem(services, box, 1, false, true, &caption));
  EXPECT_EQ(box.text(), "北方实业");
  EXPECT_EQ(box.tag(), "102");
  EXPECT_EQ(caption.tag(), "C002");
}

// Enter on what "C0" highlights takes nothing, which is the group of the test name. Esc then
// cancels the second pick. Both leave the typed text and an empty tag.
TEST_F(CallersTest, PickItemIgnoresAGroupWhenDetailItemsAreAskedAndACancel) {
  controls::TextBox box("FCustomer");
  box.SetText("C0");
  world.ui.OnWindow([](controls::Form& form) { Robot(form).PressKey(controls::kKeyReturn); });
  support::PickItem(services, box, 1, false, true, nullptr);
  world.ui.OnWindow([](controls::Form& form) { Robot(form).PressKey(controls::kKeyEscape); });
  support::PickItem(services, box, 1, false, true, nullptr);
  EXPECT_EQ(box.text(), "C0");
  EXPECT_EQ(box.tag(), "");
}

// "19", the divide button, "4" and then Enter give 19/4 = 4.75. Cancel answers 0.
TEST_F(CallersTest, CalculatorKeyAnswersTheValueOrZero) {
  world.ui.OnWindow([](controls::Form& form) {
    Robot robot(form);
    robot.TypeKeys("19");
    robot.Click("cmdDiv");
    robot.TypeKeys("4");
    robot.PressKey(controls::kKeyReturn);
  });
  EXPECT_EQ(windows::ShowCalculator(services), 4.75);
  world.ui.OnWindow([](controls::Form& form) { Robot(form).Click("cmdCancel"); });
  EXPECT_EQ(windows::ShowCalculator(services), 0);
}

// The same script is queued twice and used by the two calls in order. The last argument, true or
// false, decides whether Add is enabled, and neither call shows a message box.
TEST_F(CallersTest, AttachmentToolOpensTheManagerInTheModeAsked) {
  std::vector<bool> add_enabled;
  auto script = [&](controls::Form& form) {
    add_enabled.push_back(form.Get("cmdAdd").enabled());
    Robot(form).Click("cmdClose");
  };
  world.ui.OnWindow(script);
  world.ui.OnWindow(script);
  support::ShowAttachments(services, services::kAttachSalesInvoice, 1, true);
  support::ShowAttachments(services, services::kAttachSalesInvoice, 1, false);
  EXPECT_EQ(add_enabled, (std::vector<bool>{true, false}));
  EXPECT_TRUE(world.ui.boxes().empty());
}

}  // namespace
}  // namespace pelmora::suite
