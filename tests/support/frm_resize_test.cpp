// Proportional resizing: recorded fractions, their keys, re-application on resize and the
// window's own resize handler.
#include "support/frm_resize.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "controls/controls.h"

namespace pelmora::support {
namespace {

using controls::ControlKind;
using controls::LayoutRow;

// The menu entry has no place on the window and is never recorded.
const std::array<LayoutRow, 5> kLayout = {{
    {.kind = ControlKind::kMenu, .name = "mnuFile", .caption = "文件", .width = 600, .height = 255},
    {.kind = ControlKind::kTextBox,
     .name = "txtExp",
     .left = 600,
     .top = 300,
     .width = 1200,
     .height = 300},
    {.kind = ControlKind::kTextBox,
     .name = "txtItem",
     .index = 3,
     .left = 1500,
     .top = 900,
     .width = 3000,
     .height = 300},
    {.kind = ControlKind::kGrid,
     .name = "spDetail",
     .left = 0,
     .top = 1500,
     .width = 6000,
     .height = 1500},
    {.kind = ControlKind::kLabel,
     .name = "lblTitle",
     .left = 2000,
     .top = 0,
     .width = 2000,
     .height = 300},
}};

// The form is sized to 6000 x 3000 before the layout is built. Every fraction recorded by
// InitCtlInfo is taken against that size.
class ResizeTest : public ::testing::Test {
 protected:
  ResizeTest() {
    form.Move(0, 0, 6000, 3000);
    form.BuildLayout(kLayout);
  }
  controls::Form form{"frmInvoiceAp"};
};

TEST_F(ResizeTest, RecordsFractionsInThousandthsUnderTheControlsKeys) {
  clsFrmResize resize;
  resize.InitCtlInfo(form);
  // The entry key joins the name and the index ("txtItem" with index 3 gives "txtItem3"). Values
  // are thousandths of the form: Left 1500/6000 gives 250, Width 3000/6000 gives 500, Top 900/3000
  // gives 300, and Height 300/3000 gives 100.
  auto entry = resize.recorded().GetValue("txtItem3").As<platform::Dictionary>();
  ASSERT_NE(entry, nullptr) << "an array member's key is its name and index";
  EXPECT_DOUBLE_EQ(entry->GetValue("Left").ToDouble(), 250);
  EXPECT_DOUBLE_EQ(entry->GetValue("Width").ToDouble(), 500);
  EXPECT_DOUBLE_EQ(entry->GetValue("Top").ToDouble(), 300);
  EXPECT_DOUBLE_EQ(entry->GetValue("Height").ToDouble(), 100);
  // Four entries, because the menu entry is left out.
  EXPECT_EQ(resize.recorded().Count(), 4u);
  EXPECT_FALSE(resize.recorded().Exists("mnuFile"));
}

// Only the width changes, from 6000 to 12000, so lefts and widths double (spDetail's width goes
// 6000 to 12000) while tops and heights keep their layout values.
TEST_F(ResizeTest, DoublingTheWidthDoublesLeftsAndWidthsOnly) {
  clsFrmResize resize;
  resize.InitCtlInfo(form);
  form.SetWidth(12000);
  for (const auto& row : kLayout) {
    if (row.kind == ControlKind::kMenu) continue;
    const controls::Control& c = form.Get(row.name, row.index);
    EXPECT_EQ(c.left(), row.left * 2) << c.FullName();
    EXPECT_EQ(c.width(), row.width * 2) << c.FullName();
    EXPECT_EQ(c.top(), row.top) << c.FullName();
    EXPECT_EQ(c.height(), row.height) << c.FullName();
  }
}

// At 3000 x 1000, txtExp's left 600 (100 thousandths) becomes 300 and its top 300 (100
// thousandths) becomes 100. Growing back is computed from the recorded fractions, not from the
// shrunk geometry, so the original values return exactly.
TEST_F(ResizeTest, ShrinkingAndGrowingBackRestoresTheLayout) {
  clsFrmResize resize;
  resize.InitCtlInfo(form);
  form.Move(0, 0, 3000, 1000);
  const controls::Control& exp = form.Get("txtExp");
  EXPECT_EQ(exp.left(), 300);
  EXPECT_EQ(exp.top(), 100);
  form.Move(0, 0, 6000, 3000);
  EXPECT_EQ(exp.left(), 600);
  EXPECT_EQ(exp.top(), 300);
  EXPECT_EQ(exp.width(), 1200);
  EXPECT_EQ(exp.height(), 300);
}

// A menu entry has no place on the window; a control added after attaching was never recorded.
TEST_F(ResizeTest, MenuEntriesAndControlsAddedLaterKeepTheirOwnGeometry) {
  // txtLate was added after InitCtlInfo and has no entry, so the 12000 x 6000 move leaves it
  // alone.
  clsFrmResize resize;
  resize.InitCtlInfo(form);
  auto& late = form.Add<controls::TextBox>("txtLate");
  late.Move(100, 200, 300, 400);
  form.Move(0, 0, 12000, 6000);
  const controls::Control& menu = form.Get("mnuFile");
  EXPECT_EQ(menu.width(), 600);
  EXPECT_EQ(menu.height(), 255);
  EXPECT_EQ(late.left(), 100);
  EXPECT_EQ(late.width(), 300);
}

// While resize is alive, the form's own handler runs on each resize and txtExp follows the width:
// 600 * 9000/6000 = 900. Once resize is destroyed, the handler still runs but the controls stay
// where they were.
TEST_F(ResizeTest, TheWindowsOwnResizeHandlerStillRunsAndComesBackAfterward) {
  int own_calls = 0;
  form.form_events().resize.Connect([&] { ++own_calls; });
  {
    clsFrmResize resize;
    resize.InitCtlInfo(form);
    form.SetWidth(9000);
    EXPECT_EQ(own_calls, 1);
    EXPECT_EQ(form.Get("txtExp").left(), 900);
  }
  form.SetWidth(6000);
  EXPECT_EQ(own_calls, 2) << "the window's handler is put back";
  EXPECT_EQ(form.Get("txtExp").left(), 900) << "no longer kept in proportion";
}

// The form is not sized before InitCtlInfo. Nothing is recorded, the later Move raises nothing,
// and txtExp keeps its layout left of 600.
TEST(FrmResize, EmptyWindowRecordsNothingAndNeverRaises) {
  controls::Form form("frmEmpty");
  form.BuildLayout(kLayout);
  clsFrmResize resize;
  resize.InitCtlInfo(form);
  EXPECT_EQ(resize.recorded().Count(), 0u);
  form.Move(0, 0, 3000, 3000);
  EXPECT_EQ(form.Get("txtExp").left(), 600);
}

// txtItem with index 3 and txtItem3 produce the same key. Only the first, added earlier, is
// recorded. Doubling the width then moves txtItem(3) from 100 to 200, while txtItem3 stays at 500.
TEST(FrmResize, ControlWhoseKeyIsTakenIsSkipped) {
  controls::Form form("frmKeys");
  form.Move(0, 0, 1000, 1000);
  form.Add<controls::TextBox>("txtItem", 3).Move(100, 100, 100, 100);
  form.Add<controls::TextBox>("txtItem3").Move(500, 500, 100, 100);
  clsFrmResize resize;
  resize.InitCtlInfo(form);
  EXPECT_EQ(resize.recorded().Count(), 1u);
  form.SetWidth(2000);
  EXPECT_EQ(form.Get("txtItem", 3).left(), 200);
  EXPECT_EQ(form.Get("txtItem3").left(), 500)
      << "not moved to the fractions recorded for the other control";
}

}  // namespace
}  // namespace pelmora::support
