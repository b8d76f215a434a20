/*
 * Maps the host's bill-type names to BillKind by an exact, case-sensitive linear search of a
 * six-entry table. Switches over the kind decide whether it is an invoice and which rights object
 * guards it. A new kind needs a table entry and a case in each switch.
 */
#include "component/bill_kind.h"

#include <array>
#include <utility>

#include "session/rights.h"

namespace pelmora::component {

namespace {
constexpr std::array<std::pair<std::string_view, BillKind>, 6> kKindNames = {{
    {"ARPBill", BillKind::kOtherBill},
    {"ReceiveBill", BillKind::kReceiveBill},
    {"Invoice", BillKind::kInvoice},
    {"InvoiceNL", BillKind::kInvoiceNL},
    {"InvoiceYF", BillKind::kInvoiceYF},
    {"InvoiceTax", BillKind::kInvoiceTax},
}};
}  // namespace

std::optional<BillKind> ParseBillKind(std::string_view text) {
  for (const auto& [name, kind] : kKindNames) {
    if (name == text) return kind;
  }
  return std::nullopt;
}

bool IsInvoiceKind(BillKind kind) {
  switch (kind) {
    case BillKind::kInvoice:
    case BillKind::kInvoiceNL:
    case BillKind::kInvoiceYF:
    case BillKind::kInvoiceTax:
      return true;
    case BillKind::kOtherBill:
    case BillKind::kReceiveBill:
      return false;
  }
  // Reached only for a value outside the enum.
  return false;
}

int32_t RightsObjectType(BillKind kind, int16_t receipt_sub_kind) {
  switch (kind) {
    case BillKind::kOtherBill:
      return session::rights::kObjectOtherBill;
    case BillKind::kReceiveBill:
      // Sub-kinds 0 (ordinary) and 1 (prepayment) are checked as receipts. Any negative sub-kind,
      // such as -1, is checked as a refund.
      return receipt_sub_kind >= 0 ? session::rights::kObjectReceipt
                                   : session::rights::kObjectRefund;
    case BillKind::kInvoice:
    case BillKind::kInvoiceNL:
    case BillKind::kInvoiceYF:
    case BillKind::kInvoiceTax:
      return session::rights::kObjectInvoice;
  }
  return 0;
}

}  // namespace pelmora::component
