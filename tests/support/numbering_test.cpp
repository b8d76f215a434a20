// Bill numbering through the code-rule service (the rule of each bill kind and side, asking
// for a number, committing it only when the bill was saved with it), the start of the current
// accounting period of each side, and rounding to the local currency.
#include "support/numbering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/com_error.h"
#include "services/code_rule.h"
#include "services/gl_view.h"
#include "testing/recording_gl.h"
#include "testing/session_world.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::support {
namespace {

using platform::Date;
using platform::Variant;

// Each test installs fresh recording fakes for the code-rule and GL data services.
class NumberingTest : public ::testing::Test {
 protected:
  testing::SessionWorld w;
  std::shared_ptr<testing::RecordingCodeRule> rules =
      w.world.Install<testing::RecordingCodeRule>(services::kCodeRuleClass);
  std::shared_ptr<testing::RecordingGLData> gl =
      w.world.Install<testing::RecordingGLData>(services::kGLDataClass);
};

// ---- The rule of each bill kind and side ---------------------------------------------------

struct RuleCase {
  std::string name;
  NumberedBill bill;
  // True means the receivable side, false the payable side.
  bool arp;
  // The rule id that must reach CreateCodeRuleID.
  int32_t rule;
};

class NumberingRuleTest : public NumberingTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(NumberingRuleTest, ANewBillAsksItsOwnRule) {
  const RuleCase& c = GetParam();
  rules->log().SetAnswer("CreateCodeRuleID", "NO-000017");
  EXPECT_EQ(NewBillNumber(w.services, NumberingRuleId(c.bill, c.arp)), "NO-000017");
  const auto& call = rules->log().LastCall("CreateCodeRuleID");
  // The rule service gets exactly two arguments, the session properties string and the rule id.
  ASSERT_EQ(call.args.size(), 2u);
  EXPECT_EQ(call.args[0].ToString(), testing::SessionWorld::kPropsString);
  EXPECT_EQ(call.args[1].ToInt32(), c.rule);
}

// Receivable rules run 21 to 26 and payable ones 41 to 46; the agricultural (55) and freight (57)
// invoices have payable rules only, and the receipt kind on the payable side is the payment bill
// (44).
INSTANTIATE_TEST_SUITE_P(
    Kinds, NumberingRuleTest,
    ::testing::Values(RuleCase{"SalesInvoice", NumberedBill::kInvoice, true, 21},
                      RuleCase{"PurchaseInvoice", NumberedBill::kInvoice, false, 41},
                      RuleCase{"AgriculturalPurchaseInvoice", NumberedBill::kAgriculturalInvoice,
                               false, 55},
                      RuleCase{"FreightPurchaseInvoice", NumberedBill::kFreightInvoice, false, 57},
                      RuleCase{"VATSalesInvoice", NumberedBill::kVATInvoice, true, 22},
                      RuleCase{"VATPurchaseInvoice", NumberedBill::kVATInvoice, false, 42},
                      RuleCase{"OtherReceivableBill", NumberedBill::kOtherBill, true, 23},
                      RuleCase{"OtherPayableBill", NumberedBill::kOtherBill, false, 43},
                      RuleCase{"ReceiptBill", NumberedBill::kReceipt, true, 24},
                      RuleCase{"PaymentBill", NumberedBill::kReceipt, false, 44},
                      RuleCase{"ReceivablePrepayment", NumberedBill::kPrepayment, true, 25},
                      RuleCase{"PayablePrepayment", NumberedBill::kPrepayment, false, 45},
                      RuleCase{"ReceivableRefund", NumberedBill::kRefund, true, 26},
                      RuleCase{"PayableRefund", NumberedBill::kRefund, false, 46}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

// Asking for a receivable rule of a payable-only kind raises kInvalidCall.
TEST(NumberingRules, PayableOnlyInvoicesHaveNoReceivableRule) {
  EXPECT_COM_ERROR(NumberingRuleId(NumberedBill::kAgriculturalInvoice, true),
                   platform::err::kInvalidCall);
  EXPECT_COM_ERROR(NumberingRuleId(NumberedBill::kFreightInvoice, true),
                   platform::err::kInvalidCall);
}

// Walks the whole rule table; an absent side is skipped, and no id may appear twice across both
// columns.
TEST(NumberingRules, EveryRuleIdIsUsedOnce) {
  std::vector<int32_t> seen;
  for (const NumberingRuleRow& row : NumberingRules()) {
    for (const auto& rule : {row.receivable, row.payable}) {
      if (!rule) continue;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), *rule), 0) << "rule " << *rule;
      seen.push_back(*rule);
    }
  }
}

// Sub-kind 0 is a plain receipt, 1 a prepayment and -1 a refund; any other value raises
// kInvalidCall.
TEST(NumberingRules, ReceiptSubKindsChooseTheirRule) {
  EXPECT_EQ(ReceiptNumbering(0), NumberedBill::kReceipt);
  EXPECT_EQ(ReceiptNumbering(1), NumberedBill::kPrepayment);
  EXPECT_EQ(ReceiptNumbering(-1), NumberedBill::kRefund);
  EXPECT_COM_ERROR(ReceiptNumbering(2), platform::err::kInvalidCall);
}

// ---- Asking and committing -----------------------------------------------------------------

TEST_F(NumberingTest, AFailingRuleGivesAnEmptyNumber) {
  // A failing rule yields "" instead of passing the error on.
  rules->log().FailOn("CreateCodeRuleID",
                      platform::ComError(-1, "LGCCodeRuleEdit", "编码规则未设置"));
  EXPECT_EQ(NewBillNumber(w.services, 21), "");

  testing::SessionWorld bare;  // no code-rule service registered
  EXPECT_EQ(NewBillNumber(bare.services, 21), "");
}

// A commit sends the properties string and the rule id, and an error from the service, here number
// -7, reaches the caller.
TEST_F(NumberingTest, CommitConsumesTheRuleAndPassesErrorsOn) {
  CommitBillNumber(w.services, 43);
  const auto& call = rules->log().LastCall("savecoderulevalue");
  EXPECT_EQ(call.args.at(0).ToString(), testing::SessionWorld::kPropsString);
  EXPECT_EQ(call.args.at(1).ToInt32(), 43);

  rules->log().FailOn("savecoderulevalue", platform::ComError(-7, "LGCCodeRuleEdit", "锁定"));
  EXPECT_COM_ERROR(CommitBillNumber(w.services, 43), -7);
}

struct CommitCase {
  std::string name;
  std::string generated;  // what the rule answered ("" = it failed)
  std::string shown;      // the number field at the save
  // Whether the save consumes the generated number through savecoderulevalue.
  bool committed;
};

class GeneratedNumberTest : public NumberingTest,
                            public ::testing::WithParamInterface<CommitCase> {};

TEST_P(GeneratedNumberTest, OnlyTheNumberSavedUnchangedIsCommitted) {
  const CommitCase& c = GetParam();
  rules->log().SetAnswer("CreateCodeRuleID", c.generated);
  // The object keeps the number it generated, so that a later CommitIfShown can compare the shown
  // text with it.
  GeneratedNumber number;
  EXPECT_EQ(number.Generate(w.services, 21), c.generated);
  // The comparison is exact: a trailing blank is not trimmed, and an empty generated number never
  // commits, even when "" is shown.
  EXPECT_EQ(number.CommitIfShown(w.services, c.shown), c.committed);
  ASSERT_EQ(rules->log().CountOf("savecoderulevalue"), c.committed ? 1u : 0u);
  if (c.committed) {
    EXPECT_EQ(rules->log().LastCall("savecoderulevalue").args.at(1).ToInt32(), 21);
    // A later save of the same bill must not consume another number.
    EXPECT_FALSE(number.CommitIfShown(w.services, c.shown));
    EXPECT_EQ(rules->log().CountOf("savecoderulevalue"), 1u);
  }
}

// Only the first case commits; a changed, padded or hand-typed number, or a rule that gave none,
// leaves the rule unconsumed.
INSTANTIATE_TEST_SUITE_P(
    Saves, GeneratedNumberTest,
    ::testing::Values(CommitCase{"SavedUnchanged", "FP000005", "FP000005", true},
                      CommitCase{"TypedByHand", "FP000005", "FP000099", false},
                      CommitCase{"ReplacedByTheService", "FP000005", "FP000006", false},
                      CommitCase{"SameNumberWithABlank", "FP000005", "FP000005 ", false},
                      CommitCase{"RuleGaveNoNumber", "", "", false},
                      CommitCase{"RuleGaveNoNumberUserTypedOne", "", "FP1", false}),
    [](const ::testing::TestParamInfo<CommitCase>& info) { return info.param.name; });

// After a failed commit, the check is that no savecoderulevalue call went out; the fake's answer
// is fixed, so this is what keeps the number free to be handed out again.
TEST_F(NumberingTest, AnUncommittedNumberIsOfferedAgain) {
  rules->log().SetAnswer("CreateCodeRuleID", "FP000005");
  GeneratedNumber first;
  first.Generate(w.services, 21);
  EXPECT_FALSE(first.CommitIfShown(w.services, "手工001"));
  GeneratedNumber second;
  EXPECT_EQ(second.Generate(w.services, 21), "FP000005");
  EXPECT_EQ(rules->log().CountOf("savecoderulevalue"), 0u);
}

// ---- Period start --------------------------------------------------------------------------

TEST_F(NumberingTest, EachSideStartsItsOwnCurrentPeriod) {
  // The two sides sit in different periods (3 and 12), so each lookup must use its own side's year
  // and period.
  w.ledger->SetPeriod(true, 2024, 3);
  w.ledger->SetPeriod(false, 2023, 12);
  gl->profile().SetPeriodStart(2024, 3, Date::FromYmd(2024, 2, 26));
  gl->profile().SetPeriodStart(2023, 12, Date::FromYmd(2023, 11, 26));

  EXPECT_EQ(CurrentPeriodStart(w.services, true), Date::FromYmd(2024, 2, 26));
  EXPECT_EQ(CurrentPeriodStart(w.services, false), Date::FromYmd(2023, 11, 26));

  // Calls come in the order of the lookups, receivable first, each with its own year and period.
  const auto calls = gl->profile().log().CallsTo("GLGetPeriodDate");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args.at(0).ToInt32(), 2024);
  EXPECT_EQ(calls[0].args.at(1).ToInt32(), 3);
  EXPECT_EQ(calls[1].args.at(0).ToInt32(), 2023);
  EXPECT_EQ(calls[1].args.at(1).ToInt32(), 12);
}

// An error from the period calendar, number -9, reaches the caller unchanged.
TEST_F(NumberingTest, ACalendarErrorReachesTheCaller) {
  gl->profile().log().FailOn("GLGetPeriodDate", platform::ComError(-9, "LGCGLView", "期间未定义"));
  EXPECT_COM_ERROR(CurrentPeriodStart(w.services, true), -9);
}

// ---- Rounding to the local currency --------------------------------------------------------

struct RoundCase {
  std::string name;
  // Decimals of currency 1, the local currency.
  int16_t scale;
  Variant amount;
  double expected;
};

class LocalRoundingTest : public NumberingTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(LocalRoundingTest, RoundsToTheDecimalsOfCurrencyOne) {
  const RoundCase& c = GetParam();
  // Currency 2 gets 4 decimals so that a wrong currency choice would change the results.
  gl->AddCurrency(1, c.scale, "RMB");
  gl->AddCurrency(2, 4, "USD", 7.1);
  EXPECT_EQ(RoundToLocalCurrency(w.services, c.amount).ToDouble(), c.expected);
  // The currency asked for is always id 1.
  EXPECT_EQ(gl->log().LastCall("GetCurrency").args.at(0), Variant(1));
}

// Halves round away from zero: -7.1235 at 3 decimals gives -7.124, 2.34567 at 2 gives 2.35, and a
// Currency 19.995 gives 20.0; null counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Amounts, LocalRoundingTest,
    ::testing::Values(RoundCase{"TwoDecimalsWithTrailingFive", 2, 2.34567, 2.35},
                      RoundCase{"TwoDecimalsShortValue", 2, 10.004, 10.0},
                      RoundCase{"NoDecimals", 0, 1234.5, 1235.0},
                      RoundCase{"ThreeDecimalsNegativeBelowTheHalfStays", 3, -7.123456, -7.123},
                      RoundCase{"ThreeDecimalsNegativeHalfRoundsAway", 3, -7.1235, -7.124},
                      RoundCase{"NullIsZero", 2, platform::kNull, 0.0},
                      RoundCase{"CurrencyAmount", 2, platform::Currency::Parse("19.995"), 20.0}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return info.param.name; });

// Without currency 1 the call raises kObjectRequired instead of falling back to some scale.
TEST_F(NumberingTest, ALedgerWithoutLocalCurrencyRaisesInsteadOfGuessing) {
  gl->AddCurrency(2, 2, "USD");
  EXPECT_COM_ERROR(RoundToLocalCurrency(w.services, 1.5), platform::err::kObjectRequired);
}

}  // namespace
}  // namespace pelmora::support
