// The printed form of a stored receipt or payment bill of any sub-kind (receipt, prepayment,
// refund): header, the bills it settles with the settled amounts and discounts carried from
// page to page and totalled, the exchange chain of a multi-currency bill, the local amount
// received in words, and who checked and prepared it. Read through the bill services, as the
// receipt window reads it.
#pragma once

#include <cstdint>
#include <string>

#include "print/print_document.h"
#include "services/services.h"

namespace pelmora::print {

// The receipt bill `bill_id` of side `arp`, whichever its sub-kind. A bill that is gone
// raises ComError 3021.
PrintDocument ReceiptPrintDocument(services::Services& services, const std::string& props, bool arp,
                                   int32_t bill_id);

}  // namespace pelmora::print
