// The receipt bill's money model without a window: kind names and side texts, sums, the
// received amount at the end of the exchange chain, reading the services' rows, and the
// check of a settlement line with each of its messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bills/receipt/receive_kind.h"
#include "bills/receipt/receive_lines.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using platform::Variant;

// ---- side texts and sub-kinds ----

struct TextCase {
  // One row of the side-and-kind table: the kind and side given, and the title, bank caption,
  // numbering rule and give-back kind expected for them.
  const char* name;
  bool arp;
  ReceiveKind kind;
  const char* title;
  const char* bank;
  int32_t rule;
  int16_t give_back;
};

class ReceiveTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReceiveTextTest, TitleBankCaptionRuleAndGiveBackFollowSideAndKind) {
  const TextCase& c = GetParam();
  EXPECT_EQ(ReceiveTitle(c.kind, c.arp), c.title);
  EXPECT_EQ(BankCaption(c.kind, c.arp), c.bank);
  EXPECT_EQ(ReceiveNumberingRule(c.kind, c.arp), c.rule);
  EXPECT_EQ(GiveBackKind(c.kind, c.arp), c.give_back);
}

// Three kinds on two sides. Numbering rules run 24 to 26 on the receivable side and are 20 higher
// on the payable side. The give-back kind differs by side except for a refund, which is 5 on both.
// A refund takes the bank caption opposite to its side's receipt.
INSTANTIATE_TEST_SUITE_P(
    SixBills, ReceiveTextTest,
    ::testing::Values(
        TextCase{"Receipt", true, ReceiveKind::kReceipt, "收款单", "收款银行：", 24, 3},
        TextCase{"Payment", false, ReceiveKind::kReceipt, "付款单", "付款银行：", 44, 4},
        TextCase{"PrepaymentReceived", true, ReceiveKind::kPrepayment, "预收款", "收款银行：", 25,
                 6},
        TextCase{"PrepaymentPaid", false, ReceiveKind::kPrepayment, "预付款", "付款银行：", 45, 7},
        TextCase{"RefundToCustomer", true, ReceiveKind::kRefund, "退款单", "付款银行：", 26, 5},
        TextCase{"RefundFromSupplier", false, ReceiveKind::kRefund, "退款单", "收款银行：", 46, 5}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// ReceiveTextsFor returns a set of captions for one side; these lines check a few pieces from each
// side.
TEST(ReceiveTexts, PiecesOfBothSides) {
  EXPECT_EQ(ReceiveTextsFor(true).actual_amount, "实收金额:");
  EXPECT_EQ(ReceiveTextsFor(false).actual_amount, "实付金额:");
  EXPECT_EQ(ReceiveTextsFor(true).bill_type_caption, "收款类型：");
  EXPECT_EQ(ReceiveTextsFor(false).refunded_bills, "应付单号");
  EXPECT_EQ(ReceiveTextsFor(false).settle_kind_header, "应付单类型");
  EXPECT_EQ(ReceiveTextsFor(true).receive_cy_header, "收款币别");
}

// ReceiveKindOf maps an FPre value to a kind and answers nullopt for a value it does not know,
// such as 2. RowOf gives the kind's row, whose audit_kind differs between refund and prepayment.
TEST(ReceiveKinds, FPreValuesOutsideTheThreeAreNoKind) {
  EXPECT_EQ(ReceiveKindOf(1), ReceiveKind::kPrepayment);
  EXPECT_EQ(ReceiveKindOf(-1), ReceiveKind::kRefund);
  EXPECT_EQ(ReceiveKindOf(2), std::nullopt);
  EXPECT_EQ(RowOf(ReceiveKind::kRefund).audit_kind, "BackBill");
  EXPECT_EQ(RowOf(ReceiveKind::kPrepayment).audit_kind, "ReceiveBill");
}

// ---- kind names ----

struct KindNameCase {
  int16_t type;
  bool arp;
  const char* name;
};

class SettledKindNameTest : public ::testing::TestWithParam<KindNameCase> {};

TEST_P(SettledKindNameTest, ByTypeAndSide) {
  EXPECT_EQ(SettledKindName(GetParam().type, GetParam().arp), GetParam().name);
}

// Kind names depend on both type and side: 1 and 3 are named on the receivable side, 12 and 14 on
// the payable side, and 5 or 0 give an empty name.
INSTANTIATE_TEST_SUITE_P(Types, SettledKindNameTest,
                         ::testing::Values(KindNameCase{1, true, "其它应收单"},
                                           KindNameCase{12, false, "其它应付单"},
                                           KindNameCase{3, true, "销售发票"},
                                           KindNameCase{14, false, "采购发票"},
                                           KindNameCase{5, true, ""}, KindNameCase{0, false, ""}));

// ---- sums and the chain ----

TEST(ReceiveLines, TotalsAreExactOverManyLines) {
  // A thousand lines of fractional amounts must sum exactly: 0.1 gives 100, 0.3333 gives 333.3 and
  // -0.01 gives -10, so any rounding drift while adding would break the equalities.
  std::vector<SettlementLine> lines(1000);
  for (SettlementLine& l : lines) {
    l.settle_amount_for = Currency::Parse("0.1");
    l.receive_amount_for = Currency::Parse("0.3333");
    l.discount_for = Currency::Parse("-0.01");
  }
  const SettlementTotals t = TotalsOf(lines);
  EXPECT_EQ(t.settle_for, Currency::FromInt(100));
  EXPECT_EQ(t.receive_for, Currency::Parse("333.3"));
  EXPECT_EQ(t.discount_for, Currency::FromInt(-10));
}

TEST(ReceiveLines, ReceivedAmountIsTheLastRowsExchangeAmountPlusExpense) {
  // No rows give zero. Otherwise only the last row counts: its 6780 plus its 20 of expense is
  // 6800, and the first row's 7 is ignored.
  EXPECT_EQ(ReceivedAmount({}), Currency());
  std::vector<ExchangeRow> rows(2);
  rows[0].exchange_amount_for = Currency::FromInt(7);
  rows[1].exchange_amount_for = Currency::Parse("6780");
  rows[1].expense_for = Currency::FromInt(20);
  EXPECT_EQ(ReceivedAmount(rows), Currency::FromInt(6800));
}

TEST(ReceiveLines, ReadsTheServicesRowsWithNullsAsZero) {
  auto rows =
      platform::Recordset::Create({"FSettleCyID", "FSettleAmountFor", "FExchangeCyID",
                                   "FExchangeRate", "FExchangeAmountFor", "FExchangeExpenseFor"});
  // The two null cells, the exchange currency and the expense, come back as 0 and an empty
  // Currency.
  rows->AddRow({Variant(2), Variant(Currency::FromInt(1000)), Variant(platform::kNull),
                Variant(150.0), Variant(Currency::FromInt(150000)), Variant(platform::kNull)});
  const std::vector<ExchangeRow> read = ReadExchangeRows(*rows);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].settle_cy_id, 2);
  EXPECT_EQ(read[0].exchange_cy_id, 0);
  EXPECT_EQ(read[0].rate, 150.0);
  EXPECT_EQ(read[0].expense_for, Currency());
}

// The settlement lines' columns as a service answers them, in an order unlike the
// window's reading order, so each field must be found by its name.
platform::RecordsetPtr StoredLines() {
  // Because fields are read by name, each value below must land on its own field even though
  // FEntryID comes last and FIsInit first.
  auto rows = platform::Recordset::Create({"FIsInit",
                                           "FZ7Import",
                                           "FInvoiceID",
                                           "FCheckType",
                                           "FBillCheckType",
                                           "FSettleExchangeRate",
                                           "FDiscountFor",
                                           "FSettleAmountFor",
                                           "FSettleCyName",
                                           "FSettleCyID",
                                           "FReceiveExchangeRate",
                                           "FReceiveAmountFor",
                                           "FReceiveCyName",
                                           "FReceiveCyID",
                                           "FRemainAmount",
                                           "FRemainAmountFor",
                                           "FCurrencyID",
                                           "FNumber",
                                           "FType",
                                           "FID",
                                           "FEntryID"});
  // Row i has entry i, bill 10 + i, settled and remaining amount 100·i, home-currency remainder
  // 680·i (100·i at 6.8) and discount i. Row 2 is a type-1 bill with invoice 0, and rows 1 and 3
  // are type-3 bills with invoices 41 and 43. FZ7Import is null in every row.
  for (int i = 1; i <= 3; ++i) {
    rows->AddRow({Variant(0),
                  Variant(platform::kNull),
                  Variant(i == 2 ? 0 : 40 + i),
                  Variant(2),
                  Variant(2),
                  Variant(6.8),
                  Variant(Currency::FromInt(i)),
                  Variant(Currency::FromInt(100 * i)),
                  Variant("美元"),
                  Variant(2),
                  Variant(6.8),
                  Variant(Currency::FromInt(100 * i)),
                  Variant("美元"),
                  Variant(2),
                  Variant(Currency::FromInt(680 * i)),
                  Variant(Currency::FromInt(100 * i)),
                  Variant(2),
                  Variant("XSFP00" + std::to_string(i)),
                  Variant(i == 2 ? 1 : 3),
                  Variant(10 + i),
                  Variant(i)});
  }
  return rows;
}

struct StoredLinesCase {
  const char* name;
  const char* filter;
  std::vector<int32_t> entries;  // the lines read, by FEntryID
};

class StoredLinesTest : public ::testing::TestWithParam<StoredLinesCase> {};

TEST_P(StoredLinesTest, EachShownRowBecomesALineWithItsFieldsByName) {
  const StoredLinesCase& c = GetParam();
  platform::RecordsetPtr rows = StoredLines();
  // An empty filter shows every row; ReadSettlementLines reads only the rows the filter leaves
  // visible.
  rows->SetFilter(c.filter);
  const std::vector<SettlementLine> read = ReadSettlementLines(*rows);
  ASSERT_EQ(read.size(), c.entries.size());
  // Expected values are rebuilt from the entry id. For entry 3, that gives bill 13, remain_for
  // 300, remain 2040, discount 3 and invoice 43.
  for (size_t k = 0; k < read.size(); ++k) {
    const int32_t i = c.entries[k];
    const SettlementLine& l = read[k];
    EXPECT_EQ(l.entry_id, i);
    EXPECT_EQ(l.bill_id, 10 + i);
    EXPECT_EQ(l.type, i == 2 ? 1 : 3);
    EXPECT_EQ(l.number, "XSFP00" + std::to_string(i));
    EXPECT_EQ(l.remain_for, Currency::FromInt(100 * i));
    EXPECT_EQ(l.remain, Currency::FromInt(680 * i));
    EXPECT_EQ(l.settle_amount_for, Currency::FromInt(100 * i));
    EXPECT_EQ(l.discount_for, Currency::FromInt(i));
    EXPECT_EQ(l.receive_cy_name, "美元");
    EXPECT_EQ(l.settle_rate, 6.8);
    EXPECT_EQ(l.invoice_id, i == 2 ? 0 : 40 + i);
    EXPECT_EQ(l.z7_import, 0);  // null reads as zero
  }
  // Reading walks the recordset's cursor to its end.
  EXPECT_TRUE(rows->Eof());
}

// FType = 3 hides row 2 and leaves entries 1 and 3; FType = 4 matches no row and yields an empty
// vector.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoredLinesTest,
    ::testing::Values(StoredLinesCase{"EveryRow", "", {1, 2, 3}},
                      StoredLinesCase{"OnlyTheRowsTheFilterShows", "FType = 3", {1, 3}},
                      StoredLinesCase{"AFilterThatShowsNone", "FType = 4", {}}),
    [](const ::testing::TestParamInfo<StoredLinesCase>& info) {
      return std::string(info.param.name);
    });

// Fields are looked up by name, so a result lacking FNumber throws a ComError with kItemNotFound
// whose description names the field. Reaching FAIL means nothing was thrown.
TEST(ReceiveLines, ALineResultWithoutAFieldIsRefusedAsReadingItByName) {
  auto rows = platform::Recordset::Create({"FEntryID", "FID", "FType"});
  rows->AddRow({Variant(1), Variant(11), Variant(3)});
  try {
    ReadSettlementLines(*rows);
    FAIL() << "a result without FNumber was read";
  } catch (const platform::ComError& error) {
    EXPECT_EQ(error.number(), platform::err::kItemNotFound);
    EXPECT_NE(error.description().find("FNumber"), std::string::npos);
  }
}

// ---- the line check ----

SettlementLine FilledLine() {
  // A line that passes every rule: currency 2, a settled 490 plus a discount of 10 that together
  // equal the 500 remaining, and both rates and the received amount set. Each case changes one
  // field of it.
  SettlementLine l;
  l.bill_id = 7;
  l.type = 3;
  l.currency_id = 2;
  l.remain_for = Currency::FromInt(500);
  l.receive_amount_for = Currency::FromInt(490);
  l.receive_rate = 6.8;
  l.settle_amount_for = Currency::FromInt(490);
  l.discount_for = Currency::FromInt(10);
  l.settle_rate = 6.8;
  return l;
}

// change edits the filled line; multi and arp are the multi-currency flag and the side passed to
// the check; valid and message are the expected result.
struct LineCase {
  const char* name;
  void (*change)(SettlementLine&);
  bool multi;
  bool arp;
  bool valid;
  const char* message;
};

class LineCheckTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCheckTest, RulesInOrderWithTheirMessages) {
  const LineCase& c = GetParam();
  SettlementLine line = FilledLine();
  c.change(line);
  // Both numeric arguments are 2, equal to the line's currency_id, so only a case that changes
  // currency_id trips the currency rule.
  const LineCheck check = ValidateSettlementLine(line, 2, c.multi, 2, c.arp);
  EXPECT_EQ(check.valid, c.valid);
  EXPECT_EQ(check.message, c.message);
}

// Bill id 0 marks an empty line, which passes unchecked. The currency message follows the side. A
// zero received amount fails only with multi set. A discount of 10.01 makes 490 + 10.01 = 500.01,
// above the 500 remaining. The receive-rate and settle-rate messages differ by one space and are
// compared exactly.
INSTANTIATE_TEST_SUITE_P(
    Rules, LineCheckTest,
    ::testing::Values(
        LineCase{"FilledLineIsValid", [](SettlementLine&) {}, true, true, true, ""},
        LineCase{"AnEmptyLineIsValidAndNotFilled", [](SettlementLine& l) { l.bill_id = 0; }, true,
                 true, true, ""},
        LineCase{"OtherCurrencyAr", [](SettlementLine& l) { l.currency_id = 1; }, false, true,
                 false, "应收单据币别应等于收款单结算币别"},
        LineCase{"OtherCurrencyAp", [](SettlementLine& l) { l.currency_id = 1; }, false, false,
                 false, "应付单据币别应等于付款单结算币别"},
        LineCase{"NoReceivedAmount", [](SettlementLine& l) { l.receive_amount_for = Currency(); },
                 true, false, false, "未填入付款金额"},
        LineCase{"NoReceivedAmountIsFineInOneCurrency",
                 [](SettlementLine& l) { l.receive_amount_for = Currency(); }, false, false, true,
                 ""},
        LineCase{"NoReceiveRateCarriesASpace", [](SettlementLine& l) { l.receive_rate = 0; }, true,
                 true, false, "未 填入记账汇率"},
        LineCase{"NoSettledAmount", [](SettlementLine& l) { l.settle_amount_for = Currency(); },
                 false, true, false, "未填入结算金额"},
        LineCase{"AboveTheOpenBalance",
                 [](SettlementLine& l) { l.discount_for = Currency::Parse("10.01"); }, false, true,
                 false, "应收单据结算金额加折扣额应小于等于该单据余额"},
        LineCase{"NoSettleRateHasNoSpace", [](SettlementLine& l) { l.settle_rate = 0; }, true, true,
                 false, "未填入记账汇率"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::bills
