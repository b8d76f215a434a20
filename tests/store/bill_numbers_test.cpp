// A new bill and its generated number are stored together: the save consumes the rule's
// number in its own transaction, and the window's later commit of that number writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/code_rule.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"
#include "store/sqlite/bill_kinds.h"
#include "store/sqlite/code_rules.h"
#include "store/sqlite/database.h"
#include "testing/fixture_ledger.h"
#include "testing/workstations.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;

constexpr int32_t kRule = 23;  // other receivable bills: no prefix, six digits, next 1

class BillNumbers : public ::testing::Test {
 protected:
  std::string Next() {
    return fx.Create<services::CodeRule>(services::kCodeRuleClass)
        ->CreateCodeRuleID(fx.props, kRule);
  }
  // The window's commit after its save; answers how many rows it wrote.
  int CommitAsTheWindowDoes() {
    fx.ledger->db().FailAtWrite(0);
    fx.Create<services::CodeRule>(services::kCodeRuleClass)->savecoderulevalue(fx.props, kRule);
    return fx.ledger->db().WritesSeen();
  }
  platform::DictionaryPtr SaveNew(const std::string& number) {
    auto bill = fx.NewOtherBill(number);
    auto plan = fx.PlanOf({{"2024-03-20", 1000}});
    result = platform::Dictionary::Create();
    fx.Create<services::NewBillUpdate>(services::kNewBillUpdateClass)
        ->SaveRPBill(fx.props, bill, plan, result);
    return bill;
  }
  // The store's save alone (no service around it): answers the bill's id.
  int32_t SaveInStore(const std::string& number) {
    auto bill = fx.NewOtherBill(number);
    auto plan = fx.PlanOf({{"2024-03-20", 1000}});
    result = platform::Dictionary::Create();
    return SaveOtherBill(*fx.ledger, fx.props, bill, plan, result);
  }
  int64_t RuleNext() {
    return fx.ledger->Scalar("SELECT FNext FROM t_coderule WHERE FRuleID = ?", {kRule}).ToInt32();
  }

  FixtureLedger fx;
  platform::DictionaryPtr result;
};

struct NumberCase {
  const char* name;
  const char* arrange;  // SQL run first ("" for none)
  const char* typed;    // the number the bill is saved with
  const char* stored;   // the number it is stored under
  const char* next;     // the rule's next number right after the save
  bool commit_writes;   // whether the window's commit afterwards still writes
};

class NumberWithTheBill : public BillNumbers, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberWithTheBill, IsCommittedByTheSaveAlone) {
  const NumberCase& c = GetParam();
  if (*c.arrange) fx.ledger->db().Exec(c.arrange);
  auto bill = SaveNew(c.typed);
  EXPECT_EQ(bill->GetValue("FNumber").ToString(), c.stored);
  EXPECT_EQ(Next(), c.next) << "the save alone moved the rule";
  EXPECT_EQ(CommitAsTheWindowDoes() > 0, c.commit_writes);
  if (!c.commit_writes) {
    EXPECT_EQ(Next(), c.next) << "nothing was left to commit";
  }
  EXPECT_TRUE(fx.ledger->Check().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rule23, NumberWithTheBill,
    ::testing::Values(
        NumberCase{"GeneratedNumber", "", "000001", "000001", "000002", false},
        NumberCase{"GivenBackNumberIsTakenBack",
                   "UPDATE t_coderule SET FNext = 5 WHERE FRuleID = 23; "
                   "INSERT INTO t_coderule_back VALUES (23, 2)",
                   "000002", "000002", "000005", false},
        NumberCase{"NumberTakenMeanwhileIsReplacedAndCommitted",
                   "UPDATE t_rp_bill SET FNumber = '000001' WHERE FBillID = 2", "000001", "000002",
                   "000003", false},
        // A number typed by hand is not the rule's: the rule stays, and a commit the window
        // would not send still works the old way.
        NumberCase{"HandTypedNumberAheadLeavesTheRule", "", "000050", "000050", "000001", true},
        NumberCase{"NumberOutsideTheRuleForm", "", "QT-0400", "QT-0400", "000001", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillNumbers, ReplacedNumberIsReported) {
  fx.ledger->Run("UPDATE t_rp_bill SET FNumber = '000001' WHERE FBillID = 2", {});
  SaveNew("000001");
  EXPECT_EQ(result->GetValue("NewBillNo").ToString(), "000002");
}

// The note that the save committed the number serves the commit right after that save only:
// a later save that commits nothing forgets it, so a commit after that one is not swallowed.
TEST_F(BillNumbers, TheNoteServesTheNextCommitOnly) {
  SaveNew("000001");
  SaveNew("QT-0500");
  EXPECT_GT(CommitAsTheWindowDoes(), 0);
  EXPECT_EQ(RuleNext(), 3) << "the commit moved the rule on by itself";
}

// Every write of a save with a generated number fails in turn: the bill and the rule are
// exactly as before each time (the number is never used up by a bill that was not stored).
TEST_F(BillNumbers, BillAndNumberAreStoredTogetherOrNotAtAll) {
  const std::string before = fx.Dump();
  int writes = 0;
  {
    FixtureLedger counter;
    counter.ledger->db().FailAtWrite(0);
    auto bill = counter.NewOtherBill("000001");
    auto plan = counter.PlanOf({{"2024-03-20", 600}, {"2024-04-20", 400}});
    auto out = platform::Dictionary::Create();
    counter.Create<services::NewBillUpdate>(services::kNewBillUpdateClass)
        ->SaveRPBill(counter.props, bill, plan, out);
    writes = counter.ledger->db().WritesSeen();
  }
  ASSERT_GE(writes, 5) << "header, two plan rows, contact row and the rule";
  auto update = fx.Create<services::NewBillUpdate>(services::kNewBillUpdateClass);
  for (int k = 1; k <= writes; ++k) {
    fx.ledger->db().FailAtWrite(k);
    auto bill = fx.NewOtherBill("000001");
    auto plan = fx.PlanOf({{"2024-03-20", 600}, {"2024-04-20", 400}});
    auto out = platform::Dictionary::Create();
    EXPECT_COM_ERROR(update->SaveRPBill(fx.props, bill, plan, out), kErrInjected) << "write " << k;
    fx.ledger->db().FailAtWrite(0);
    ASSERT_EQ(fx.Dump(), before) << "after a failure at write " << k << " of " << writes;
    EXPECT_GT(CommitAsTheWindowDoes(), 0) << "a failed save leaves no note behind";
    fx.ledger->Run("UPDATE t_coderule SET FNext = 1 WHERE FRuleID = 23", {});
  }
  SaveNew("000001");
  EXPECT_EQ(RuleNext(), 2);
}

// On a server a new bill costs three rounds, numbered by hand or by the rule: the unit's
// opening with the rule's lock, the numbering and the save's facts; the bill's row, which
// answers its id; its other rows, the rule moved on and the commit.
TEST_F(BillNumbers, OnAServerANewBillIsSavedInThreeRounds) {
  if (!fx.ledger->db().server()) GTEST_SKIP() << "a ledger file has no rounds";
  auto save = [&](const std::string& number) {
    const int64_t before = fx.ledger->db().ServerRounds();
    EXPECT_GT(SaveInStore(number), 0);
    return fx.ledger->db().ServerRounds() - before;
  };
  save(Next());  // the session's first save prepares its statements
  for (const bool by_rule : {true, false, true}) {
    const std::string number = by_rule ? Next() : "QT-手工";
    EXPECT_EQ(save(number), 3) << number;
  }
  EXPECT_EQ(RuleNext(), 4);
}

// A number typed by hand that is not in the rule's form cannot be the rule's: its save
// does not wait while another workstation numbers a bill. Once the rule is changed so that
// the number is in its form, the save takes the rule's lock and the rule's number.
TEST_F(BillNumbers, OnAServerOnlyANumberInTheRulesFormWaitsForTheRule) {
  if (!fx.ledger->db().server()) GTEST_SKIP() << "a ledger file holds the whole file instead";
  ASSERT_GT(SaveInStore("QT-一"), 0);  // this workstation learns the rule's form
  fx.ledger->Run("SET lock_timeout = 2000", {});
  Database other(fx.place.location(), false);
  {
    Transaction numbering(other);
    other.Cached("SELECT 1 FROM t_coderule WHERE FRuleID = 23 FOR UPDATE")->Step();
    EXPECT_GT(SaveInStore("QT-二"), 0);
    // The rule now numbers "QT-000001", …: this workstation's form of it is out of date.
    other.Cached("UPDATE t_coderule SET FPrefix = 'QT-' WHERE FRuleID = 23")->Step();
    numbering.Commit();
  }
  {
    Transaction numbering(other);
    other.Cached("SELECT 1 FROM t_coderule WHERE FRuleID = 23 FOR UPDATE")->Step();
    EXPECT_COM_ERROR(SaveInStore("QT-000001"), platform::err::kDatabaseFailed);
  }
  EXPECT_TRUE(
      fx.ledger->Scalar("SELECT FBillID FROM t_rp_bill WHERE FNumber = 'QT-000001'", {}).IsEmpty());
  EXPECT_EQ(RuleNext(), 1);
  EXPECT_GT(SaveInStore("QT-000001"), 0);
  EXPECT_EQ(RuleNext(), 2) << "the rule's number was taken with the bill";
}

// Two workstations enter new bills at the same moment, each typed with the number the rule
// offers then (as the window does): every save goes through, and no number is used twice.
TEST(TwoWorkstations, NeverStoreTwoBillsUnderOneNumber) {
  constexpr int kBills = 12;
  pelmora::testing::SharedLedger shared;
  const std::string location = shared.location();
  const std::vector<int> codes = pelmora::testing::RunWorkstations(2, [&](int) {
    auto ledger = Ledger::Open(location);
    for (int i = 0; i < kBills; ++i) {
      auto bill = FixtureLedger::NewOtherBill(PeekRuleNumber(*ledger, kRule, "test"));
      auto plan = FixtureLedger::PlanOf({{"2024-03-20", 1000}});
      auto result = platform::Dictionary::Create();
      if (SaveOtherBill(*ledger, "", bill, plan, result) <= 0) return 1;
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0})) << "0 saved every bill, 125 a save was refused";
  FixtureLedger& fx = shared.fixture();
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT count(*) FROM t_rp_bill WHERE FNumber LIKE '0%'", {}).ToInt32(),
      2 * kBills);
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT count(DISTINCT FNumber) FROM t_rp_bill WHERE FNumber LIKE '0%'", {})
          .ToInt32(),
      2 * kBills);
  auto problems = fx.ledger->Check();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace pelmora::store
