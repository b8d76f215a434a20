#include "bills/invoice/invoice_window.h"

#include <array>

namespace pelmora::bills {

namespace {
constexpr std::array<InvoiceWindowTraits, 4> kInvoiceWindows = {{
    {InvoiceWindowKind::kInvoiceAr, "frmInvoiceAr", true, false, false},
    {InvoiceWindowKind::kInvoiceAp, "frmInvoiceAp", false, false, true},
    {InvoiceWindowKind::kVATInvoiceAr, "frmVATInvoiceAr", true, true, false},
    {InvoiceWindowKind::kVATInvoiceAp, "frmVATInvoiceAp", false, true, false},
}};
}  // namespace

const InvoiceWindowTraits& TraitsOf(InvoiceWindowKind kind) {
  for (const auto& traits : kInvoiceWindows) {
    if (traits.kind == kind) return traits;
  }
  return kInvoiceWindows[0];
}

InvoiceWindow::InvoiceWindow(services::Services& services, InvoiceWindowKind kind)
    : BillWindow(services, std::string(TraitsOf(kind).name)), traits_(TraitsOf(kind)) {
  arp = traits_.arp;
  Move(0, 0, 13500, 9000);
}

void InvoiceWindow::OnLoad() {}

}  // namespace pelmora::bills
