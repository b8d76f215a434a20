// ARPBill: the other receivable bill (其它应收单) and other payable bill (其它应付单) window.
// One window serves both sides; `arp` chooses. This holds the window's properties and its
// title; the controls, loading, saving and commands grow on it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/recordset.h"
#include "windows/bill_window.h"

namespace pelmora::bills {

class ARPBill : public windows::BillWindow {
 public:
  explicit ARPBill(services::Services& services);

  // The calling list's filter text, kept but not used by the window.
  std::string SQL;
  // The calling list's rows, to step between its bills.
  platform::RecordsetPtr rs;
  // "New" or "Edit".
  std::string WorkMode = "New";
  // The bill to open; 0 for a new bill.
  int32_t BillID = 0;

  // "其它应收单" or "其它应付单".
  std::string TitleText() const;

 protected:
  void OnLoad() override;
};

}  // namespace pelmora::bills
