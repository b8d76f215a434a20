// The demo company: healthy by the ledger's own check, holding what every window needs on
// its first run, and usable by the services as of the day it was made on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/money.h"
#include "services/code_rule.h"
#include "services/gl_view.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"
#include "services/project.h"
#include "services/security_info.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/seed.h"
#include "testing/test_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using platform::Currency;
using platform::Date;

// A demo ledger made on `today` on the test's engine (in memory, or on the test server when
// one is named, see testing/test_ledger.h), with the services registered and the manager
// logged in.
struct DemoLedger {
  // Members initialise in declaration order, so place is ready before Ledger::Open uses its
  // location, and board already holds a PropertyBoard when the body runs; seeding comes first,
  // then registering the services, then the login whose answer fills props.
  explicit DemoLedger(Date today) : ledger(Ledger::Open(place.location())) {
    SeedDemoLedger(*ledger, HashStrength::kFast, today);
    RegisterLedgerServices(registry, ledger, board, nullptr);
    props = Login(ledger, *board, {.user = "manager", .password = "m-pass"});
  }
  // Answers the single value of a count query as an int.
  int Count(const std::string& sql) { return ledger->Scalar(sql, {}, 0).ToInt32(); }

  pelmora::testing::TestLedger place;  // before the ledger: its database outlives the ledger
  LedgerPtr ledger;
  // Shared because RegisterLedgerServices takes the pointer along with the ledger, while Login
  // reads the same board by reference.
  std::shared_ptr<PropertyBoard> board = std::make_shared<PropertyBoard>();
  platform::ClassRegistry registry;
  // The manager's login answer; every service call in these tests passes it.
  std::string props;
};

// Days of creation that move the calendar about: mid-year, the first of January (the
// month before lies in the previous year), the end of February and the last day of a year.
class DemoOn : public ::testing::TestWithParam<Date> {};

// The current year and period follow the creation day, so each day checks its own calendar,
// 2027-01-01 included.
TEST_P(DemoOn, IsHealthyAndCurrentOnTheDayItIsMade) {
  DemoLedger demo(GetParam());
  // Check answers the problems it finds; they are printed when the list is not empty.
  auto problems = demo.ledger->Check();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  EXPECT_EQ(demo.ledger->CurrentYear(true), GetParam().year());
  EXPECT_EQ(demo.ledger->CurrentPeriod(false), GetParam().month());
  // Every stored bill lies in a known period with its year and period filled in.
  EXPECT_EQ(demo.Count("SELECT count(*) FROM t_rp_bill WHERE FYear = 0 OR FPeriod = 0"), 0);
  EXPECT_EQ(demo.Count("SELECT count(*) FROM t_rp_invoice WHERE FYear = 0 OR FPeriod = 0"), 0);
  EXPECT_EQ(demo.Count("SELECT count(*) FROM t_rp_receive WHERE FYear = 0 OR FPeriod = 0"), 0);
}

// For each side, takes the next number from that side's code rule (23 when arp, 43 otherwise),
// saves a bill in currency 2 dated the creation day with one plan row, then commits the rule's
// value and checks that the number moved on.
TEST_P(DemoOn, TakesANewOtherBillDatedThatDay) {
  DemoLedger demo(GetParam());
  for (bool arp : {true, false}) {
    auto rule = demo.registry.CreateObject<services::CodeRule>(services::kCodeRuleClass);
    std::string number = rule->CreateCodeRuleID(demo.props, arp ? 23 : 43);
    auto bill = platform::Dictionary::Create();
    bill->SetValue("FRP", arp ? 1 : 0);
    bill->SetValue("FBillType", arp ? 995 : 992);
    bill->SetValue("FDate", GetParam().ToIso());
    bill->SetValue("FfincDate", GetParam().ToIso());
    bill->SetValue("FNumber", number);
    bill->SetValue("FItemClassID", arp ? 1 : 8);
    bill->SetValue("FCustomer", arp ? 101 : 201);
    bill->SetValue("FCurrencyID", 2);
    bill->SetValue("FExchangeRate", 7.1);
    bill->SetValue("FAmountFor", Currency::FromInt(100));
    bill->SetValue("FBillID", 0);
    auto plan = platform::Vector::Create();
    auto row = platform::Dictionary::Create();
    // The single plan row falls due 30 days after the creation day and carries the full 100; from
    // 2028-02-29 that is 2028-03-30, from 2026-12-31 it is 2027-01-30, across the year.
    row->SetValue("FDate", GetParam().AddDays(30).ToIso());
    row->SetValue("FAmountFor", Currency::FromInt(100));
    plan->Add(row);
    auto result = platform::Dictionary::Create();
    auto update =
        demo.registry.CreateObject<services::NewBillUpdate>(services::kNewBillUpdateClass);
    // SaveRPBill writes the local amount back into the bill dictionary: 100 at rate 7.1 gives the
    // 710 checked below.
    int32_t id = update->SaveRPBill(demo.props, bill, plan, result);
    EXPECT_GT(id, 0);
    EXPECT_FALSE(result->Exists("NewBillNo")) << "the rule's number is free";
    EXPECT_EQ(bill->GetValue("FAmount").ToCurrency(), Currency::FromInt(710));
    // Once the rule's value is committed, the next CreateCodeRuleID answers a different number.
    rule->savecoderulevalue(demo.props, arp ? 23 : 43);
    EXPECT_NE(rule->CreateCodeRuleID(demo.props, arp ? 23 : 43), number);
  }
  // Both new bills leave the ledger passing its own check.
  EXPECT_TRUE(demo.ledger->Check().empty());
}

// Test names join the date's year, month and day from its ISO text: 2028-02-29 becomes On20280229.
INSTANTIATE_TEST_SUITE_P(Days, DemoOn,
                         ::testing::Values(Date::FromYmd(2026, 7, 15), Date::FromYmd(2027, 1, 1),
                                           Date::FromYmd(2028, 2, 29), Date::FromYmd(2026, 12, 31)),
                         [](const auto& info) {
                           return "On" + info.param.ToIso().substr(0, 4) +
                                  info.param.ToIso().substr(5, 2) + info.param.ToIso().substr(8, 2);
                         });

// One expectation on the demo company: a count query and the least count it must reach.
struct Holding {
  const char* name;
  const char* sql;  // counts what must be there
  int at_least;
};

class DemoHolds : public ::testing::TestWithParam<Holding> {};

// Every case seeds a fresh demo made on 2026-07-15 and prints its query when the count falls
// short.
TEST_P(DemoHolds, WhatTheWindowsNeed) {
  DemoLedger demo(Date::FromYmd(2026, 7, 15));
  EXPECT_GE(demo.Count(GetParam().sql), GetParam().at_least) << GetParam().sql;
}

// Several queries count packed keys: FRP * 10 + kind puts side and kind into one number, and
// (FType + 1) / 2 pairs types by integer division (1 and 2 give 1, 3 and 4 give 2), so six
// distinct values mean three kinds on each side. UserItemClassInProfile cuts the 12-character
// prefix FItemClassAR off the key with substr(p.FKey, 13) and joins the rest as an item class.
// EveryBillTypeHasAnAccount answers 1 only when the joined count equals the table's count.
INSTANTIATE_TEST_SUITE_P(
    Company, DemoHolds,
    ::testing::Values(
        Holding{"LocalCurrencyOne",
                "SELECT count(*) FROM t_currency WHERE FCurrencyID = 1 AND FExchangeRate = 1", 1},
        Holding{"ThreeForeignCurrencies", "SELECT count(*) FROM t_currency WHERE FCurrencyID > 1",
                3},
        Holding{"ForeignCurrencyMultiplied",
                "SELECT count(*) FROM t_currency WHERE FCurrencyID > 1 AND FOperator = '*'", 1},
        Holding{"ForeignCurrencyDivided",
                "SELECT count(*) FROM t_currency WHERE FCurrencyID > 1 AND FOperator = '/'", 1},
        Holding{"Customers",
                "SELECT count(*) FROM t_item WHERE FItemClassID = 1 AND FDetail = 1 AND "
                "FDeleted = 0",
                3},
        Holding{"Suppliers",
                "SELECT count(*) FROM t_item WHERE FItemClassID = 8 AND FDetail = 1 AND "
                "FDeleted = 0",
                3},
        Holding{"Departments", "SELECT count(*) FROM t_item WHERE FItemClassID = 2", 2},
        Holding{"Employees", "SELECT count(*) FROM t_employee", 2},
        Holding{"UserItemClassInProfile",
                "SELECT count(*) FROM t_profile p JOIN t_item i ON i.FItemClassID = "
                "CAST(substr(p.FKey, 13) AS INTEGER) WHERE p.FKey LIKE 'FItemClassAR%'",
                1},
        Holding{"UnitGroupsWithUnits",
                "SELECT count(DISTINCT FUnitGroupID) FROM t_unit WHERE FUnitGroupID IN (SELECT "
                "FUnitGroupID FROM t_unitgroup)",
                2},
        Holding{"ProductsWithDecimalsPricesAndTax",
                "SELECT count(*) FROM t_product WHERE FSalePrice > 0 AND FTaxRate > 0 AND "
                "FQtyDecimal + FPriceDecimal > 0",
                4},
        Holding{"BillTypeDefaults",
                "SELECT count(*) FROM t_billtype WHERE (FCatalogue, FTypeID) IN (VALUES (11, "
                "995), (12, 992), (13, 1000), (14, 998))",
                4},
        Holding{"ExchangeAdjustmentTypes",
                "SELECT count(*) FROM t_billtype WHERE FName = '期末调汇' AND (FCatalogue, "
                "FTypeID) IN (VALUES (11, 987), (12, 988), (13, 985), (14, 986))",
                4},
        Holding{"EveryBillTypeHasAnAccount",
                "SELECT count(*) = (SELECT count(*) FROM t_billtype) FROM t_billtype b JOIN "
                "t_account a ON a.FAccountID = b.FAccountID",
                1},
        Holding{"VoucherAccountSettingsNameAccounts",
                "SELECT count(*) FROM t_profile p JOIN t_account a ON a.FNumber = p.FValue "
                "WHERE (p.FCategory, p.FKey) IN (VALUES ('AR', 'ContactAccount'), ('AR', "
                "'OffsetAccount'), ('AR', 'OutputTaxAccount'), ('AP', 'ContactAccount'), "
                "('AP', 'OffsetAccount'), ('AP', 'InputTaxAccount'))",
                6},
        Holding{"CodeRules",
                "SELECT count(*) FROM t_coderule WHERE FRuleID IN (21, 22, 23, 24, 25, 26, 41, 42, "
                "43, 44, 45, 46, 55, 57)",
                14},
        Holding{"ThreeYearsOfPeriods", "SELECT count(*) FROM t_period", 36},
        Holding{"LedgerOptions",
                "SELECT count(*) FROM t_option WHERE FKey IN ('FARSaveAdd', 'FAPSaveAdd', "
                "'FARVoucherNeedAudit', 'FAPVoucherNeedAudit', 'FAPPayControl')",
                5},
        Holding{"UsersWithDifferentRights",
                "SELECT count(DISTINCT FUserID) FROM t_right WHERE FUserID IN (1, 2)", 2},
        Holding{"CreditForSeveralCustomers",
                "SELECT count(*) FROM t_credit WHERE FItemClassID = 1 AND FEnabled = 1", 3},
        Holding{"OpenOtherBillsOnBothSides",
                "SELECT count(DISTINCT FRP) FROM t_rp_bill WHERE FStatus = 0", 2},
        Holding{"CheckedOtherBill", "SELECT count(*) FROM t_rp_bill WHERE FStatus = 1", 1},
        Holding{"OtherBillWithVoucher",
                "SELECT count(*) FROM t_rp_bill b JOIN t_voucher v ON v.FVoucherID = "
                "b.FVoucherID WHERE (b.FStatus & 2) <> 0",
                1},
        Holding{"WrittenOffOtherBill", "SELECT count(*) FROM t_rp_bill WHERE (FStatus & 4) <> 0",
                1},
        Holding{"ExchangeAdjustmentBill",
                "SELECT count(*) FROM t_rp_bill WHERE FBillType IN (987, 988) AND FAmountFor = 0 "
                "AND FAmount <> 0",
                1},
        Holding{"OtherBillFromElsewhere", "SELECT count(*) FROM t_rp_bill WHERE FSource = 4", 1},
        Holding{"OpenAndCheckedInvoicesOnBothSides",
                "SELECT count(DISTINCT FRP * 10 + CASE WHEN FStatus > 0 THEN 1 ELSE 0 END) FROM "
                "t_rp_invoice",
                4},
        Holding{"TypedInInvoiceOfEveryKind",
                "SELECT count(DISTINCT FRP * 10 + (FType + 1) / 2) FROM t_rp_invoice WHERE "
                "FImport = 0",
                6},
        Holding{"ImportedInvoiceOfEveryKind",
                "SELECT count(DISTINCT FRP * 10 + (FType + 1) / 2) FROM t_rp_invoice WHERE "
                "FImport = 1",
                6},
        Holding{"ImportedInvoiceWithAPartlySettledPlan",
                "SELECT count(*) FROM t_rp_invoice i WHERE FImport = 1 AND EXISTS (SELECT 1 FROM "
                "t_rp_invoice_plan p WHERE p.FInvoiceID = i.FInvoiceID AND p.FRemainAmountFor = "
                "0) AND EXISTS (SELECT 1 FROM t_rp_invoice_plan p WHERE p.FInvoiceID = "
                "i.FInvoiceID AND p.FRemainAmountFor <> 0)",
                1},
        Holding{"ContractsOfBothSidesWithLines",
                "SELECT count(DISTINCT k.FRP) FROM t_rPcontract k JOIN t_rPcontractEntry e ON "
                "e.FContractID = k.FContractID WHERE e.FAmountIncludeTaxFor > e.FAmountFor",
                2},
        Holding{"RequiredFreeItem", "SELECT count(*) FROM t_freeitem WHERE FMustInput = 1", 1},
        Holding{"InvoiceWithVoucherWrittenOff",
                "SELECT count(*) FROM t_rp_invoice WHERE FStatus & 6 = 6 AND FVoucherID > 0", 1},
        Holding{"ReceiptBillsOfEverySubKind", "SELECT count(DISTINCT FPre) FROM t_rp_receive", 3},
        Holding{"CheckedReceiptWithSettlement",
                "SELECT count(*) FROM t_rp_receive r JOIN t_rp_receive_settle s ON s.FBillID = "
                "r.FBillID WHERE (r.FStatus & 1) <> 0",
                2},
        Holding{"SettlementMethodsAndBanks",
                "SELECT (SELECT count(*) FROM t_settletype) + (SELECT count(*) FROM t_submessage "
                "WHERE FTypeID = 110)",
                4},
        Holding{"HeaderAndLineFreeItems",
                "SELECT count(DISTINCT FHead) FROM t_freeitem WHERE FBillType = 1 AND FShow = 1",
                2},
        Holding{"Contracts", "SELECT count(*) FROM t_rPcontract", 2},
        Holding{"ProductsAtEveryTaxRate",
                "SELECT count(DISTINCT p.FTaxRate) FROM t_product p JOIN t_item i ON i.FItemID "
                "= p.FItemID WHERE i.FDeleted = 0 AND p.FTaxRate IN (17, 13, 7, 0)",
                4},
        Holding{"ProductsOfDifferentDecimals",
                "SELECT count(DISTINCT FQtyDecimal * 10 + FPriceDecimal) FROM t_product", 5},
        Holding{"AgriculturalProducts",
                "SELECT count(*) FROM t_item i JOIN t_product p ON p.FItemID = i.FItemID WHERE "
                "i.FName IN ('玉米', '小麦', '生猪') AND p.FInPrice > 0",
                3},
        Holding{"FreightServicesBoughtAt7",
                "SELECT count(*) FROM t_product WHERE FTaxRate = 7 AND FInPrice > 0", 2},
        Holding{"PurchasePrices", "SELECT count(*) FROM t_product WHERE FInPrice > 0", 8},
        Holding{"PriceListWithThreeBreaks",
                "SELECT count(*) FROM (SELECT FSupplierID, FProductID FROM t_vendor_price "
                "GROUP BY FSupplierID, FProductID HAVING count(*) >= 3) b",
                2},
        Holding{"PriceListsOfSeveralSuppliers",
                "SELECT count(DISTINCT FSupplierID) FROM t_vendor_price", 3},
        Holding{"ProjectTasksWithAGroup",
                "SELECT count(DISTINCT FDetail) FROM t_project_task WHERE FDeleted = 0", 2},
        Holding{"ProjectResources",
                "SELECT count(*) FROM t_project_resource WHERE FDetail = 1 AND FDeleted = 0", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the demo through the services as the windows do, first as the manager and then as the
// clerk.
TEST(DemoServices, AnswerTheWindowsOnTheDemo) {
  DemoLedger demo(Date::FromYmd(2026, 7, 15));
  auto info = demo.registry.CreateObject<services::NewBillInfo>(services::kNewBillInfoClass);
  // The other-bill window's reading of a stored bill and its plan.
  auto bill = info->GetRPBill(demo.props, true, " r.FBillID=1");
  ASSERT_EQ(bill->RecordCount(), 1);
  EXPECT_EQ(bill->Field("FCustomerName").ToString(), "华东商贸有限公司");
  EXPECT_EQ(bill->Field("FPreparerName").ToString(), "clerk");
  EXPECT_EQ(info->getrpdetail(demo.props, 3, 1, {}, {})->RecordCount(), 2);
  // The bill-type list of every catalogue, and the currency set with its operators.
  auto session = demo.registry.CreateObject<services::LedgerSession>(services::kLedgerSessionClass);
  // Each of the four catalogues lists at least two bill types, as its default and its
  // exchange-adjustment type are seeded.
  for (int16_t catalogue : {11, 12, 13, 14}) {
    EXPECT_GE(session->BillTypeList(catalogue, true)->RecordCount(), 2) << catalogue;
  }
  auto gl = demo.registry.CreateObject<services::GLData>(services::kGLDataClass);
  // Currency 4 divides by its rate and has ScaleX 0.
  EXPECT_EQ(gl->GetCurrency(4)->Operator, "/");
  EXPECT_EQ(gl->GetCurrency(4)->ScaleX, 0);
  // The user item class by the profile filter the item-class list reads.
  auto profile = demo.registry.CreateObject<services::SystemProfile>(services::kSystemProfileClass);
  EXPECT_EQ(profile->GetList(demo.props, " FKey like 'FItemClassAR%' ")->RecordCount(), 1);
  // The clerk may add other receivable bills but not payable ones.
  auto security = demo.registry.CreateObject<services::SecurityInfo>(services::kSecurityInfoClass);
  // A second login on the same board answers the clerk's own props string.
  std::string clerk = Login(demo.ledger, *demo.board, {.user = "clerk", .password = "c-pass"});
  // The two calls differ only in 101 against 111: the first passes and the second raises a
  // ledger-rule error.
  EXPECT_NO_THROW(security->AccessCheck(clerk, 101, 2, 33554432, true, "x"));
  EXPECT_COM_ERROR(security->AccessCheck(clerk, 111, 2, 33554432, true, "x"), kErrLedgerRule);
}

// Rows that would break a window: each query counts faults and must find none.
struct Fault {
  // Becomes the test name's suffix.
  const char* name;
  const char* sql;
};

class DemoCatalogue : public ::testing::TestWithParam<Fault> {};

// A fresh demo made on 2026-07-15 for every query; any count above 0 prints the query.
TEST_P(DemoCatalogue, HasNoFault) {
  DemoLedger demo(Date::FromYmd(2026, 7, 15));
  EXPECT_EQ(demo.Count(GetParam().sql), 0) << GetParam().sql;
}

// PriceListWithoutAFirstBreakAtZero takes each supplier and product's lowest FMinQty and counts
// the pairs where it is not 0; HigherBreakAtAHigherPrice pairs every break with each higher one of
// the same supplier and product and counts prices that rise, so a list of 4.20, 4.00, 3.80 passes.
INSTANTIATE_TEST_SUITE_P(
    Company, DemoCatalogue,
    ::testing::Values(
        Fault{"ProductWithoutCatalogueData",
              "SELECT count(*) FROM t_item i WHERE i.FItemClassID = 4 AND i.FDetail = 1 AND NOT "
              "EXISTS (SELECT 1 FROM t_product p WHERE p.FItemID = i.FItemID)"},
        Fault{"ProductUnitOutsideItsGroup",
              "SELECT count(*) FROM t_product p WHERE NOT EXISTS (SELECT 1 FROM t_unit u WHERE "
              "u.FMeasureUnitID = p.FUnitID AND u.FUnitGroupID = p.FUnitGroupID)"},
        Fault{"GroupDefaultOutsideTheGroup",
              "SELECT count(*) FROM t_unitgroup g WHERE NOT EXISTS (SELECT 1 FROM t_unit u "
              "WHERE u.FMeasureUnitID = g.FDefaultUnitID AND u.FUnitGroupID = g.FUnitGroupID)"},
        Fault{"DecimalsBeyondFour",
              "SELECT count(*) FROM t_product WHERE FQtyDecimal NOT BETWEEN 0 AND 4 OR "
              "FPriceDecimal NOT BETWEEN 0 AND 4"},
        Fault{"PriceListOfNoSupplierOrNoProduct",
              "SELECT count(*) FROM t_vendor_price v WHERE NOT EXISTS (SELECT 1 FROM t_item s "
              "WHERE s.FItemID = v.FSupplierID AND s.FItemClassID = 8) OR NOT EXISTS (SELECT 1 "
              "FROM t_item p WHERE p.FItemID = v.FProductID AND p.FItemClassID = 4)"},
        Fault{"PriceListWithoutAFirstBreakAtZero",
              "SELECT count(*) FROM (SELECT FSupplierID, FProductID, min(FMinQty) AS q FROM "
              "t_vendor_price GROUP BY FSupplierID, FProductID) b WHERE b.q <> 0"},
        Fault{"HigherBreakAtAHigherPrice",
              "SELECT count(*) FROM t_vendor_price a JOIN t_vendor_price b ON b.FSupplierID = "
              "a.FSupplierID AND b.FProductID = a.FProductID AND b.FMinQty > a.FMinQty WHERE "
              "b.FPrice > a.FPrice"},
        Fault{"ProjectEntryUnderNoGroup",
              "SELECT count(*) FROM t_project_task t WHERE t.FParentID <> 0 AND NOT EXISTS "
              "(SELECT 1 FROM t_project_task g WHERE g.FTaskID = t.FParentID AND g.FDetail = 0) "
              "UNION ALL SELECT count(*) FROM t_project_resource t WHERE t.FParentID <> 0 AND "
              "NOT EXISTS (SELECT 1 FROM t_project_resource g WHERE g.FResourceID = "
              "t.FParentID AND g.FDetail = 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The receipt bills' settlement lines against the bills they settle: each query counts
// faults. Every line took its part from its bill's open balance when saved, written off or
// not (a bill may have less open still: an imported invoice's plan settled in the business
// system); a written-off one at most the bill's amount.
INSTANTIATE_TEST_SUITE_P(
    Receipts, DemoCatalogue,
    ::testing::Values(
        Fault{"OpenBalanceDoesNotShowWhatTheLinesTook",
              "SELECT count(*) FROM t_rp_contact c WHERE c.FType IN (1, 3) AND "
              "abs(c.FAmountFor - c.FRemainAmountFor) < abs((SELECT coalesce(sum("
              "s.FCheckAmountFor), 0) FROM t_rp_receive_settle s WHERE s.FID = c.FBillID AND "
              "CASE WHEN s.FType IN (3, 4, 13, 14) THEN 1 ELSE 3 END = c.FType))"},
        Fault{"WrittenOffLineBeyondItsBill",
              "SELECT count(*) FROM t_rp_receive_settle s JOIN t_rp_receive r ON r.FBillID = "
              "s.FBillID JOIN t_rp_contact c ON c.FType = CASE WHEN s.FType IN (3, 4, 13, 14) "
              "THEN 1 ELSE 3 END AND c.FBillID = s.FID WHERE r.FCheckType = 1 AND "
              "abs(s.FSettleAmountFor + s.FDiscountFor) > abs(c.FAmountFor)"},
        Fault{"LineOfABillThatIsNotThere",
              "SELECT count(*) FROM t_rp_receive_settle s WHERE NOT EXISTS (SELECT 1 FROM "
              "t_rp_contact c WHERE c.FType = CASE WHEN s.FType IN (3, 4, 13, 14) THEN 1 ELSE 3 "
              "END AND c.FBillID = s.FID AND c.FNumber = s.FNumber)"},
        Fault{"LineOfAnotherItemSideOrCurrency",
              "SELECT count(*) FROM t_rp_receive_settle s JOIN t_rp_receive r ON r.FBillID = "
              "s.FBillID JOIN t_rp_contact c ON c.FType = CASE WHEN s.FType IN (3, 4, 13, 14) "
              "THEN 1 ELSE 3 END AND c.FBillID = s.FID WHERE c.FCustomer <> r.FCustomer OR "
              "c.FRP <> r.FRP OR c.FCurrencyID <> r.FSettleCyID OR s.FSettleCyID <> "
              "r.FSettleCyID OR s.FReceiveCyID <> r.FReceiveCyID"},
        Fault{"LineKindOfTheOtherSide",
              "SELECT count(*) FROM t_rp_receive_settle s JOIN t_rp_receive r ON r.FBillID = "
              "s.FBillID WHERE s.FType % 2 <> r.FRP"},
        Fault{"HeaderIsNotTheSumOfItsLines",
              "SELECT count(*) FROM t_rp_receive r JOIN (SELECT FBillID, sum(FSettleAmountFor) AS "
              "a, sum(FDiscountFor) AS d, sum(FReceiveAmountFor) AS g FROM t_rp_receive_settle "
              "GROUP BY FBillID) s ON s.FBillID = r.FBillID WHERE r.FSettleAmountFor <> s.a OR "
              "r.FSettleDiscountFor <> s.d OR r.FReceiveAmountFor <> s.g"},
        // The bill's own amount is the money received and the discount granted together
        // (negative for a refund), the money received positive, as the window saves them.
        Fault{"AmountIsNotTheMoneyReceivedAndTheDiscount",
              "SELECT count(*) FROM t_rp_receive WHERE FBillType NOT IN (985, 986) AND "
              "(FSettleAmountFor <= 0 OR FAmountFor <> CASE FPre WHEN -1 THEN -1 ELSE 1 END * "
              "(FSettleAmountFor + coalesce(FSettleDiscountFor, 0)))"},
        Fault{"ReceiptWithoutItsContactRow",
              "SELECT count(*) FROM t_rp_receive r WHERE NOT EXISTS (SELECT 1 FROM t_rp_contact "
              "c WHERE c.FBillID = r.FBillID AND c.FType = CASE r.FPre WHEN 1 THEN 16 WHEN -1 "
              "THEN 5 ELSE 6 END AND c.FAmountFor = r.FAmountFor AND c.FAmount = r.FAmount AND "
              "c.FRemainAmountFor = r.FRemainAmountFor)"},
        Fault{"RefundBeyondTheBillItRefunds",
              "SELECT count(*) FROM t_rp_receive f WHERE f.FPre = -1 AND f.FARNumber <> '' AND "
              "NOT EXISTS (SELECT 1 FROM t_rp_receive b WHERE b.FRP = f.FRP AND b.FCustomer = "
              "f.FCustomer AND b.FNumber = f.FARNumber AND b.FPre IN (0, 1) AND "
              "abs(b.FRemainAmountFor) >= abs(f.FAmountFor))"},
        Fault{"AdjustmentWithForeignAmountOrInLocalCurrency",
              "SELECT count(*) FROM t_rp_receive WHERE FBillType IN (985, 986) AND (FAmountFor "
              "<> 0 OR FAmount = 0 OR FCurrencyID = 1 OR FMulCy <> 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The books' totals agree with the rows they are made of: each query counts disagreements.
INSTANTIATE_TEST_SUITE_P(
    Totals, DemoCatalogue,
    ::testing::Values(
        Fault{"InvoiceTotalIsNotItsLines",
              "SELECT count(*) FROM t_rp_invoice i WHERE FAmountIncludeTax <> (SELECT "
              "sum(e.FAmount + e.FTax) FROM t_rp_invoice_entry e WHERE e.FInvoiceID = "
              "i.FInvoiceID) OR FAmountIncludeTaxFor <> (SELECT sum(e.FAmountFor + e.FTaxFor) "
              "FROM t_rp_invoice_entry e WHERE e.FInvoiceID = i.FInvoiceID)"},
        Fault{"InvoicePlanIsNotItsLocalTotal",
              "SELECT count(*) FROM t_rp_invoice i WHERE FAmountIncludeTax <> (SELECT "
              "sum(p.FAmount) FROM t_rp_invoice_plan p WHERE p.FInvoiceID = i.FInvoiceID)"},
        Fault{"OtherBillPlanIsNotItsLocalAmount",
              "SELECT count(*) FROM t_rp_bill b WHERE FAmount <> (SELECT sum(p.FAmount) FROM "
              "t_rp_plan p WHERE p.FBillID = b.FBillID)"},
        Fault{"ContactRowIsNotItsBill",
              "SELECT count(*) FROM t_rp_contact c LEFT JOIN t_rp_invoice i ON c.FType = 1 AND "
              "i.FInvoiceID = c.FBillID LEFT JOIN t_rp_bill b ON c.FType = 3 AND b.FBillID = "
              "c.FBillID WHERE (c.FType = 1 AND (i.FInvoiceID IS NULL OR c.FAmount <> "
              "i.FAmountIncludeTax OR c.FAmountFor <> i.FAmountIncludeTaxFor OR c.FDate <> "
              "i.FDate)) OR (c.FType = 3 AND (b.FBillID IS NULL OR c.FAmount <> b.FAmount OR "
              "c.FAmountFor <> b.FAmountFor OR c.FDate <> b.FDate))"},
        Fault{"VoucherIsNotItsBill",
              "SELECT count(*) FROM t_voucher v WHERE (SELECT sum(e.FDebit) FROM t_voucher_entry "
              "e WHERE e.FVoucherID = v.FVoucherID) <> CASE v.FSourceKind WHEN 3 THEN (SELECT "
              "FAmountIncludeTax FROM t_rp_invoice WHERE FInvoiceID = v.FSourceID) ELSE (SELECT "
              "FAmount FROM t_rp_bill WHERE FBillID = v.FSourceID) END"}),
    [](const auto& info) { return std::string(info.param.name); });

// What each side's bills come to in the contact journal, and what of it is open, by kind of
// bill: the demo's figures (they do not depend on the day it is made on), on either engine.
TEST(DemoSeed, BooksComeToTheDemosFigures) {
  DemoLedger demo(Date::FromYmd(2026, 7, 15));
  EXPECT_TRUE(demo.ledger->Check().empty()) << ::testing::PrintToString(demo.ledger->Check());
  // Groups the contact journal by side and kind, ordered so the text below comes out in a fixed
  // order.
  auto totals = demo.ledger->Query(
      "SELECT FRP, FType, count(*) AS n, sum(FAmountFor) AS amount_for, sum(FAmount) AS amount, "
      "sum(FRemainAmount) AS remain FROM t_rp_contact GROUP BY FRP, FType ORDER BY FRP, FType",
      {});
  // Each group becomes one line, so "0 1 8 1048173500" reads side 0, invoices, eight rows,
  // 104,817.35 in foreign amounts.
  std::string books;
  for (totals->MoveFirst(); !totals->Eof(); totals->MoveNext()) {
    char line[160];
    // %.0f prints the sums as whole numbers, and 160 bytes hold the six of them.
    std::snprintf(line, sizeof line, "%d %d %d %.0f %.0f %.0f\n", totals->Field("FRP").ToInt32(),
                  totals->Field("FType").ToInt32(), totals->Field("n").ToInt32(),
                  totals->Field("amount_for").ToDouble(), totals->Field("amount").ToDouble(),
                  totals->Field("remain").ToDouble());
    books += line;
  }
  // Side, kind (1 invoice, 3 other bill, 5 refund, 6 receipt, 16 prepayment), rows, and in
  // ten-thousandths the foreign and local amounts and the local amount still open.
  EXPECT_EQ(books,
            "0 1 8 1048173500 778943500 615663500\n"
            "0 3 3 3155000000 295000000 100000000\n"
            "0 5 1 -5000000 -5000000 -5000000\n"
            "0 6 3 3208280000 358280000 208280000\n"
            "0 16 1 30000000 30000000 30000000\n"
            "1 1 5 250762000 591276200 239971200\n"
            "1 3 8 190000000 421000000 223000000\n"
            "1 5 1 -3000000 -3000000 -3000000\n"
            "1 6 6 202050000 580505000 287700000\n"
            "1 16 2 30000000 91000000 91000000\n");
  // The debits of all voucher entries summed over the whole demo.
  EXPECT_EQ(demo.ledger->Scalar("SELECT sum(FDebit) FROM t_voucher_entry", {}).ToDouble(),
            412805000.0);
}

// Every row of every ledger table as text, tables by name and rows in order, each value by
// its kind (money in ten-thousandths, days as yyyy-mm-dd, numbers exactly): equal texts are
// equal ledgers, whichever engine keeps them. Salted password hashes and the moment a
// migration ran differ from ledger to ledger and are left out.
std::string Dump(Ledger& ledger) {
  Database& db = ledger.db();
  // The server engine lists the current schema's tables from pg_tables; SQLite's catalogue is read
  // without its internal sqlite_ tables, which have no counterpart on the server.
  Statement tables(db, db.server() ? "SELECT tablename FROM pg_tables WHERE schemaname = "
                                     "current_schema()"
                                   : "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                     "name NOT LIKE 'sqlite_%'");
  std::map<std::string, std::string> names;  // by the name in lower case
  // Keying by the lower-cased name sorts tables the same on both engines even when one reports
  // names in another case; the spelling the engine reported stays for the SELECT.
  while (tables.Step()) {
    std::string lower = tables.Text(0);
    // The cast to unsigned char keeps std::tolower defined for bytes above 127, such as those of
    // UTF-8 text.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names[lower] = tables.Text(0);
  }
  // Tables follow their lower-case names, each headed by [name] and followed by its sorted rows.
  std::string out;
  for (const auto& [lower, name] : names) {
    // Table names come from the ledger's own catalogue.
    Statement rows(db, "SELECT * FROM " + name);
    std::vector<std::string> lines;
    while (rows.Step()) {
      std::string line;
      // Columns come in the engine's order and are lower-cased only to match the masked names
      // below.
      for (int i = 0; i < rows.ColumnCount(); ++i) {
        std::string column = rows.ColumnName(i);
        for (char& c : column) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const platform::Variant value = rows.Value(i);
        // These columns differ between two seedings, so only a * is written for them.
        if (column == "fpasswordhash" || column == "fappliedon") {
          line += "*";
        } else if (value.IsNull() || value.IsEmpty()) {
          line += "NULL";
        } else if (value.type() == platform::VarType::kCurrency) {
          line += "$" + std::to_string(value.ToCurrency().raw());
        } else if (value.type() == platform::VarType::kDate) {
          line += "@" + value.ToDate().ToIso();
        } else if (value.type() == platform::VarType::kDouble) {
          char number[40];
          std::snprintf(number, sizeof number, "%.17g", value.ToDouble());
          line += number;
        } else if (value.type() == platform::VarType::kString) {
          line += "'" + value.ToString();
        } else {
          line += value.ToString();
        }
        // Every value, the last one too, ends with |, so "'XSFP000001|" matches a whole text
        // value.
        line += "|";
      }
      lines.push_back(line);
    }
    // Rows are sorted as text, since neither engine promises an order for SELECT * without ORDER
    // BY.
    std::sort(lines.begin(), lines.end());
    out += "[" + lower + "]\n";
    for (const std::string& line : lines) out += line + "\n";
  }
  return out;
}

// The demo on the test's engine holds the same rows, amounts and days as the one the file
// ledger makes, the month before lying in the year before or not.
TEST(DemoSeed, IsTheSameOnEitherEngine) {
  // Two days: one whose month before stays in the same year, and 2027-01-01, whose month before
  // falls in 2026.
  for (Date day : {Date::FromYmd(2026, 7, 15), Date::FromYmd(2027, 1, 1)}) {
    // place comes first so its database outlives the ledger opened on it.
    pelmora::testing::TestLedger place;
    auto ledger = Ledger::Open(place.location());
    SeedDemoLedger(*ledger, HashStrength::kFast, day);
    // The second demo lives in an in-memory file ledger, the one the test's engine must match.
    auto file = Ledger::Open(":memory:");
    SeedDemoLedger(*file, HashStrength::kFast, day);
    const std::string dump = Dump(*file);
    // Keeps two dumps from agreeing merely because neither holds the bills.
    EXPECT_NE(dump.find("'XSFP000001|"), std::string::npos) << "the dump shows the bills";
    EXPECT_EQ(Dump(*ledger), dump) << day.ToIso();
    ledger.reset();  // the connection goes before its database
  }
}

// FPre takes -1, 0 and 1, so FRP * 10 + FPre + 1 gives 0 to 2 on one side and 10 to 12 on the
// other: six values only when every sub-kind exists on both sides.
TEST(DemoReceipts, HoldEveryKindTheWindowShows) {
  DemoLedger demo(Date::FromYmd(2026, 7, 15));
  // Receipt, prepayment and refund on both sides.
  EXPECT_EQ(demo.Count("SELECT count(DISTINCT FRP * 10 + FPre + 1) FROM t_rp_receive"), 6);
  // Single- and multi-currency bills of several sub-kinds and both sides.
  EXPECT_GE(demo.Count("SELECT count(DISTINCT FPre) FROM t_rp_receive WHERE FMulCy = 1"), 2);
  // Multi-currency bills exist on both sides.
  EXPECT_EQ(demo.Count("SELECT count(DISTINCT FRP) FROM t_rp_receive WHERE FMulCy = 1"), 2);
  // Exactly one receipt is of type 985 or 986, the adjustment kind.
  EXPECT_EQ(demo.Count("SELECT count(*) FROM t_rp_receive WHERE FBillType IN (985, 986)"), 1);
  // One chain runs through USD and HKD into local currency, each step with an expense.
  auto steps = demo.ledger->Query(
      "SELECT FBillID, FExchangeCyID FROM t_rp_receive_exchange WHERE FExchangeExpenseFor <> 0 "
      "ORDER BY FBillID, FEntryID",
      {});
  // One chain per bill: bill ids order the map and each bill's currencies join with > in entry
  // order, so steps into 2, 5 and 1 read "2>5>1".
  std::map<int32_t, std::string> chains;
  for (steps->MoveFirst(); !steps->Eof(); steps->MoveNext()) {
    std::string& chain = chains[steps->Field("FBillID").ToInt32()];
    chain += (chain.empty() ? "" : ">") + steps->Field("FExchangeCyID").ToString();
  }
  // Exactly one bill's chain must run 2, 5, 1; the map is printed on failure.
  EXPECT_EQ(std::count_if(chains.begin(), chains.end(),
                          [](const auto& chain) { return chain.second == "2>5>1"; }),
            1)
      << ::testing::PrintToString(chains);
}

// Every amount a multi-currency bill holds follows from its first settle amount and its
// rows' rates and expenses by the money rule; single-currency bills convert at their rate.
TEST(DemoReceipts, AmountsFollowTheMoneyRule) {
  DemoLedger demo(Date::FromYmd(2026, 7, 15));
  auto gl = demo.registry.CreateObject<services::GLData>(services::kGLDataClass);
  auto info = demo.registry.CreateObject<services::NewBillInfo>(services::kNewBillInfoClass);
  // Converts at the currency's own stored rate and operator to 2 decimals, unlike the header check
  // below, which uses the bill's own FExchangeRate.
  const auto local = [&](Currency amount, int32_t currency) {
    auto cy = gl->GetCurrency(currency);
    return platform::money::LocalAmount(amount, cy->ExchangeRate, cy->Operator, 2);
  };
  auto bills = demo.ledger->Query(
      "SELECT FBillID, FRP, FPre, FMulCy, FBillType, FCurrencyID, FExchangeRate FROM "
      "t_rp_receive ORDER BY FBillID",
      {});
  int chains = 0;
  for (bills->MoveFirst(); !bills->Eof(); bills->MoveNext()) {
    const int32_t id = bills->Field("FBillID").ToInt32();
    // The header is read as the window reads it: the side from FRP and the sub-kind from FPre.
    auto header =
        info->GetReceiveBill(demo.props, bills->Field("FRP").ToInt32() == 1,
                             " r.FBillID=" + std::to_string(id), bills->Field("FPre").ToInt16());
    ASSERT_EQ(header->RecordCount(), 1) << id;
    const int bill_type = bills->Field("FBillType").ToInt32();
    // Adjustment bills hold no foreign amount, so they skip the conversion checks.
    if (bill_type == 985 || bill_type == 986) continue;
    auto cy = gl->GetCurrency(bills->Field("FCurrencyID").ToInt32());
    EXPECT_EQ(
        header->Field("FAmount").ToCurrency(),
        platform::money::LocalAmount(header->Field("FAmountFor").ToCurrency(),
                                     bills->Field("FExchangeRate").ToDouble(), cy->Operator, 2))
        << id;
    if (bills->Field("FMulCy").ToInt32() == 0) continue;
    ++chains;
    // GetExchange answers the bill's exchange steps; a multi-currency bill must have at least one.
    auto rows = info->GetExchange(demo.props, id);
    ASSERT_GT(rows->RecordCount(), 0) << id;
    // The chain starts from the header's foreign amount in its settle currency.
    Currency carried = header->Field("FAmountFor").ToCurrency();
    int32_t carried_cy = header->Field("FSettleCyID").ToInt32();
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      const Currency settle = rows->Field("FSettleAmountFor").ToCurrency();
      const Currency exchange = rows->Field("FExchangeAmountFor").ToCurrency();
      const Currency expense = rows->Field("FExchangeExpenseFor").ToCurrency();
      const int32_t to = rows->Field("FExchangeCyID").ToInt32();
      // Each step must settle exactly what the previous step delivered, in that currency, and
      // change it into another.
      EXPECT_EQ(settle, carried) << id;
      EXPECT_EQ(rows->Field("FSettleCyID").ToInt32(), carried_cy) << id;
      EXPECT_NE(to, carried_cy) << id;
      // The changed amount is the settled one at the row's rate by "*", rounded with the target
      // currency's ScaleX.
      EXPECT_EQ(exchange,
                platform::money::LocalAmount(settle, rows->Field("FExchangeRate").ToDouble(), "*",
                                             gl->GetCurrency(to)->ScaleX))
          << id;
      // Local figures of each step use the stored rate of the currency concerned through local.
      EXPECT_EQ(rows->Field("FSettleAmount").ToCurrency(), local(settle, carried_cy)) << id;
      EXPECT_EQ(rows->Field("FExchangeAmount").ToCurrency(), local(exchange, to)) << id;
      EXPECT_EQ(rows->Field("FExchangeExpense").ToCurrency(), local(expense, to)) << id;
      // The next step carries the changed amount plus the expense, in the new currency.
      carried = exchange + expense;
      carried_cy = to;
    }
    // After the last step, the carried amount and currency are what the header received.
    EXPECT_EQ(header->Field("FReceiveCyID").ToInt32(), carried_cy) << id;
    EXPECT_EQ(header->Field("FReceiveAmountFor").ToCurrency(), carried) << id;
    EXPECT_EQ(header->Field("FReceiveAmount").ToCurrency(), local(carried, carried_cy)) << id;
  }
  // Exactly three bills are multi-currency.
  EXPECT_EQ(chains, 3);
  // Supplier S001's prepayment balance: YFD000001's 3,000.
  EXPECT_EQ(demo.registry.CreateObject<services::ItemInfo>(services::kItemInfoClass)
                ->GetPro(demo.props, false, 8, "201"),
            Currency::FromInt(3000));
}

// Every invoice line's local amount and local tax follow from its foreign figures, the invoice's
// rate and its currency's operator, to 2 decimals.
TEST(DemoInvoices, LocalAmountsFollowTheMoneyRule) {
  DemoLedger demo(Date::FromYmd(2026, 7, 15));
  auto lines = demo.ledger->Query(
      "SELECT e.FInvoiceID, e.FAmountFor, e.FAmount, e.FTaxFor, e.FTax, i.FExchangeRate, "
      "y.FOperator FROM t_rp_invoice_entry e JOIN t_rp_invoice i ON i.FInvoiceID = e.FInvoiceID "
      "JOIN t_currency y ON y.FCurrencyID = i.FCurrencyID",
      {});
  int divided = 0;
  for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext()) {
    const double rate = lines->Field("FExchangeRate").ToDouble();
    const std::string op = lines->Field("FOperator").ToString();
    // Counts lines whose operator is not "*", so that the test also covers a dividing currency.
    if (op != "*") ++divided;
    EXPECT_EQ(lines->Field("FAmount").ToCurrency(),
              platform::money::LocalAmount(lines->Field("FAmountFor").ToCurrency(), rate, op, 2))
        << lines->Field("FInvoiceID").ToInt32();
    EXPECT_EQ(lines->Field("FTax").ToCurrency(),
              platform::money::LocalAmount(lines->Field("FTaxFor").ToCurrency(), rate, op, 2))
        << lines->Field("FInvoiceID").ToInt32();
  }
  EXPECT_GT(divided, 0) << "an invoice in a currency that divides";
  EXPECT_TRUE(demo.ledger->Check().empty());
}

TEST(DemoServices, AnswerTheInvoiceLinesOnTheDemo) {
  DemoLedger demo(Date::FromYmd(2026, 7, 15));
  auto stock = demo.registry.CreateObject<services::StockInfo>(services::kStockInfoClass);
  // ExistenceCheck answers the product's id by its number, and 0 for a deleted product.
  int32_t pump = stock->ExistenceCheck(demo.props, true, platform::Variant(), "P007");
  ASSERT_GT(pump, 0);
  auto detail = stock->GetDetail(demo.props, pump);
  ASSERT_EQ(detail->RecordCount(), 1);
  EXPECT_DOUBLE_EQ(detail->Field("FTaxRate").ToDouble(), 17);
  EXPECT_EQ(stock->ExistenceCheck(demo.props, false, platform::Variant(), "P015"), 0)
      << "a deleted product";
  // Supplier S001's steel: 4.20 below 1000, 4.00 from 1000, 3.80 from 5000.
  EXPECT_DOUBLE_EQ(stock->GetiPrise(demo.props, 501, 201, 999), 4.2);
  // The break at 1000 is inclusive: exactly 1000 already gets 4.00.
  EXPECT_DOUBLE_EQ(stock->GetiPrise(demo.props, 501, 201, 1000), 4.0);
  EXPECT_DOUBLE_EQ(stock->GetiPrise(demo.props, 501, 201, 7500), 3.8);
  // Another supplier's price list answers 4.1 at the same quantity.
  EXPECT_DOUBLE_EQ(stock->GetiPrise(demo.props, 501, 204, 7500), 4.1);
  auto tasks = demo.registry.CreateObject<services::TaskInfo>(services::kTaskInfoClass);
  // The task found by name maps back to the same name through its id.
  int32_t task = tasks->ExistenceCheck(demo.props, "设备安装");
  EXPECT_EQ(tasks->GetNameByID(demo.props, task), "设备安装");
}

// Seeding a ledger that already holds the demo raises a ledger-rule error.
TEST(DemoSeed, GoesOnlyIntoAnEmptyLedger) {
  DemoLedger demo(Date::FromYmd(2026, 7, 15));
  EXPECT_COM_ERROR(SeedDemoLedger(*demo.ledger, HashStrength::kFast, Date::FromYmd(2026, 7, 15)),
                   kErrLedgerRule);
}

}  // namespace
}  // namespace pelmora::store
