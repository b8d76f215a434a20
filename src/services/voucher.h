// The suite's voucher windows: the voucher viewer (QXVchView.Application) that shows the
// accounting voucher of a bill, and the voucher maker (VouchMaker.VoucherDeal) that makes
// one. Both show their own modal windows; created for each use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"

namespace pelmora::services {

inline constexpr char kVoucherViewerClass[] = "QXVchView.Application";
inline constexpr char kVoucherDealClass[] = "VouchMaker.VoucherDeal";

class VoucherViewer : public platform::Object {
 public:
  // Property `arp`: the side whose vouchers are shown; set before showvoucher.
  virtual bool arp() = 0;
  virtual void set_arp(bool arp) = 0;
  // Shows voucher `VoucherID` of a bill of kind `bill_kind` ("InvoiceAr", "InvoiceAp",
  // "VAInvoiceAr", "VAInvoiceAp", "ARPBill", "ReceiveBill"). The windows pass `kind` 2 and
  // `source` 0 (lists, other bills, invoices) or 2 (receipt bills); the numbers are the
  // viewer's. An error 364 is ignored by the callers.
  virtual void showvoucher(int16_t kind, int16_t source, const std::string& bill_kind,
                           int32_t VoucherID, bool bModal) = 0;
};

// Source kinds of VoucherDeal::Show.
inline constexpr int16_t kVoucherSourceReceipt = 0;
inline constexpr int16_t kVoucherSourcePrepayment = 1;
inline constexpr int16_t kVoucherSourceRefund = 2;
inline constexpr int16_t kVoucherSourceInvoice = 3;
inline constexpr int16_t kVoucherSourceOtherBill = 4;

class VoucherDeal : public platform::Object {
 public:
  // Opens the voucher maker for bill `BillID` of `source_kind`.
  virtual void Show(bool arp, int16_t source_kind, int32_t BillID) = 0;
};

}  // namespace pelmora::services
