// The printed form of a stored other receivable/payable bill: header, its receipt or payment
// plan with the amounts carried from page to page and totalled, the local amount in words,
// and who checked and prepared it. Read through the bill services, as the other-bill window
// reads it.
#pragma once

#include <cstdint>
#include <string>

#include "print/print_document.h"
#include "services/services.h"

namespace pelmora::print {

// The other bill `bill_id` of side `arp`. A bill that is gone raises ComError 3021.
PrintDocument OtherBillPrintDocument(services::Services& services, const std::string& props,
                                     bool arp, int32_t bill_id);

}  // namespace pelmora::print
