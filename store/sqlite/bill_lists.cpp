// The host's bill lists: one select per list kind and the list condition built from bound
// pieces.
#include "store/sqlite/bill_lists.h"

namespace pelmora::store {

namespace {

// Other bills: the header fields the window and the lists read.
constexpr char kOtherBillSelect[] =
    "SELECT r.FBillID, r.FBillID AS FInterID, r.FRP, r.FBillType, bt.FName AS FBillTypeName, "
    "r.FNumber, r.FDate, r.FfincDate, r.FYear, r.FPeriod, r.FItemClassID, r.FCustomer, "
    "c.FNumber AS FCustomerNumber, c.FName AS FCustomerName, r.FDepartment, "
    "d.FNumber AS FDepartmentNumber, coalesce(d.FName, '*') AS FDepartmentName, r.FEmployee, "
    "e.FNumber AS FEmployeeNumber, coalesce(e.FName, '*') AS FEmployeeName, r.FContractID, "
    "r.FContractNo, r.FAccountID, a.FName AS FAccountName, r.FRPDate, r.FCurrencyID, "
    "cy.FName AS FCurrencyName, r.FExchangeRate, r.FAmountFor, r.FAmount, r.FInterestRate, "
    "r.FExplanation, r.FChecker, coalesce(uc.FName, 'NONE') AS FCheckerName, r.FCheckDate, "
    "r.FPreparer, coalesce(up.FName, '') AS FPreparerName, r.FStatus, r.FSource, r.FVoucherID "
    "FROM t_rp_bill r "
    "JOIN t_item c ON c.FItemID = r.FCustomer "
    "LEFT JOIN t_item d ON d.FItemID = r.FDepartment AND r.FDepartment > 0 "
    "LEFT JOIN t_item e ON e.FItemID = r.FEmployee AND r.FEmployee > 0 "
    "LEFT JOIN t_account a ON a.FAccountID = r.FAccountID "
    "LEFT JOIN t_currency cy ON cy.FCurrencyID = r.FCurrencyID "
    "LEFT JOIN t_billtype bt ON bt.FTypeID = r.FBillType AND bt.FCatalogue = "
    "CASE r.FRP WHEN 1 THEN 11 ELSE 12 END "
    "LEFT JOIN t_user uc ON uc.FUserID = r.FChecker AND r.FChecker > 0 "
    "LEFT JOIN t_user up ON up.FUserID = r.FPreparer ";

// The invoice and receipt lists: the columns the lists show and the windows find their bill by.
constexpr char kInvoiceListSelect[] =
    "SELECT r.FInvoiceID AS FInterID, r.FInvoiceID AS FInvoiceID, r.FNumber AS FNumber, "
    "r.FDate AS FDate, i.FName AS FCustomerName, r.FAmountIncludeTaxFor AS FAmountFor, "
    "r.FAmountIncludeTax AS FAmount, r.FStatus AS FStatus, r.FVoucherID AS FVoucherID, "
    "u.FName AS FCheckerName, r.FImport AS FImport, r.FType AS FType "
    "FROM t_rp_invoice r "
    "LEFT JOIN t_item i ON i.FItemID = r.FCustomer "
    "LEFT JOIN t_user u ON u.FUserID = r.FChecker ";

constexpr char kReceiptListSelect[] =
    "SELECT r.FBillID AS FInterID, r.FBillID AS FBillID, r.FNumber AS FNumber, "
    "r.FDate AS FDate, i.FName AS FCustomerName, r.FAmountFor AS FAmountFor, "
    "r.FAmount AS FAmount, r.FSettleAmountFor AS FSettleAmountFor, "
    "r.FSettleDiscountFor AS FSettleDiscountFor, r.FSettleAmount AS FSettleAmount, "
    "r.FStatus AS FStatus, r.FVoucherID AS FVoucherID, u.FName AS FCheckerName "
    "FROM t_rp_receive r "
    "LEFT JOIN t_item i ON i.FItemID = r.FCustomer "
    "LEFT JOIN t_user u ON u.FUserID = r.FChecker ";

// How each list differs: its select text, the id column used in refresh clauses and ordering, and
// two flags for the extra conditions.
struct ListShape {
  const char* select;
  const char* id_column;
  bool by_receipt_kind;   // receipt lists hold one sub-kind (FPre)
  bool refresh_own_only;  // invoices: a refresh brings in only invoices made here (FImport 0)
};

// All three enum values return from the switch. The trailing return gives the other-bill shape to
// any value outside the enum.
ListShape ShapeOf(BillList list) {
  switch (list) {
    case BillList::kOtherBills:
      return {kOtherBillSelect, "r.FBillID", false, false};
    case BillList::kInvoices:
      return {kInvoiceListSelect, "r.FInvoiceID", false, true};
    case BillList::kReceipts:
      return {kReceiptListSelect, "r.FBillID", true, false};
  }
  return {kOtherBillSelect, "r.FBillID", false, false};
}

}  // namespace

// The text ends with a space after the last join, so callers append "WHERE ..." directly.
const char* OtherBillSelect() { return kOtherBillSelect; }

// Builds "WHERE ((own) OR (refresh) ...) ORDER BY r.FDate, id", appending each parameter in the
// same order as its placeholder. Example: receivable receipts, receipt_kind 1, number "A", refresh
// ids {50} give "... WHERE ((r.FRP = ? AND r.FPre = ? AND strpos(r.FNumber, ?) > 0) OR (r.FRP = ?
// AND r.FBillID >= ? AND r.FPre = ?)) ORDER BY r.FDate, r.FBillID" with params [1, 1, "A", 1, 50,
// 1].
BillListQuery BuildBillListQuery(const BillListRequest& request) {
  const ListShape shape = ShapeOf(request.list);
  const int rp = request.arp ? 1 : 0;
  BillListQuery q;
  q.sql = shape.select;
  // The side condition is always present, so a list never mixes receivable and payable bills.
  std::string own = "r.FRP = ?";  // the list's own condition, values bound
  q.params.emplace_back(rp);
  if (shape.by_receipt_kind) {
    own += " AND r.FPre = ?";
    q.params.emplace_back(static_cast<int32_t>(request.receipt_kind));
  }
  // An empty text adds no number condition. Otherwise only bills whose number contains the text as
  // a substring match.
  if (!request.number_contains.empty()) {
    own += " AND strpos(r.FNumber, ?) > 0";
    q.params.emplace_back(request.number_contains);
  }
  // The outer parenthesis groups the own condition with the OR'd refresh clauses, so the refresh
  // clauses cannot attach to just part of the own condition. It is closed just before ORDER BY.
  q.sql += "WHERE ((" + own + ")";
  // Each id adds one OR'd clause that ignores the number filter but keeps the side and, for
  // receipts, the sub-kind. With no ids, only the own condition applies.
  for (int32_t id : request.refresh_from_ids) {
    // The refreshed bills of this list's side, whatever the number filter says.
    q.sql += std::string(" OR (r.FRP = ? AND ") + shape.id_column + " >= ?";
    q.params.emplace_back(rp);
    q.params.emplace_back(id);
    // Invoice refreshes bring in only invoices made in this ledger (FImport 0), even though the
    // own condition does not filter on FImport.
    if (shape.refresh_own_only) q.sql += " AND r.FImport = 0";
    if (shape.by_receipt_kind) {
      q.sql += " AND r.FPre = ?";
      q.params.emplace_back(static_cast<int32_t>(request.receipt_kind));
    }
    q.sql += ")";
  }
  q.sql += std::string(") ORDER BY r.FDate, ") + shape.id_column;
  return q;
}

// Runs the built text with its bound parameters unchanged.
platform::RecordsetPtr ReadBillList(Ledger& ledger, const BillListRequest& request) {
  const BillListQuery q = BuildBillListQuery(request);
  return ledger.Query(q.sql, q.params);
}

}  // namespace pelmora::store
