// The three sub-kinds of the receipt/payment window as data: a receipt (payment), a
// prepayment and a refund, each on the receivable and the payable side, each single- or
// multi-currency. One row per sub-kind gives what the window differs in (title, layout
// template, numbering rule, number give-back kind, task codes, audit kind); the texts that
// differ between the sides only by the side's word are built from their fixed pieces once
// (ReceiveTextsFor).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "session/network_task.h"
#include "support/numbering.h"

namespace pelmora::bills {

// The window property BillType, stored on the bill as FPre.
enum class ReceiveKind : int16_t { kRefund = -1, kReceipt = 0, kPrepayment = 1 };

// The kind of FPre / BillType `value`; nullopt for any other value.
std::optional<ReceiveKind> ReceiveKindOf(int32_t value);
inline int16_t FPreOf(ReceiveKind kind) { return static_cast<int16_t>(kind); }

// The six layout templates: one per sub-kind and currency mode.
enum class ReceiveTemplate {
  kIReceiveBill,
  kIReceiveBillMul,
  kIPreBill,
  kIPreBillMul,
  kIBackBill,
  kIBackBillMul,
};

struct ReceiveKindRow {
  ReceiveKind kind;
  ReceiveTemplate single_template;
  ReceiveTemplate multi_template;
  support::NumberedBill numbering;
  int16_t give_back_ar;
  int16_t give_back_ap;
  session::TaskOp new_task;
  session::TaskOp edit_task;
  std::string_view audit_kind;  // the bill kind the audit is asked about
  // Tools shown by the sub-kind: "Refresh" and "HeXiao" (write off).
  bool shows_refresh;
  bool shows_write_off;
  // Controls shown by the sub-kind: the bill-type list and the settlement grid (receipt);
  // the refunded bill numbers (refund).
  bool has_bill_type;
  bool has_settlement;
  bool has_refunded_bills;
};

std::span<const ReceiveKindRow> ReceiveKinds();
const ReceiveKindRow& RowOf(ReceiveKind kind);

// The template of `kind` in the currency mode.
ReceiveTemplate TemplateOf(ReceiveKind kind, bool multi_currency);
std::string_view TemplateName(ReceiveTemplate t);

// Texts that differ by side, built from their pieces with the side's word ("收"/"付").
struct ReceiveTexts {
  std::string receipt_title;      // "收款单" / "付款单"
  std::string prepayment_title;   // "预收款" / "预付款"
  std::string refund_title;       // "退款单" on both sides
  std::string actual_amount;      // "实收金额:" / "实付金额:"
  std::string bill_type_caption;  // "收款类型：" / "付款类型："
  std::string refunded_bills;     // "应收单号" / "应付单号"
  std::string bank_caption;  // "收款银行：" / "付款银行：" (a refund: the other word)
  std::string refund_bank_caption;
  std::string other_bill;             // "其它应收单" / "其它应付单"
  std::string invoice;                // "销售发票" / "采购发票" (two fixed texts)
  std::string settle_kind_header;     // "应收单类型" / "应付单类型"
  std::string receive_cy_header;      // "收款币别" / "付款币别"
  std::string receive_amount_header;  // "收款金额" / "付款金额"
};
const ReceiveTexts& ReceiveTextsFor(bool arp);

// The title of `kind` on side `arp`.
std::string ReceiveTitle(ReceiveKind kind, bool arp);
// The caption of the bank label for `kind` on side `arp`.
std::string BankCaption(ReceiveKind kind, bool arp);
// The numbering rule of `kind` on side `arp` (24/44, 25/45, 26/46).
int32_t ReceiveNumberingRule(ReceiveKind kind, bool arp);
int16_t GiveBackKind(ReceiveKind kind, bool arp);

// Bill types of the period-end exchange adjustment receipt (期末调汇).
inline constexpr int32_t kAdjustmentTypeAr = 985;
inline constexpr int32_t kAdjustmentTypeAp = 986;
inline bool IsAdjustmentType(int32_t type) {
  return type == kAdjustmentTypeAr || type == kAdjustmentTypeAp;
}
// Bill-type catalogues of the receipt window and the type selected for a new receipt.
inline constexpr int16_t kReceiveTypeCatalogueAr = 13;
inline constexpr int16_t kReceiveTypeCatalogueAp = 14;
inline constexpr int32_t kDefaultReceiveTypeAr = 1000;
inline constexpr int32_t kDefaultReceiveTypeAp = 998;

}  // namespace pelmora::bills
