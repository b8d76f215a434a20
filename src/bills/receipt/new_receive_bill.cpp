#include "bills/receipt/new_receive_bill.h"

namespace pelmora::bills {

NewReceiveBill::NewReceiveBill(services::Services& services)
    : BillWindow(services, "NewReceiveBill") {
  Move(0, 0, 12000, 8400);
}

void NewReceiveBill::OnLoad() {}

}  // namespace pelmora::bills
