// The host's bill lists as the ledger answers them: other bills, invoices and receipt bills of
// one side, with the columns the lists show and the bill windows fill themselves from. The
// list's own condition, the number a user types and the refresh clauses Bill::Show answered
// become SQL made only of fixed pieces, every value bound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/recordset.h"
#include "platform/variant.h"
#include "store/sqlite/ledger.h"

namespace pelmora::store {

// The select list of other bills, from "SELECT" to the last join (alias r for t_rp_bill),
// that GetRPBill answers: the host's lists of other bills show the same rows, because the
// bill window fills itself from the list's rows it is handed.
const char* OtherBillSelect();

enum class BillList { kOtherBills, kInvoices, kReceipts };

struct BillListRequest {
  BillList list = BillList::kOtherBills;
  bool arp = true;                        // receivable side
  int16_t receipt_kind = 0;               // receipts: 1 prepayment, 0 receipt/payment, -1 refund
  std::string number_contains;            // "" = every number
  std::vector<int32_t> refresh_from_ids;  // each: "or the side's bills from this id on"
};

struct BillListQuery {
  std::string sql;
  std::vector<platform::Variant> params;
};

// Columns FInterID (the bill id the list actions read), the same id under the window's own
// name (FBillID, or FInvoiceID for invoices), FNumber, FDate, FCustomerName, FAmountFor,
// FAmount, FStatus, FVoucherID, FCheckerName and, for invoices, FImport and FType; other bills
// answer every column of OtherBillSelect. In date order, as the lists show them.
BillListQuery BuildBillListQuery(const BillListRequest& request);
platform::RecordsetPtr ReadBillList(Ledger& ledger, const BillListRequest& request);

}  // namespace pelmora::store
