// NewReceiveBill: the receipt bill (AR) and payment bill (AP) window, with its prepayment and
// refund sub-kinds. This holds the window's properties (the list properties SQL, rs, WorkMode
// and BillID come with the bill-family base); the layouts, loading, settlement, saving and
// commands grow on it. Until they do, its commands do nothing.
#pragma once

#include <cstdint>
#include <string>

#include "windows/bill_family_window.h"

namespace pelmora::bills {

class NewReceiveBill : public windows::BillFamilyWindow {
 public:
  explicit NewReceiveBill(services::Services& services);

  // Sub-kind: 1 prepayment, 0 ordinary receipt/payment, -1 refund.
  int16_t BillType = 0;

 protected:
  void OnLoad() override;
  bool SaveBill(bool /*reload*/) override { return false; }
  void RefreshBill() override {}
  bool StartNewBill(bool /*copy*/) override { return false; }
  void StepTo(std::string_view /*key*/) override {}
  void CheckBill() override {}
  void ViewVoucher() override {}
  int32_t CurrentBillId() const override { return BillID; }
};

}  // namespace pelmora::bills
