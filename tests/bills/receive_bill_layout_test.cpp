// The receipt window's six bills in both currency modes, opened new through Bill::Show on
// the fixture ledger: title, the template's control positions, the controls each layout
// shows, the numbering rule and the task the new bill holds.
#include <gtest/gtest.h>

#include <string>

#include "bills/receipt/new_receive_bill.h"
#include "tests/bills/receive_bill_world.h"

namespace pelmora::bills {
namespace {

using platform::MsgAnswer;
using testing::ReceiveBillWorld;
using testing::Robot;

// bill_type takes the same values as pre in the fixture test (0, 1 or -1); rule is the number
// generator's id and task the task name expected with a "/0" suffix.
struct LayoutCase {
  const char* name;
  bool arp;
  int16_t bill_type;
  bool multi;
  const char* title;
  ReceiveTemplate layout;
  int32_t rule;
  const char* number;  // the rule's next number in the fixture (after its stored receipts)
  const char* task;
  const char* bank_caption;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.name; }

class ReceiveLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Every control the template places stands where the template says, below the toolbar.
void ExpectTemplatePositions(const NewReceiveBill& win, ReceiveTemplate t) {
  // Template tops are measured from below the toolbar, so the toolbar's height is added to each
  // expected top.
  const int32_t offset = win.toolbar()->height();
  for (const TemplatePosition& p : TemplatePositions(t)) {
    const controls::Control& c = win.Get(p.name, p.index);
    EXPECT_EQ(c.left(), p.left) << TemplateName(t) << " " << c.FullName();
    EXPECT_EQ(c.top(), p.top + offset) << TemplateName(t) << " " << c.FullName();
    EXPECT_EQ(c.width(), p.width) << TemplateName(t) << " " << c.FullName();
  }
  // The window height is the template height plus the frame height plus the toolbar.
  EXPECT_EQ(win.height(), TemplateHeight(t) + kTemplateFrameHeight + offset);
  EXPECT_EQ(win.current_template(), t);
}

TEST_P(ReceiveLayoutTest, OpensNewWithItsTitleTemplateNumberAndTask) {
  const LayoutCase& c = GetParam();
  ReceiveBillWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    const ReceiveKind kind = *ReceiveKindOf(c.bill_type);
    EXPECT_EQ(win.caption(), c.title);
    EXPECT_EQ(win.Get("lblTitle").caption(), c.title);
    EXPECT_EQ(win.Get("lblBank").caption(), c.bank_caption);
    EXPECT_EQ(win.generated_number().rule_id(), c.rule);
    EXPECT_EQ(win.Get<controls::TextBox>("FNumber").text(), c.number);
    // While the new bill is open, exactly one task is held.
    EXPECT_EQ(w.Tasks(), std::vector<std::string>{std::string(c.task) + "/0"});
    EXPECT_TRUE(win.is_new_bill());
    EXPECT_FALSE(win.changed());
    EXPECT_EQ(win.Get<controls::TextBox>("FPreparer").text(), "manager");
    EXPECT_EQ(win.Get("lblItemClass").caption(), "核算项目类别：");
    EXPECT_EQ(win.Get("lblCustomer").caption(), "核算项目名称：");
    // A new bill opens in single-currency mode, so the box is clicked to reach the multi-currency
    // layout before positions are checked.
    if (c.multi) robot.Click("chkMulCy");
    ExpectTemplatePositions(win, c.layout);

    EXPECT_EQ(win.Get("grid").visible(), c.multi);
    for (const char* single : {"FCurrency", "FExchangeRate", "FCashDiscount", "FAmountFor"}) {
      EXPECT_EQ(win.Get(single).visible(), !c.multi) << single;
    }
    // The settlement grid, its totals and the bill type box appear only on receipts and payments.
    EXPECT_EQ(win.Get("ldg").visible(), kind == ReceiveKind::kReceipt);
    EXPECT_EQ(win.Get("spTotal").visible(), kind == ReceiveKind::kReceipt);
    EXPECT_EQ(win.Get("cmbBillType").visible(), kind == ReceiveKind::kReceipt);
    // The AR number box and help button 4 appear only on refunds.
    EXPECT_EQ(win.Get("FARNumber").visible(), kind == ReceiveKind::kRefund);
    EXPECT_EQ(win.Get("cmdHelp", 4).visible(), kind == ReceiveKind::kRefund);
    EXPECT_EQ(win.Get("Label1").visible(), !c.arp && kind != ReceiveKind::kRefund)
        << "the prepayment balance: a new payment or prepayment of a supplier";
    EXPECT_EQ(win.toolbar()->GetTool("HeXiao").visible(), kind == ReceiveKind::kReceipt);
    EXPECT_EQ(win.toolbar()->GetTool("Refresh").visible(), kind != ReceiveKind::kReceipt);
    if (kind == ReceiveKind::kReceipt) {
      auto& ldg = win.Get<controls::Grid>("ldg");
      // Columns listed in ldg::kMultiOnly are hidden exactly when the bill is single-currency.
      for (int32_t col : ldg::kMultiOnly) EXPECT_EQ(ldg.ColHidden(col), !c.multi) << col;
    }
    if (c.multi) {
      // Back to one currency and again: the same positions whatever came before.
      robot.Click("chkMulCy");
      ExpectTemplatePositions(win, TemplateOf(kind, false));
      robot.Click("chkMulCy");
      ExpectTemplatePositions(win, c.layout);
      // Queues No as the answer to the next message box the window shows.
      w.ui.Answer(MsgAnswer::kNo);
    }
  });
  // Passing 0 and 0 opens a new bill of the given kind instead of a stored one.
  w.bill.Show("ReceiveBill", c.arp, 0, 0, c.bill_type);
  // Once Show returns, the window must have released its task.
  EXPECT_TRUE(w.Tasks().empty()) << "the window let its task go";
}

INSTANTIATE_TEST_SUITE_P(
    SixBillsTwoModes, ReceiveLayoutTest,
    ::testing::Values(
        LayoutCase{"ReceiptSingle", true, 0, false, "收款单", ReceiveTemplate::kIReceiveBill, 24,
                   "SK000004", "AR0223", "收款银行："},
        LayoutCase{"ReceiptMulti", true, 0, true, "收款单", ReceiveTemplate::kIReceiveBillMul, 24,
                   "SK000004", "AR0223", "收款银行："},
        LayoutCase{"PaymentSingle", false, 0, false, "付款单", ReceiveTemplate::kIReceiveBill, 44,
                   "FK000002", "AP0223", "付款银行："},
        LayoutCase{"PaymentMulti", false, 0, true, "付款单", ReceiveTemplate::kIReceiveBillMul, 44,
                   "FK000002", "AP0223", "付款银行："},
        LayoutCase{"PrepaymentReceivedSingle", true, 1, false, "预收款", ReceiveTemplate::kIPreBill,
                   25, "YS000002", "AR0223", "收款银行："},
        LayoutCase{"PrepaymentReceivedMulti", true, 1, true, "预收款",
                   ReceiveTemplate::kIPreBillMul, 25, "YS000002", "AR0223", "收款银行："},
        LayoutCase{"PrepaymentPaidSingle", false, 1, false, "预付款", ReceiveTemplate::kIPreBill,
                   45, "YF000003", "AP0223", "付款银行："},
        LayoutCase{"PrepaymentPaidMulti", false, 1, true, "预付款", ReceiveTemplate::kIPreBillMul,
                   45, "YF000003", "AP0223", "付款银行："},
        LayoutCase{"RefundToCustomerSingle", true, -1, false, "退款单", ReceiveTemplate::kIBackBill,
                   26, "TK000002", "AR0229", "付款银行："},
        LayoutCase{"RefundToCustomerMulti", true, -1, true, "退款单",
                   ReceiveTemplate::kIBackBillMul, 26, "TK000002", "AR0229", "付款银行："},
        LayoutCase{"RefundFromSupplierSingle", false, -1, false, "退款单",
                   ReceiveTemplate::kIBackBill, 46, "TF000002", "AP0229", "收款银行："},
        LayoutCase{"RefundFromSupplierMulti", false, -1, true, "退款单",
                   ReceiveTemplate::kIBackBillMul, 46, "TF000002", "AP0229", "收款银行："}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The templates keep every placed control inside the window and apart from the others.
class TemplateGeometryTest : public ::testing::TestWithParam<ReceiveTemplate> {};

TEST_P(TemplateGeometryTest, PlacesItsControlsInsideTheWindowWithoutOverlap) {
  const ReceiveTemplate t = GetParam();
  struct Box {
    std::string name;
    int32_t left, top, right, bottom;
  };
  std::vector<Box> boxes;
  const auto layout = ReceiveBillLayout();
  for (const TemplatePosition& p : TemplatePositions(t)) {
    // Positions carry only left, top and width, so each control's height comes from the window
    // layout row with the same name and index; 0 means no such control.
    int32_t height = 0;
    for (const controls::LayoutRow& row : layout) {
      if (row.name == p.name && row.index == p.index) height = row.height;
    }
    ASSERT_GT(height, 0) << p.name << " is a control of the window";
    // Each right edge must fit within the window width and each bottom within the template height.
    EXPECT_LE(p.left + p.width, kReceiveBillWidth) << p.name;
    EXPECT_LE(p.top + height, TemplateHeight(t)) << p.name;
    boxes.push_back({std::string(p.name) + "(" + std::to_string(p.index) + ")", p.left, p.top,
                     p.left + p.width, p.top + height});
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      // Edges are treated as half-open, so boxes that only touch count as apart, e.g. a right of
      // 100 against a left of 100.
      const bool apart =
          a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
      EXPECT_TRUE(apart) << TemplateName(t) << ": " << a.name << " overlaps " << b.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    SixTemplates, TemplateGeometryTest,
    ::testing::Values(ReceiveTemplate::kIReceiveBill, ReceiveTemplate::kIReceiveBillMul,
                      ReceiveTemplate::kIPreBill, ReceiveTemplate::kIPreBillMul,
                      ReceiveTemplate::kIBackBill, ReceiveTemplate::kIBackBillMul),
    [](const ::testing::TestParamInfo<ReceiveTemplate>& info) {
      // The template name becomes the test's suffix.
      return std::string(TemplateName(info.param));
    });

}  // namespace
}  // namespace pelmora::bills
