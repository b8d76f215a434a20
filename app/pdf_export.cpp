/*
 * Walks every ledger list and writes each stored bill dated within the range as a PDF in the
 * directory. For each list the host logs in with the list's arp flag and queries the list's rows
 * with an empty filter. Each row in range becomes a print document of the list's table kind, which
 * is then written as a PDF. Two sets shared across all lists keep output unique: one stops a bill
 * listed more than once from being written twice, the other stops two files from getting the same
 * name.
 */
#include "app/pdf_export.h"

#include <set>
#include <tuple>

#include "app/host.h"
#include "app/ledger_lists.h"
#include "frontend/qt/bill_print.h"
#include "print/invoice_print.h"
#include "print/other_bill_print.h"
#include "print/receipt_print.h"
#include "services/services.h"

namespace pelmora::app {

namespace {

bool InRange(const platform::Date& day, const ExportRange& range) {
  // Both ends are inclusive and an unset end is open: with from = to = 10 March, only 10 March
  // passes.
  return (!range.from || !(day < *range.from)) && (!range.to || !(*range.to < day));
}

}  // namespace

std::vector<std::filesystem::path> ExportBillPdfs(LedgerHost& host,
                                                  const std::filesystem::path& dir,
                                                  const ExportRange& range) {
  std::filesystem::create_directories(dir);
  std::vector<std::filesystem::path> files;
  // A bill shows in more than one list (the invoice lists, say): written once.
  std::set<std::tuple<ListTable, bool, int32_t>> done;
  std::set<std::filesystem::path> names;
  for (const ListDef& list : LedgerLists()) {
    host.LoginFor(list.arp);
    services::Services services(host.Environment());
    platform::RecordsetPtr rows = host.Query(BuildListQuery(list, ListFilter{}));
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      const int32_t id = rows->Field("FInterID").ToInt32();
      if (!InRange(rows->Field("FDate").ToDate(), range)) continue;
      // The range test comes first, so only bills that are actually written are marked as done.
      if (!done.emplace(list.table, list.arp, id).second) continue;
      print::PrintDocument doc;
      switch (list.table) {
        case ListTable::kInvoices:
          doc = print::InvoicePrintDocument(services, host.props(), list.arp, id);
          break;
        case ListTable::kOtherBills:
          doc = print::OtherBillPrintDocument(services, host.props(), list.arp, id);
          break;
        case ListTable::kReceipts:
          doc = print::ReceiptPrintDocument(services, host.props(), list.arp, id);
          break;
      }
      const std::filesystem::path first = dir / frontend::BillPdfFileName(doc).toStdString();
      std::filesystem::path file = first;
      // The base name is tried first; if taken, the id is added, then a counter. For example, if
      // "INV-7.pdf" is taken by bill 42, it becomes "INV-7-42.pdf", then "INV-7-42-2.pdf".
      for (int n = 1; !names.insert(file).second; ++n) {
        file.replace_filename(first.stem().string() + "-" + std::to_string(id) +
                              (n > 1 ? "-" + std::to_string(n) : "") + ".pdf");
      }
      frontend::WriteBillPdf(doc, QString::fromStdString(file.string()), {});
      files.push_back(file);
    }
  }
  // The loop leaves the host logged in for the last list's arp flag; this resets it to true.
  host.LoginFor(true);
  return files;
}

}  // namespace pelmora::app
