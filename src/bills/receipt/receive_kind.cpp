// The receipt window's sub-kinds and side texts as tables (see receive_kind.h).
#include "bills/receipt/receive_kind.h"

#include <array>

#include "services/lgsar_system.h"

namespace pelmora::bills {

namespace {

using session::TaskOp;

// One row per sub-kind, listed as receipt, prepayment, refund, which is not the order of the enum
// values (-1, 0, 1), so every lookup below searches by kind instead of indexing. The prepayment
// reuses the receipt's task codes and audit kind, and the refund gives numbers back with the same
// kind on both sides.
constexpr std::array<ReceiveKindRow, 3> kKinds = {{
    {.kind = ReceiveKind::kReceipt,
     .single_template = ReceiveTemplate::kIReceiveBill,
     .multi_template = ReceiveTemplate::kIReceiveBillMul,
     .numbering = support::NumberedBill::kReceipt,
     .give_back_ar = services::kRedrawReceiptAr,
     .give_back_ap = services::kRedrawReceiptAp,
     .new_task = TaskOp::kNewReceipt,
     .edit_task = TaskOp::kEditReceipt,
     .audit_kind = "ReceiveBill",
     .shows_refresh = false,
     .shows_write_off = true,
     .has_bill_type = true,
     .has_settlement = true,
     .has_refunded_bills = false},
    {.kind = ReceiveKind::kPrepayment,
     .single_template = ReceiveTemplate::kIPreBill,
     .multi_template = ReceiveTemplate::kIPreBillMul,
     .numbering = support::NumberedBill::kPrepayment,
     .give_back_ar = services::kRedrawPrepaymentAr,
     .give_back_ap = services::kRedrawPrepaymentAp,
     .new_task = TaskOp::kNewReceipt,
     .edit_task = TaskOp::kEditReceipt,
     .audit_kind = "ReceiveBill",
     .shows_refresh = true,
     .shows_write_off = false,
     .has_bill_type = false,
     .has_settlement = false,
     .has_refunded_bills = false},
    {.kind = ReceiveKind::kRefund,
     .single_template = ReceiveTemplate::kIBackBill,
     .multi_template = ReceiveTemplate::kIBackBillMul,
     .numbering = support::NumberedBill::kRefund,
     .give_back_ar = services::kRedrawRefund,
     .give_back_ap = services::kRedrawRefund,
     .new_task = TaskOp::kNewRefund,
     .edit_task = TaskOp::kEditRefund,
     .audit_kind = "BackBill",
     .shows_refresh = true,
     .shows_write_off = false,
     .has_bill_type = false,
     .has_settlement = false,
     .has_refunded_bills = true},
}};

// Each text is the side's word joined to fixed pieces; for example BuildTexts(false) gives the
// receipt title "付款单" and the refund bank caption "收款银行：".
ReceiveTexts BuildTexts(bool arp) {
  // The side's word, and the other side's where a text names both.
  const std::string side = arp ? "收" : "付";
  const std::string other = arp ? "付" : "收";
  ReceiveTexts t;
  t.receipt_title = side + "款单";
  t.prepayment_title = "预" + side + "款";
  // The refund title and the invoice text are not built from the side's word: the first is the
  // same on both sides, the second is one of two whole texts.
  t.refund_title = "退款单";
  t.actual_amount = "实" + side + "金额:";
  t.bill_type_caption = side + "款类型：";
  t.refunded_bills = "应" + side + "单号";
  t.bank_caption = side + "款银行：";
  // A refund moves the money the other way.
  t.refund_bank_caption = other + "款银行：";
  t.other_bill = "其它应" + side + "单";
  t.invoice = arp ? "销售发票" : "采购发票";
  t.settle_kind_header = "应" + side + "单类型";
  t.receive_cy_header = side + "款币别";
  t.receive_amount_header = side + "款金额";
  return t;
}

}  // namespace

// Matches the value against the kinds of the table rows: 1 gives kPrepayment, -1 gives kRefund,
// and 2 or any other value gives nullopt.
std::optional<ReceiveKind> ReceiveKindOf(int32_t value) {
  for (const ReceiveKindRow& row : kKinds) {
    if (static_cast<int32_t>(row.kind) == value) return row.kind;
  }
  return std::nullopt;
}

// The span views the static table, so it stays valid for the life of the program.
std::span<const ReceiveKindRow> ReceiveKinds() { return kKinds; }

// A linear search over the three rows; a kind that matches none falls back to the receipt row, the
// first in the table.
const ReceiveKindRow& RowOf(ReceiveKind kind) {
  for (const ReceiveKindRow& row : kKinds) {
    if (row.kind == kind) return row;
  }
  return kKinds[0];
}

ReceiveTemplate TemplateOf(ReceiveKind kind, bool multi_currency) {
  const ReceiveKindRow& row = RowOf(kind);
  return multi_currency ? row.multi_template : row.single_template;
}

std::string_view TemplateName(ReceiveTemplate t) {
  switch (t) {
    case ReceiveTemplate::kIReceiveBill:
      return "IReceiveBill";
    case ReceiveTemplate::kIReceiveBillMul:
      return "IReceiveBillMul";
    case ReceiveTemplate::kIPreBill:
      return "IPreBill";
    case ReceiveTemplate::kIPreBillMul:
      return "IPreBillMul";
    case ReceiveTemplate::kIBackBill:
      return "IBackBill";
    case ReceiveTemplate::kIBackBillMul:
      return "IBackBillMul";
  }
  return "";
}

// Each side's texts are built once, on the first call, as function-local statics whose
// initialisation C++ makes thread-safe; later calls return references to the same objects.
const ReceiveTexts& ReceiveTextsFor(bool arp) {
  static const ReceiveTexts kAr = BuildTexts(true);
  static const ReceiveTexts kAp = BuildTexts(false);
  return arp ? kAr : kAp;
}

std::string ReceiveTitle(ReceiveKind kind, bool arp) {
  const ReceiveTexts& t = ReceiveTextsFor(arp);
  switch (kind) {
    case ReceiveKind::kReceipt:
      return t.receipt_title;
    case ReceiveKind::kPrepayment:
      return t.prepayment_title;
    case ReceiveKind::kRefund:
      return t.refund_title;
  }
  // Reached only for a value outside the three enumerators, which gets the receipt title.
  return t.receipt_title;
}

std::string BankCaption(ReceiveKind kind, bool arp) {
  const ReceiveTexts& t = ReceiveTextsFor(arp);
  // Only the refund takes the other side's word.
  return kind == ReceiveKind::kRefund ? t.refund_bank_caption : t.bank_caption;
}

// The id itself comes from support::NumberingRuleId, keyed by the row's numbered-bill kind and the
// side.
int32_t ReceiveNumberingRule(ReceiveKind kind, bool arp) {
  return support::NumberingRuleId(RowOf(kind).numbering, arp);
}

int16_t GiveBackKind(ReceiveKind kind, bool arp) {
  const ReceiveKindRow& row = RowOf(kind);
  return arp ? row.give_back_ar : row.give_back_ap;
}

}  // namespace pelmora::bills
