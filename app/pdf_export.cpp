#include "app/pdf_export.h"

#include <set>

#include "app/host.h"
#include "app/ledger_lists.h"
#include "frontend/qt/bill_print.h"
#include "print/invoice_print.h"
#include "services/services.h"

namespace pelmora::app {

namespace {

bool InRange(const platform::Date& day, const ExportRange& range) {
  return (!range.from || !(day < *range.from)) && (!range.to || !(*range.to < day));
}

}  // namespace

std::vector<std::filesystem::path> ExportBillPdfs(LedgerHost& host,
                                                  const std::filesystem::path& dir,
                                                  const ExportRange& range) {
  std::filesystem::create_directories(dir);
  std::vector<std::filesystem::path> files;
  std::set<std::pair<bool, int32_t>> done;  // an invoice shows in more than one list
  for (const ListDef& list : LedgerLists()) {
    if (list.table != ListTable::kInvoices) continue;
    host.LoginFor(list.arp);
    services::Services services(host.Environment());
    platform::RecordsetPtr rows = host.Query(BuildListQuery(list, ListFilter{}));
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      const int32_t id = rows->Field("FInterID").ToInt32();
      if (!InRange(rows->Field("FDate").ToDate(), range)) continue;
      if (!done.emplace(list.arp, id).second) continue;
      const print::PrintDocument doc =
          print::InvoicePrintDocument(services, host.props(), list.arp, id);
      const std::filesystem::path file = dir / frontend::BillPdfFileName(doc).toStdString();
      frontend::WriteBillPdf(doc, QString::fromStdString(file.string()), {});
      files.push_back(file);
    }
  }
  host.LoginFor(true);
  return files;
}

}  // namespace pelmora::app
