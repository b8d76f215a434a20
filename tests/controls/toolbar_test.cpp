// Toolbar tools by key across bands, and status bar panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/controls.h"

namespace pelmora::controls {
namespace {

using platform::ComError;

// Three tools are added to band "TolBar", and "Code" is placed again on band "View" by key alone.
// Every tool_click appends the tool's stored key to clicked_.
class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar_.AddTool("TolBar", "New", "新增", "新增单据");
    bar_.AddTool("TolBar", "Save", "存盘", "存盘");
    bar_.AddTool("TolBar", "Code", "代码", "代码");
    bar_.AddTool("View", "Code");
    bar_.toolbar_events().tool_click.Connect(
        [this](Tool& tool) { clicked_.push_back(tool.key()); });
  }
  Toolbar bar_{"ab"};
  std::vector<std::string> clicked_;
};

// Key lookup ignores case. GetTool returns a reference, and FindTool returns a pointer to the same
// tool, or null for an unknown key.
TEST_F(ToolbarTest, ToolsAreFoundByKeyWithoutRegardToCase) {
  EXPECT_EQ(&bar_.GetTool("save"), bar_.FindTool("Save"));
  EXPECT_EQ(bar_.GetTool("New").tooltip(), "新增单据");
  EXPECT_EQ(bar_.FindTool("Exit"), nullptr);
}

// Placing an existing key on a second band reuses that tool rather than adding one, so tools()
// stays at 3 and disabling it through either band's key affects both.
TEST_F(ToolbarTest, AToolOnTwoBandsIsOneTool) {
  bar_.GetTool("Code").SetEnabled(false);
  EXPECT_EQ(bar_.Band("TolBar").tool_keys(), (std::vector<std::string>{"New", "Save", "Code"}));
  EXPECT_EQ(bar_.Band("View").tool_keys(), std::vector<std::string>{"Code"});
  EXPECT_EQ(bar_.tools().size(), 3u);
  EXPECT_FALSE(bar_.GetTool("CODE").enabled());
  EXPECT_EQ(bar_.GetTool("Code").caption(), "代码");  // the second placement kept the caption
}

// GetTool and ClickTool with an unknown key both raise kElementNotFound with the key quoted in the
// description, and no click is reported.
TEST_F(ToolbarTest, UnknownKeysRaiseElementNotFoundNamingTheKey) {
  for (const auto& act : std::vector<std::function<void()>>{[&] { bar_.GetTool("HeXiao"); },
                                                            [&] { bar_.ClickTool("HeXiao"); }}) {
    try {
      act();
      FAIL() << "no error";
    } catch (const ComError& e) {
      EXPECT_EQ(e.number(), err::kElementNotFound);
      EXPECT_NE(e.description().find("'HeXiao'"), std::string::npos) << e.description();
    }
  }
  // An unknown band name raises as well.
  EXPECT_THROW(bar_.Band("Menu"), ComError);
  EXPECT_TRUE(clicked_.empty());
}

// The click reports the key as it was added, not as typed ("hottrace"), and does not toggle the
// tool's checked state.
TEST_F(ToolbarTest, ClickReportsTheToolAndLeavesItsCheckedStateToTheWindow) {
  bar_.AddTool("TolBar", "HotTrace", "列表", "自动列表");
  bar_.ClickTool("hottrace");
  EXPECT_EQ(clicked_, std::vector<std::string>{"HotTrace"});
  EXPECT_FALSE(bar_.GetTool("HotTrace").checked());
}

// kTools notices come only for real changes: the repeated SetEnabled(false) sends none, so disable
// plus check makes two.
TEST_F(ToolbarTest, ToolChangesNotifyOnlyWhenSomethingChanged) {
  int notices = 0;
  bar_.AddObserver([&](Control&, std::string_view property) {
    if (property == prop::kTools) ++notices;
  });
  bar_.GetTool("Save").SetEnabled(false);
  bar_.GetTool("Save").SetEnabled(false);
  bar_.GetTool("Save").SetChecked(true);
  EXPECT_EQ(notices, 2);
}

// Large buttons make the band taller.
TEST_F(ToolbarTest, BandLookChangesItsHeight) {
  ToolBand& band = bar_.Band("TolBar");
  int32_t small = band.HeightTwips();
  band.SetLargeButtons(true);
  EXPECT_EQ(band.ButtonSize(), ToolBand::kLargeButtonSize);
  EXPECT_GT(band.HeightTwips(), small);
  bar_.Band("View").SetVisible(false);
  // Hidden bands add nothing, so with "View" hidden the total equals TolBar's own height.
  EXPECT_EQ(bar_.BandsHeightTwips(), band.HeightTwips());
}

// Panel numbers start at 1 and are returned by AddPanel in order of adding.
TEST(StatusBarTest, PanelsAreNumberedFromOne) {
  StatusBar bar("staBar");
  EXPECT_EQ(bar.AddPanel("01.001-客户甲"), 1);
  EXPECT_EQ(bar.AddPanel("就绪"), 2);
  bar.SetPanelText(2, "请输入项目代码");
  EXPECT_EQ(bar.PanelText(1), "01.001-客户甲");
  EXPECT_EQ(bar.PanelText(2), "请输入项目代码");
  // Both 0 and one past the last panel raise kIndexOutOfBounds.
  for (int32_t bad : {0, 3}) {
    try {
      bar.PanelText(bad);
      FAIL() << bad;
    } catch (const ComError& e) {
      EXPECT_EQ(e.number(), err::kIndexOutOfBounds);
    }
  }
}

}  // namespace
}  // namespace pelmora::controls
