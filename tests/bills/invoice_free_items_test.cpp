// Free items of the invoice windows: laid out from the ledger's definitions of the bill type,
// required ones checked before saving (header and lines), and a window without header items
// shorter by their row.
#include <gtest/gtest.h>

#include <string>

#include "controls/controls.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using testing::InvoiceWorld;
using testing::Robot;

// Sales invoices (bill type 1): a required text header item, a date header item, a required
// decimal line item and a required boolean line item. Purchase invoices define none.
void DefineSalesFreeItems(InvoiceWorld& w) {
  w.fx.ledger->Run("DELETE FROM t_freeitem", {});
  w.fx.ledger->Run(
      "INSERT INTO t_freeitem (FBillType, FFieldName, FCaption, FHead, FShow, FDataType, "
      "FLength, FDecimal, FMustInput, FOrder) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?), "
      "(?, ?, ?, ?, 1, ?, ?, ?, ?, ?), (?, ?, ?, ?, 1, ?, ?, ?, ?, ?), "
      "(?, ?, ?, ?, 1, ?, ?, ?, ?, ?)",
      {1, "FFreeItem1", "运输方式", 1, 8,  10, 0, 1,  1,  //
       1, "FFreeItem2", "交货日期", 1, 7,  0,  0, 0,  2,  //
       1, "FFreeItem1", "重量",     0, 14, 0,  3, -1, 3,  //
       1, "FFreeItem2", "已验收",   0, 11, 0,  0, 1,  4});
}

int32_t InvoiceCount(InvoiceWorld& w) {
  return w.fx.ledger->Scalar("SELECT count(*) FROM t_rp_invoice", {}).ToInt32();
}

// A customer without credit limits (C002, no department or salesman) and one line P001 x 2
// with its weight typed into a sales invoice; answers whether the cursor could leave the line.
bool TypeCustomerAndLine(Robot& robot, controls::Grid& detail, const char* weight) {
  robot.Type("txtItem(0)", "C002");
  robot.Focus("txtInvNum");
  if (!robot.TypeCell(detail, 1, 1, "P001") || !robot.TypeCell(detail, 5, 1, "2")) return false;
  if (*weight != '\0' && !robot.TypeCell(detail, 15, 1, weight)) return false;
  return robot.MoveToCell(detail, 1, 2);
}

TEST(InvoiceFreeItems, LaidOutFromTheDefinitionsOfTheBillType) {
  InvoiceWorld w;
  DefineSalesFreeItems(w);
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    EXPECT_EQ(win.Get("lblFreeItem", 0).caption(), "运输方式：");
    EXPECT_EQ(win.Get("lblFreeItem", 1).caption(), "交货日期：");
    EXPECT_TRUE(win.Get("vaFreeItem", 0).visible());
    auto& head1 = win.Get<controls::Grid>("vaFreeItem", 0);
    EXPECT_EQ(head1.CellFormatAt(1, 1).type, controls::CellType::kEdit);
    EXPECT_EQ(head1.CellFormatAt(1, 1).max_length, 10);
    EXPECT_EQ(win.Get<controls::Grid>("vaFreeItem", 1).CellFormatAt(1, 1).type,
              controls::CellType::kDate);
    auto& detail = win.Get<controls::Grid>("spDetail");
    EXPECT_EQ(detail.Text(15, 0), "重量");
    EXPECT_EQ(detail.Text(16, 0), "已验收");
    EXPECT_FALSE(detail.ColHidden(15));
    EXPECT_EQ(detail.ColWidth(15), 1500);
    EXPECT_EQ(detail.CellFormatAt(15, 3).type, controls::CellType::kFloat);
    EXPECT_EQ(detail.CellFormatAt(15, 3).decimals, 3);
    EXPECT_EQ(detail.CellFormatAt(16, 3).type, controls::CellType::kCheckBox);
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceFreeItems, WithoutHeaderItemsTheirRowIsHiddenAndTheWindowShorter) {
  InvoiceWorld w;
  DefineSalesFreeItems(w);
  int32_t sales_height = 0;
  int32_t sales_status_top = 0;
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    sales_height = win.height();
    sales_status_top = win.Get("staBar").top();
  });
  w.ShowNew("Invoice", true);
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    EXPECT_FALSE(win.Get("vaFreeItem", 0).visible());
    EXPECT_FALSE(win.Get("lblFreeItem", 1).visible());
    EXPECT_EQ(win.height(), sales_height - kFreeItemRowHeight);
    EXPECT_EQ(win.Get("staBar").top(), sales_status_top - kFreeItemRowHeight);
    EXPECT_TRUE(win.Get<controls::Grid>("spDetail").ColHidden(16)) << "no line items either";
  });
  w.ShowNew("Invoice", false);
}

struct RequiredCase {
  const char* name;
  const char* header_text;  // typed into header item 1
  const char* weight;       // typed into the line's decimal item
  const char* message;      // "" = saved
  bool line_message;        // the line's own check gives the message
};

class InvoiceRequiredFreeItem : public ::testing::TestWithParam<RequiredCase> {};

TEST_P(InvoiceRequiredFreeItem, LeftEmptyStopsTheLineOrTheSaveWithItsMessage) {
  const RequiredCase& c = GetParam();
  InvoiceWorld w;
  DefineSalesFreeItems(w);
  const int32_t before = InvoiceCount(w);
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& detail = win.Get<controls::Grid>("spDetail");
    const bool line_left = TypeCustomerAndLine(robot, detail, c.weight);
    if (c.line_message) {
      // The line keeps the cursor until its required item is filled.
      EXPECT_FALSE(line_left);
      EXPECT_EQ(win.DetailRowCount(), 0);
      EXPECT_EQ(win.ValidateDetailRow(1, false), c.message);
      EXPECT_EQ(win.Get<controls::StatusBar>("staBar").PanelText(2), c.message);
      return;
    }
    ASSERT_TRUE(line_left);
    if (*c.header_text != '\0') {
      ASSERT_TRUE(robot.TypeCell(win.Get<controls::Grid>("vaFreeItem", 0), 1, 1, c.header_text));
    }
    // The check's message, or else the question about the missing department.
    w.ui.Answer(*c.message == '\0' ? platform::MsgAnswer::kYes : platform::MsgAnswer::kOk);
    robot.ClickTool("Save");
    if (*c.message == '\0') {
      EXPECT_EQ(win.EditMode, 1);
      EXPECT_EQ(InvoiceCount(w), before + 1);
      return;
    }
    EXPECT_EQ(win.EditMode, 0);
    EXPECT_EQ(InvoiceCount(w), before) << "nothing stored";
    ASSERT_FALSE(w.ui.boxes().empty());
    EXPECT_EQ(w.ui.boxes().back().text, c.message);
    EXPECT_EQ(win.ValidateInvoice(false), c.message) << "collecting mode says the same";
  });
  w.ShowNew("Invoice", true);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InvoiceRequiredFreeItem,
    ::testing::Values(RequiredCase{"HeaderTextEmpty", "", "1.5", "请输入单据头运输方式", false},
                      RequiredCase{"HeaderTextBlank", "   ", "1.5", "请输入单据头运输方式", false},
                      RequiredCase{"LineDecimalZero", "汽运", "0", "请输入单据体重量", true},
                      RequiredCase{"LineDecimalEmpty", "汽运", "", "请输入单据体重量", true},
                      RequiredCase{"AllFilledTheBooleanNeverBlocks", "汽运", "1.5", "", false}),
    [](const ::testing::TestParamInfo<RequiredCase>& info) {
      return std::string(info.param.name);
    });

TEST(InvoiceFreeItems, ADateItemHoldingNoDateIsLeftOutAndAHeaderItemIsStoredAndShown) {
  InvoiceWorld w;
  DefineSalesFreeItems(w);
  int32_t id = 0;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& detail = win.Get<controls::Grid>("spDetail");
    ASSERT_TRUE(TypeCustomerAndLine(robot, detail, "2.125"));
    ASSERT_TRUE(robot.TypeCell(win.Get<controls::Grid>("vaFreeItem", 0), 1, 1, "汽运'; --"));
    w.ui.Answer(platform::MsgAnswer::kYes);
    robot.ClickTool("Save");
    ASSERT_EQ(win.EditMode, 1);
    EXPECT_FALSE(win.header_record()->Exists("FFreeItem2")) << "the date cell holds no date";
    id = win.InvoiceID;
  });
  w.ShowNew("Invoice", true);
  ASSERT_GT(id, 0);
  EXPECT_EQ(w.fx.ledger->Scalar("SELECT FFreeItem1 FROM t_rp_invoice WHERE FInvoiceID = ?", {id})
                .ToString(),
            "汽运'; --");
  const platform::Variant date =
      w.fx.ledger->Scalar("SELECT FFreeItem2 FROM t_rp_invoice WHERE FInvoiceID = ?", {id});
  EXPECT_TRUE(date.IsNull() || date.IsEmpty());
  EXPECT_DOUBLE_EQ(
      w.fx.ledger->Scalar("SELECT FFreeItem1 FROM t_rp_invoice_entry WHERE FInvoiceID = ?", {id})
          .ToDouble(),
      2.125);
}

}  // namespace
}  // namespace pelmora::bills
