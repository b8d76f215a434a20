// The ledger lists' table, their filters and queries.
#include "app/ledger_lists.h"

#include <algorithm>
#include <cctype>

#include "component/list_actions.h"
#include "platform/com_error.h"
#include "platform/text.h"
#include "store/sqlite/bill_lists.h"

namespace pelmora::app {

namespace {

// One row per main-window list: key, title, Z7ListInPut id, table, side, receipt kind, new bill
// kind and four tool names. Lists that share a table differ only in side and receipt kind. For
// example, receipts and prereceipts both read kReceipts on the receivable side, with kinds 0 and
// 1.
constexpr ListDef kLists[] = {
    {"sales-invoices", "销售发票", component::kListSalesInvoices, ListTable::kInvoices, true, 0,
     "Invoice", "BillCheck", "AdCheck", "Delete", "ViewVoucher"},
    {"purchase-invoices", "采购发票", component::kListPurchaseInvoices, ListTable::kInvoices, false,
     0, "Invoice", "BillCheck", "AdCheck", "Delete", "ViewVoucher"},
    {"other-receivables", "其它应收单", component::kListOtherReceivables, ListTable::kOtherBills,
     true, 0, "ARPBill", "RPBillCheck", "RPAdCheck", "RPDelete", "RPViewVoucher"},
    {"other-payables", "其它应付单", component::kListOtherPayables, ListTable::kOtherBills, false,
     0, "ARPBill", "RPBillCheck", "RPAdCheck", "RPDelete", "RPViewVoucher"},
    {"receipts", "收款单", component::kListReceipts, ListTable::kReceipts, true, 0, "ReceiveBill",
     "RPBillCheck", "RPAdCheck", "RPDelete", "RPViewVoucher"},
    {"payments", "付款单", component::kListPayments, ListTable::kReceipts, false, 0, "ReceiveBill",
     "RPBillCheck", "RPAdCheck", "RPDelete", "RPViewVoucher"},
    {"prereceipts", "预收款单", component::kListPrereceipts, ListTable::kReceipts, true, 1,
     "ReceiveBill", "RPBillCheck", "RPAdCheck", "RPDelete", "RPViewVoucher"},
    {"prepayments", "预付款单", component::kListPrepayments, ListTable::kReceipts, false, 1,
     "ReceiveBill", "RPBillCheck", "RPAdCheck", "RPDelete", "RPViewVoucher"},
    {"receipt-refunds", "收款退款单", component::kListReceiptRefunds, ListTable::kReceipts, true,
     -1, "ReceiveBill", "RPBillCheck", "RPAdCheck", "RPDelete", "RPViewVoucher"},
    {"payment-refunds", "付款退款单", component::kListPaymentRefunds, ListTable::kReceipts, false,
     -1, "ReceiveBill", "RPBillCheck", "RPAdCheck", "RPDelete", "RPViewVoucher"},
};

// Other receivable and payable bills show their own FAmountFor as 金额, unlike receipts, which show
// the settled amount below.
constexpr ListColumn kBillColumns[] = {
    {"FNumber", "单据号"},
    {"FDate", "单据日期"},
    {"FCustomerName", "核算项目"},
    {"FAmountFor", "金额", ColumnKind::kMoney},
    {"FAmount", "金额(本位币)", ColumnKind::kLocalMoney},
    {"FStatusText", "状态"},
    {"FCheckerName", "审核人"},
};
// A receipt's 金额 is what its window shows under that name: the money received or paid,
// positive for a refund too. The discount granted stands beside it; the bill's own amount
// (FAmountFor, the two together) is what its account is credited with and is not shown as
// a second 金额.
constexpr ListColumn kReceiptColumns[] = {
    {"FNumber", "单据号"},
    {"FDate", "单据日期"},
    {"FCustomerName", "核算项目"},
    {"FSettleAmountFor", "金额", ColumnKind::kMoney},
    {"FSettleDiscountFor", "折扣金额", ColumnKind::kMoney},
    {"FSettleAmount", "金额(本位币)", ColumnKind::kLocalMoney},
    {"FStatusText", "状态"},
    {"FCheckerName", "审核人"},
};
// Invoices add FImport under 业务系统, the same field the invoice refresh clause tests.
constexpr ListColumn kInvoiceColumns[] = {
    {"FNumber", "发票号"},
    {"FDate", "开票日期"},
    {"FCustomerName", "核算项目"},
    {"FAmountFor", "金额", ColumnKind::kMoney},
    {"FAmount", "金额(本位币)", ColumnKind::kLocalMoney},
    {"FStatusText", "状态"},
    {"FCheckerName", "审核人"},
    {"FImport", "业务系统"},
};

// Removes every blank so that the refresh clauses compare whatever their spacing.
std::string Squeezed(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

// Reads the digits of `text` after `prefix` up to `suffix` as an id; nullopt when the text is
// not exactly prefix, digits, suffix.
std::optional<int32_t> IdBetween(const std::string& text, std::string_view prefix,
                                 std::string_view suffix) {
  // Requiring text longer than prefix plus suffix guarantees at least one character between them.
  // For example, orr.fbillid>=42 with an empty suffix leaves 42.
  if (text.size() <= prefix.size() + suffix.size()) return std::nullopt;
  if (text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  if (text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) return std::nullopt;
  const std::string digits =
      text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  // At most nine digits keeps the value below 1,000,000,000, so it fits int32_t after stol.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  if (!std::all_of(digits.begin(), digits.end(),
                   [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return std::nullopt;
  }
  return static_cast<int32_t>(std::stol(digits));
}

}  // namespace

std::span<const ListDef> LedgerLists() { return kLists; }

const ListDef* FindList(std::string_view key) {
  for (const ListDef& list : kLists) {
    // Linear search by key; an unknown key gives nullptr, which callers must check.
    if (list.key == key) return &list;
  }
  return nullptr;
}

std::string_view InvoiceKindOf(int32_t invoice_type) {
  // Types 3 and 4 open as InvoiceTax, 5 and 6 as InvoiceNL, and 7 and 8 as InvoiceYF. Types 1 and
  // 2, and any value outside 1-8, open as Invoice.
  switch (invoice_type) {
    case 3:
    case 4:
      return "InvoiceTax";
    case 5:
    case 6:
      return "InvoiceNL";
    case 7:
    case 8:
      return "InvoiceYF";
    default:
      return "Invoice";
  }
}

void ListFilter::AppendRefresh(const ListDef& list, std::string_view show_filter) {
  // Blanks are removed and the text is lowercased before matching, so " or r.FBillID >= 42" and "
  // or r.fbillid>=42" both give 42. For invoices, " or ( a.FImport=0 and a.FInvoiceID>=17)"
  // becomes "or(a.fimport=0anda.finvoiceid>=17)" and gives 17.
  const std::string text = platform::LCase(Squeezed(show_filter));
  if (text.empty()) return;
  const std::optional<int32_t> id = list.table == ListTable::kInvoices
                                        ? IdBetween(text, "or(a.fimport=0anda.finvoiceid>=", ")")
                                        : IdBetween(text, "orr.fbillid>=", "");
  // Text that does not match exactly is refused whole, and the ids already held stay as they were.
  if (!id) {
    throw platform::ComError(platform::err::kInvalidCall, "pelmora-ledger",
                             "单据窗口返回的刷新条件“" + std::string(show_filter) +
                                 "”不是本列表能识别的，列表保留原来的条件");
  }
  // An id already held is not added again, so repeated refreshes with the same answer leave
  // Describe and the query unchanged.
  if (std::find(refresh_from_ids.begin(), refresh_from_ids.end(), *id) == refresh_from_ids.end()) {
    refresh_from_ids.push_back(*id);
  }
}

std::string ListFilter::Describe(const ListDef& list) const {
  // Rebuilt only from the list's fields and the held ids, never from Show's text. For example, the
  // prereceipts list with ids {42} gives "r.FRP=1 and r.FPre=1 or r.fbillid>=42".
  std::string out = list.table == ListTable::kInvoices ? "a.FRP=" : "r.FRP=";
  out += list.arp ? "1" : "0";
  if (list.table == ListTable::kReceipts) out += " and r.FPre=" + std::to_string(list.receipt_kind);
  for (int32_t id : refresh_from_ids) {
    out += list.table == ListTable::kInvoices
               ? " or ( a.FImport=0 and a.FInvoiceID>=" + std::to_string(id) + ")"
               : " or r.fbillid>=" + std::to_string(id);
  }
  return out;
}

ListQuery BuildListQuery(const ListDef& list, const ListFilter& filter) {
  store::BillListRequest request;
  switch (list.table) {
    case ListTable::kOtherBills:
      request.list = store::BillList::kOtherBills;
      break;
    case ListTable::kInvoices:
      request.list = store::BillList::kInvoices;
      break;
    case ListTable::kReceipts:
      request.list = store::BillList::kReceipts;
      break;
  }
  // The side, receipt kind, search text and ids reach BuildBillListQuery as request fields, not as
  // SQL text.
  request.arp = list.arp;
  request.receipt_kind = list.receipt_kind;
  request.number_contains = filter.number_contains;
  request.refresh_from_ids = filter.refresh_from_ids;
  store::BillListQuery q = store::BuildBillListQuery(request);
  return ListQuery{std::move(q.sql), std::move(q.params)};
}

std::span<const ListColumn> VisibleColumns(const ListDef& list) {
  switch (list.table) {
    case ListTable::kInvoices:
      return kInvoiceColumns;
    case ListTable::kReceipts:
      return kReceiptColumns;
    case ListTable::kOtherBills:
      return kBillColumns;
  }
  // Reached only for a value outside ListTable.
  return kBillColumns;
}

std::string StatusText(int32_t status) {
  // The checked bit picks the base word, and each further bit appends its own word in a fixed
  // order. For example, checked plus voucher made gives "已审核 已生成凭证", and written-off alone gives
  // "未审核 已核销".
  std::string out = (status & component::bill_status::kChecked) ? "已审核" : "未审核";
  if (status & component::bill_status::kVoucherMade) out += " 已生成凭证";
  if (status & component::bill_status::kWrittenOff) out += " 已核销";
  if (status & component::bill_status::kBadDebt) out += " 坏账";
  return out;
}

}  // namespace pelmora::app
