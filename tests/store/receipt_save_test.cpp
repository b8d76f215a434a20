// Saving, writing off and deleting receipt and payment bills on the fixture ledger: the
// settled bills' open balances go down with the save and come back with a delete, a refused
// or interrupted save leaves the ledger as it was, and two workstations settling the same
// invoice cannot take more than it has open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "services/lgsar_bill.h"
#include "services/lgsar_check.h"
#include "store/sqlite/bill_kinds.h"
#include "testing/fixture_ledger.h"
#include "testing/settlement_bills.h"
#include "testing/workstations.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;
using platform::DictionaryPtr;
using platform::VectorPtr;

// Drives SaveReceiveBill and the related delete, write-off and audit calls against fixture ledgers
// holding customer 102's open bills. Receipt and Lines build a header and settlement lines as the
// windows send them, and Money parses decimal text so amounts stay exact instead of passing
// through double. ReceiptSave::Save wraps the save and keeps the result dictionary for NewBillNo
// checks, while Open and Balances read open balances straight from t_rp_contact, t_rp_plan and
// t_rp_invoice_plan. Refusals compare a full ledger dump before and after, interrupted saves
// inject a failure at each write in turn, and two processes on a shared ledger race for one
// invoice.
Currency Money(const char* text) { return Currency::Parse(text); }

// A single-currency receipt of customer 102 in RMB as the receipt window builds it: received
// `amount`, discount `discount`.
DictionaryPtr Receipt(const std::string& number, const char* amount, const char* discount) {
  auto h = platform::Dictionary::Create();
  const Currency received = Money(amount);
  const Currency off = Money(discount);
  // FRP 1 with bill type 1000 makes a receivable receipt; the payment test switches to FRP 0 and
  // 998.
  h->SetValue("FRP", 1);
  h->SetValue("FBillType", 1000);
  h->SetValue("FDate", "2024-03-20");
  h->SetValue("FFincDate", "2024-03-20");
  h->SetValue("FNumber", number);
  h->SetValue("FItemClassID", 1);
  h->SetValue("FCustomer", FixtureLedger::kCustomer2);
  h->SetValue("FDepartment", FixtureLedger::kDepartment);
  h->SetValue("FEmployee", FixtureLedger::kEmployee);
  h->SetValue("FAccountID", 0);
  h->SetValue("FSettle", 3);
  h->SetValue("FExplanation", "货款");
  // Single currency: the bill, settlement and receipt currencies are all 1 and the rate is 1.
  h->SetValue("FMulCy", 0);
  h->SetValue("FSettleNo", "ZP-9");
  h->SetValue("FRPBank", "工行");
  h->SetValue("FBankAcct", "123");
  h->SetValue("FReceiveAmountFor", received);
  h->SetValue("FDiscountAmountFor", off);
  h->SetValue("FSettleAmountFor", received);
  h->SetValue("FSettleDiscountFor", off);
  // The bill amount is received plus discount, e.g. 1900 received with 2.5 off gives 1902.5.
  h->SetValue("FAmountFor", received + off);
  h->SetValue("FCurrencyID", 1);
  h->SetValue("FSettleCyID", 1);
  h->SetValue("FReceiveCyID", 1);
  h->SetValue("FExchangeRate", 1.0);
  h->SetValue("FAmount", received + off);
  h->SetValue("FReceiveAmount", received);
  h->SetValue("FDiscountAmount", off);
  h->SetValue("FSettleAmount", received);
  h->SetValue("FSettleDiscount", off);
  h->SetValue("FContractID", 0);
  h->SetValue("FContractNo", "");
  // 0 for an ordinary receipt; the refusal cases use 1 for a prepayment and -1 for a refund.
  h->SetValue("FPre", 0);
  // 0 asks for a new bill; a stored id makes the save replace that bill.
  h->SetValue("FBillID", 0);
  h->SetValue("FPreparer", FixtureLedger::kManager);
  return h;
}

// type and id name the bill a line settles; the amounts are decimal text in the line's currency.
struct LineSpec {
  int type;
  int32_t id;
  const char* settle;
  const char* discount;
};

// Settlement lines as BuildSettlementEntries sends them (local amounts not rounded).
VectorPtr Lines(std::initializer_list<LineSpec> specs, int32_t cy = 1, double rate = 1) {
  auto lines = platform::Vector::Create();
  int entry = 0;
  for (const LineSpec& s : specs) {
    auto d = platform::Dictionary::Create();
    // Entry numbers run from 1 in the order given.
    d->SetValue("FEntryID", ++entry);
    d->SetValue("FReceiveCyID", cy);
    d->SetValue("FSettleCyID", cy);
    d->SetValue("FID", s.id);
    d->SetValue("FType", s.type);
    d->SetValue("FSettleAmountFor", Money(s.settle));
    d->SetValue("FDiscountFor", Money(s.discount));
    d->SetValue("FReceiveExchangeRate", rate);
    d->SetValue("FSettleExchangeRate", rate);
    d->SetValue("FReceiveAmountFor", Money(s.settle));
    // Local amount = foreign amount x rate, e.g. 500 at 6.8 gives 3400.
    d->SetValue("FReceiveAmount", Money(s.settle).ToDouble() * rate);
    d->SetValue("FDiscount", Money(s.discount).ToDouble() * rate);
    d->SetValue("FSettleAmount", Money(s.settle).ToDouble() * rate);
    lines->Add(d);
  }
  return lines;
}

// The open balances of every bill, as text: equal = no balance changed.
std::string Balances(FixtureLedger& fx) {
  std::string out;
  // Rows of the three balance tables are tagged c, p or i and keyed so that one ordered text
  // covers them all; plan and invoice-plan rows get id x 100 + entry, so entry 2 of bill 21
  // becomes 2102.
  auto rows = fx.ledger->Query(
      "SELECT 'c', FType, FBillID, FRemainAmountFor, FRemainAmount FROM t_rp_contact UNION ALL "
      "SELECT 'p', 3, FBillID * 100 + FEntryID, FRemainAmountFor, FRemainAmount FROM t_rp_plan "
      "UNION ALL SELECT 'i', 1, FInvoiceID * 100 + FEntryID, FRemainAmountFor, FRemainAmount "
      "FROM t_rp_invoice_plan ORDER BY 1, 2, 3",
      {});
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    for (const auto& column : rows->Columns()) out += rows->Field(column).ToString() + "|";
    out += "\n";
  }
  return out;
}

// contact_type is the journal FType: in these tests 1 for invoices, 3 for other bills and the
// opening balance, and 6 for receipts.
Currency Open(FixtureLedger& fx, int contact_type, int32_t id) {
  return fx.ledger
      ->Scalar("SELECT FRemainAmountFor FROM t_rp_contact WHERE FType = ? AND FBillID = ?",
               {contact_type, id})
      .ToCurrency();
}

class ReceiptSave : public ::testing::Test {
 protected:
  // Every ReceiptSave test starts with customer 102's open bills in place.
  void SetUp() override { pelmora::testing::AddCustomer2OpenBills(*fx.ledger); }
  int32_t Save(DictionaryPtr header, VectorPtr lines, VectorPtr exchange = nullptr) {
    auto result = platform::Dictionary::Create();
    // An empty exchange vector means a receipt with no currency chain.
    if (!exchange) exchange = platform::Vector::Create();
    // Kept so tests can read NewBillNo after the save.
    last_result = result;
    // Returns the id of the stored bill.
    return Update()->SaveReceiveBill(fx.props, header, exchange, lines, result);
  }
  std::shared_ptr<services::NewBillUpdate> Update() {
    return fx.Create<services::NewBillUpdate>(services::kNewBillUpdateClass);
  }
  void ExpectHealthy() {
    // Check lists the ledger's consistency problems; an empty list means none.
    auto problems = fx.ledger->Check();
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  }

  FixtureLedger fx;
  DictionaryPtr last_result;
};

// Three open bills of customer 102: an invoice with a discount, an other bill over its two
// plan rows and the opening balance; receipt less than the total, allocated by the window.
TEST_F(ReceiptSave, TakesEachLineFromItsBillAndDeleteGivesItBack) {
  const std::string before = Balances(fx);
  // 1900 received plus 2.5 discount = 1902.5, spread as 700 + 2.5 on the invoice, 400 on the other
  // bill and 800 on the opening balance.
  const int32_t id = Save(Receipt("SK000004", "1900", "2.5"),
                          Lines({{3, FixtureLedger::kCustomer2Invoice, "700", "2.5"},
                                 {1, FixtureLedger::kCustomer2Bill, "400", "0"},
                                 {11, FixtureLedger::kOpeningBalance, "800", "0"}}));
  ASSERT_GT(id, 0);
  // 752.5 open - 700 settled - 2.5 discount = 50.
  EXPECT_EQ(Open(fx, 1, FixtureLedger::kCustomer2Invoice), Money("50"));
  // 600 open - 400 = 200.
  EXPECT_EQ(Open(fx, 3, FixtureLedger::kCustomer2Bill), Money("200"));
  // The opening balance's 800 is taken in full.
  EXPECT_EQ(Open(fx, 3, FixtureLedger::kOpeningBalance), Currency());
  // The other bill's plan gives up its earliest row first.
  auto plan = fx.ledger->Query(
      "SELECT FRemainAmountFor, FRemainAmount FROM t_rp_plan WHERE FBillID = ? ORDER BY FEntryID",
      {FixtureLedger::kCustomer2Bill});
  plan->MoveFirst();
  EXPECT_EQ(plan->Field("FRemainAmountFor").ToCurrency(), Currency());
  plan->MoveNext();
  EXPECT_EQ(plan->Field("FRemainAmount").ToCurrency(), Money("200"));
  // The invoice's plan row goes down with the invoice, to the same 50.
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT FRemainAmountFor FROM t_rp_invoice_plan WHERE FInvoiceID = 21", {})
          .ToCurrency(),
      Money("50"));

  // The receipt waits for its write-off whole; it reads back with the balances it may settle.
  auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  auto header = info->GetReceiveBill(fx.props, true, " r.FBillID=" + std::to_string(id), 0);
  ASSERT_EQ(header->RecordCount(), 1);
  EXPECT_EQ(header->Field("FNumber").ToString(), "SK000004");
  EXPECT_EQ(header->Field("FCheckType").ToInt32(), 3);
  EXPECT_EQ(header->Field("FRemainAmountFor").ToCurrency(), Money("1902.5"));
  EXPECT_EQ(header->Field("FSettleDiscountFor").ToCurrency(), Money("2.5"));
  auto lines = info->GetARBillOfSH(fx.props, id);
  ASSERT_EQ(lines->RecordCount(), 3);
  // Each line reads back with the balance that was open before this receipt took from it: 752.5,
  // 600 and 800.
  const char* kAvailable[] = {"752.5", "600", "800"};
  const char* kNumbers[] = {"XS-0003", "QT-0004", "arapBal-102"};
  int i = 0;
  for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext(), ++i) {
    EXPECT_EQ(lines->Field("FRemainAmountFor").ToCurrency(), Money(kAvailable[i])) << i;
    EXPECT_EQ(lines->Field("FNumber").ToString(), kNumbers[i]) << i;
  }
  lines->MoveLast();
  EXPECT_EQ(lines->Field("FIsInit").ToInt32(), 1);
  // Rule 24 is the one the lookup tests tie to receivable receipts; taking SK000004 moved its
  // FNext on to 5.
  EXPECT_EQ(fx.ledger->Scalar("SELECT FNext FROM t_coderule WHERE FRuleID = 24", {}).ToInt32(), 5);
  ExpectHealthy();

  // Deleting returns every balance and removes the receipt's settlement rows.
  Update()->DeleteReceiveBill(fx.props, id, true);
  EXPECT_EQ(Balances(fx), before);
  EXPECT_EQ(fx.ledger->Scalar("SELECT count(*) FROM t_rp_receive_settle WHERE FBillID = ?", {id})
                .ToInt32(),
            0);
  ExpectHealthy();
}

TEST_F(ReceiptSave, SavingAStoredReceiptAgainGivesItsOldLinesBackFirst) {
  auto header = Receipt("SK000004", "600", "0");
  // 600 settles QT-0004 in full.
  const int32_t id = Save(header, Lines({{1, FixtureLedger::kCustomer2Bill, "600", "0"}}));
  EXPECT_EQ(Open(fx, 3, FixtureLedger::kCustomer2Bill), Currency());
  header->SetValue("FBillID", id);
  // Saving with FBillID set replaces the receipt: its old 600 goes back before the new 250 and 350
  // are taken, leaving the other bill at 350 and the invoice at 752.5 - 350 = 402.5. If the old
  // line were not returned first, the 250 would exceed the bill's zero balance.
  EXPECT_EQ(Save(header, Lines({{1, FixtureLedger::kCustomer2Bill, "250", "0"},
                                {3, FixtureLedger::kCustomer2Invoice, "350", "0"}})),
            id);
  EXPECT_EQ(Open(fx, 3, FixtureLedger::kCustomer2Bill), Money("350"));
  EXPECT_EQ(Open(fx, 1, FixtureLedger::kCustomer2Invoice), Money("402.5"));
  ExpectHealthy();
}

// A payment of supplier 201's USD invoice through a chain USD -> RMB -> JPY -> RMB with an
// expense on the first conversion: 500 x 6.8 = 3400 + 5 = 3405 RMB; x 20 = 68100 JPY;
// x 0.05 = 3405 RMB paid.
TEST_F(ReceiptSave, PaymentThroughAChainOfCurrencies) {
  auto h = Receipt("FK000002", "500", "0");
  // FRP 0, bill type 998 and item class 8 turn the receipt into a payment to supplier 201.
  h->SetValue("FRP", 0);
  h->SetValue("FBillType", 998);
  h->SetValue("FItemClassID", 8);
  h->SetValue("FCustomer", FixtureLedger::kSupplier);
  // Multi-currency: settled in USD (2) at 6.8, paid out in RMB (1).
  h->SetValue("FMulCy", 1);
  h->SetValue("FCurrencyID", 2);
  h->SetValue("FSettleCyID", 2);
  h->SetValue("FExchangeRate", 6.8);
  h->SetValue("FAmount", Money("3400"));
  h->SetValue("FSettleAmount", Money("3400"));
  h->SetValue("FReceiveCyID", 1);
  // The 3405 paid includes the 5 expense of the first conversion.
  h->SetValue("FReceiveAmountFor", Money("3405"));
  h->SetValue("FReceiveAmount", Money("3405"));
  auto chain = platform::Vector::Create();
  struct Step {
    int32_t from, to;
    double rate;
    const char *settle, *exchange, *expense;
  };
  const Step kSteps[] = {{2, 1, 6.8, "500", "3400", "5"},
                         {1, 3, 20, "3405", "68100", "0"},
                         {3, 1, 0.05, "68100", "3405", "0"}};
  int entry = 0;
  for (const Step& s : kSteps) {
    auto row = platform::Dictionary::Create();
    row->SetValue("FEntryID", ++entry);
    row->SetValue("FSettleAmountFor", Money(s.settle));
    row->SetValue("FExchangeRate", s.rate);
    row->SetValue("FExchangeAmountFor", Money(s.exchange));
    row->SetValue("FExchangeExpenseFor", Money(s.expense));
    row->SetValue("FSettleCyID", s.from);
    // Each chain row carries the header's local settle and paid totals, not its own step's.
    row->SetValue("FSettleAmount", Money("3400"));
    row->SetValue("FExchangeCyID", s.to);
    row->SetValue("FExchangeAmount", Money("3405"));
    row->SetValue("FExchangeExpense", Money(s.expense));
    chain->Add(row);
  }
  // One line of 500 USD at 6.8. Item is 1-based, so Item(1) is that line, switched to be paid in
  // RMB 3405.
  auto lines = Lines({{4, FixtureLedger::kUsdPayableInvoice, "500", "0"}}, 2, 6.8);
  lines->Item(1).As<platform::Dictionary>()->SetValue("FReceiveCyID", 1);
  lines->Item(1).As<platform::Dictionary>()->SetValue("FReceiveAmountFor", Money("3405"));
  const int32_t id = Save(h, lines, chain);
  ASSERT_GT(id, 0);
  // No NewBillNo entry: the number FK000002 was stored as given.
  EXPECT_EQ(last_result->Exists("NewBillNo"), false);
  // The whole USD balance is taken, its local amount with it.
  EXPECT_EQ(Open(fx, 1, FixtureLedger::kUsdPayableInvoice), Currency());
  EXPECT_EQ(
      fx.ledger
          ->Scalar("SELECT FRemainAmount FROM t_rp_contact WHERE FType = 1 AND FBillID = 31", {})
          .ToCurrency(),
      Currency());
  auto rows =
      fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)->GetExchange(fx.props, id);
  ASSERT_EQ(rows->RecordCount(), 3);
  // The last row is the JPY to RMB step, settling 68100.
  rows->MoveLast();
  EXPECT_EQ(rows->Field("FSettleAmountFor").ToCurrency(), Money("68100"));
  EXPECT_EQ(rows->Field("FExchangeCyID").ToInt32(), 1);
  ExpectHealthy();
}

struct Refusal {
  const char* name;
  // Changes the default header and lines so that exactly one rule is broken.
  std::function<void(DictionaryPtr&, VectorPtr&)> change;
  // Text the error description must contain.
  const char* says;
};

class RefusedReceipt : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedReceipt, IsRefusedWithNothingStored) {
  const Refusal& c = GetParam();
  FixtureLedger fx;
  pelmora::testing::AddCustomer2OpenBills(*fx.ledger);
  // Each case starts from a receipt of 1000 with one 300 line on the other bill and changes one
  // thing.
  DictionaryPtr header = Receipt("SK000004", "1000", "0");
  VectorPtr lines = Lines({{1, FixtureLedger::kCustomer2Bill, "300", "0"}});
  c.change(header, lines);
  // Dump taken after the change, just before the save.
  const std::string before = fx.Dump();
  auto exchange = platform::Vector::Create();
  auto result = platform::Dictionary::Create();
  auto error = platform::testing_support::CatchComError([&] {
    fx.Create<services::NewBillUpdate>(services::kNewBillUpdateClass)
        ->SaveReceiveBill(fx.props, header, exchange, lines, result);
  });
  EXPECT_EQ(error.number(), kErrLedgerRule);
  EXPECT_NE(error.description().find(c.says), std::string::npos) << error.description();
  EXPECT_EQ(fx.Dump(), before);
}

// Replaces all lines with one undiscounted line.
void LineTo(VectorPtr& lines, int type, int32_t id, const char* settle) {
  lines = Lines({{type, id, settle, "0"}});
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedReceipt,
    ::testing::Values(
        Refusal{"BeyondTheOpenBalanceNamesTheBill",
                [](DictionaryPtr&, VectorPtr& l) {
                  // One cent over the invoice's 752.5 open.
                  LineTo(l, 3, FixtureLedger::kCustomer2Invoice, "752.51");
                },
                "XS-0003"},
        Refusal{"DiscountCountsAgainstTheBalance",
                [](DictionaryPtr&, VectorPtr& l) {
                  // 750 + 2.51 = 752.51, again one cent over, so the discount counts against the
                  // balance.
                  l = Lines({{3, FixtureLedger::kCustomer2Invoice, "750", "2.51"}});
                },
                "XS-0003"},
        Refusal{
            "BillSettledInFullElsewhere",
            [](DictionaryPtr&, VectorPtr& l) { LineTo(l, 1, FixtureLedger::kCheckedBill, "1"); },
            "QT-0002"},
        Refusal{"BillOfAnotherCustomer",
                [](DictionaryPtr&, VectorPtr& l) { LineTo(l, 1, FixtureLedger::kOpenBill, "1"); },
                "QT-0001"},
        Refusal{"SameBillTwice",
                [](DictionaryPtr&, VectorPtr& l) {
                  // The same bill on two lines is refused even though 200 fits its 600 open.
                  l = Lines({{1, FixtureLedger::kCustomer2Bill, "100", "0"},
                             {1, FixtureLedger::kCustomer2Bill, "100", "0"}});
                },
                "只能结算一次"},
        Refusal{"LinesBeyondTheAmountReceived",
                [](DictionaryPtr&, VectorPtr& l) {
                  // 600 + 401 = 1001, over the 1000 received.
                  l = Lines({{1, FixtureLedger::kCustomer2Bill, "600", "0"},
                             {3, FixtureLedger::kCustomer2Invoice, "401", "0"}});
                },
                "应收单结算金额应小于等于收款单金额!"},
        Refusal{"BillInAnotherCurrency",
                [](DictionaryPtr& h, VectorPtr& l) {
                  // Header and line both in USD, while QT-0004 is an RMB bill.
                  h->SetValue("FCurrencyID", 2);
                  h->SetValue("FSettleCyID", 2);
                  h->SetValue("FReceiveCyID", 2);
                  h->SetValue("FExchangeRate", 6.8);
                  l = Lines({{1, FixtureLedger::kCustomer2Bill, "300", "0"}}, 2, 6.8);
                },
                "应收单据币别应等于收款单结算币别"},
        Refusal{
            "LineOfThePayableSide",
            [](DictionaryPtr&, VectorPtr& l) { LineTo(l, 2, FixtureLedger::kCustomer2Bill, "1"); },
            "单据类型"},
        Refusal{"PrepaymentSettlesNothing",
                [](DictionaryPtr& h, VectorPtr&) { h->SetValue("FPre", 1); }, "才能结算单据"},
        Refusal{"ClosedPeriod",
                [](DictionaryPtr& h, VectorPtr&) { h->SetValue("FFincDate", "2024-02-28"); },
                "财务日期必须是本期或本期以后的日期!"},
        Refusal{"LocalCurrencyAtAnotherRate",
                [](DictionaryPtr& h, VectorPtr&) { h->SetValue("FExchangeRate", 1.5); },
                "本位币汇率应该等于1!"},
        Refusal{"RefundOfAPositiveAmount",
                [](DictionaryPtr& h, VectorPtr& l) {
                  // -1 marks a refund, and this one keeps the positive 1000 from Receipt.
                  h->SetValue("FPre", -1);
                  l = platform::Vector::Create();
                },
                "退款单的金额应为负数!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A receipt settling more bills than the save reads with one select, the invoice among them:
// every line takes from its own bill and keeps that bill's number and balance; a second
// receipt over the same bills takes again.
TEST_F(ReceiptSave, ManyLinesEachTakeFromTheirOwnBill) {
  constexpr int kBills = 120;
  // Adds bills 1001 onwards, each with 100 open, as the stored rows show.
  pelmora::testing::AddManyOpenBills(*fx.ledger, kBills);
  auto lines = platform::Vector::Create();
  for (int i = 0; i < kBills; ++i) {
    // Item(1) takes the single line out of a one-line vector. Even i settle 1.5 and odd i settle
    // 2; after i = 60 the invoice line is put in, so it becomes entry 62.
    lines->Add(Lines({{1, 1001 + i, i % 2 == 0 ? "1.5" : "2", "0"}})->Item(1));
    if (i == 60) lines->Add(Lines({{3, FixtureLedger::kCustomer2Invoice, "10", "0"}})->Item(1));
  }
  for (size_t k = 1; k <= lines->Count(); ++k) {
    lines->Item(k).As<platform::Dictionary>()->SetValue("FEntryID", static_cast<int>(k));
  }
  // 60 x 1.5 + 60 x 2 + 10 = 90 + 120 + 10 = 220, within the 221 received.
  const int32_t id = Save(Receipt("SK000004", "221", "0"), lines);
  ASSERT_GT(id, 0);
  // The statements of a save are prepared once per connection, never once per line.
  const int64_t prepared = fx.ledger->db().PreparedCount();
  auto again = platform::Vector::Create();
  for (size_t k = 1; k <= lines->Count(); ++k) {
    auto copy = platform::Dictionary::Create();
    for (const auto& [key, value] : lines->Item(k).As<platform::Dictionary>()->Entries()) {
      copy->SetValue(key, value);
    }
    // The second receipt takes 0.01 from each of the 121 lines: 1.21 within the 2 received.
    copy->SetValue("FSettleAmountFor", Money("0.01"));
    copy->SetValue("FReceiveAmountFor", Money("0.01"));
    copy->SetValue("FReceiveAmount", 0.01);
    copy->SetValue("FSettleAmount", 0.01);
    again->Add(copy);
  }
  ASSERT_GT(Save(Receipt("SK000005", "2", "0"), again), id);
  EXPECT_EQ(fx.ledger->db().PreparedCount(), prepared);
  for (int i = 0; i < kBills; ++i) {
    // 100 - 1.5 - 0.01 = 98.49 and 100 - 2 - 0.01 = 97.99.
    const Currency left = Money(i % 2 == 0 ? "98.49" : "97.99");
    EXPECT_EQ(Open(fx, 3, 1001 + i), left) << "bill " << 1001 + i;
    EXPECT_EQ(
        fx.ledger->Scalar("SELECT FRemainAmountFor FROM t_rp_plan WHERE FBillID = ?", {1001 + i})
            .ToCurrency(),
        left);
  }
  // 752.5 - 10 - 0.01 = 742.49.
  EXPECT_EQ(Open(fx, 1, FixtureLedger::kCustomer2Invoice), Money("742.49"));
  auto stored = fx.ledger->Query(
      "SELECT FEntryID, FID, FNumber, FRemainAmountFor, FCheckAmountFor FROM "
      "t_rp_receive_settle WHERE FBillID = ? ORDER BY FEntryID",
      {id});
  ASSERT_EQ(stored->RecordCount(), kBills + 1);
  for (stored->MoveFirst(); !stored->Eof(); stored->MoveNext()) {
    const int entry = stored->Field("FEntryID").ToInt32();
    if (entry == 62) {
      EXPECT_EQ(stored->Field("FNumber").ToString(), "XS-0003");
      continue;
    }
    // Entries 1 to 61 are bills i = 0 to 60, entry 62 is the invoice, and from 63 on the index
    // shifts by two.
    const int i = entry <= 61 ? entry - 1 : entry - 2;
    EXPECT_EQ(stored->Field("FID").ToInt32(), 1001 + i);
    EXPECT_EQ(stored->Field("FNumber").ToString(), "OB" + std::to_string(1001 + i));
    // FRemainAmountFor keeps the 100 that was open before this receipt, FCheckAmountFor what it
    // took.
    EXPECT_EQ(stored->Field("FRemainAmountFor").ToCurrency(), Money("100"));
    EXPECT_EQ(stored->Field("FCheckAmountFor").ToCurrency(), Money(i % 2 == 0 ? "1.5" : "2"));
  }
  ExpectHealthy();
}

// A bill gone from the journal late in a long receipt is named by its line, and nothing is
// stored.
TEST_F(ReceiptSave, AGoneBillLateInALongReceiptIsNamedByItsLine) {
  pelmora::testing::AddManyOpenBills(*fx.ledger, 80);
  // Removes the journal row of bill 1076, the bill of the 76th line.
  fx.ledger->Run("DELETE FROM t_rp_contact WHERE FType = 3 AND FBillID = ?", {1001 + 75});
  auto lines = platform::Vector::Create();
  for (int i = 0; i < 80; ++i) {
    const platform::Variant line = Lines({{1, 1001 + i, "1", "0"}})->Item(1);
    line.As<platform::Dictionary>()->SetValue("FEntryID", i + 1);
    lines->Add(line);
  }
  const std::string before = fx.Dump();
  auto error = platform::testing_support::CatchComError(
      [&] { Save(Receipt("SK000004", "80", "0"), lines); });
  EXPECT_NE(error.description().find("结算记录第76行的单据已经不存在"), std::string::npos)
      << error.description();
  EXPECT_EQ(fx.Dump(), before);
}

TEST_F(ReceiptSave, ATakenNumberIsADuplicateOrTheRulesNextNumber) {
  // HAND-1 is stored first, with no lines.
  Save(Receipt("HAND-1", "100", "0"), Lines({}));
  auto again = Receipt("HAND-1", "100", "0");
  const std::string before = fx.Dump();
  // The same hand-typed number again is refused as a duplicate key, with nothing stored.
  EXPECT_COM_ERROR(Save(again, Lines({})), platform::err::kDuplicateKey);
  EXPECT_EQ(fx.Dump(), before);
  // A number of the rule's form that another bill took: the rule's next number.
  const int32_t id = Save(Receipt("SK000001", "100", "0"), Lines({}));
  ASSERT_TRUE(last_result->Exists("NewBillNo"));
  // SK000001 is taken, so the save uses the rule's next number and reports it in NewBillNo; the
  // stored bill carries the same number.
  EXPECT_EQ(last_result->GetValue("NewBillNo").ToString(), "SK000004");
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT FNumber FROM t_rp_receive WHERE FBillID = ?", {id}).ToString(),
      "SK000004");
}

TEST_F(ReceiptSave, WriteOffConfirmsTheLinesOnce) {
  auto check = fx.Create<services::NewBillCheck>(services::kNewBillCheckClass);
  // Builds a one-entry write-off request for the given receipt id.
  auto entries = [](int32_t id) {
    auto v = platform::Vector::Create();
    auto d = platform::Dictionary::Create();
    d->SetValue("FChecker", FixtureLedger::kManager);
    d->SetValue("FReceiveBillID", id);
    d->SetValue("FExchangeRate", 1.0);
    d->SetValue("FCheckDate", "2024-03-25");
    v->Add(d);
    return v;
  };
  VectorPtr v = entries(FixtureLedger::kStoredReceipt);
  check->savecheck(fx.props, v, 0, true, 3);
  auto row = fx.ledger->Query(
      "SELECT FStatus, FCheckType, FRemainAmountFor FROM t_rp_receive WHERE FBillID = ?",
      {FixtureLedger::kStoredReceipt});
  // Bit 4 of FStatus marks the write-off; the receipt's own open amount and its type 6 journal row
  // drop to zero.
  EXPECT_EQ(row->Field("FStatus").ToInt32() & 4, 4);
  EXPECT_EQ(row->Field("FCheckType").ToInt32(), 1);
  EXPECT_EQ(row->Field("FRemainAmountFor").ToCurrency(), Currency());
  EXPECT_EQ(Open(fx, 6, FixtureLedger::kStoredReceipt), Currency());
  // The settled bills gave their part when the receipt was saved, not again now.
  EXPECT_EQ(Open(fx, 1, FixtureLedger::kCustomer2Invoice), Money("752.5"));
  ExpectHealthy();

  const std::string before = fx.Dump();
  v = entries(FixtureLedger::kStoredReceipt);
  // A second write-off of the same receipt is refused.
  EXPECT_COM_ERROR(check->savecheck(fx.props, v, 0, true, 3), kErrLedgerRule);
  v = entries(FixtureLedger::kCustomerPrepayment);  // no lines to write off
  EXPECT_COM_ERROR(check->savecheck(fx.props, v, 0, true, 3), kErrLedgerRule);
  v = entries(FixtureLedger::kMultiCurrencyReceipt);
  EXPECT_COM_ERROR(check->savecheck(fx.props, v, 0, false, 3), kErrLedgerRule);  // other side
  EXPECT_EQ(fx.Dump(), before);
}

struct DeleteRefusal {
  const char* name;
  const char* prepare;  // SQL run first
  int32_t bill;
  const char* says;
};

class RefusedReceiptDelete : public ::testing::TestWithParam<DeleteRefusal> {};

TEST_P(RefusedReceiptDelete, LeavesTheBillAndTheBalances) {
  const DeleteRefusal& c = GetParam();
  FixtureLedger fx;
  // Empty prepare text means no setup SQL.
  if (*c.prepare) fx.ledger->Run(c.prepare, {});
  const std::string before = fx.Dump();
  auto error = platform::testing_support::CatchComError([&] {
    fx.Create<services::NewBillUpdate>(services::kNewBillUpdateClass)
        ->DeleteReceiveBill(fx.props, c.bill, true);
  });
  EXPECT_EQ(error.number(), kErrLedgerRule);
  EXPECT_NE(error.description().find(c.says), std::string::npos) << error.description();
  EXPECT_EQ(fx.Dump(), before);
}

// The prepare statements set fields of bill 11, the id these cases pair with kStoredReceipt:
// FStatus 4, FStatus 2 with a voucher, or FSource 4. The other two cases use the checked
// multi-currency receipt and a payment, which the receivable-side delete does not find.
INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedReceiptDelete,
    ::testing::Values(
        DeleteRefusal{"Checked", "", FixtureLedger::kMultiCurrencyReceipt, "已经审核"},
        DeleteRefusal{"WrittenOff", "UPDATE t_rp_receive SET FStatus = 4 WHERE FBillID = 11",
                      FixtureLedger::kStoredReceipt, "已经核销"},
        DeleteRefusal{"WithAVoucher",
                      "UPDATE t_rp_receive SET FStatus = 2, FVoucherID = 1 WHERE FBillID = 11",
                      FixtureLedger::kStoredReceipt, "已经做账"},
        DeleteRefusal{"MadeElsewhere", "UPDATE t_rp_receive SET FSource = 4 WHERE FBillID = 11",
                      FixtureLedger::kStoredReceipt, "由其他业务生成"},
        DeleteRefusal{"OtherSide", "", FixtureLedger::kPayment, "已被其他用户删除"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiptSave, UncheckOfAWrittenOffReceiptIsRefused) {
  auto audit = fx.Create<services::RPAudit>(services::kRPAuditClass);
  // The two CheckBill calls differ only in their sixth argument; after the write-off, the first
  // form is refused.
  audit->CheckBill(fx.props, services::kAuditReceiveBill, FixtureLedger::kMultiCurrencyReceipt,
                   FixtureLedger::kManager, true, true, std::nullopt);
  audit->CheckBill(fx.props, services::kAuditReceiveBill, FixtureLedger::kMultiCurrencyReceipt,
                   FixtureLedger::kManager, true, false, std::nullopt);
  auto v = platform::Vector::Create();
  auto d = platform::Dictionary::Create();
  d->SetValue("FReceiveBillID", FixtureLedger::kMultiCurrencyReceipt);
  v->Add(d);
  fx.Create<services::NewBillCheck>(services::kNewBillCheckClass)
      ->savecheck(fx.props, v, 0, true, 3);
  EXPECT_COM_ERROR(
      audit->CheckBill(fx.props, services::kAuditReceiveBill, FixtureLedger::kMultiCurrencyReceipt,
                       FixtureLedger::kManager, true, true, std::nullopt),
      kErrLedgerRule);
}

// A settled invoice or other bill cannot be changed or deleted: stored anew, its balance would
// forget what the receipt took.
TEST_F(ReceiptSave, SettledBillsStayAsTheyAre) {
  // After this save, the other bill has been settled by a receipt.
  Save(Receipt("SK000004", "100", "0"), Lines({{1, FixtureLedger::kCustomer2Bill, "100", "0"}}));
  const std::string before = fx.Dump();
  // Each refusal is recognised by its message text, not by its number.
  auto says = [](const platform::ComError& e) {
    return e.description().find("已被收款单结算") != std::string::npos;
  };
  EXPECT_TRUE(says(platform::testing_support::CatchComError(
      [&] { Update()->DeleteRPBill(fx.props, FixtureLedger::kCustomer2Bill, true); })));
  // Storing the other bill again with a new one-row plan of 1000 is refused just as its delete is.
  auto bill = fx.NewOtherBill("QT-0004");
  bill->SetValue("FCustomer", FixtureLedger::kCustomer2);
  bill->SetValue("FBillID", FixtureLedger::kCustomer2Bill);
  auto plan = fx.PlanOf({{"2024-03-20", 1000}});
  auto result = platform::Dictionary::Create();
  EXPECT_TRUE(says(platform::testing_support::CatchComError(
      [&] { Update()->SaveRPBill(fx.props, bill, plan, result); })));
  EXPECT_TRUE(says(platform::testing_support::CatchComError([&] {
    fx.Create<services::RPInvoice>(services::kRPInvoiceClass)
        ->Delete(fx.props, FixtureLedger::kCustomer2Invoice, true);
  })));
  EXPECT_EQ(fx.Dump(), before);
}

class InterruptedReceiptSave : public ::testing::TestWithParam<bool> {};

TEST_P(InterruptedReceiptSave, LeavesTheLedgerAndTheBalancesExactlyAsBefore) {
  // false saves a new receipt; true replaces stored receipt SK000001.
  const bool update = GetParam();
  auto make = [&](DictionaryPtr& h, VectorPtr& l) {
    h = Receipt(update ? "SK000001" : "SK000004", "1500", "2.5");
    if (update) h->SetValue("FBillID", FixtureLedger::kStoredReceipt);
    l = Lines({{3, FixtureLedger::kCustomer2Invoice, "700", "2.5"},
               {1, FixtureLedger::kCustomer2Bill, "400", "0"},
               {11, FixtureLedger::kOpeningBalance, "400", "0"}});
  };
  auto save = [&](FixtureLedger& f) {
    DictionaryPtr h;
    VectorPtr l;
    make(h, l);
    auto ex = platform::Vector::Create();
    auto result = platform::Dictionary::Create();
    return f.Create<services::NewBillUpdate>(services::kNewBillUpdateClass)
        ->SaveReceiveBill(f.props, h, ex, l, result);
  };
  // A first run on a ledger of its own, with FailAtWrite(0) as the loop uses to clear injection,
  // counts how many writes a full save makes.
  int writes = 0;
  {
    FixtureLedger counter;
    pelmora::testing::AddCustomer2OpenBills(*counter.ledger);
    counter.ledger->db().FailAtWrite(0);
    save(counter);
    writes = counter.ledger->db().WritesSeen();
  }
  ASSERT_GE(writes, 8) << "header, three lines with their balances and the contact row";
  FixtureLedger fx;
  pelmora::testing::AddCustomer2OpenBills(*fx.ledger);
  const std::string before = fx.Dump();
  // Each write from 1 to the total fails in turn, and every failure must roll back to the same
  // dump, so any write left behind shows at the step that made it.
  for (int k = 1; k <= writes; ++k) {
    fx.ledger->db().FailAtWrite(k);
    EXPECT_COM_ERROR(save(fx), kErrInjected) << "write " << k;
    // Injection is cleared before the dump so that the comparison itself can run.
    fx.ledger->db().FailAtWrite(0);
    ASSERT_EQ(fx.Dump(), before) << "after a failure at write " << k << " of " << writes;
  }
  // After all the failures the same save still goes through and changes the ledger.
  EXPECT_GT(save(fx), 0);
  EXPECT_NE(fx.Dump(), before);
  auto problems = fx.ledger->Check();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(Receipt, InterruptedReceiptSave, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Update" : "New"; });

// Two workstations (two processes on one ledger) settle the whole open balance of the same
// invoice at the same moment: one save goes through, the other is refused naming the invoice,
// and the balance ends at zero with one receipt stored.
TEST(TwoWorkstations, CannotSettleTheSameInvoiceTwice) {
  // Both workstations open this ledger by its location.
  pelmora::testing::SharedLedger shared;
  const std::string location = shared.location();
  const char* numbers[] = {"SK-A", "SK-B"};
  // RunWorkstations runs the lambda for indexes 0 and 1 and collects the return codes: 0 saved, 1
  // refused naming XS-0003, 2 any other error, 3 save gave no id.
  std::vector<int> codes = pelmora::testing::RunWorkstations(2, [&](int i) {
    try {
      auto ledger = Ledger::Open(location);
      // Both receipts take the invoice's whole 752.5 open.
      auto header = Receipt(numbers[i], "752.5", "0");
      auto lines = Lines({{3, FixtureLedger::kCustomer2Invoice, "752.5", "0"}});
      auto exchange = platform::Vector::Create();
      auto result = platform::Dictionary::Create();
      return SaveReceiptBill(*ledger, "", header, exchange, lines, result) > 0 ? 0 : 3;
    } catch (const platform::ComError& error) {
      return error.description().find("XS-0003") != std::string::npos ? 1 : 2;
    }
  });
  // Sorted, since which workstation wins is not fixed.
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<int>{0, 1})) << "one saved, one refused naming the invoice";
  FixtureLedger& fx = shared.fixture();
  // The winning receipt took the balance down to zero.
  EXPECT_EQ(Open(fx, 1, FixtureLedger::kCustomer2Invoice), Currency());
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT count(*) FROM t_rp_receive WHERE FNumber IN ('SK-A', 'SK-B')", {})
          .ToInt32(),
      1);
  auto problems = fx.ledger->Check();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace pelmora::store
