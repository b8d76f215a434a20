// The four invoice windows, one design: frmInvoiceAr (ordinary sales invoice), frmInvoiceAp
// (ordinary purchase invoice, also its agricultural-product tax and freight variants),
// frmVATInvoiceAr and frmVATInvoiceAp (VAT invoices). What the four do differently is a row
// of kInvoiceWindows; the code is shared.
#pragma once

#include <cstdint>
#include <string_view>

#include "windows/bill_window.h"

namespace pelmora::bills {

enum class InvoiceWindowKind { kInvoiceAr, kInvoiceAp, kVATInvoiceAr, kVATInvoiceAp };

struct InvoiceWindowTraits {
  InvoiceWindowKind kind;
  std::string_view name;  // the window's name
  bool arp;               // its side
  bool vat;               // VAT invoice
  bool has_variants;      // agricultural-product tax and freight variants (frmInvoiceAp)
};

const InvoiceWindowTraits& TraitsOf(InvoiceWindowKind kind);

class InvoiceWindow : public windows::BillWindow {
 public:
  InvoiceWindow(services::Services& services, InvoiceWindowKind kind);

  const InvoiceWindowTraits& traits() const { return traits_; }

  // 0 new invoice, 1 stored invoice open for editing, 2 stored invoice shown read-only.
  int32_t EditMode = 0;
  // The invoice came from the business system.
  bool IsImport = false;
  // The stored invoice; 0 for a new one.
  int32_t InvoiceID = 0;
  // frmInvoiceAp only: agricultural-product tax and freight variants.
  bool NongLinTax = false;
  bool YunFei = false;

 protected:
  void OnLoad() override;

 private:
  const InvoiceWindowTraits& traits_;
};

}  // namespace pelmora::bills
