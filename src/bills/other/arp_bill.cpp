#include "bills/other/arp_bill.h"

#include <array>

#include "windows/window_options.h"

namespace pelmora::bills {

namespace {
using controls::ControlKind;
using controls::LayoutRow;

// The title band; the bill's fields follow in the window's full layout.
const std::array<LayoutRow, 1> kLayout = {{
    {.kind = ControlKind::kLabel,
     .name = "lblCaption",
     .left = 3600,
     .top = 120,
     .width = 3000,
     .height = 480},
}};
}  // namespace

ARPBill::ARPBill(services::Services& services)
    : BillFamilyWindow(services, "ARPBill",
                       {.hot_trace_key = windows::kOtherBillHotTraceKey,
                        .receipt = false,
                        .attachment_screen = 2902}) {
  Move(0, 0, 10800, 7200);
  BuildLayout(kLayout);
}

std::string ARPBill::TitleText() const {
  // The side's word is inserted into the fixed pieces of the title.
  return std::string("其它应") + (arp ? "收" : "付") + "单";
}

void ARPBill::OnLoad() {
  SetCaption(TitleText());
  Get("lblCaption").SetCaption(TitleText());
}

}  // namespace pelmora::bills
