// Bill kinds as the host names them to Show, and what each kind decides before a window
// exists: which rights object it is checked against and which window serves it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pelmora::component {

enum class BillKind {
  kOtherBill,    // "ARPBill": other receivable/payable bill
  kReceiveBill,  // "ReceiveBill": receipt/payment bill with prepayment and refund sub-kinds
  kInvoice,      // "Invoice": ordinary sales/purchase invoice
  kInvoiceNL,    // "InvoiceNL": purchase invoice with agricultural-product tax
  kInvoiceYF,    // "InvoiceYF": freight purchase invoice
  kInvoiceTax,   // "InvoiceTax": VAT sales/purchase invoice
};

// The kind named exactly (letter case counts) by `text`; nullopt for any other text.
std::optional<BillKind> ParseBillKind(std::string_view text);

// Receipt sub-kinds (`iBillType`, stored as FPre).
inline constexpr int16_t kReceiptPrepayment = 1;
inline constexpr int16_t kReceiptOrdinary = 0;
inline constexpr int16_t kReceiptRefund = -1;

// Rights object type of a kind: 2 other bill, 1 every invoice kind, 4 receipt/payment bill,
// 5 refund (receipt sub-kind below 0).
int32_t RightsObjectType(BillKind kind, int16_t receipt_sub_kind);

bool IsInvoiceKind(BillKind kind);

}  // namespace pelmora::component
