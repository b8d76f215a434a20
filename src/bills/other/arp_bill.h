// ARPBill: the other receivable bill (其它应收单) and other payable bill (其它应付单) window.
// One window serves both sides; `arp` chooses. This holds the window's properties and its
// title; the controls, loading, saving and commands grow on it.
#pragma once

#include <cstdint>
#include <string>

#include "windows/bill_family_window.h"

namespace pelmora::bills {

class ARPBill : public windows::BillFamilyWindow {
 public:
  explicit ARPBill(services::Services& services);

  // "其它应收单" or "其它应付单".
  std::string TitleText() const;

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
