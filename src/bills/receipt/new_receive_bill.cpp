#include "bills/receipt/new_receive_bill.h"

#include "windows/window_options.h"

namespace pelmora::bills {

NewReceiveBill::NewReceiveBill(services::Services& services)
    : BillFamilyWindow(services, "NewReceiveBill",
                       {.hot_trace_key = windows::kReceiptHotTraceKey,
                        .receipt = true,
                        .attachment_screen = 2901}) {
  Move(0, 0, 12000, 8400);
}

void NewReceiveBill::OnLoad() {}

}  // namespace pelmora::bills
