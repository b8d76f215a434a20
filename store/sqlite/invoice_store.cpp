// Invoices (t_rp_invoice with its entries and plan): lgsarBill.RPInvoice. Deleting is here;
// saving is SaveInvoice (invoice_save.cpp), through the shared posting module.
#include "services/lgsar_bill.h"
#include "store/sqlite/bill_kinds.h"
#include "store/sqlite/posting.h"
#include "store/sqlite/service_factories.h"
#include "store/sqlite/settlement.h"

namespace pelmora::store {

namespace {

// Source named on every refusal Delete raises; WithSource also puts it on storage-layer errors
// that escape Delete.
constexpr char kSource[] = "lgsarBill.RPInvoice";

class RPInvoiceImpl : public services::RPInvoice {
 public:
  explicit RPInvoiceImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  int32_t Save(const std::string& props, platform::DictionaryPtr& header,
               platform::VectorPtr& details, platform::VectorPtr& plan,
               platform::DictionaryPtr& result) override {
    // Save adds no checks of its own: header, entries and plan go to SaveInvoice together with
    // this object's ledger.
    return SaveInvoice(*ledger_, props, header, details, plan, result);
  }

  void Delete(const std::string&, int32_t invoice_id, bool arp) override {
    WithSource(kSource, [&] {
      // Commit is reached only when every check passed and every delete ran; any Fail throws
      // before it.
      Transaction unit(ledger_->db());
      {
        // The block ends this cached SELECT before the deletes below run.
        CachedStatement old = ledger_->db().Cached(
            "SELECT FStatus, FImport FROM t_rp_invoice WHERE FInvoiceID = ? AND FRP = ?");
        // FRP holds the side as 1 (receivable) or 0 (payable), so an invoice of the other side is
        // treated as not found.
        old->Bind(1, invoice_id).Bind(2, arp ? 1 : 0);
        if (!old->Step()) Fail(kSource, "该发票可能已被其他用户删除,请刷新列表!");
        // Rows with FImport = 1 are refused before status and settlement are looked at.
        if (old->Int32(1) == 1) Fail(kSource, "请在业务系统删除该发票!");
        RefuseByStatus(kSource, old->Int32(0), kThisInvoice, "删除");
        RefuseSettledBill(*ledger_, kSource, 1, invoice_id, arp, kThisInvoice, "删除");
      }
      // Deletion runs in this order: contact journal row, the attachments filed under the two
      // screens, then the invoice row. The last delete does not filter by FRP; the SELECT above
      // already tied the id to this side.
      DeleteContactRow(*ledger_, ContactType::kInvoice, invoice_id);
      ledger_->Run("DELETE FROM t_attachment WHERE FScreenID IN (2903, 2904) AND FBillID = ?",
                   {invoice_id});
      ledger_->Run("DELETE FROM t_rp_invoice WHERE FInvoiceID = ?", {invoice_id});
      unit.Commit();
    });
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

platform::ObjectPtr MakeRPInvoice(LedgerPtr ledger) {
  // The object shares the caller's ledger; every invoice service made here works on the same
  // connection.
  return std::make_shared<RPInvoiceImpl>(std::move(ledger));
}

}  // namespace pelmora::store
