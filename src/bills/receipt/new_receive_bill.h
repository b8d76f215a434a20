// NewReceiveBill: the receipt bill (AR) and payment bill (AP) window, with its prepayment and
// refund sub-kinds. This holds the window's properties; the layouts, loading, settlement,
// saving and commands grow on it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/recordset.h"
#include "windows/bill_window.h"

namespace pelmora::bills {

class NewReceiveBill : public windows::BillWindow {
 public:
  explicit NewReceiveBill(services::Services& services);

  std::string SQL;
  platform::RecordsetPtr rs;
  std::string WorkMode = "New";
  // Sub-kind: 1 prepayment, 0 ordinary receipt/payment, -1 refund.
  int16_t BillType = 0;
  int32_t BillID = 0;

 protected:
  void OnLoad() override;
};

}  // namespace pelmora::bills
