// The host's ledger lists as data: which bills each list shows, which Bill kind and side its
// New and Open buttons ask for, and the tool names its Check, Uncheck, Delete and View
// voucher buttons hand to Z7ListInPut. And the list filter: the list's own conditions plus
// the refresh clauses that Bill::Show answers (" or r.fbillid>=<id>" for other and receipt
// bills, " or ( a.FImport=0 and a.FInvoiceID>=<id>)" for invoices), turned into SQL text
// made only of fixed pieces with every value bound. Text the user types and text Show
// answers never become SQL.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant.h"

namespace pelmora::app {

enum class ListTable { kOtherBills, kInvoices, kReceipts };

struct ListDef {
  std::string_view key;    // stable name: screenshots, command line
  std::string_view title;  // what the user reads
  int32_t list_id;         // the id Z7ListInPut knows; 0 = a list it does not act on
  ListTable table;
  bool arp;                   // receivable side
  int16_t receipt_kind;       // receipts: 1 prepayment, 0 receipt/payment, -1 refund
  std::string_view new_kind;  // Bill kind of a new bill
  std::string_view check_tool, uncheck_tool, delete_tool, voucher_tool;
};

// Every list of the main window, in menu order.
std::span<const ListDef> LedgerLists();
const ListDef* FindList(std::string_view key);

// The Bill kind that opens a stored invoice of type `invoice_type` (FType 1-8).
std::string_view InvoiceKindOf(int32_t invoice_type);

// What the list shows: its own rows, those whose number contains `number_contains` (when
// set), and the bills a refresh clause brought in whatever the number.
struct ListFilter {
  std::string number_contains;
  std::vector<int32_t> refresh_from_ids;  // each: "or id >= this"

  // Adds the refresh clause Show answered; "" adds nothing. Any other text raises
  // ComError 5 naming it (nothing of it reaches the database).
  void AppendRefresh(const ListDef& list, std::string_view show_filter);
  // The filter in the component's filter language, as handed to Show as strFilter.
  std::string Describe(const ListDef& list) const;
};

struct ListQuery {
  std::string sql;
  std::vector<platform::Variant> params;
};

// The query of a list, as the ledger builds it (store/sqlite/bill_lists.h): columns FInterID
// (the bill id the list actions read), the same id under the window's own name (FBillID, or
// FInvoiceID for invoices: the bill windows find the bill they open in the list's rows by
// it), FNumber, FDate, FCustomerName, FAmountFor, FAmount, FStatus, FVoucherID, FCheckerName,
// for invoices FImport and FType, and for receipts FSettleAmountFor, FSettleDiscountFor and
// FSettleAmount; in date order, as the list shows them.
ListQuery BuildListQuery(const ListDef& list, const ListFilter& filter);

// What a column holds: text, an amount in the bills' own currencies, or a local amount (the
// only amounts a printed list adds up, the others being in several currencies).
enum class ColumnKind { kText, kMoney, kLocalMoney };

// The columns a person sees, with their headers, in order (FInterID stays hidden).
struct ListColumn {
  std::string_view field;
  std::string_view header;
  ColumnKind kind = ColumnKind::kText;
};
std::span<const ListColumn> VisibleColumns(const ListDef& list);

// "未审核", "已审核", "已审核 已生成凭证", ... from the status bits.
std::string StatusText(int32_t status);

}  // namespace pelmora::app
