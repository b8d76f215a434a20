// lgsarBill.NewBillUpdate: the service the other-bill and receipt windows save and delete
// through. Each call goes to its bill kind (bill_kinds.h).
#include "services/lgsar_bill.h"
#include "store/sqlite/bill_kinds.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

// Each method forwards to its bill kind's function with the dereferenced ledger. The two delete
// calls ignore their leading string argument.
class NewBillUpdateImpl : public services::NewBillUpdate {
 public:
  explicit NewBillUpdateImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // The bill, plan and result are passed by reference, so the caller sees them as SaveOtherBill
  // leaves them. The answer is the stored bill's id.
  int32_t SaveRPBill(const std::string& props, platform::DictionaryPtr& bill,
                     platform::VectorPtr& plan, platform::DictionaryPtr& result) override {
    return SaveOtherBill(*ledger_, props, bill, plan, result);
  }

  int32_t SaveReceiveBill(const std::string& props, platform::DictionaryPtr& header,
                          platform::VectorPtr& exchange_rows, platform::VectorPtr& settlement_lines,
                          platform::DictionaryPtr& result) override {
    return SaveReceiptBill(*ledger_, props, header, exchange_rows, settlement_lines, result);
  }

  void DeleteRPBill(const std::string&, int32_t bill_id, bool arp) override {
    DeleteOtherBill(*ledger_, bill_id, arp);
  }

  void DeleteReceiveBill(const std::string&, int32_t bill_id, bool arp) override {
    DeleteReceiptBill(*ledger_, bill_id, arp);
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

// Every object this makes shares the ledger handle it is given.
platform::ObjectPtr MakeNewBillUpdate(LedgerPtr ledger) {
  return std::make_shared<NewBillUpdateImpl>(std::move(ledger));
}

}  // namespace pelmora::store
