// The receipt window's control table and layout templates (see receive_layout.h).
//
// The templates are written as what a designer arranges: which header pair stands in which
// row of the left or right column, where the grids start, where the footer line is. The
// positions follow from that by the column geometry below, once.
#include "bills/receipt/receive_layout.h"

#include "bills/receipt/receive_lines.h"

#include <array>
#include <map>
#include <vector>

namespace pelmora::bills {

namespace {

using controls::ControlKind;
using controls::LayoutRow;

// Every header row is 300 high and rows start 380 apart, which leaves 80 between a field and the
// one below it.
constexpr int32_t kRowHeight = 300;
constexpr int32_t kFirstRow = 600;
constexpr int32_t kRowPitch = 380;
// Row(0) is 600, and Row(7), the eighth pair of a column, is 600 + 7 * 380 = 3260, ending at 3560.
constexpr int32_t Row(int n) { return kFirstRow + n * kRowPitch; }

// Two columns of label + field (+ lookup button).
constexpr int32_t kLabelWidth = 1400;
constexpr int32_t kButtonWidth = 300;
constexpr int32_t kLeftLabel = 240;
// The left field starts where its label ends, at 240 + 1400 = 1640, and with its width of 2900
// ends at 4540; the right field likewise runs from 6700 to 9800.
constexpr int32_t kLeftField = kLeftLabel + kLabelWidth;
constexpr int32_t kLeftFieldWidth = 2900;
constexpr int32_t kRightLabel = 5300;
constexpr int32_t kRightField = kRightLabel + kLabelWidth;
constexpr int32_t kRightFieldWidth = 3100;
constexpr int32_t kGridLeft = 240;
constexpr int32_t kGridWidth = kReceiveBillWidth - 2 * kGridLeft;
// With the right field ending at 9800, this holds only while kReceiveBillWidth is at least 9800 +
// 240 = 10040.
static_assert(kRightField + kRightFieldWidth <= kGridLeft + kGridWidth,
              "the right column lies inside the window");

// Positions stacks the totals row directly under the settlement grid by adding kLdgHeight, so that
// height and the grid's own height in the control table must stay equal.
constexpr int32_t kExchangeHeight = 1200;
constexpr int32_t kLdgHeight = 1400;
constexpr int32_t kTotalHeight = 300;

// ---- the control table ----

constexpr LayoutRow Label(std::string_view name, std::string_view caption, int32_t index = -1) {
  // Every row of the control table has top kParkedTop; ApplyTemplate moves only the controls a
  // template names, taking left, top and width from the template and keeping the height set here.
  return {.kind = ControlKind::kLabel,
          .name = name,
          .index = index,
          .caption = caption,
          .top = kParkedTop,
          .width = kLabelWidth,
          .height = kRowHeight};
}
// Fields start with the left column's width; the template sets the real one, e.g. 3100 in the
// right column or 2600 beside a lookup button. Locked is set only for the bill number, checker and
// preparer.
constexpr LayoutRow Field(ControlKind kind, std::string_view name, int32_t tab,
                          int32_t max_length = 0, bool locked = false) {
  return {.kind = kind,
          .name = name,
          .top = kParkedTop,
          .width = kLeftFieldWidth,
          .height = kRowHeight,
          .tab_index = tab,
          .locked = locked,
          .max_length = max_length};
}
// Lookup buttons share the name cmdHelp and are told apart by index: 0 item, 1 department, 2
// employee, 3 contract, 4 refunded bill numbers, 5 bank. None is a tab stop.
constexpr LayoutRow Help(int32_t index) {
  return {.kind = ControlKind::kButton,
          .name = "cmdHelp",
          .index = index,
          .caption = "...",
          .top = kParkedTop,
          .width = kButtonWidth,
          .height = kRowHeight,
          .tab_stop = false};
}
constexpr LayoutRow GridRow(std::string_view name, int32_t tab, int32_t height, int32_t cols,
                            int32_t rows) {
  return {.kind = ControlKind::kGrid,
          .name = name,
          .top = kParkedTop,
          .width = kGridWidth,
          .height = height,
          .tab_index = tab,
          .tag = "NOT_CONTROL",
          .max_cols = cols,
          .max_rows = rows};
}

// One control table serves all six templates and holds every control any template places; the
// captions written here are the receivable receipt's texts.
const LayoutRow kLayout[] = {
    {.kind = ControlKind::kLabel,
     .name = "lblTitle",
     .caption = "收款单",
     .top = kParkedTop,
     .width = 3000,
     .height = 420},
    Label("Label1", "预付款余额："),
    {.kind = ControlKind::kTextBox,
     .name = "TxtPro",
     .top = kParkedTop,
     .width = 1800,
     .height = kRowHeight,
     .tab_stop = false,
     .locked = true},
    {.kind = ControlKind::kCheckBox,
     .name = "chkMulCy",
     .caption = "多币别换算",
     .top = kParkedTop,
     .width = 1500,
     .height = kRowHeight,
     .tab_index = 8},
    Label("lblItemClass", "核算项目类别："),
    Field(ControlKind::kComboBox, "cmbItemClass", 0),
    Label("lblCustomer", "核算项目名称："),
    Field(ControlKind::kTextBox, "FCustomer", 1),
    Help(0),
    Label("Label5", "单据号："),
    Field(ControlKind::kTextBox, "FNumber", 2, 255, true),
    Label("Label12", "合同号："),
    Field(ControlKind::kTextBox, "FContract", 3, 255),
    Help(3),
    Label("lblCy", "币别："),
    Field(ControlKind::kComboBox, "FCurrency", 4),
    Label("lblExchangeRate", "汇率："),
    {.kind = ControlKind::kNumberBox,
     .name = "FExchangeRate",
     .top = kParkedTop,
     .width = kLeftFieldWidth,
     .height = kRowHeight,
     .tab_index = 5,
     .locked = true,
     .decimals = 4},
    Label("lblCashDiscount", "折扣金额："),
    Field(ControlKind::kNumberBox, "FCashDiscount", 6),
    Label("lblExp", "摘要："),
    Field(ControlKind::kTextBox, "FExplanation", 7, 255),
    Label("lblBillType", "收款类型："),
    Field(ControlKind::kComboBox, "cmbBillType", 9),
    Label("lblRPBillNo", "应收单号"),
    Field(ControlKind::kTextBox, "FARNumber", 10),
    Help(4),
    Label("lblDate", "单据日期："),
    Field(ControlKind::kDatePicker, "FDate", 11),
    Label("LabFancDate", "财务日期："),
    Field(ControlKind::kDatePicker, "FFincDate", 12),
    Label("lblSettle", "结算方式："),
    Field(ControlKind::kComboBox, "FSettle", 13),
    Label("lblSettleNo", "结算号："),
    Field(ControlKind::kTextBox, "FSettleNo", 14),
    Label("lblBank", "收款银行："),
    Field(ControlKind::kTextBox, "FBank", 15),
    Help(5),
    Label("lblBankAcct", "账号："),
    Field(ControlKind::kTextBox, "FBankAcct", 16),
    Label("lblAmount", "金额："),
    Field(ControlKind::kNumberBox, "FAmountFor", 17),
    GridRow("grid", 18, kExchangeHeight, kExchangeCols, 1),
    GridRow("ldg", 19, kLdgHeight, kLdgCols, 1),
    {.kind = ControlKind::kGrid,
     .name = "spTotal",
     .top = kParkedTop,
     .width = kGridWidth,
     .height = kTotalHeight,
     .tab_stop = false,
     .tag = "NOT_CONTROL",
     .max_cols = kLdgCols - 1,
     .max_rows = 1},
    Label("lblDepartment", "部门："),
    Field(ControlKind::kTextBox, "FDepartment", 20),
    Help(1),
    Label("lblEmployee", "业务员："),
    Field(ControlKind::kTextBox, "FEmployee", 21),
    Help(2),
    Label("lblChecker", "审核："),
    Field(ControlKind::kTextBox, "FChecker", 22, 0, true),
    Label("lblPreparer", "制单："),
    Field(ControlKind::kTextBox, "FPreparer", 23, 0, true),
};

// ---- templates ----

// A header pair: its label, its field and the lookup button beside the field (-1 none).
struct Pair {
  // With button >= 0, PlacePair takes kButtonWidth off the field's width and puts that cmdHelp
  // index at the field's right end.
  std::string_view label;
  std::string_view field;
  int32_t button = -1;
};

constexpr Pair kItemClass{"lblItemClass", "cmbItemClass"};
constexpr Pair kItem{"lblCustomer", "FCustomer", 0};
constexpr Pair kNumber{"Label5", "FNumber"};
constexpr Pair kContract{"Label12", "FContract", 3};
constexpr Pair kCurrency{"lblCy", "FCurrency"};
constexpr Pair kRate{"lblExchangeRate", "FExchangeRate"};
constexpr Pair kDiscount{"lblCashDiscount", "FCashDiscount"};
constexpr Pair kExplanation{"lblExp", "FExplanation"};
constexpr Pair kBillType{"lblBillType", "cmbBillType"};
constexpr Pair kRefunded{"lblRPBillNo", "FARNumber", 4};
constexpr Pair kDate{"lblDate", "FDate"};
constexpr Pair kFinDate{"LabFancDate", "FFincDate"};
constexpr Pair kSettle{"lblSettle", "FSettle"};
constexpr Pair kSettleNo{"lblSettleNo", "FSettleNo"};
constexpr Pair kBank{"lblBank", "FBank", 5};
constexpr Pair kAccount{"lblBankAcct", "FBankAcct"};
constexpr Pair kAmount{"lblAmount", "FAmountFor"};

// Pairs fill rows from Row(0) downward in list order, while grids and footer sit at fixed tops;
// height excludes the frame and offset that ApplyTemplate adds.
struct TemplateDef {
  ReceiveTemplate id;
  int32_t height;
  std::vector<Pair> left;   // top to bottom from the first row
  std::vector<Pair> right;  // the same, under the multi-currency box
  int32_t exchange_top;     // 0 = no exchange grid
  int32_t settlement_top;   // 0 = no settlement grid (the totals row follows it)
  bool balance;             // the prepayment balance at the top left
  int32_t footer_top;
};

// Built once, on the first call, as a static vector that DefOf and TemplatePositions both read.
const std::vector<TemplateDef>& Templates() {
  // For kIReceiveBill the eight left pairs end at 3560, the settlement grid starts at 3680, its
  // totals row runs from 3680 + 1400 = 5080 to 5380, and the footer stands at 5560. The
  // multi-currency templates drop currency, rate, discount and amount from the pairs and put the
  // exchange grid at 2920, below rows that end by 2800. The bill-type pair appears only in receipt
  // templates and the refunded pair only in refund templates.
  static const std::vector<TemplateDef> kTemplates = {
      {.id = ReceiveTemplate::kIReceiveBill,
       .height = 6045,
       .left = {kItemClass, kItem, kNumber, kContract, kCurrency, kRate, kDiscount, kExplanation},
       .right = {kBillType, kDate, kFinDate, kSettle, kSettleNo, kBank, kAccount, kAmount},
       .exchange_top = 0,
       .settlement_top = 3680,
       .balance = true,
       .footer_top = 5560},
      {.id = ReceiveTemplate::kIReceiveBillMul,
       .height = 7035,
       .left = {kItemClass, kItem, kNumber, kContract, kBank, kAccount},
       .right = {kBillType, kDate, kFinDate, kSettle, kSettleNo, kExplanation},
       .exchange_top = 2920,
       .settlement_top = 4240,
       .balance = true,
       .footer_top = 6120},
      {.id = ReceiveTemplate::kIPreBill,
       .height = 4005,
       .left = {kItemClass, kItem, kNumber, kContract, kCurrency, kRate, kDiscount, kExplanation},
       .right = {kDate, kFinDate, kSettle, kSettleNo, kBank, kAccount, kAmount},
       .exchange_top = 0,
       .settlement_top = 0,
       .balance = false,
       .footer_top = 3660},
      {.id = ReceiveTemplate::kIPreBillMul,
       .height = 5130,
       .left = {kItemClass, kItem, kNumber, kContract, kExplanation},
       .right = {kDate, kFinDate, kSettle, kSettleNo, kBank, kAccount},
       .exchange_top = 2920,
       .settlement_top = 0,
       .balance = false,
       .footer_top = 4300},
      {.id = ReceiveTemplate::kIBackBill,
       .height = 3975,
       .left = {kItemClass, kItem, kNumber, kContract, kCurrency, kRate, kDiscount, kExplanation},
       .right = {kRefunded, kDate, kFinDate, kSettle, kSettleNo, kBank, kAccount, kAmount},
       .exchange_top = 0,
       .settlement_top = 0,
       .balance = false,
       .footer_top = 3640},
      {.id = ReceiveTemplate::kIBackBillMul,
       .height = 5010,
       .left = {kItemClass, kItem, kNumber, kContract, kExplanation, kRefunded},
       .right = {kDate, kFinDate, kSettle, kSettleNo, kBank, kAccount},
       .exchange_top = 2920,
       .settlement_top = 0,
       .balance = false,
       .footer_top = 4300},
  };
  return kTemplates;
}

// For example kItem in the left column gives lblCustomer at 240, FCustomer at 1640 with width 2600
// and cmdHelp 0 at 4240 with width 300, all at the row's top.
void PlacePair(std::vector<TemplatePosition>& out, const Pair& pair, int32_t label_left,
               int32_t field_left, int32_t field_width, int32_t top) {
  out.push_back({.name = pair.label, .left = label_left, .top = top, .width = kLabelWidth});
  if (pair.button >= 0) {
    out.push_back(
        {.name = pair.field, .left = field_left, .top = top, .width = field_width - kButtonWidth});
    out.push_back({.name = "cmdHelp",
                   .index = pair.button,
                   .left = field_left + field_width - kButtonWidth,
                   .top = top,
                   .width = kButtonWidth});
  } else {
    out.push_back({.name = pair.field, .left = field_left, .top = top, .width = field_width});
  }
}

std::vector<TemplatePosition> Positions(const TemplateDef& def) {
  std::vector<TemplatePosition> out;
  // The 3000-wide title is centred across the window width.
  out.push_back(
      {.name = "lblTitle", .left = (kReceiveBillWidth - 3000) / 2, .top = 120, .width = 3000});
  // The box ends where the right field column ends, starting at 9800 - 1500 = 8300, above the
  // first row.
  out.push_back({.name = "chkMulCy",
                 .left = kRightField + kRightFieldWidth - 1500,
                 .top = 200,
                 .width = 1500});
  // Only the two receipt templates set balance; the balance shares the top line of 200 with the
  // multi-currency box.
  if (def.balance) {
    out.push_back({.name = "Label1", .left = kLeftLabel, .top = 200, .width = kLabelWidth});
    out.push_back({.name = "TxtPro", .left = kLeftField, .top = 200, .width = 1800});
  }
  for (size_t i = 0; i < def.left.size(); ++i) {
    PlacePair(out, def.left[i], kLeftLabel, kLeftField, kLeftFieldWidth, Row(static_cast<int>(i)));
  }
  // The right column starts at Row(0) as the left does, so pair i of each column shares a top.
  for (size_t i = 0; i < def.right.size(); ++i) {
    PlacePair(out, def.right[i], kRightLabel, kRightField, kRightFieldWidth,
              Row(static_cast<int>(i)));
  }
  // A top of 0 means the template has no such grid, and its position is not written.
  if (def.exchange_top > 0) {
    out.push_back(
        {.name = "grid", .left = kGridLeft, .top = def.exchange_top, .width = kGridWidth});
  }
  if (def.settlement_top > 0) {
    out.push_back(
        {.name = "ldg", .left = kGridLeft, .top = def.settlement_top, .width = kGridWidth});
    // The totals row follows the settlement grid at settlement_top + kLdgHeight, so the two are
    // placed or left out together.
    out.push_back({.name = "spTotal",
                   .left = kGridLeft,
                   .top = def.settlement_top + kLdgHeight,
                   .width = kGridWidth});
  }
  // The footer line: checker, preparer, department, salesman.
  const int32_t f = def.footer_top;
  // The footer uses fixed numbers instead of the column geometry; the department field ends at
  // 5740 + 1700 = 7440, where cmdHelp 1 starts, and the salesman field ends at 8840 + 1420 =
  // 10260, where cmdHelp 2 starts.
  out.push_back({.name = "lblChecker", .left = 240, .top = f, .width = 700});
  out.push_back({.name = "FChecker", .left = 940, .top = f, .width = 1500});
  out.push_back({.name = "lblPreparer", .left = 2640, .top = f, .width = 700});
  out.push_back({.name = "FPreparer", .left = 3340, .top = f, .width = 1500});
  out.push_back({.name = "lblDepartment", .left = 5040, .top = f, .width = 700});
  out.push_back({.name = "FDepartment", .left = 5740, .top = f, .width = 1700});
  out.push_back({.name = "cmdHelp", .index = 1, .left = 7440, .top = f, .width = kButtonWidth});
  out.push_back({.name = "lblEmployee", .left = 7940, .top = f, .width = 900});
  out.push_back({.name = "FEmployee", .left = 8840, .top = f, .width = 1420});
  out.push_back({.name = "cmdHelp", .index = 2, .left = 10260, .top = f, .width = kButtonWidth});
  return out;
}

// A template with no definition falls back to the first, kIReceiveBill; each of the six has one.
const TemplateDef& DefOf(ReceiveTemplate t) {
  for (const TemplateDef& def : Templates()) {
    if (def.id == t) return def;
  }
  return Templates().front();
}

}  // namespace

std::span<const controls::LayoutRow> ReceiveBillLayout() { return kLayout; }

std::span<const TemplatePosition> TemplatePositions(ReceiveTemplate t) {
  // Built once, on the first call, from every definition; the spans returned point into this
  // static map and stay valid. at() throws std::out_of_range for a template with no entry.
  static const std::map<ReceiveTemplate, std::vector<TemplatePosition>> kPositions = [] {
    std::map<ReceiveTemplate, std::vector<TemplatePosition>> all;
    for (const TemplateDef& def : Templates()) all[def.id] = Positions(def);
    return all;
  }();
  return kPositions.at(t);
}

int32_t TemplateHeight(ReceiveTemplate t) { return DefOf(t).height; }

// Each named control is moved down by top_offset and keeps its own height; names the form lacks
// are skipped, and unnamed controls are not moved. The form's height then becomes the template
// height plus kTemplateFrameHeight plus the offset, e.g. 6045 + kTemplateFrameHeight for
// kIReceiveBill at offset 0.
void ApplyTemplate(controls::Form& form, ReceiveTemplate t, int32_t top_offset) {
  for (const TemplatePosition& p : TemplatePositions(t)) {
    controls::Control* control = form.Find(p.name, p.index);
    if (control == nullptr) continue;
    control->Move(p.left, p.top + top_offset, p.width, control->height());
  }
  form.Move(form.left(), form.top(), form.width(),
            TemplateHeight(t) + kTemplateFrameHeight + top_offset);
}

}  // namespace pelmora::bills
