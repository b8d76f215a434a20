// Month-end archiving: every stored bill of the ledger (invoices, other bills, receipt and
// payment bills) dated within a range written as one PDF file each, without a display.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/date.h"

namespace pelmora::app {

class LedgerHost;

struct ExportRange {
  std::optional<platform::Date> from, to;  // inclusive; unset = open
};

// Writes the PDF files into `dir` (created when missing); answers their paths in the lists'
// order. Two bills whose kind and number give the same name keep both: the later one's
// name ends in its id. A file that cannot be written raises ComError 75 naming it.
std::vector<std::filesystem::path> ExportBillPdfs(LedgerHost& host,
                                                  const std::filesystem::path& dir,
                                                  const ExportRange& range);

}  // namespace pelmora::app
