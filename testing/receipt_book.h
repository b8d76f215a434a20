// ReceiptBook: receipt bills held by the test, served through the bill information service
// the receipt window reads (GetReceiveBill, GetExchange, GetARBillOfSH); every other
// operation goes to the fixture ledger's own service. It lets a test state a stored bill
// field by field - a three-row exchange chain, a null financial date, a checker - and see
// the window show exactly that.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/recordset.h"
#include "platform/variant.h"
#include "services/lgsar_bill.h"
#include "testing/recording_doubles.h"

namespace pelmora::testing {

class ReceiptBook : public services::NewBillInfo, public Recording {
 public:
  // The header fields a stored receipt bill is read with.
  static const std::vector<std::string>& HeaderColumns();
  static const std::vector<std::string>& LineColumns();
  static const std::vector<std::string>& ExchangeColumns();

  explicit ReceiptBook(std::shared_ptr<services::NewBillInfo> ledger)
      : ledger_(std::move(ledger)) {}

  // A bill with the given header fields (the rest null); answers its id.
  int32_t AddBill(const std::map<std::string, platform::Variant>& fields);
  void AddExchange(int32_t bill_id, const std::map<std::string, platform::Variant>& fields);
  void AddLine(int32_t bill_id, const std::map<std::string, platform::Variant>& fields);

  // The bills of side `arp` and sub-kind `pre`, as a list shows them.
  platform::RecordsetPtr List(bool arp, int16_t pre);

  platform::RecordsetPtr GetReceiveBill(const std::string& props, bool arp,
                                        const std::string& strFilter, int16_t iPre) override;
  platform::RecordsetPtr GetExchange(const std::string& props, int32_t bill_id) override;
  platform::RecordsetPtr GetARBillOfSH(const std::string& props, int32_t bill_id) override;

  platform::RecordsetPtr GetRPBill(const std::string& props, bool arp,
                                   const std::string& strFilter) override {
    return ledger_->GetRPBill(props, arp, strFilter);
  }
  platform::RecordsetPtr GetContact(const std::string& props, bool arp,
                                    const std::string& filter) override {
    return ledger_->GetContact(props, arp, filter);
  }
  platform::RecordsetPtr getrpdetail(const std::string& props, int16_t kind, int32_t bill_id,
                                     std::optional<bool> arp, std::optional<bool> import) override {
    return ledger_->getrpdetail(props, kind, bill_id, arp, import);
  }
  platform::RecordsetPtr ExeSQL(const std::string& props, const std::string& sql) override {
    return ledger_->ExeSQL(props, sql);
  }
  platform::RecordsetPtr ExeSQL(const std::string& props, const std::string& sql,
                                const std::vector<platform::Variant>& params) override {
    return ledger_->ExeSQL(props, sql, params);
  }
  platform::RecordsetPtr GetARBillForRP(const std::string& props, bool arp, int32_t currency_id,
                                        int32_t item_id, bool flag,
                                        const std::string& bill_number) override {
    return ledger_->GetARBillForRP(props, arp, currency_id, item_id, flag, bill_number);
  }
  platform::RecordsetPtr GetARBillCheckItem(const std::string& props, int32_t bill_id,
                                            int16_t invoice_type, int32_t invoice_id) override {
    return ledger_->GetARBillCheckItem(props, bill_id, invoice_type, invoice_id);
  }

 private:
  struct Bill {
    std::map<std::string, platform::Variant> header;
    std::vector<std::map<std::string, platform::Variant>> exchange;
    std::vector<std::map<std::string, platform::Variant>> lines;
  };
  static platform::RecordsetPtr RowsOf(
      const std::vector<std::string>& columns,
      const std::vector<std::map<std::string, platform::Variant>>& rows);

  std::shared_ptr<services::NewBillInfo> ledger_;
  std::map<int32_t, Bill> bills_;
  int32_t next_id_ = 501;
};

}  // namespace pelmora::testing
