// The invoice windows as data: every header and footer control with its kind, caption,
// length, lock and geometry in twips (before the toolbar is docked above them) and its tab
// index, the order Enter walks. Rows marked for the invoicing clerk and the bank fields are
// built in the receivable windows only, rows of the cost fields in the payable windows only;
// the cost fields take the places of the clerk and the bank fields. The plan stands beside
// the header, the detail grid and its totals row under it. The three grids opt out of focus
// movement by their "NOT_CONTROL" tag.
#include "bills/invoice/invoice_window.h"

namespace pelmora::bills {

namespace {

using controls::ControlKind;
using controls::LayoutRow;
using P = InvoicePresence;

constexpr int32_t kRowHeight = 300;
constexpr int32_t kLabelWidth = 1100;
constexpr int32_t kFieldWidth = 1750;
constexpr int32_t kButtonWidth = 300;
constexpr int32_t kGap = 120;
constexpr int32_t kCol1 = 180;
constexpr int32_t kColumnWidth = kLabelWidth + kFieldWidth + kButtonWidth + kGap;
constexpr int32_t kCol2 = kCol1 + kColumnWidth;
constexpr int32_t kCol3 = kCol2 + kColumnWidth;
constexpr int32_t kPlanLeft = kCol3 + kColumnWidth + 60;
constexpr int32_t kGridWidth = kInvoiceWidth - 2 * kCol1;
constexpr int32_t kPlanWidth = kCol1 + kGridWidth - kPlanLeft;
static_assert(kPlanWidth >= 3000, "the plan has room for its two columns");
constexpr int32_t Row(int n) { return 660 + n * 390; }
constexpr int32_t kDetailTop = Row(7) + 60;
constexpr int32_t kDetailHeight = 3150;
constexpr int32_t kTotalTop = kDetailTop + kDetailHeight;
// One row of cells and the horizontal scroll bar that follows the detail grid's.
constexpr int32_t kTotalHeight = 570;
// The header free items stand in a row of their own between the totals and the footer; a
// window without header free items moves the footer up into their place (PrepareFreeItems).
constexpr int32_t kFreeItemTop = kTotalTop + kTotalHeight + 90;
constexpr int32_t kFooterTop = kFreeItemTop + kFreeItemRowHeight;
constexpr int32_t kStatusTop = kFooterTop + 420;
static_assert(kStatusTop + 330 <= kInvoiceHeight, "the footer lies inside the window");

constexpr LayoutRow Label(std::string_view name, std::string_view caption, int32_t left,
                          int32_t top, int32_t index = -1) {
  return {.kind = ControlKind::kLabel,
          .name = name,
          .index = index,
          .caption = caption,
          .left = left,
          .top = top,
          .width = kLabelWidth,
          .height = kRowHeight};
}
constexpr LayoutRow Hidden(std::string_view name, int32_t index, int32_t left, int32_t top) {
  return {.kind = ControlKind::kLabel,
          .name = name,
          .index = index,
          .caption = name,
          .left = left,
          .top = top,
          .width = 300,
          .height = kRowHeight,
          .visible = false};
}
constexpr LayoutRow Field(ControlKind kind, std::string_view name, int32_t index, int32_t left,
                          int32_t top, int32_t tab, int32_t width = kFieldWidth) {
  return {.kind = kind,
          .name = name,
          .index = index,
          .left = left + kLabelWidth,
          .top = top,
          .width = width,
          .height = kRowHeight,
          .tab_index = tab};
}
constexpr LayoutRow Button(int32_t index, int32_t left, int32_t top) {
  return {.kind = ControlKind::kButton,
          .name = "cmdHelp",
          .index = index,
          .caption = "...",
          .left = left + kLabelWidth + kFieldWidth,
          .top = top,
          .width = kButtonWidth,
          .height = kRowHeight,
          .tab_stop = false};
}
constexpr LayoutRow Locked(LayoutRow row) {
  row.locked = true;
  return row;
}
constexpr LayoutRow Decimals(LayoutRow row, int32_t decimals) {
  row.decimals = decimals;
  return row;
}

constexpr InvoiceLayoutRow kLayout[] = {
    {P::kAll,
     {.kind = ControlKind::kLabel,
      .name = "lblTitle",
      .caption = "普通发票",
      .left = (kInvoiceWidth - 3000) / 2,
      .top = 100,
      .width = 3000,
      .height = 480}},
    // Row 0: number, invoice date, financial date.
    {P::kAll, Label("lblInvNum", "发票号：", kCol1, Row(0))},
    {P::kAll, Field(ControlKind::kTextBox, "txtInvNum", -1, kCol1, Row(0), 0)},
    {P::kAll, Label("lblInvoiceDate", "开票日期：", kCol2, Row(0))},
    {P::kAll, Field(ControlKind::kDatePicker, "dtInvoice", -1, kCol2, Row(0), 1)},
    {P::kAll, Label("lblFincdate", "财务日期：", kCol3, Row(0))},
    {P::kAll, Field(ControlKind::kDatePicker, "FFincdate", -1, kCol3, Row(0), 2)},
    // Row 1: item class, customer, currency.
    {P::kAll, Label("lblItemClass", "客户类别：", kCol1, Row(1))},
    {P::kAll, Field(ControlKind::kComboBox, "cmbItemClass", -1, kCol1, Row(1), 3,
                    kFieldWidth + kButtonWidth)},
    {P::kAll, Label("lblItem", "客户：", kCol2, Row(1), 0)},
    {P::kAll, Field(ControlKind::kTextBox, "txtItem", 0, kCol2, Row(1), 4)},
    {P::kAll, Label("lblCyType", "币别：", kCol3, Row(1))},
    {P::kAll, Field(ControlKind::kTextBox, "txtCyType", -1, kCol3, Row(1), 5)},
    // Row 2: department, salesman or employee, exchange rate.
    {P::kAll, Label("lblItem", "部门：", kCol1, Row(2), 1)},
    {P::kAll, Field(ControlKind::kTextBox, "txtItem", 1, kCol1, Row(2), 6)},
    {P::kAll, Label("lblItem", "业务员：", kCol2, Row(2), 2)},
    {P::kAll, Field(ControlKind::kTextBox, "txtItem", 2, kCol2, Row(2), 7)},
    {P::kAll, Label("lblExchRate", "汇率：", kCol3, Row(2))},
    {P::kAll, Decimals(Field(ControlKind::kNumberBox, "fltExchRate", -1, kCol3, Row(2), 8), 6)},
    // Row 3: invoicing clerk or total expense, interest rate, contract.
    {P::kInvoicer, Label("lblItem", "开票：", kCol1, Row(3), 3)},
    {P::kInvoicer, Field(ControlKind::kTextBox, "txtItem", 3, kCol1, Row(3), 9)},
    {P::kCostFields, Label("lblTotalExpense", "费用总额：", kCol1, Row(3))},
    {P::kCostFields, Field(ControlKind::kNumberBox, "fltTotalExpense", -1, kCol1, Row(3), 9)},
    {P::kAll, Label("lblInterestRate", "年利率(%)：", kCol2, Row(3))},
    {P::kAll,
     Decimals(Field(ControlKind::kNumberBox, "fltInterestRate", -1, kCol2, Row(3), 10), 4)},
    {P::kAll, Label("lblContractNo", "合同号：", kCol3, Row(3))},
    {P::kAll, Field(ControlKind::kTextBox, "txtContractNo", -1, kCol3, Row(3), 11)},
    // Row 4: bank account or offset tax, tax number or total cost, project task.
    {P::kBankAndTax, Label("lblBank", "银行账号：", kCol1, Row(4))},
    {P::kBankAndTax, Locked(Field(ControlKind::kTextBox, "txtBank", -1, kCol1, Row(4), 12))},
    {P::kCostFields, Label("lblOffsetTax", "抵扣税额：", kCol1, Row(4))},
    {P::kCostFields, Field(ControlKind::kNumberBox, "fltOffsetTax", -1, kCol1, Row(4), 12)},
    {P::kBankAndTax, Label("lblTaxID", "税号：", kCol2, Row(4))},
    {P::kBankAndTax, Locked(Field(ControlKind::kTextBox, "txtTaxID", -1, kCol2, Row(4), 13))},
    {P::kCostFields, Label("lblTotalCost", "总成本额：", kCol2, Row(4))},
    {P::kCostFields, Locked(Field(ControlKind::kNumberBox, "fltTotalCost", -1, kCol2, Row(4), 13))},
    {P::kAll, Label("lblTask", "项目任务：", kCol3, Row(4))},
    {P::kAll, Field(ControlKind::kTextBox, "FTaskID", -1, kCol3, Row(4), 14)},
    {P::kAll, Button(4, kCol3, Row(4))},
    // Row 5: explanation, resource.
    {P::kAll, Label("lblExp", "摘要：", kCol1, Row(5))},
    {P::kAll, Field(ControlKind::kTextBox, "txtExp", -1, kCol1, Row(5), 15,
                    kCol3 - kCol1 - kLabelWidth - kGap)},
    {P::kAll, Label("lblResource", "资源：", kCol3, Row(5))},
    {P::kAll, Field(ControlKind::kTextBox, "FResourceID", -1, kCol3, Row(5), 16)},
    {P::kAll, Button(5, kCol3, Row(5))},
    // Row 6: the hidden multiplier rate and the number and name labels of the reference
    // fields.
    {P::kAll,
     {.kind = ControlKind::kNumberBox,
      .name = "fltMulExchRate",
      .left = kCol3 + kLabelWidth,
      .top = Row(6),
      .width = kFieldWidth,
      .height = kRowHeight,
      .tab_stop = false,
      .visible = false,
      .decimals = 10}},
    {P::kAll, Hidden("lblItemID", 0, kCol1, Row(6))},
    {P::kAll, Hidden("lblItemName", 0, kCol1, Row(6))},
    {P::kAll, Hidden("lblItemID", 1, kCol1, Row(6))},
    {P::kAll, Hidden("lblItemName", 1, kCol1, Row(6))},
    {P::kAll, Hidden("lblItemID", 2, kCol1, Row(6))},
    {P::kAll, Hidden("lblItemName", 2, kCol1, Row(6))},
    {P::kInvoicer, Hidden("lblItemID", 3, kCol1, Row(6))},
    {P::kInvoicer, Hidden("lblItemName", 3, kCol1, Row(6))},
    {P::kAll, Hidden("lblCyTypeID", -1, kCol1, Row(6))},
    {P::kAll, Hidden("lblCyTypeName", -1, kCol1, Row(6))},
    // The plan beside the header.
    {P::kAll,
     {.kind = ControlKind::kGrid,
      .name = "spGather",
      .left = kPlanLeft,
      .top = Row(0),
      .width = kPlanWidth,
      .height = Row(6) + kRowHeight - Row(0),
      .tab_index = 17,
      .tag = "NOT_CONTROL",
      .max_cols = 2,
      .max_rows = kPlanRows}},
    // The lines and their totals.
    {P::kAll,
     {.kind = ControlKind::kGrid,
      .name = "spDetail",
      .left = kCol1,
      .top = kDetailTop,
      .width = kGridWidth,
      .height = kDetailHeight,
      .tab_index = 18,
      .tag = "NOT_CONTROL",
      .max_rows = kDetailRows}},
    {P::kAll,
     {.kind = ControlKind::kGrid,
      .name = "spTotal",
      .left = kCol1,
      .top = kTotalTop,
      .width = kGridWidth,
      .height = kTotalHeight,
      .tab_index = 19,
      .tab_stop = false,
      .tag = "NOT_CONTROL",
      .max_rows = 1}},
    // The header free items: a caption and a one-cell grid each (item 2 beside item 1).
    {P::kAll, Label("lblFreeItem", "自由项一：", kCol1, kFreeItemTop, 0)},
    {P::kAll,
     {.kind = ControlKind::kGrid,
      .name = "vaFreeItem",
      .index = 0,
      .left = kCol1 + kLabelWidth,
      .top = kFreeItemTop,
      .width = kFieldWidth,
      .height = kRowHeight,
      .tab_index = 20,
      .max_cols = 1,
      .max_rows = 1}},
    {P::kAll, Label("lblFreeItem", "自由项二：", kCol2, kFreeItemTop, 1)},
    {P::kAll,
     {.kind = ControlKind::kGrid,
      .name = "vaFreeItem",
      .index = 1,
      .left = kCol2 + kLabelWidth,
      .top = kFreeItemTop,
      .width = kFieldWidth,
      .height = kRowHeight,
      .tab_index = 21,
      .max_cols = 1,
      .max_rows = 1}},
    // Footer: checker and preparer, shown as labels.
    {P::kAll, Label("lblCheckerCaption", "审核：", kCol1, kFooterTop)},
    {P::kAll,
     {.kind = ControlKind::kLabel,
      .name = "lblChecker",
      .left = kCol1 + kLabelWidth,
      .top = kFooterTop,
      .width = kFieldWidth,
      .height = kRowHeight}},
    {P::kAll, Label("lblPreparerCaption", "制单：", kCol3, kFooterTop)},
    {P::kAll,
     {.kind = ControlKind::kLabel,
      .name = "lblPreparer",
      .left = kCol3 + kLabelWidth,
      .top = kFooterTop,
      .width = kFieldWidth,
      .height = kRowHeight}},
    {P::kAll,
     {.kind = ControlKind::kStatusBar,
      .name = "staBar",
      .left = 0,
      .top = kStatusTop,
      .width = kInvoiceWidth,
      .height = 330}},
};

}  // namespace

std::span<const InvoiceLayoutRow> InvoiceLayout() { return kLayout; }

bool HasControl(const InvoiceWindowTraits& traits, InvoicePresence presence) {
  switch (presence) {
    case InvoicePresence::kAll:
      return true;
    case InvoicePresence::kInvoicer:
      return traits.has_invoicer;
    case InvoicePresence::kBankAndTax:
      return traits.has_bank_and_tax;
    case InvoicePresence::kCostFields:
      return traits.has_cost_fields;
  }
  return false;
}

}  // namespace pelmora::bills
