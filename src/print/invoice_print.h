// The printed form of a stored invoice of any kind: header, lines with their amounts carried
// from page to page, the totals and the total in words, the receipt or payment plan, and who
// checked and prepared it. Read through the invoice services, as the invoice windows read it.
#pragma once

#include <cstdint>
#include <string>

#include "print/print_document.h"
#include "services/services.h"

namespace pelmora::print {

// The invoice `invoice_id` of side `arp`. An invoice that is gone raises ComError 3021.
PrintDocument InvoicePrintDocument(services::Services& services, const std::string& props, bool arp,
                                   int32_t invoice_id);

// "销售普通发票", "采购增值税发票", ... for invoice type `type` (FType 1-8) of side `arp`.
std::string InvoiceTitle(bool arp, int32_t type);

}  // namespace pelmora::print
