/*
 * Holds receipt bills in memory, keyed by an id it hands out, each with a header map and ordered
 * lists of exchange rows and settlement lines. Tests fill them through AddBill, AddExchange and
 * AddLine. The three reads the receipt window uses record their call in the log and then turn the
 * stored maps into recordsets through RowsOf, with the fixed column lists deciding which fields
 * appear and in what order. A field a test never set comes back as null, and an unknown id gives
 * an empty recordset with the right columns.
 */
#include "testing/receipt_book.h"

#include <cstdlib>

namespace pelmora::testing {

using platform::Variant;

// The order here is the field order of every header recordset; a header field not named here is
// stored but never shown.
const std::vector<std::string>& ReceiptBook::HeaderColumns() {
  static const std::vector<std::string> kColumns = {"FBillID",
                                                    "FRP",
                                                    "FPre",
                                                    "FMulCy",
                                                    "FBillType",
                                                    "FItemClassID",
                                                    "FCustomer",
                                                    "FCustomerNumber",
                                                    "FCustomerName",
                                                    "FDepartment",
                                                    "FDepartmentNumber",
                                                    "FDepartmentName",
                                                    "FEmployee",
                                                    "FEmployeeNumber",
                                                    "FEmployeeName",
                                                    "FNumber",
                                                    "FDate",
                                                    "FFincdate",
                                                    "FCurrencyID",
                                                    "FExchangeRate",
                                                    "FSettle",
                                                    "FSettleNo",
                                                    "FRPBank",
                                                    "FBankAcct",
                                                    "FSettleAmountFor",
                                                    "FSettleDiscountFor",
                                                    "FAmount",
                                                    "FAmountFor",
                                                    "FContractNo",
                                                    "FContractNo1",
                                                    "FARNumber",
                                                    "FExplanation",
                                                    "FChecker",
                                                    "FCheckerName",
                                                    "FPreparerName",
                                                    "FStatus",
                                                    "FVoucherID",
                                                    "FSource",
                                                    "FCheckType",
                                                    "FRemainAmountFor"};
  return kColumns;
}

// Columns of the settlement-line recordsets that GetARBillOfSH answers.
const std::vector<std::string>& ReceiptBook::LineColumns() {
  static const std::vector<std::string> kColumns = {"FEntryID",
                                                    "FID",
                                                    "FType",
                                                    "FNumber",
                                                    "FCurrencyID",
                                                    "FRemainAmountFor",
                                                    "FRemainAmount",
                                                    "FReceiveCyID",
                                                    "FReceiveCyName",
                                                    "FReceiveAmountFor",
                                                    "FReceiveExchangeRate",
                                                    "FSettleCyID",
                                                    "FSettleCyName",
                                                    "FSettleAmountFor",
                                                    "FDiscountFor",
                                                    "FSettleExchangeRate",
                                                    "FBillCheckType",
                                                    "FCheckType",
                                                    "FInvoiceID",
                                                    "FZ7Import",
                                                    "FIsInit"};
  return kColumns;
}

// Columns of the exchange recordsets that GetExchange answers.
const std::vector<std::string>& ReceiptBook::ExchangeColumns() {
  static const std::vector<std::string> kColumns = {
      "FEntryID",      "FSettleCyID",        "FSettleAmountFor",   "FExchangeCyID",
      "FExchangeRate", "FExchangeAmountFor", "FExchangeExpenseFor"};
  return kColumns;
}

int32_t ReceiptBook::AddBill(const std::map<std::string, Variant>& fields) {
  // Ids come from next_id_, starting at 501: the first bill added is 501 and the next 502.
  const int32_t id = next_id_++;
  Bill& bill = bills_[id];
  bill.header = fields;
  // The assigned id overrides any FBillID the test put in fields, so the header and the map key
  // agree.
  bill.header["FBillID"] = Variant(id);
  return id;
}

void ReceiptBook::AddExchange(int32_t bill_id, const std::map<std::string, Variant>& fields) {
  // std::map::at throws std::out_of_range for an id AddBill never answered.
  Bill& bill = bills_.at(bill_id);
  bill.exchange.push_back(fields);
  // Entry ids count from 1 in adding order and replace any given one: the third exchange row of a
  // bill gets FEntryID 3.
  bill.exchange.back()["FEntryID"] = Variant(static_cast<int32_t>(bill.exchange.size()));
}

void ReceiptBook::AddLine(int32_t bill_id, const std::map<std::string, Variant>& fields) {
  Bill& bill = bills_.at(bill_id);
  bill.lines.push_back(fields);
  // Lines are numbered the same way, independently of the exchange rows.
  bill.lines.back()["FEntryID"] = Variant(static_cast<int32_t>(bill.lines.size()));
}

// Makes one recordset row per map, with values taken in column order; a missing field becomes
// kNull and a field outside the columns is dropped.
platform::RecordsetPtr ReceiptBook::RowsOf(
    const std::vector<std::string>& columns,
    const std::vector<std::map<std::string, Variant>>& rows) {
  auto out = platform::Recordset::Create(columns);
  for (const auto& row : rows) {
    std::vector<Variant> values;
    for (const std::string& column : columns) {
      auto it = row.find(column);
      values.push_back(it != row.end() ? it->second : Variant(platform::kNull));
    }
    out->AddRow(std::move(values));
  }
  // The cursor is put on the first row when there is one; an empty recordset is left as created.
  if (out->RecordCount() > 0) out->MoveFirst();
  return out;
}

platform::RecordsetPtr ReceiptBook::List(bool arp, int16_t pre) {
  std::vector<std::map<std::string, Variant>> rows;
  for (const auto& [id, bill] : bills_) {
    auto rp = bill.header.find("FRP");
    auto kind = bill.header.find("FPre");
    // A header without FRP counts as side true, as does FRP 1; any other FRP value is side false.
    const bool bill_arp = rp == bill.header.end() || rp->second.ToInt32() == 1;
    // A missing FPre is sub-kind 0, so a bill with FRP 0 and FPre 1 is listed only by List(false,
    // 1).
    const int32_t bill_pre = kind != bill.header.end() ? kind->second.ToInt32() : 0;
    if (bill_arp == arp && bill_pre == pre) rows.push_back(bill.header);
  }
  return RowsOf(HeaderColumns(), rows);
}

platform::RecordsetPtr ReceiptBook::GetReceiveBill(const std::string& props, bool arp,
                                                   const std::string& strFilter, int16_t iPre) {
  // Recorded first, so list reads and single reads both show up in the log.
  log_.Record("GetReceiveBill", {props, arp, strFilter, iPre});
  // " r.FBillID=42": the one bill; anything else: the list of the side and sub-kind.
  const std::string key = "r.FBillID=";
  const size_t at = strFilter.find(key);
  // Without the key, the rest of the filter is ignored and the whole side and sub-kind is
  // answered.
  if (at == std::string::npos) return List(arp, iPre);
  // atoi reads the digits after the key and stops at the first other character: " r.FBillID=42 AND
  // x" gives 42.
  const int32_t id = std::atoi(strFilter.c_str() + at + key.size());
  std::vector<std::map<std::string, Variant>> rows;
  auto it = bills_.find(id);
  // An unknown id gives no rows rather than an error.
  if (it != bills_.end()) rows.push_back(it->second.header);
  return RowsOf(HeaderColumns(), rows);
}

platform::RecordsetPtr ReceiptBook::GetExchange(const std::string& props, int32_t bill_id) {
  log_.Record("GetExchange", {props, bill_id});
  auto it = bills_.find(bill_id);
  // Unlike AddExchange, an unknown bill is not an error here: the answer is an empty recordset
  // with the exchange columns.
  return RowsOf(ExchangeColumns(), it != bills_.end()
                                       ? it->second.exchange
                                       : std::vector<std::map<std::string, Variant>>{});
}

platform::RecordsetPtr ReceiptBook::GetARBillOfSH(const std::string& props, int32_t bill_id) {
  log_.Record("GetARBillOfSH", {props, bill_id});
  auto it = bills_.find(bill_id);
  return RowsOf(LineColumns(), it != bills_.end() ? it->second.lines
                                                  : std::vector<std::map<std::string, Variant>>{});
}

}  // namespace pelmora::testing
