// The receipt's printed layout is data: the header items below are those the receipt window
// shows, with its captions; an item belongs to some sub-kinds only (the bill type to a
// receipt, the refunded bill to a refund), and a multi-currency bill has no single currency,
// rate, amount or discount of its own: its exchange chain says what was received.
#include "print/receipt_print.h"

#include <string_view>
#include <utility>
#include <vector>

#include "bills/receipt/receive_kind.h"
#include "bills/receipt/receive_lines.h"
#include "platform/com_error.h"
#include "print/print_format.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"

namespace pelmora::print {

namespace {

using bills::ReceiveKind;

// How each header item turns its field into text; the switch in ReceiptPrintDocument handles every
// value.
enum class Shown {
  kText,
  kName,
  kDate,
  kFinDate,
  kRate,
  kCurrency,
  kSettle,
  kBillType,
  kBank,
  kRefunded,
  kContract,
  kAmount,
  kDiscount,
};

// Which sub-kinds show an item.
enum Kinds : uint8_t { kReceiptOnly = 1, kRefundOnly = 2, kPrepaymentOnly = 4, kEvery = 7 };

struct HeaderItem {
  const char* receivable_caption;  // "" = the caption depends on the sub-kind
  const char* payable_caption;
  const char* field;
  Shown shown;
  // A mask of Kinds, tested against KindBit of the bill's sub-kind.
  uint8_t kinds;
  // Items marked here are dropped on a multi-currency bill, whose exchange chain stands in for
  // these values.
  bool single_currency_only;
};

// Printed in this order after filtering. For example, a refund shows 应收单号 or 应付单号 but no 收款类型, and
// a multi-currency bill loses 币别, 汇率, the amount and 折扣金额.
constexpr HeaderItem kHeader[] = {
    {"单据号", "单据号", "FNumber", Shown::kText, kEvery, false},
    {"单据日期", "单据日期", "FDate", Shown::kDate, kEvery, false},
    {"财务日期", "财务日期", "FFincDate", Shown::kFinDate, kEvery, false},
    {"客户", "供应商", "FCustomerName", Shown::kName, kEvery, false},
    {"部门", "部门", "FDepartmentName", Shown::kName, kEvery, false},
    {"业务员", "业务员", "FEmployeeName", Shown::kName, kEvery, false},
    {"收款类型", "付款类型", "FBillType", Shown::kBillType, kReceiptOnly, false},
    {"应收单号", "应付单号", "FARNumber", Shown::kRefunded, kRefundOnly, false},
    {"币别", "币别", "FCurrencyID", Shown::kCurrency, kEvery, true},
    {"汇率", "汇率", "FExchangeRate", Shown::kRate, kEvery, true},
    {"结算方式", "结算方式", "FSettle", Shown::kSettle, kEvery, false},
    {"结算号", "结算号", "FSettleNo", Shown::kText, kEvery, false},
    {"", "", "FRPBank", Shown::kBank, kEvery, false},
    {"账号", "账号", "FBankAcct", Shown::kText, kEvery, false},
    {"合同号", "合同号", "FContractNo", Shown::kContract, kEvery, false},
    {"", "", "FSettleAmountFor", Shown::kAmount, kEvery, true},
    {"折扣金额", "折扣金额", "FSettleDiscountFor", Shown::kDiscount, kEvery, true},
    {"摘要", "摘要", "FExplanation", Shown::kText, kEvery, false},
};

// Prepayment, and any value outside the listed cases, falls through to kPrepaymentOnly.
uint8_t KindBit(ReceiveKind kind) {
  switch (kind) {
    case ReceiveKind::kReceipt:
      return kReceiptOnly;
    case ReceiveKind::kRefund:
      return kRefundOnly;
    case ReceiveKind::kPrepayment:
      break;
  }
  return kPrepaymentOnly;
}

// A caption of the window without its colon ("收款银行：" -> "收款银行").
std::string WithoutColon(std::string caption) {
  // A trailing full-width colon and then an ASCII one are each removed at most once; a caption
  // without either comes back unchanged.
  for (const std::string_view colon : {std::string_view("："), std::string_view(":")}) {
    if (caption.ends_with(colon)) caption.resize(caption.size() - colon.size());
  }
  return caption;
}

// The amount caption of the window for the sub-kind.
std::string AmountCaption(ReceiveKind kind, bool arp) {
  // A receipt uses the window's actual-amount text, a refund uses a fixed caption, and everything
  // else uses 金额.
  switch (kind) {
    case ReceiveKind::kReceipt:
      return WithoutColon(bills::ReceiveTextsFor(arp).actual_amount);
    case ReceiveKind::kRefund:
      return "实退金额";
    case ReceiveKind::kPrepayment:
      break;
  }
  return "金额";
}

// The stored bill and its sub-kind: the services answer a receipt bill of one sub-kind at a
// time, so each is asked in turn.
std::pair<platform::RecordsetPtr, ReceiveKind> ReadBill(services::NewBillInfo& info,
                                                        const std::string& props, bool arp,
                                                        int32_t bill_id) {
  const std::string filter = " r.FBillID=" + std::to_string(bill_id);
  // The first sub-kind whose query returns a row wins, so this order decides which sub-kind a bill
  // prints as if more than one answers.
  for (const ReceiveKind kind :
       {ReceiveKind::kReceipt, ReceiveKind::kPrepayment, ReceiveKind::kRefund}) {
    platform::RecordsetPtr rows = info.GetReceiveBill(props, arp, filter, bills::FPreOf(kind));
    if (rows->RecordCount() > 0) {
      rows->MoveFirst();
      return {rows, kind};
    }
  }
  // No sub-kind found the bill, so it is reported as gone, with the same error and message as the
  // other bill prints.
  throw platform::ComError(platform::err::kBofOrEof, "Print",
                           "该单据已不存在(可能已被删除),不能打印!");
}

// The settlement method's name from the ledger's list of methods, the list the window offers.
std::string SettleName(services::NewBillInfo& info, const std::string& props, int32_t settle) {
  // No settlement method (0 or less) gives an empty name without a query, and an id missing from
  // the table gives one too.
  if (settle <= 0) return "";
  platform::RecordsetPtr rows =
      info.ExeSQL(props, "SELECT FName FROM t_settletype WHERE FSettleID = ?", {settle});
  if (rows->RecordCount() == 0) return "";
  rows->MoveFirst();
  return TextOf(*rows, "FName");
}

// Lists the side's catalogue of receipt types on each call and scans it for FTypeID; a type that
// is not listed gives an empty name.
std::string BillTypeName(services::Services& services, bool arp, int32_t type) {
  auto session = services.Create<services::LedgerSession>(services::kLedgerSessionClass);
  platform::RecordsetPtr types = session->BillTypeList(
      arp ? bills::kReceiveTypeCatalogueAr : bills::kReceiveTypeCatalogueAp, arp);
  // The count check keeps MoveFirst off an empty list.
  if (types->RecordCount() == 0) return "";
  for (types->MoveFirst(); !types->Eof(); types->MoveNext()) {
    if (IdOf(*types, "FTypeID") == type) return TextOf(*types, "FName");
  }
  return "";
}

// One step of a multi-currency bill's exchange chain: settle_for in settle_cy is exchanged at rate
// into exchange_for in exchange_cy, and expense_for is shown at the exchange currency's places.
struct ExchangeStep {
  int32_t settle_cy = 0;
  platform::Currency settle_for;
  int32_t exchange_cy = 0;
  double rate = 0;
  platform::Currency exchange_for;
  platform::Currency expense_for;
};

std::vector<ExchangeStep> ReadExchange(services::NewBillInfo& info, const std::string& props,
                                       int32_t bill_id) {
  std::vector<ExchangeStep> steps;
  platform::RecordsetPtr rows = info.GetExchange(props, bill_id);
  // No chain rows give an empty vector, which ReceiptPrintDocument treats as a bill without an
  // exchange table.
  if (rows->RecordCount() == 0) return steps;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    const platform::Recordset& r = *rows;
    steps.push_back({IdOf(r, "FSettleCyID"), MoneyOf(r, "FSettleAmountFor"),
                     IdOf(r, "FExchangeCyID"), NumberOf(r, "FExchangeRate"),
                     MoneyOf(r, "FExchangeAmountFor"), MoneyOf(r, "FExchangeExpenseFor")});
  }
  return steps;
}

PrintTable ExchangeTable(const std::vector<ExchangeStep>& steps,
                         support::CurrencyBook& currencies) {
  // Each row is in currencies of its own: its amounts are neither carried nor totalled.
  PrintTable table;
  table.title = "汇兑";
  // No column is carried, so the table gets no totals and its rows no amounts. The columns'
  // decimals go unused, since each row formats at its own currencies' places.
  table.columns = {
      {"换算次序", 6, Align::kRight, false, 0},  {"结算币别", 8, Align::kLeft, false, 0},
      {"结算金额", 12, Align::kRight, false, 2}, {"兑换币别", 8, Align::kLeft, false, 0},
      {"兑换汇率", 10, Align::kRight, false, 0}, {"兑换金额", 12, Align::kRight, false, 2},
      {"兑换费用", 10, Align::kRight, false, 2}};
  int32_t order = 0;
  for (const ExchangeStep& s : steps) {
    const int32_t settle_places = CurrencyPlaces(currencies, s.settle_cy);
    const int32_t exchange_places = CurrencyPlaces(currencies, s.exchange_cy);
    // The rate is shown at 6 places, against 4 for the header's rate. A step whose currency the
    // book lacks shows an empty name and 2 places.
    table.rows.push_back(
        {{std::to_string(++order), CurrencyName(currencies, s.settle_cy),
          AmountText(s.settle_for, settle_places), CurrencyName(currencies, s.exchange_cy),
          NumberText(s.rate, 6), AmountText(s.exchange_for, exchange_places),
          AmountText(s.expense_for, exchange_places)},
         {}});
  }
  return table;
}

PrintTable SettlementTable(services::NewBillInfo& info, const std::string& props, bool arp,
                           int32_t bill_id, bool multi_currency, int32_t settle_places,
                           int32_t receive_places) {
  const bills::ReceiveTexts& texts = bills::ReceiveTextsFor(arp);
  PrintTable table;
  table.columns = {{texts.settle_kind_header, 9, Align::kLeft, false, 0},
                   {"单据号", 12, Align::kLeft, false, 0},
                   {"单据日期", 9, Align::kLeft, false, 0}};
  // A multi-currency bill gets three more columns, one of them carried. Its carried columns are
  // then the received, settled and discount amounts, in that order, and each row pushes its
  // amounts in the same order for TotalsRow.
  if (multi_currency) {
    table.columns.push_back({texts.receive_cy_header, 7, Align::kLeft, false, 0});
    table.columns.push_back({texts.receive_amount_header, 11, Align::kRight, true, receive_places});
    table.columns.push_back({"结算币别", 7, Align::kLeft, false, 0});
  }
  table.columns.push_back({"结算金额", 11, Align::kRight, true, settle_places});
  table.columns.push_back({"折扣金额", 10, Align::kRight, true, settle_places});

  platform::RecordsetPtr rows = info.GetARBillOfSH(props, bill_id);
  if (rows->RecordCount() > 0) {
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      const platform::Recordset& l = *rows;
      PrintRow row;
      row.cells = {bills::SettledKindName(static_cast<int16_t>(IdOf(l, "FType")), arp),
                   TextOf(l, "FNumber"), DateOf(l, "FDate")};
      if (multi_currency) {
        const platform::Currency amount = MoneyOf(l, "FReceiveAmountFor");
        row.cells.push_back(TextOf(l, "FReceiveCyName"));
        row.cells.push_back(AmountText(amount, receive_places));
        row.cells.push_back(TextOf(l, "FSettleCyName"));
        row.carried.push_back(amount);
      }
      // Both settled and discount amounts use settle_places, which on a multi-currency bill are
      // the first chain currency's places.
      for (const char* field : {"FSettleAmountFor", "FDiscountFor"}) {
        const platform::Currency amount = MoneyOf(l, field);
        row.cells.push_back(AmountText(amount, settle_places));
        row.carried.push_back(amount);
      }
      table.rows.push_back(std::move(row));
    }
  }
  // Totals are built even when there are no rows, giving 合计 over default sums.
  table.totals = TotalsRow(table);
  return table;
}

}  // namespace

PrintDocument ReceiptPrintDocument(services::Services& services, const std::string& props, bool arp,
                                   int32_t bill_id) {
  auto info = services.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  // Throws when no sub-kind finds the bill, before anything else is read.
  const auto [head, kind] = ReadBill(*info, props, arp, bill_id);
  const platform::Recordset& h = *head;
  support::CurrencyBook currencies(services);
  const int32_t currency = IdOf(h, "FCurrencyID");
  const int32_t decimals = CurrencyPlaces(currencies, currency);
  const int32_t local_places = CurrencyPlaces(currencies, kLocalCurrency);
  const bool adjustment = bills::IsAdjustmentType(IdOf(h, "FBillType"));
  // An exchange adjustment never counts as multi-currency, so it keeps its single-currency items
  // and shows its local amount as 调汇金额.
  const bool multi_currency = IdOf(h, "FMulCy") != 0 && !adjustment;

  PrintDocument doc;
  doc.title = bills::ReceiveTitle(kind, arp);
  doc.file_kind = doc.title;
  doc.number = TextOf(h, "FNumber");
  doc.company = CompanyName(services, props);
  for (const HeaderItem& item : kHeader) {
    if ((item.kinds & KindBit(kind)) == 0) continue;
    if (item.single_currency_only && multi_currency) continue;
    // Empty for the bank and amount items; their cases set the caption.
    std::string caption = arp ? item.receivable_caption : item.payable_caption;
    std::string value;
    switch (item.shown) {
      case Shown::kName:
        // The bill row gives "*" for no department or salesman.
        value = TextOf(h, item.field);
        if (value == "*") value.clear();
        break;
      case Shown::kDate:
        value = DateOf(h, item.field);
        break;
      case Shown::kFinDate:
        // A bill stored without a financial date has it on its bill date.
        value = DateOf(h, item.field);
        if (value.empty()) value = DateOf(h, "FDate");
        break;
      case Shown::kRate:
        value = NumberText(NumberOf(h, item.field), 4);
        break;
      case Shown::kCurrency:
        value = CurrencyName(currencies, IdOf(h, item.field));
        break;
      case Shown::kSettle:
        value = SettleName(*info, props, IdOf(h, item.field));
        break;
      case Shown::kBillType:
        value = BillTypeName(services, arp, IdOf(h, item.field));
        break;
      case Shown::kBank:
        caption = WithoutColon(bills::BankCaption(kind, arp));
        value = TextOf(h, item.field);
        break;
      case Shown::kRefunded:
        value = TextOf(h, item.field);
        break;
      case Shown::kContract:
        // The contract's own number when the bill keeps none.
        value = TextOf(h, item.field);
        // An empty or all-space contract number falls back to FContractNo1, since
        // find_first_not_of gives npos for both.
        if (value.find_first_not_of(' ') == std::string::npos) value = TextOf(h, "FContractNo1");
        break;
      case Shown::kAmount:
        if (adjustment) {
          // An exchange adjustment carries its local amount only.
          caption = "调汇金额";
          value = AmountText(MoneyOf(h, "FAmount"), local_places);
        } else {
          caption = AmountCaption(kind, arp);
          value = AmountText(MoneyOf(h, item.field), decimals);
        }
        break;
      case Shown::kDiscount:
        // The discount is in the bill's currency at its places, like the amount of a bill that is
        // not an adjustment.
        value = AmountText(MoneyOf(h, item.field), decimals);
        break;
      case Shown::kText:
        value = TextOf(h, item.field);
        break;
    }
    doc.header.push_back({std::move(caption), std::move(value)});
  }

  // A multi-currency bill settles in the chain's first currency and receives in its last.
  const std::vector<ExchangeStep> steps =
      multi_currency ? ReadExchange(*info, props, bill_id) : std::vector<ExchangeStep>{};
  // Without a chain, both places are the bill currency's. With steps A to B and then B to C,
  // settled amounts take A's places and received amounts take C's.
  int32_t settle_places = decimals;
  int32_t receive_places = decimals;
  if (!steps.empty()) {
    settle_places = CurrencyPlaces(currencies, steps.front().settle_cy);
    receive_places = CurrencyPlaces(currencies, steps.back().exchange_cy);
  }
  // Only sub-kinds whose row has has_settlement print the settlement table. It comes before the
  // exchange table, and Paginate sets them in that order.
  if (bills::RowOf(kind).has_settlement) {
    doc.tables.push_back(
        SettlementTable(*info, props, arp, bill_id, multi_currency, settle_places, receive_places));
  }
  if (!steps.empty()) doc.tables.push_back(ExchangeTable(steps, currencies));

  // The amount received in words, always of the local amount.
  const std::string received_caption =
      kind == ReceiveKind::kRefund ? "退款金额" : bills::ReceiveTextsFor(arp).receive_amount_header;
  // A multi-currency bill passes false even when its own currency is local, so the local amount
  // shows in figures as well as in words.
  AddTotalInWords(doc, received_caption, MoneyOf(h, "FReceiveAmount"),
                  currency == kLocalCurrency && !multi_currency, local_places);
  doc.footer = CheckerAndPreparer(h);
  return doc;
}

}  // namespace pelmora::print
