/*
 * Forwards list-button actions and credit checks to free functions over the cached services, and
 * opens bill-entry windows through Show. Show turns the bill-type text into a BillKind and checks
 * the right first: add for mode 0, modify for any other mode. Only after that check does it build
 * the window for the kind and copy the arguments into it. It then shows the window modally and
 * returns the window's NewFilter. An unknown type, a refused right or an edited invoice without
 * bImport returns "" and opens no window.
 */
#include "component/bill.h"

#include <memory>

#include "bills/invoice/invoice_window.h"
#include "bills/other/arp_bill.h"
#include "bills/receipt/new_receive_bill.h"
#include "component/bill_kind.h"
#include "component/list_actions.h"
#include "credit/credit_check.h"
#include "session/rights.h"
#include "support/messages.h"

namespace pelmora::component {

namespace {

using platform::Variant;

// "New" for mode 0, "Edit" for every other mode.
std::string WorkModeText(int32_t edit_mode) { return edit_mode != 0 ? "Edit" : "New"; }

// The read-only request: "FReadOnly" of `dict` when an object was passed, else false.
bool ReadOnlyFlag(const std::optional<Variant>& dict) {
  // A missing dict, a dict that is not an object, and an object that is not a Dictionary all mean
  // "not read-only".
  if (!dict || !dict->IsObject()) return false;
  auto entries = dict->As<platform::Dictionary>();
  if (!entries) return false;
  const Variant flag = entries->GetValue("FReadOnly");
  // An Empty value means the key was absent or unset; it reads as false rather than being passed
  // to ToBool.
  return flag.IsEmpty() ? false : flag.ToBool();
}

// The properties both bill-family windows take from Show: side, the calling list's filter and
// rows, the read-only request, the work mode and the bill (0 for a new one).
void SetListProperties(windows::BillFamilyWindow& w, bool arp, const std::string& filter,
                       const platform::RecordsetPtr& rows, bool only_view, int32_t edit_mode,
                       int32_t bill_id) {
  w.arp = arp;
  w.SQL = filter;
  w.rs = rows;
  w.OnlyView = only_view;
  w.WorkMode = WorkModeText(edit_mode);
  // In new mode the passed id is dropped; for example, edit_mode 0 with bill_id 17 gives BillID 0.
  w.BillID = edit_mode != 0 ? bill_id : 0;
}

// Only kInvoiceTax picks a VAT window. Invoice, InvoiceNL and InvoiceYF share the ordinary window
// for their side, and Show marks NL and YF later through flags.
bills::InvoiceWindowKind InvoiceWindowFor(BillKind kind, bool arp) {
  if (kind == BillKind::kInvoiceTax) {
    return arp ? bills::InvoiceWindowKind::kVATInvoiceAr : bills::InvoiceWindowKind::kVATInvoiceAp;
  }
  return arp ? bills::InvoiceWindowKind::kInvoiceAr : bills::InvoiceWindowKind::kInvoiceAp;
}

}  // namespace

Bill::Bill(services::Environment env) : services_(env) {}

Bill::~Bill() = default;

int16_t Bill::Z7ListInPut(const platform::DictionaryPtr& objDct) {
  return component::Z7ListInPut(services_, objDct);
}

std::string Bill::Show(const std::string& strBillType, bool bRP, int32_t enuEditMode,
                       int32_t BillID, int16_t iBillType, const std::string& strFilter,
                       const ShowOptions& options) {
  // Text that is unknown or in a different letter case returns "" before any rights check runs.
  const std::optional<BillKind> kind = ParseBillKind(strBillType);
  if (!kind) return "";

  const int32_t access =
      enuEditMode == 0 ? session::rights::kAccessAdd : session::rights::kAccessModify;
  // The side bRP chooses the rights system, and for receipts iBillType chooses the receipt or the
  // refund object. A refusal returns before any window exists.
  if (!session::CheckRight(services_, session::RightsSystemId(bRP),
                           RightsObjectType(*kind, iBillType), access,
                           session::rights::kFunctionOpen)) {
    return "";
  }

  const bool only_view = ReadOnlyFlag(options.dict);
  const bool edit = enuEditMode != 0;
  // The window gets the caller's current recordset pointer, or null when no rec was passed.
  platform::RecordsetPtr list_rows = options.rec ? *options.rec : nullptr;

  std::unique_ptr<windows::BillWindow> window;
  switch (*kind) {
    case BillKind::kReceiveBill: {
      auto w = std::make_unique<bills::NewReceiveBill>(services_);
      w->BillType = iBillType;
      SetListProperties(*w, bRP, strFilter, list_rows, only_view, enuEditMode, BillID);
      window = std::move(w);
      break;
    }
    case BillKind::kOtherBill: {
      auto w = std::make_unique<bills::ARPBill>(services_);
      SetListProperties(*w, bRP, strFilter, list_rows, only_view, enuEditMode, BillID);
      window = std::move(w);
      break;
    }
    case BillKind::kInvoice:
    case BillKind::kInvoiceNL:
    case BillKind::kInvoiceYF:
    case BillKind::kInvoiceTax: {
      // Editing an invoice requires bImport. A new invoice may leave it out, and IsImport then
      // keeps the window's own default.
      if (edit && !options.bImport) {
        support::ShowInfo(services_.ui(), "缺少参数bImport!");
        return "";
      }
      auto w = std::make_unique<bills::InvoiceWindow>(services_, InvoiceWindowFor(*kind, bRP));
      w->arp = bRP;
      // The agricultural-tax and freight flags are set only on windows whose traits allow
      // variants.
      if (w->traits().has_variants) {
        w->NongLinTax = *kind == BillKind::kInvoiceNL;
        w->YunFei = *kind == BillKind::kInvoiceYF;
      }
      w->EditMode = enuEditMode;
      if (options.bImport) w->IsImport = options.bImport->ToBool();
      w->OnlyView = only_view;
      // InvoiceID is set only for a positive BillID, whatever the edit mode.
      if (BillID >= 1) w->InvoiceID = BillID;
      w->rs = list_rows;
      window = std::move(w);
      break;
    }
  }

  // Every kind that ParseBillKind returns has a case above, so window is set here. ShowModal
  // returns when the window closes, and only then is NewFilter read.
  window->ShowModal(services_.ui());
  return window->NewFilter;
}

bool Bill::CheckCredit(const platform::DictionaryPtr& DicBill) {
  return credit::CheckCredit(services_, DicBill);
}

}  // namespace pelmora::component
