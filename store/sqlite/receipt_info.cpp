// What the receipt window reads beside the bill itself: an accounting item's prepayment
// balance (lgsarSystem.itemInfo), the written-off balances of an invoice's goods lines
// (lgsarCheck.CheckInfos).
#include <charconv>
#include <string>

#include "services/lgsar_check.h"
#include "services/lgsar_customer.h"
#include "services/lgsar_system.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

using platform::RecordsetPtr;

class ItemInfoImpl : public services::ItemInfo {
 public:
  explicit ItemInfoImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // What the item's prepayments of that side still hold, in local currency (prepayments of
  // several currencies add up only there). The id comes as text, as the window keeps it; a
  // text that is no whole number is a type mismatch.
  platform::Currency GetPro(const std::string&, bool arp, int32_t item_class_id,
                            const std::string& item_id) override {
    int32_t id = 0;
    const char* first = item_id.data();
    const char* last = first + item_id.size();
    while (first != last && *first == ' ') ++first;
    while (last != first && last[-1] == ' ') --last;
    auto [end, error] = std::from_chars(first, last, id);
    if (first == last || error != std::errc() || end != last) {
      Fail(services::kItemInfoClass, "核算项目“" + item_id + "”不是项目内码",
           platform::err::kTypeMismatch);
    }
    return WithSource(services::kItemInfoClass, [&] {
      CachedStatement sum = ledger_->db().Cached(
          "SELECT coalesce(sum(FRemainAmount), 0) FROM t_rp_receive WHERE FRP = ? AND "
          "FPre = 1 AND FItemClassID = ? AND FCustomer = ?");
      sum->BindInt64(1, arp ? 1 : 0).BindInt64(2, item_class_id).BindInt64(3, id);
      sum->Step();
      return platform::Currency::FromRaw(sum->Int64(0));
    });
  }

 private:
  LedgerPtr ledger_;
};

class CheckInfosImpl : public services::CheckInfos {
 public:
  explicit CheckInfosImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // One row per goods line written off so far, by every receipt bill together.
  RecordsetPtr GetItemBalList(const std::string&, int16_t invoice_type,
                              int32_t invoice_id) override {
    return WithSource(services::kCheckInfosClass, [&] {
      Statement sums(ledger_->db(),
                     "SELECT FItemEntryID AS FEntryID, sum(FCheckAmountFor) AS FCheckAmountFor, "
                     "sum(FCheckAmount) AS FCheckAmount, sum(FCheckQuantity) AS FCheckQuantity "
                     "FROM t_rp_receive_checkitem WHERE FType = ? AND FInvoiceID = ? "
                     "GROUP BY FItemEntryID ORDER BY FItemEntryID");
      sums.BindInt64(1, invoice_type).BindInt64(2, invoice_id);
      sums.TreatAsMoney(1);  // sums of money columns have no declared type
      sums.TreatAsMoney(2);
      return sums.ToRecordset();
    });
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

platform::ObjectPtr MakeItemInfo(LedgerPtr ledger) {
  return std::make_shared<ItemInfoImpl>(std::move(ledger));
}
platform::ObjectPtr MakeCheckInfos(LedgerPtr ledger) {
  return std::make_shared<CheckInfosImpl>(std::move(ledger));
}

}  // namespace pelmora::store
