// The demo company's further receipt and payment bills (see seed_scripts.h): written from a
// table here, every local amount, exchange amount and total worked out by the money module
// (platform/money.h) exactly as the receipt window works it out, so the demo's books are what
// a user would have typed.
#include <string>
#include <vector>

#include "platform/money.h"
#include "store/sqlite/posting.h"
#include "store/sqlite/seed_scripts.h"
#include "store/sqlite/settlement.h"

namespace pelmora::store::demo {

namespace {

using platform::Currency;
using platform::Variant;

// One conversion of a multi-currency bill: the settle amount of row 1 is given; each later
// row's settle amount is the row before's exchange amount plus its expense, in the row
// before's exchange currency.
struct ExchangeStep {
  int32_t exchange_cy;
  double rate;  // exchange amount = settle amount x rate
  const char* expense_for;
};

// One settled bill: its kind (1 other receivable, 2 other payable, 3 sales invoice, 4
// purchase invoice), id and the part of its open balance settled, with a discount.
struct SettleStep {
  int type;
  int32_t id;
  const char* settle_for;
  const char* discount_for;
};

struct DemoReceipt {
  int32_t id;
  bool arp;
  int pre;  // 0 receipt / payment, 1 prepayment, -1 refund
  int32_t bill_type;
  const char* number;
  int day;  // days after the first of the current month (negative: the month before)
  int32_t customer, department, employee;
  int32_t currency;  // the bill currency (multi-currency: the settle currency of row 1)
  double rate;
  int32_t settle_method;
  const char* settle_no;
  const char* bank;
  const char* bank_account;
  // Single currency: the amount in the bill currency (negative for a refund). An exchange
  // adjustment: its local amount. Multi-currency: the settle amount of exchange row 1.
  const char* amount;
  const char* refunded;  // FARNumber
  const char* explanation;
  bool checked;
  std::vector<ExchangeStep> chain;  // empty: single currency
  std::vector<SettleStep> lines;
};

// Ids follow the bills of the seed script (1 to 7).
const std::vector<DemoReceipt>& Receipts() {
  static const std::vector<DemoReceipt> kReceipts = {
      {8,
       true,
       0,
       1000,
       "SKD000004",
       0,
       101,
       301,
       401,
       1,
       1,
       3,
       "ZP-1031",
       "中国工商银行 上海分行",
       "6222 0210 0100 0001",
       "8000",
       "",
       "货款及租金",
       false,
       {},
       {{3, 1, "5000", "50"}, {1, 1, "3000", "0"}}},
      {9,
       true,
       0,
       1000,
       "SKD000005",
       1,
       105,
       302,
       402,
       3,
       7.8,
       2,
       "TT-0003",
       "中国银行 上海分行",
       "USD 0009 8877",
       "2000",
       "",
       "佣金 欧元经美元港币结汇",
       false,
       {{2, 1.0986, "12.80"}, {5, 7.8, "62"}, {1, 0.91, "57"}},
       {{1, 11, "2000", "0"}}},
      {10,
       false,
       0,
       998,
       "FKD000002",
       1,
       204,
       303,
       403,
       1,
       1,
       2,
       "TT-0903",
       "中国银行 上海分行",
       "",
       "6328",
       "",
       "购汇付款",
       false,
       {{2, 0.1408, "9.02"}},
       {{4, 5, "6328", "0"}}},
      {11,
       false,
       0,
       998,
       "FKD000003",
       2,
       201,
       303,
       403,
       1,
       1,
       3,
       "ZP-2001",
       "中国工商银行 上海分行",
       "",
       "14300",
       "",
       "材料款",
       true,
       {},
       {{4, 4, "9800", "200"}, {2, 8, "4500", "0"}}},
      {12,          false,
       -1,          0,
       "TFD000001", 3,
       201,         303,
       403,         1,
       1,           2,
       "TT-0904",   "中国工商银行 上海分行",
       "",          "-500",
       "YFD000001", "退回多付预付款",
       false,       {},
       {}},
      {13,
       true,
       1,
       0,
       "YSD000002",
       2,
       105,
       302,
       402,
       2,
       7.1,
       2,
       "TT-0005",
       "中国银行 上海分行",
       "USD 0009 8877",
       "1000",
       "",
       "预收货款 美元结汇",
       false,
       {{1, 7.08, "20"}},
       {}},
      {14, true, 0,  985, "SKD000006", -4, 102,        302,  402, 2, 7.18,
       0,  "",   "", "",  "120",       "", "期末调汇", true, {},  {}},
  };
  return kReceipts;
}

struct CurrencyFacts {
  double rate = 1;
  std::string op = "*";
  int scale = 2;
};

CurrencyFacts CurrencyOf(Ledger& ledger, int32_t id) {
  auto row = ledger.Query(
      "SELECT FExchangeRate, FOperator, FScale FROM t_currency WHERE FCurrencyID = ?", {id});
  if (row->RecordCount() == 0) Fail(kStoreSource, "demo: no currency " + std::to_string(id));
  return {row->Field("FExchangeRate").ToDouble(), row->Field("FOperator").ToString(),
          row->Field("FScale").ToInt32()};
}

// The local amount at a currency's master rate, as the window converts every amount that
// carries no rate of its own.
Currency LocalAt(Ledger& ledger, Currency amount_for, int32_t currency) {
  CurrencyFacts facts = CurrencyOf(ledger, currency);
  return platform::money::LocalAmount(amount_for, facts.rate, facts.op, ledger.LocalScale());
}

struct ChainRow {
  int32_t settle_cy, exchange_cy;
  double rate;
  Currency settle_for, exchange_for, expense_for;
};

std::vector<ChainRow> WorkOutChain(Ledger& ledger, const DemoReceipt& bill) {
  std::vector<ChainRow> rows;
  int32_t settle_cy = bill.currency;
  Currency settle_for = Currency::Parse(bill.amount);
  for (const ExchangeStep& step : bill.chain) {
    ChainRow row{settle_cy, step.exchange_cy, step.rate, settle_for, {}, {}};
    // The exchange amount rounded to the exchange currency's decimals.
    row.exchange_for = platform::money::LocalAmount(settle_for, step.rate, "*",
                                                    CurrencyOf(ledger, step.exchange_cy).scale);
    row.expense_for = Currency::Parse(step.expense_for);
    rows.push_back(row);
    settle_cy = step.exchange_cy;
    settle_for = row.exchange_for + row.expense_for;
  }
  return rows;
}

void InsertReceipt(Ledger& ledger, const DemoReceipt& bill, platform::Date first_of_month) {
  const platform::Date day = first_of_month.AddDays(bill.day);
  const int local_scale = ledger.LocalScale();
  const CurrencyFacts bill_cy = CurrencyOf(ledger, bill.currency);
  const bool adjustment = bill.bill_type == 985 || bill.bill_type == 986;
  const std::vector<ChainRow> chain = WorkOutChain(ledger, bill);

  // What the window's amount field shows: the money received (paid), positive even for a
  // refund; an adjustment keeps it in local currency only.
  const bool refund = bill.pre == -1;
  const Currency entered = Currency::Parse(bill.amount);
  const Currency settled_for = adjustment ? Currency() : (refund ? -entered : entered);
  const Currency settled =
      adjustment ? (refund ? -entered : entered)
                 : platform::money::LocalAmount(settled_for, bill.rate, bill_cy.op, local_scale);
  Currency discount_for;
  for (const SettleStep& line : bill.lines) discount_for += Currency::Parse(line.discount_for);
  Currency discount =
      platform::money::LocalAmount(discount_for, bill.rate, bill_cy.op, local_scale);
  // The bill's own amount is what it takes off the item's account: the money received and
  // the discount granted together, negative for a refund - as a save from the window stores.
  Currency amount_for = adjustment ? Currency() : settled_for + discount_for;
  Currency amount =
      adjustment ? settled + discount
                 : platform::money::LocalAmount(amount_for, bill.rate, bill_cy.op, local_scale);
  if (refund) {
    amount_for = -amount_for;
    amount = -amount;
  }
  int32_t receive_cy = chain.empty() ? bill.currency : chain.back().exchange_cy;
  Currency receive_for =
      chain.empty() ? settled_for : chain.back().exchange_for + chain.back().expense_for;
  Currency receive = chain.empty() ? settled : LocalAt(ledger, receive_for, receive_cy);
  // A bill with settlement lines waits for its write-off (FCheckType 3); until then all of
  // it is unsettled, as is a prepayment or a refund, while its lines have already taken
  // their part from the bills they settle.
  const int check_type = bill.lines.empty() ? 0 : 3;

  ledger.Run(
      "INSERT INTO t_rp_receive (FBillID, FRP, FPre, FBillType, FNumber, FDate, FFincDate, "
      "FItemClassID, FCustomer, FDepartment, FEmployee, FCurrencyID, FExchangeRate, FMulCy, "
      "FSettle, FSettleNo, FRPBank, FBankAcct, FARNumber, FAmountFor, FAmount, FDiscountFor, "
      "FDiscount, FRemainAmountFor, FRemainAmount, FExplanation, FPreparer, FChecker, "
      "FCheckDate, FStatus, FSettleCyID, FSettleAmountFor, FSettleAmount, FSettleDiscountFor, "
      "FSettleDiscount, FReceiveCyID, FReceiveAmountFor, FReceiveAmount, FDiscountAmountFor, "
      "FDiscountAmount, FCheckType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {bill.id,
       bill.arp ? 1 : 0,
       bill.pre,
       bill.bill_type,
       bill.number,
       day.ToIso(),
       day.ToIso(),
       bill.arp ? 1 : 8,
       bill.customer,
       bill.department,
       bill.employee,
       bill.currency,
       bill.rate,
       chain.empty() ? 0 : 1,
       bill.settle_method,
       bill.settle_no,
       bill.bank,
       bill.bank_account,
       bill.refunded,
       amount_for,
       amount,
       discount_for,
       discount,
       amount_for,
       amount,
       bill.explanation,
       1,
       bill.checked ? 1 : 0,
       bill.checked ? Variant(day.AddDays(1).ToIso()) : Variant(platform::kNull),
       bill.checked ? 1 : 0,
       bill.currency,
       settled_for,
       settled,
       discount_for,
       discount,
       receive_cy,
       receive_for,
       receive,
       discount_for,
       discount,
       check_type});

  for (size_t i = 0; i < chain.size(); ++i) {
    const ChainRow& row = chain[i];
    Currency settle = LocalAt(ledger, row.settle_for, row.settle_cy);
    ledger.Run(
        "INSERT INTO t_rp_receive_exchange (FBillID, FEntryID, FCurrencyID, FExchangeRate, "
        "FAmountFor, FAmount, FSettleCyID, FSettleAmountFor, FSettleAmount, FExchangeCyID, "
        "FExchangeAmountFor, FExchangeAmount, FExchangeExpenseFor, FExchangeExpense) VALUES "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {bill.id, static_cast<int>(i + 1), row.settle_cy, row.rate, row.settle_for, settle,
         row.settle_cy, row.settle_for, settle, row.exchange_cy, row.exchange_for,
         LocalAt(ledger, row.exchange_for, row.exchange_cy), row.expense_for,
         LocalAt(ledger, row.expense_for, row.exchange_cy)});
  }

  int entry = 0;
  for (const SettleStep& line : bill.lines) {
    const bool invoice = line.type == 3 || line.type == 4;
    auto settled = ledger.Query(
        "SELECT c.FNumber, c.FCurrencyID, c.FDate, c.FContractNo, c.FRemainAmountFor, "
        "c.FRemainAmount, coalesce(i.FExchangeRate, b.FExchangeRate) AS FExchangeRate, "
        "coalesce(i.FImport, 0) AS FImport FROM t_rp_contact c "
        "LEFT JOIN t_rp_invoice i ON c.FType = 1 AND i.FInvoiceID = c.FBillID "
        "LEFT JOIN t_rp_bill b ON c.FType = 3 AND b.FBillID = c.FBillID "
        "WHERE c.FType = ? AND c.FBillID = ?",
        {invoice ? 1 : 3, line.id});
    if (settled->RecordCount() == 0) {
      Fail(kStoreSource, std::string("demo: ") + bill.number + " settles a bill that is not there");
    }
    Currency settle_for = Currency::Parse(line.settle_for);
    Currency line_discount_for = Currency::Parse(line.discount_for);
    // One line takes all the money received; several share one currency with the bill.
    Currency line_receive_for = chain.empty() ? settle_for : receive_for;
    ledger.Run(
        "INSERT INTO t_rp_receive_settle (FBillID, FEntryID, FType, FID, FNumber, "
        "FCheckAmountFor, FCheckAmount, FDiscountFor, FDiscount, FCurrencyID, FExchangeRate, "
        "FDate, FContractNo, FRemainAmountFor, FRemainAmount, FReceiveCyID, FReceiveAmountFor, "
        "FReceiveAmount, FReceiveExchangeRate, FSettleCyID, FSettleAmountFor, FSettleAmount, "
        "FSettleExchangeRate, FCheckType, FBillCheckType, FInvoiceID, FZ7Import) VALUES (?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {bill.id,
         ++entry,
         line.type,
         line.id,
         settled->Field("FNumber"),
         settle_for + line_discount_for,
         platform::money::LocalAmount(settle_for + line_discount_for, bill.rate, bill_cy.op,
                                      local_scale),
         line_discount_for,
         platform::money::LocalAmount(line_discount_for, bill.rate, bill_cy.op, local_scale),
         settled->Field("FCurrencyID"),
         settled->Field("FExchangeRate"),
         settled->Field("FDate"),
         settled->Field("FContractNo"),
         settled->Field("FRemainAmountFor"),
         settled->Field("FRemainAmount"),
         receive_cy,
         line_receive_for,
         chain.empty()
             ? platform::money::LocalAmount(line_receive_for, bill.rate, bill_cy.op, local_scale)
             : receive,
         CurrencyOf(ledger, receive_cy).rate,
         bill.currency,
         settle_for,
         platform::money::LocalAmount(settle_for, bill.rate, bill_cy.op, local_scale),
         bill.rate,
         0,
         0,
         invoice ? line.id : 0,
         settled->Field("FImport")});
    // The line takes its part from the settled bill's open balance, as a save does.
    const Taken taken =
        TakeFromBalance(ledger, kStoreSource, line.type, line.id, settle_for + line_discount_for,
                        settled->Field("FNumber").ToString());
    ledger.Run("UPDATE t_rp_receive_settle SET FCheckAmount = ? WHERE FBillID = ? AND FEntryID = ?",
               {taken.amount, bill.id, entry});
  }

  WriteContactRow(ledger.db(), {.rp = bill.arp ? 1 : 0,
                                .type = bill.pre == 1    ? ContactType::kPrepayment
                                        : bill.pre == -1 ? ContactType::kRefund
                                                         : ContactType::kReceipt,
                                .bill_id = bill.id,
                                .number = bill.number,
                                .customer = bill.customer,
                                .employee = bill.employee,
                                .currency_id = bill.currency,
                                .date = day,
                                .amount_for = amount_for,
                                .amount = amount,
                                .remain_for = amount_for,
                                .remain = amount});
}

}  // namespace

void SeedReceipts(Ledger& ledger, platform::Date today) {
  const platform::Date first_of_month = platform::Date::FromYmd(today.year(), today.month(), 1);
  for (const DemoReceipt& bill : Receipts()) InsertReceipt(ledger, bill, first_of_month);
  // The goods line of the USD sales invoice that receipt SKD000001 wrote off.
  ledger.Run(
      "INSERT INTO t_rp_receive_checkitem (FBillID, FType, FInvoiceID, FItemEntryID, "
      "FCheckAmountFor, FCheckAmount, FCheckQuantity) SELECT 1, 3, e.FInvoiceID, e.FEntryID, "
      "e.FAmountIncludeTaxFor, e.FAmountIncludeTax, e.FQuantity FROM t_rp_invoice_entry e "
      "WHERE e.FInvoiceID = 2 AND e.FEntryID = 1",
      {});
  // The numbering rules go on after the numbers the demo took.
  ledger.Run(
      "UPDATE t_coderule SET FNext = CASE FRuleID WHEN 24 THEN 7 WHEN 25 THEN 3 WHEN 44 THEN 4 "
      "WHEN 46 THEN 2 ELSE FNext END",
      {});
}

}  // namespace pelmora::store::demo
