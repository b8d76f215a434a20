// Filters turned into bound SQL (including hostile text), the guarded direct queries, and
// the general-ledger data and customer defaults.
#include <gtest/gtest.h>

#include "services/gl_view.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_customer.h"
#include "store/sqlite/sql_filter.h"
#include "testing/fixture_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;

// Checks, on a fresh fixture ledger per test, that the bill-info service turns a caller's filter
// text into a query or refuses it, that its direct queries run only when they pass a guard, and
// that the general-ledger data and customer services answer from the fixture's rows. Parameterised
// cases carry a filter or statement and the expected outcome. Refusal cases compare a full dump of
// the ledger taken before and after the call, so any write made before the refusal fails the test.
// Filter cases compare the exact ordered list of bill ids, so both which rows come back and their
// order count.
struct FilterCase {
  const char* name;
  // Filter text in the list windows' own syntax: the r. alias, #date# literals, like patterns and
  // quoted text with doubled quotes.
  const char* filter;
  std::vector<int> bills;  // FBillID of the rows answered, in order
};

// Each case builds its own FixtureLedger, so no case sees another's writes.
class GetRPBillFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(GetRPBillFilter, AnswersTheMatchingBills) {
  FixtureLedger fx;
  auto rs = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass)
                ->GetRPBill(fx.props, true, GetParam().filter);
  std::vector<int> ids;
  // Walks the recordset from its first row to end-of-file, so the comparison also checks the order
  // the rows come back in.
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) ids.push_back(rs->Field("FBillID").ToInt32());
  EXPECT_EQ(ids, GetParam().bills);
}

// Column names match in any case (r.fbillid), and an empty filter answers both fixture bills.
// 'QT-%' answers both bills while '%_%' answers none, so not every pattern character works as a
// free wildcard. The doubled quotes in QuoteInsideTextIsData keep the whole tail inside one text
// value, which no bill has as its number. Only bill 2 falls on or after the date literal.
INSTANTIATE_TEST_SUITE_P(
    Accepted, GetRPBillFilter,
    ::testing::Values(FilterCase{"InterIdAsTheListsWriteIt", "r.FInterID= 1", {1}},
                      FilterCase{"BillIdWithLeadingBlank", " r.FBillID=2", {2}},
                      FilterCase{"Empty", "", {1, 2}},
                      FilterCase{"OrOfNewFilter", "r.FBillID=1 or r.fbillid>=2", {1, 2}},
                      FilterCase{"TextNumber", "FNumber = 'QT-0002'", {2}},
                      FilterCase{"LikePrefix", "FNumber like 'QT-%'", {1, 2}},
                      FilterCase{"DateLiteral", "r.FDate >= #2024-03-06#", {2}},
                      FilterCase{"StatusAndCustomer", "(FStatus = 0) and FCustomer = 101", {1}},
                      FilterCase{"QuoteInsideTextIsData", "FNumber = 'x'' or ''1''=''1'", {}},
                      FilterCase{"LikeWildcardsAreLiteral", "FNumber like '%_%'", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is filter text that must be refused rather than run.
class HostileFilter : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileFilter, IsRefusedWithTheFilterError) {
  FixtureLedger fx;
  // Dump taken before the call; an equal dump afterwards means the refused filter wrote nothing.
  std::string before = fx.Dump();
  auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  // CatchComError runs the lambda and hands back the error it raised, so its number, source and
  // description can be checked.
  auto error = platform::testing_support::CatchComError(
      [&] { info->GetRPBill(fx.props, true, GetParam()); });
  EXPECT_EQ(error.number(), platform::err::kBadFilter);
  // The refusal names the service class as its source, not the store underneath.
  EXPECT_EQ(error.source(), services::kNewBillInfoClass);
  EXPECT_FALSE(error.description().empty());
  EXPECT_EQ(fx.Dump(), before);
}

// Refused forms: a second statement after a semicolon, a trailing comment, conditions comparing
// constants (a plain or is accepted above, but not one whose side is 1=1), a column the filter may
// not name, an alias other than r., a subquery, an in-list, an unclosed quote, a missing
// right-hand side, a union, a hex number and a schema-table qualifier.
INSTANTIATE_TEST_SUITE_P(Refused, HostileFilter,
                         ::testing::Values("r.FBillID=1; DROP TABLE t_rp_bill",
                                           "r.FBillID=1 -- comment", "1=1", "r.FBillID=1 or 1=1",
                                           "FPasswordHash like '%'", "u.FBillID = 1",
                                           "r.FBillID = (select 1)", "r.FBillID in (1,2)",
                                           "FNumber = 'open",
                                           "r.FBillID=", "FStatus = 1 union select 1",
                                           "r.FBillID = 0x10", "sqlite_master.name = 'x'"));

// A window runs direct queries all day: on a server none of them may leave a prepared
// statement behind in the workstation's session.
TEST(DirectQuery, OnAServerLeavesNothingPreparedBehind) {
  FixtureLedger fx;
  // Only a server-backed ledger has pg_prepared_statements to count; on a ledger file the test is
  // skipped.
  if (!fx.ledger->db().server()) GTEST_SKIP() << "a ledger file keeps no statements of its own";
  auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  const std::string count = "SELECT count(*) FROM pg_prepared_statements";
  // One query runs before the baseline is taken, so whatever the first call sets up in the session
  // is already in the count.
  info->ExeSQL(fx.props, "select FName from t_item where FItemID=101");
  const int32_t before = fx.ledger->Scalar(count, {}).ToInt32();
  for (int i = 0; i < 5; ++i) {
    // Ids alternate 101 and 102, so the five queries use two different texts; each must find one
    // row, and the count must not grow.
    EXPECT_EQ(info->ExeSQL(fx.props,
                           "select FName from t_item where FItemID=" + std::to_string(101 + i % 2))
                  ->RecordCount(),
              1);
  }
  EXPECT_EQ(fx.ledger->Scalar(count, {}).ToInt32(), before);
}

TEST(DirectQuery, ItemQueryAsTheWindowsBuildItRunsBound) {
  FixtureLedger fx;
  auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  // Literals written inline, with stray blanks and lower-case column names as the windows build
  // them, must still be accepted.
  auto rs = info->ExeSQL(fx.props,
                         " select FNumber,FName,FItemID,FDetail from t_item  where "
                         "fitemclassid=1 and fnumber='C001' and FDeleted=0 ");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Field("FItemID").ToInt32(), 101);
  // A deleted item is not found with the callers' flags; a quote in the number is data.
  EXPECT_EQ(info->ExeSQL(fx.props,
                         "select FItemID from t_item where fitemclassid=1 and "
                         "fnumber='C003' and FDeleted=0")
                ->RecordCount(),
            0);
  // The doubled quote makes O'Brien a single text value; no item has that number, so the answer is
  // zero rows rather than an error.
  EXPECT_EQ(
      info->ExeSQL(fx.props, "select FItemID from t_item where fnumber='O''Brien'")->RecordCount(),
      0);
  // Placeholders with a values list are the other accepted form; the guard refuses a ? that comes
  // with no values.
  auto bound = info->ExeSQL(fx.props,
                            "select FItemID from t_item where FItemClassID=? and "
                            "FNumber=? and FDeleted=0",
                            {1, "C002"});
  EXPECT_EQ(bound->Field("FItemID").ToInt32(), 102);
}

TEST(DirectQuery, ContractTotalsComeBackAsMoney) {
  FixtureLedger fx;
  // Amounts go in as Currency values, so the totals read back must compare equal as money, not as
  // doubles.
  fx.ledger->Run(
      "INSERT INTO t_rPcontract (FContractNo, FRP, FCustomer, FCurrencyID, FDate, "
      "FTotalAmountFor, FTotalAmount) VALUES ('HT-1', 1, 101, 1, '2024-03-01', ?, ?)",
      {Currency::FromInt(5000), Currency::FromInt(5000)});
  fx.ledger->Run(
      "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FContractNo, FCustomer, "
      "FCurrencyID, FDate, FAmount) VALUES (1, 6, 9, 'SK1', 'HT-1', 101, 1, "
      "'2024-03-02', ?)",
      {Currency::FromDouble(1234.5)});
  auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  // isnull, in(...) and <> are accepted by the guard; the contact row has type 6 and number SK1,
  // so it passes all three conditions and the sum is its 1234.5.
  auto paid = info->ExeSQL(fx.props,
                           "select isnull(sum(FAmount),0)  from t_rp_contact  where FType "
                           "in(6,16) and FContractNo='HT-1' and FNumber<>'SK9'");
  // The sum column has no name of its own, so it is read through the first entry of Columns().
  EXPECT_EQ(paid->Field(paid->Columns()[0]).ToCurrency(), Currency::FromDouble(1234.5));
  auto total =
      info->ExeSQL(fx.props, "select FTotalAmount  from t_rPcontract where FContractNo='HT-1'");
  EXPECT_EQ(total->Field("FTotalAmount").ToCurrency(), Currency::FromInt(5000));
}

class RefusedQuery : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedQuery, NeverRunsAndNamesTheService) {
  FixtureLedger fx;
  std::string before = fx.Dump();
  auto info = fx.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  auto error =
      platform::testing_support::CatchComError([&] { info->ExeSQL(fx.props, GetParam()); });
  EXPECT_EQ(error.source(), services::kNewBillInfoClass);
  // Guard refusals are recognised by the word refused in the description, not by an error number.
  EXPECT_NE(error.description().find("refused"), std::string::npos) << error.description();
  EXPECT_EQ(fx.Dump(), before);
}

INSTANTIATE_TEST_SUITE_P(Guard, RefusedQuery,
                         ::testing::Values("delete from t_item", "update t_item set FName='x'",
                                           "select FPasswordHash from t_user",
                                           "select * from t_item; delete from t_item",
                                           "select * from t_item -- x",
                                           "select * from t_item /* x */",
                                           "select FNumber from t_item where FNumber='unclosed",
                                           "select * from t_item where FItemID=?",
                                           "pragma table_info(t_user)",
                                           "select load_extension('x')", "attach database 'x' as y",
                                           "select * from t_task", "select FData from t_attachment",
                                           "select * from sqlite_master"));

TEST(GLData, ItemsCurrenciesUnitsAccountsAndPeriods) {
  FixtureLedger fx;
  auto gl = fx.Create<services::GLData>(services::kGLDataClass);
  // The first argument is 1 for this customer and 4 for the product below; here the id is given
  // and the number left empty.
  auto customer = gl->GetItem(1, 101, {});
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(customer->Number, "C001");
  EXPECT_EQ(customer->Properties->GetValue("fbank").ToString(), "工行 123");
  EXPECT_EQ(gl->GetItem(1, {}, "C003"), nullptr) << "deleted items are not found by number";
  auto product = gl->GetItem(4, {}, "P001");
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->Properties->GetValue("FQtyDecimal").ToInt32(), 2);
  EXPECT_EQ(product->Properties->GetValue("FOutPrice").ToCurrency(), Currency::FromDouble(4.5));

  // Currency 1 keeps two decimals. USD, found by its code, converts with * at 6.8, while currency
  // 3 converts with / at 0.05 and keeps no decimals.
  auto local = gl->GetCurrency(1);
  EXPECT_EQ(local->ScaleX, 2);
  auto usd = gl->GetCurrency(std::string("USD"));
  EXPECT_EQ(usd->Operator, "*");
  EXPECT_DOUBLE_EQ(usd->MulExchangeRate, 6.8);
  auto jpy = gl->GetCurrency(3);
  EXPECT_EQ(jpy->Operator, "/");
  EXPECT_DOUBLE_EQ(jpy->MulExchangeRate, 0.05);
  EXPECT_EQ(jpy->ScaleX, 0);
  // An unknown currency id gives nullptr, not an error, unlike GetItem with neither id nor number,
  // which raises kErrLedgerRule.
  EXPECT_EQ(gl->GetCurrency(42), nullptr);
  EXPECT_EQ(gl->CurrencySet()->RecordCount(), 3);

  EXPECT_EQ(gl->getunit({}, 2, {})->Number, "T");
  EXPECT_EQ(gl->getunit(1, {}, "KG")->MeasureUnitID, 1);
  EXPECT_EQ(gl->GetUnitGroup(1)->DefaultUnitID, 1);
  EXPECT_EQ(gl->GetAccount("1122")->Name, "应收账款");
  EXPECT_EQ(gl->GetAccount("9999"), nullptr);
  EXPECT_COM_ERROR(gl->GetItem(1, {}, {}), kErrLedgerRule);

  // The 2024 calendar has twelve periods, period 3 starting on 1 March, and 29 February falls in
  // period 2. A year such as 2030, or a date in 2023, lies outside the calendar and raises
  // kErrLedgerRule.
  auto calendar = gl->SystemProfile();
  EXPECT_EQ(calendar->GLGetPeriodDate(2024, 3), platform::Date::FromYmd(2024, 3, 1));
  EXPECT_EQ(calendar->GLGetPeriodByDate(platform::Date::FromYmd(2024, 2, 29)),
            (services::FiscalPeriod{2024, 2}));
  EXPECT_EQ(calendar->GLGetPeriodCount(2024), 12);
  EXPECT_COM_ERROR(calendar->GLGetPeriodDate(2030, 1), kErrLedgerRule);
  EXPECT_COM_ERROR(calendar->GLGetPeriodByDate(platform::Date::FromYmd(2023, 12, 31)),
                   kErrLedgerRule);
}

TEST(Customer, DefaultsWithDepartmentAndSalesman) {
  FixtureLedger fx;
  auto customer = fx.Create<services::Customer>(services::kCustomerClass);
  // Customer 101's row comes back joined with its department and salesman columns.
  auto rs = customer->GetList(fx.props, true, 101, true);
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Field("FMaxDebtDays").ToInt32(), 30);
  EXPECT_EQ(rs->Field("FDepartment").ToInt32(), 301);
  EXPECT_EQ(rs->Field("FDepartmentName").ToString(), "销售部");
  EXPECT_EQ(rs->Field("FEmployeeNumber").ToString(), "E01");
  auto plain = customer->GetList(fx.props, true, 102, true);
  // Customer 102 has no department, so the joined columns are null and the row is still returned;
  // its FMaxDebtDays reads back as -5.
  EXPECT_EQ(plain->Field("FMaxDebtDays").ToInt32(), -5);
  EXPECT_TRUE(plain->Field("FDepartmentNumber").IsNull());
  // An unknown customer id gives an empty recordset, not an error.
  EXPECT_EQ(customer->GetList(fx.props, true, 999, true)->RecordCount(), 0);
}

}  // namespace
}  // namespace pelmora::store
