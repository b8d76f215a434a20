// Bill services on the fixture ledger: reading (GetRPBill, GetContact, getrpdetail),
// saving and deleting other bills, checking bills, deleting invoices; the duplicate number;
// and a save interrupted at each of its writes.
#include <gtest/gtest.h>

#include "services/lgsar_bill.h"
#include "services/voucher.h"
#include "testing/fixture_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;
using platform::err::kDuplicateKey;
using services::NewBillInfo;
using services::NewBillUpdate;
using services::RPAudit;
using services::RPInvoice;

// Each test gets a fresh FixtureLedger in fx. The helpers build a new service object on every call
// through fx.Create and the class name, so no service state carries over from one call to the
// next.
class BillServices : public ::testing::Test {
 protected:
  std::shared_ptr<NewBillInfo> Info() {
    return fx.Create<NewBillInfo>(services::kNewBillInfoClass);
  }
  std::shared_ptr<NewBillUpdate> Update() {
    return fx.Create<NewBillUpdate>(services::kNewBillUpdateClass);
  }
  std::shared_ptr<RPAudit> Audit() { return fx.Create<RPAudit>(services::kRPAuditClass); }

  // Wraps SaveRPBill with a fresh result dictionary and hands it back only when result_out is
  // given. Only the test that looks for NewBillNo needs it. The return value is the bill id that
  // SaveRPBill answers, for a new bill and for an update alike.
  int32_t Save(platform::DictionaryPtr bill, platform::VectorPtr plan,
               platform::DictionaryPtr* result_out = nullptr) {
    auto result = platform::Dictionary::Create();
    int32_t id = Update()->SaveRPBill(fx.props, bill, plan, result);
    if (result_out) *result_out = result;
    return id;
  }

  // Reads FStatus straight from t_rp_bill instead of through GetRPBill, so the check sees the
  // stored value and not what the service's query makes of it.
  int Status(int32_t bill_id) {
    return fx.ledger->Scalar("SELECT FStatus FROM t_rp_bill WHERE FBillID = ?", {bill_id})
        .ToInt32();
  }

  FixtureLedger fx;
};

TEST_F(BillServices, GetRPBillAnswersTheHeaderWithNamesStatusAndVoucher) {
  // The condition is handed over as text that uses the alias r. This test and the later ones spell
  // it with a leading space, or with a space after "=". They also use FBillID or FInterID, and all
  // of these find fixture bill 1, so the service must take each spelling.
  auto rs = Info()->GetRPBill(fx.props, true, " r.FBillID=1");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Field("FNumber").ToString(), "QT-0001");
  EXPECT_EQ(rs->Field("FInterID").ToInt32(), 1);
  EXPECT_EQ(rs->Field("FCustomerNumber").ToString(), "C001");
  EXPECT_EQ(rs->Field("FCustomerName").ToString(), "华东商贸");
  EXPECT_EQ(rs->Field("FDepartmentName").ToString(), "销售部");
  // Bill 1 is unchecked and answers "NONE" as its checker. The checked bill 2 below answers its
  // checker's name.
  EXPECT_EQ(rs->Field("FCheckerName").ToString(), "NONE");
  EXPECT_EQ(rs->Field("FPreparerName").ToString(), "manager");
  EXPECT_EQ(rs->Field("FAmountFor").ToCurrency(), Currency::FromInt(1000));
  EXPECT_EQ(rs->Field("FStatus").ToInt32(), 0);
  // A bill without a voucher answers FVoucherID 0 instead of null.
  EXPECT_EQ(rs->Field("FVoucherID").ToInt32(), 0);
  // The other side has no such bill.
  EXPECT_EQ(Info()->GetRPBill(fx.props, false, "r.FInterID= 1")->RecordCount(), 0);
  // A bill without department shows "*".
  auto second = Info()->GetRPBill(fx.props, true, "r.FInterID= 2");
  EXPECT_EQ(second->Field("FDepartmentName").ToString(), "*");
  EXPECT_EQ(second->Field("FCheckerName").ToString(), "manager");
}

TEST_F(BillServices, GetContactAnswersImportStatusAndVoucher) {
  // Invoice 2 is the fixture's vouchered invoice (kVoucherInvoice elsewhere). Its status 3 goes
  // with voucher 1, which matches the bit test in SavedBillTakesItsVoucherAndShowsIt: 1 for
  // checked plus 2 for vouchered.
  auto rs = Info()->GetContact(fx.props, true, "r.FInvoiceID= 2");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Field("Fz7Import").ToInt32(), 0);
  EXPECT_EQ(rs->Field("Fstatus").ToInt32(), 3);
  EXPECT_EQ(rs->Field("FVoucherID").ToInt32(), 1);
}

TEST_F(BillServices, GetrpdetailReadsPlansOfBothKinds) {
  // The second argument picks the plan kind. Other bills pass the two trailing flags empty, while
  // invoices pass them as true and false. The first of bill 1's two plan rows is 600 of its 1000.
  auto other = Info()->getrpdetail(fx.props, services::kDetailOfOtherBill, 1, {}, {});
  ASSERT_EQ(other->RecordCount(), 2);
  EXPECT_EQ(other->Field("FDate").ToDate(), platform::Date::FromYmd(2024, 3, 31));
  EXPECT_EQ(other->Field("FAmountFor").ToCurrency(), Currency::FromInt(600));
  auto invoice = Info()->getrpdetail(fx.props, services::kDetailOfInvoice, 1, true, false);
  ASSERT_EQ(invoice->RecordCount(), 1);
  EXPECT_EQ(invoice->Field("FAmountFor").ToCurrency(), Currency::FromInt(2260));
  // Any kind other than the two known ones is refused with the ledger rule error and does not
  // return an empty set.
  EXPECT_COM_ERROR(Info()->getrpdetail(fx.props, 7, 1, {}, {}), kErrLedgerRule);
}

TEST_F(BillServices, SaveStoresHeaderPlanAndContactRowAndRewritesTheRecord) {
  auto bill = fx.NewOtherBill("QT-0100");
  auto plan = fx.PlanOf({{"2024-03-20", 600}, {"2024-04-20", 400}});
  auto result = platform::Dictionary::Create();
  int32_t id = Update()->SaveRPBill(fx.props, bill, plan, result);
  // The fixture already holds bills 1 and 2, so a new bill must get a larger id. The id is also
  // written back into the bill dictionary as FBillID.
  EXPECT_GT(id, 2);
  EXPECT_EQ(bill->GetValue("FBillID").ToInt32(), id);
  // NewBillNo is only set when the requested number had to change (see
  // GeneratedNumberTakenMeanwhileGetsTheNextNumber). QT-0100 was free.
  EXPECT_FALSE(result->Exists("NewBillNo"));
  // The plan vector keeps its two rows, because SaveRPBill works on the caller's rows and does not
  // replace them.
  ASSERT_EQ(plan->Count(), 2u);
  auto stored = Info()->GetRPBill(fx.props, true, "r.FBillID=" + std::to_string(id));
  EXPECT_EQ(stored->Field("FNumber").ToString(), "QT-0100");
  // FRPDate comes out as the earliest due date of the plan, and FPeriod as the period of the
  // dates.
  EXPECT_EQ(stored->Field("FRPDate").ToDate(), platform::Date::FromYmd(2024, 3, 20));
  EXPECT_EQ(stored->Field("FPeriod").ToInt32(), 3);
  auto rows = Info()->getrpdetail(fx.props, services::kDetailOfOtherBill, id, {}, {});
  EXPECT_EQ(rows->RecordCount(), 2);
  // The contact row of type 3 starts with the whole bill outstanding: 600 + 400 = 1000.
  EXPECT_EQ(
      fx.ledger
          ->Scalar("SELECT FRemainAmount FROM t_rp_contact WHERE FType = 3 AND FBillID = ?", {id})
          .ToCurrency(),
      Currency::FromInt(1000));
  // Check() lists the ledger's inconsistencies, so an empty list means header, plan and contact
  // row agree.
  EXPECT_TRUE(fx.ledger->Check().empty());
}

TEST_F(BillServices, ForeignAmountsAreConvertedByTheCurrencysOperator) {
  struct Case {
    int currency;
    double rate;
    int amount;
    Currency local;
  };
  // Currency 2 multiplies: 100 × 6.8 = 680. Currency 3 divides: 100 / 20 = 5, and 100 / 6.8 =
  // 14.7058… is rounded to 14.71.
  const Case cases[] = {{2, 6.8, 100, Currency::FromDouble(680)},
                        {3, 20, 100, Currency::FromDouble(5)},
                        {3, 6.8, 100, Currency::FromDouble(14.71)}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case needs its own number. A second save under a stored number would be refused as a
    // duplicate key.
    auto bill = fx.NewOtherBill("FX-" + std::to_string(++n));
    bill->SetValue("FCurrencyID", c.currency);
    bill->SetValue("FExchangeRate", c.rate);
    bill->SetValue("FAmountFor", Currency::FromInt(c.amount));
    // The single plan row carries the full foreign amount, so the plan matches FAmountFor and
    // passes that rule.
    int32_t id = Save(bill, fx.PlanOf({{"2024-03-20", c.amount}}));
    EXPECT_EQ(
        fx.ledger->Scalar("SELECT FAmount FROM t_rp_bill WHERE FBillID = ?", {id}).ToCurrency(),
        c.local)
        << "currency " << c.currency << " rate " << c.rate;
  }
}

TEST_F(BillServices, UpdateReplacesThePlan) {
  auto bill = fx.NewOtherBill("QT-0001");
  // Setting FBillID turns the save into an update of bill 1. Keeping its own number QT-0001 does
  // not count as a duplicate of itself.
  bill->SetValue("FBillID", FixtureLedger::kOpenBill);
  bill->SetValue("FAmountFor", Currency::FromInt(900));
  int32_t id = Save(bill, fx.PlanOf({{"2024-03-25", 900}}));
  EXPECT_EQ(id, FixtureLedger::kOpenBill);
  // The old two-row plan is gone and only the new row remains, so the update replaces the plan
  // rather than adding to it.
  EXPECT_EQ(Info()->getrpdetail(fx.props, 3, id, {}, {})->RecordCount(), 1);
  EXPECT_TRUE(fx.ledger->Check().empty());
}

TEST_F(BillServices, DuplicateNumberIsTheDatabasesDuplicateKeyError) {
  // The dump taken before and compared after the failed save shows that nothing of the refused
  // bill was written.
  std::string before = fx.Dump();
  platform::ComError error = platform::testing_support::CatchComError([&] {
    Save(fx.NewOtherBill("QT-0001"), fx.PlanOf({{"2024-03-20", 1000}}));
  });
  EXPECT_EQ(error.number(), kDuplicateKey);
  EXPECT_EQ(error.source(), services::kNewBillUpdateClass);
  // The description names the offending number, so the user can tell which bill clashed.
  EXPECT_NE(error.description().find("QT-0001"), std::string::npos);
  EXPECT_EQ(fx.Dump(), before);
  // Changing a stored bill to a number in use is refused the same way.
  auto bill = fx.NewOtherBill("QT-0002");
  // Moving bill 1 to QT-0002, which belongs to bill 2, is refused just as a new bill with a used
  // number is.
  bill->SetValue("FBillID", FixtureLedger::kOpenBill);
  EXPECT_COM_ERROR(Save(bill, fx.PlanOf({{"2024-03-20", 1000}})), kDuplicateKey);
  // The same number on the payable side is another bill.
  auto payable = fx.NewOtherBill("QT-0001");
  // FRP 0 with a supplier and item class 8 makes a payable bill. Numbers are unique per side, so
  // QT-0001 is accepted there.
  payable->SetValue("FRP", 0);
  payable->SetValue("FCustomer", FixtureLedger::kSupplier);
  payable->SetValue("FItemClassID", 8);
  EXPECT_GT(Save(payable, fx.PlanOf({{"2024-03-20", 1000}})), 0);
}

TEST_F(BillServices, GeneratedNumberTakenMeanwhileGetsTheNextNumber) {
  // After this first save, 000001 is taken. Unlike QT-0001 above, a second request for this
  // all-digit number is not refused. The service moves on to 000002, reports it under NewBillNo
  // and writes it back into the bill's FNumber.
  Save(fx.NewOtherBill("000001"), fx.PlanOf({{"2024-03-20", 1000}}));
  platform::DictionaryPtr result;
  auto bill = fx.NewOtherBill("000001");
  Save(bill, fx.PlanOf({{"2024-03-20", 1000}}), &result);
  EXPECT_EQ(result->GetValue("NewBillNo").ToString(), "000002");
  EXPECT_EQ(bill->GetValue("FNumber").ToString(), "000002");
}

// One refused save. The name becomes the test name, key and value overwrite one field of a valid
// bill, and number is the expected error code.
struct RefusedSave {
  const char* name;
  const char* key;
  platform::Variant value;
  int32_t number;
};

class SaveRefuses : public ::testing::TestWithParam<RefusedSave> {};

// Each case builds its own fixture and compares full dumps. A refusal must leave no partial write,
// whether it is caught before writing or rolled back.
TEST_P(SaveRefuses, BadBillAndLeavesTheLedgerAlone) {
  FixtureLedger fx;
  std::string before = fx.Dump();
  auto bill = fx.NewOtherBill("QT-0200");
  bill->SetValue(GetParam().key, GetParam().value);
  auto plan = fx.PlanOf({{"2024-03-20", 600}, {"2024-04-20", 400}});
  auto result = platform::Dictionary::Create();
  auto update = fx.Create<NewBillUpdate>(services::kNewBillUpdateClass);
  platform::ComError error = platform::testing_support::CatchComError(
      [&] { update->SaveRPBill(fx.props, bill, plan, result); });
  EXPECT_EQ(error.number(), GetParam().number) << error.description();
  EXPECT_EQ(error.source(), services::kNewBillUpdateClass);
  EXPECT_FALSE(error.description().empty());
  EXPECT_EQ(fx.Dump(), before);
}

// Bad types, such as a malformed date or text for a customer id, give kTypeMismatch. Every rule
// breach gives kErrLedgerRule. The cases are: plan 1000 against FAmountFor 999, a number of
// blanks, no customer or a deleted one, rate zero, a rate other than 1 for the default currency,
// currency 99, a closed period, a date with no period, and FRP 3, which is neither side.
INSTANTIATE_TEST_SUITE_P(
    OtherBill, SaveRefuses,
    ::testing::Values(
        RefusedSave{"PlanNotEqualToAmount", "FAmountFor", Currency::FromInt(999), kErrLedgerRule},
        RefusedSave{"EmptyNumber", "FNumber", "  ", kErrLedgerRule},
        RefusedSave{"NoCustomer", "FCustomer", 0, kErrLedgerRule},
        RefusedSave{"DeletedCustomer", "FCustomer", FixtureLedger::kDeletedCustomer,
                    kErrLedgerRule},
        RefusedSave{"MalformedDate", "FDate", "2024-13-45", platform::err::kTypeMismatch},
        RefusedSave{"TextAsCustomer", "FCustomer", "abc", platform::err::kTypeMismatch},
        RefusedSave{"ZeroRate", "FExchangeRate", 0.0, kErrLedgerRule},
        RefusedSave{"LocalCurrencyNotAtOne", "FExchangeRate", 1.2, kErrLedgerRule},
        RefusedSave{"UnknownCurrency", "FCurrencyID", 99, kErrLedgerRule},
        RefusedSave{"ClosedPeriod", "FfincDate", "2024-02-10", kErrLedgerRule},
        RefusedSave{"NoPeriod", "FfincDate", "2031-01-01", kErrLedgerRule},
        RefusedSave{"BadSide", "FRP", 3, kErrLedgerRule}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillServices, PlanWithTwoRowsOnOneDateIsRefused) {
  // The two rows add up to the 1000 of the bill and are still refused, because due dates in one
  // plan must differ.
  EXPECT_COM_ERROR(
      Save(fx.NewOtherBill("QT-0300"), fx.PlanOf({{"2024-03-20", 600}, {"2024-03-20", 400}})),
      kErrLedgerRule);
}

TEST_F(BillServices, CheckedBillCannotBeChanged) {
  auto bill = fx.NewOtherBill("QT-0002");
  // Bill 2 is checked, so saving it is refused, while the unchecked bill 1 can be updated in
  // UpdateReplacesThePlan.
  bill->SetValue("FBillID", FixtureLedger::kCheckedBill);
  EXPECT_COM_ERROR(Save(bill, fx.PlanOf({{"2024-03-20", 1000}})), kErrLedgerRule);
}

// Every write of a save (header, each plan row, the contact row) fails in turn; the ledger
// must be exactly as before each time, and the save must succeed once nothing fails.
class InterruptedSave : public ::testing::TestWithParam<bool> {};

TEST_P(InterruptedSave, LeavesTheLedgerExactlyAsBefore) {
  // false saves a new bill and true updates bill 1, since an update has to rewrite or remove
  // existing rows as well.
  const bool update = GetParam();
  FixtureLedger fx;
  // Bill and plan are built afresh for each attempt. SaveRPBill writes FBillID and plan values
  // back, so reusing them would turn a later new-bill attempt into an update.
  auto make_bill = [&] {
    auto bill = fx.NewOtherBill(update ? "QT-0001" : "QT-0400");
    if (update) bill->SetValue("FBillID", FixtureLedger::kOpenBill);
    return bill;
  };
  auto make_plan = [&] {
    return fx.PlanOf(
        {{"2024-03-20", 100}, {"2024-03-21", 200}, {"2024-03-22", 300}, {"2024-03-23", 400}});
  };
  auto service = fx.Create<NewBillUpdate>(services::kNewBillUpdateClass);
  const std::string before = fx.Dump();
  // Learn how many writes a save makes, on a second fixture with the same data.
  int writes = 0;
  {
    // A second fixture with the same data counts the writes, so fx stays untouched and its dump
    // stays the baseline. FailAtWrite(0) means that no write fails.
    FixtureLedger counter;
    counter.ledger->db().FailAtWrite(0);
    auto bill = make_bill();
    auto plan = make_plan();
    auto result = platform::Dictionary::Create();
    counter.Create<NewBillUpdate>(services::kNewBillUpdateClass)
        ->SaveRPBill(counter.props, bill, plan, result);
    writes = counter.ledger->db().WritesSeen();
  }
  ASSERT_GE(writes, 6) << "header, four plan rows and the contact row at least";
  // Writes are counted from 1. Attempt k lets k − 1 writes through and fails the k-th with
  // kErrInjected. Failure is switched off again before Dump so that only the save is interrupted.
  for (int k = 1; k <= writes; ++k) {
    fx.ledger->db().FailAtWrite(k);
    auto bill = make_bill();
    auto plan = make_plan();
    auto result = platform::Dictionary::Create();
    EXPECT_COM_ERROR(service->SaveRPBill(fx.props, bill, plan, result), kErrInjected)
        << "write " << k;
    fx.ledger->db().FailAtWrite(0);
    // ASSERT stops the loop at the first write whose failure leaves a trace, and the message names
    // that write.
    ASSERT_EQ(fx.Dump(), before) << "after a failure at write " << k << " of " << writes;
  }
  auto bill = make_bill();
  auto plan = make_plan();
  auto result = platform::Dictionary::Create();
  // The same service object then succeeds, which shows that the failed attempts left nothing
  // behind that blocks a save.
  EXPECT_GT(service->SaveRPBill(fx.props, bill, plan, result), 0);
  EXPECT_NE(fx.Dump(), before);
}

INSTANTIATE_TEST_SUITE_P(OtherBill, InterruptedSave, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Update" : "New"; });

TEST_F(BillServices, DeleteRemovesBillPlanAndContactRow) {
  // The third argument is the side. Bill 1 is receivable, and the same call with false is refused
  // in DeleteRefusesCheckedBillsAndTheWrongSide.
  Update()->DeleteRPBill(fx.props, FixtureLedger::kOpenBill, true);
  EXPECT_EQ(Info()->GetRPBill(fx.props, true, "r.FInterID= 1")->RecordCount(), 0);
  // The plan rows of bill 1 are removed as well, and Check() then confirms that no contact row is
  // left without its bill.
  EXPECT_EQ(fx.ledger->Scalar("SELECT count(*) FROM t_rp_plan WHERE FBillID = 1", {}).ToInt32(), 0);
  EXPECT_TRUE(fx.ledger->Check().empty());
  // Gone is gone: a second delete says so.
  EXPECT_COM_ERROR(Update()->DeleteRPBill(fx.props, FixtureLedger::kOpenBill, true),
                   kErrLedgerRule);
}

TEST_F(BillServices, DeleteRefusesCheckedBillsAndTheWrongSide) {
  // Both refusals must leave the dump unchanged, so nothing is removed in part.
  std::string before = fx.Dump();
  EXPECT_COM_ERROR(Update()->DeleteRPBill(fx.props, FixtureLedger::kCheckedBill, true),
                   kErrLedgerRule);
  EXPECT_COM_ERROR(Update()->DeleteRPBill(fx.props, FixtureLedger::kOpenBill, false),
                   kErrLedgerRule);
  EXPECT_EQ(fx.Dump(), before);
}

TEST_F(BillServices, CheckAndUncheckOtherBill) {
  // Checking as kClerk sets status 1 and records the checker. Checking again is refused.
  // Unchecking, where the sixth argument is true, returns the bill to 0. Unchecking twice is
  // refused. Other bills pass the last argument empty.
  Audit()->CheckBill(fx.props, services::kAuditOtherBill, FixtureLedger::kOpenBill,
                     FixtureLedger::kClerk, true, false, {});
  EXPECT_EQ(Status(FixtureLedger::kOpenBill), 1);
  auto rs = Info()->GetRPBill(fx.props, true, "r.FBillID=1");
  EXPECT_EQ(rs->Field("FCheckerName").ToString(), "clerk");
  EXPECT_COM_ERROR(Audit()->CheckBill(fx.props, services::kAuditOtherBill, FixtureLedger::kOpenBill,
                                      1, true, false, {}),
                   kErrLedgerRule);
  Audit()->CheckBill(fx.props, services::kAuditOtherBill, FixtureLedger::kOpenBill, 1, true, true,
                     {});
  EXPECT_EQ(Status(FixtureLedger::kOpenBill), 0);
  EXPECT_COM_ERROR(Audit()->CheckBill(fx.props, services::kAuditOtherBill, FixtureLedger::kOpenBill,
                                      1, true, true, {}),
                   kErrLedgerRule);
}

TEST_F(BillServices, UncheckOfABillWithAVoucherIsRefused) {
  // Only the source and the exact description are checked here. The invoice keeps status 3 because
  // its voucher blocks the uncheck.
  platform::ComError error = platform::testing_support::CatchComError([&] {
    Audit()->CheckBill(fx.props, services::kAuditSalesInvoice, FixtureLedger::kVoucherInvoice, 1,
                       true, true, false);
  });
  EXPECT_EQ(error.source(), services::kRPAuditClass);
  EXPECT_EQ(error.description(), "该发票已生成凭证,不能取消审核!");
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT FStatus FROM t_rp_invoice WHERE FInvoiceID = 2", {}).ToInt32(), 3);
}

TEST_F(BillServices, CheckInvoiceOfTheRightSideOnly) {
  // A sales invoice is checked with the receivable flag true. Asking for the purchase object type
  // on that invoice, or for object type 9, is refused.
  Audit()->CheckBill(fx.props, services::kAuditSalesInvoice, FixtureLedger::kOpenInvoice, 1, true,
                     false, false);
  EXPECT_EQ(Info()->GetContact(fx.props, true, "r.FInvoiceID= 1")->Field("FStatus").ToInt32(), 1);
  EXPECT_COM_ERROR(Audit()->CheckBill(fx.props, services::kAuditPurchaseInvoice,
                                      FixtureLedger::kOpenInvoice, 1, false, true, false),
                   kErrLedgerRule);
  EXPECT_COM_ERROR(Audit()->CheckBill(fx.props, 9, 1, 1, true, false, {}), kErrLedgerRule);
}

TEST_F(BillServices, InvoiceDeleteRemovesAnOpenInvoiceAndRefusesAVoucheredOne) {
  // The vouchered invoice is refused before the open invoice is deleted, so the deletion
  // afterwards runs on an untouched ledger.
  auto invoice = fx.Create<RPInvoice>(services::kRPInvoiceClass);
  EXPECT_COM_ERROR(invoice->Delete(fx.props, FixtureLedger::kVoucherInvoice, true), kErrLedgerRule);
  invoice->Delete(fx.props, FixtureLedger::kOpenInvoice, true);
  EXPECT_EQ(Info()->GetContact(fx.props, true, "r.FInvoiceID= 1")->RecordCount(), 0);
  // Deleting an invoice also removes its entry rows.
  EXPECT_EQ(fx.ledger->Scalar("SELECT count(*) FROM t_rp_invoice_entry WHERE FInvoiceID = 1", {})
                .ToInt32(),
            0);
  EXPECT_TRUE(fx.ledger->Check().empty());
}

TEST_F(BillServices, PlanComesBackWithLocalAmountsAddingUpToTheBill) {
  auto bill = fx.NewOtherBill("FX-PLAN");
  bill->SetValue("FCurrencyID", 3);  // "/" at 6.8: 100 / 6.8 = 14.71 in local currency
  bill->SetValue("FExchangeRate", 6.8);
  bill->SetValue("FAmountFor", Currency::FromInt(100));
  auto plan = platform::Vector::Create();
  // The three rows total 100 foreign units: 33.33 + 33.33 + 33.34.
  for (const auto& [date, amount] :
       {std::pair{"2024-03-20", 33.33}, {"2024-03-21", 33.33}, {"2024-03-22", 33.34}}) {
    auto row = platform::Dictionary::Create();
    row->SetValue("FDate", date);
    row->SetValue("FAmountFor", Currency::FromDouble(amount));
    plan->Add(row);
  }
  auto result = platform::Dictionary::Create();
  Update()->SaveRPBill(fx.props, bill, plan, result);
  ASSERT_EQ(plan->Count(), 3u);
  Currency sum;
  for (size_t i = 1; i <= plan->Count(); ++i) {
    auto row = plan->Item(i).As<platform::Dictionary>();
    // Nothing is settled yet, so every row's remaining amount equals its local amount.
    EXPECT_EQ(row->GetValue("FRemainAmount").ToCurrency(), row->GetValue("FAmount").ToCurrency());
    sum += row->GetValue("FAmount").ToCurrency();
  }
  EXPECT_EQ(bill->GetValue("FAmount").ToCurrency(), Currency::FromDouble(14.71));
  // 33.33 / 6.8 = 4.90 and 33.34 / 6.8 = 4.90, after rounding. Converting each row on its own
  // would give 14.70, so the last row takes 14.71 − 4.90 − 4.90 = 4.91.
  EXPECT_EQ(sum, Currency::FromDouble(14.71)) << "the last row takes the rounding difference";
  EXPECT_EQ(plan->Item(1).As<platform::Dictionary>()->GetValue("FAmount").ToCurrency(),
            Currency::FromDouble(4.90));
  // Without plan rows the ledger makes one row due on FRPDate and hands it back.
  auto bare = fx.NewOtherBill("QT-BARE");
  // A null plan goes in. Afterwards `none` holds a one-row vector, so SaveRPBill assigns the plan
  // it made back into the caller's pointer.
  platform::VectorPtr none;
  Update()->SaveRPBill(fx.props, bare, none, result);
  ASSERT_TRUE(none);
  ASSERT_EQ(none->Count(), 1u);
  auto row = none->Item(1).As<platform::Dictionary>();
  EXPECT_EQ(row->GetValue("FDate").ToDate(), platform::Date::FromYmd(2024, 3, 20));
  EXPECT_EQ(row->GetValue("FAmountFor").ToCurrency(), Currency::FromInt(1000));
  EXPECT_TRUE(fx.ledger->Check().empty());
}

// Checking and unchecking by audit object type and bill state. `setup` prepares the bill
// (the fixture has no receipt bill and no payable invoice of its own).
struct AuditCase {
  const char* name;
  const char* setup;
  // The object types the cases use are 6 for other bills, 3 for sales invoices, 4 for purchase
  // invoices and 7 for receipt bills.
  int16_t object_type;
  int32_t bill_id;
  // arp is the side flag handed to CheckBill: true for receivable, false for payable.
  bool arp;
  bool uncheck;
  const char* table;  // where the bill's status is read
  const char* key;
  int status_after;           // -1: refused, the status stays as it was
  const char* refusal_names;  // part of the refusal's description
};

class AuditByState : public ::testing::TestWithParam<AuditCase> {};

// Each case gets its own fixture, and the status before the call comes from the case's table. A
// refusal must come from the audit class with kErrLedgerRule and contain the expected text, and it
// must leave the status as it was.
TEST_P(AuditByState, ChecksUnchecksOrRefusesWithAReason) {
  const AuditCase& c = GetParam();
  FixtureLedger fx;
  // An empty setup string is skipped by testing its first character. A non-empty one may hold
  // several statements separated by ";".
  if (*c.setup) fx.ledger->db().Exec(c.setup);
  const std::string status_sql =
      std::string("SELECT FStatus FROM ") + c.table + " WHERE " + c.key + " = ?";
  const int before = fx.ledger->Scalar(status_sql, {c.bill_id}).ToInt32();
  auto audit = fx.Create<RPAudit>(services::kRPAuditClass);
  auto run = [&] {
    // Invoice object types pass false as the last argument, and all other types pass it empty, as
    // in the tests above.
    audit->CheckBill(fx.props, c.object_type, c.bill_id, FixtureLedger::kManager, c.arp, c.uncheck,
                     c.object_type == services::kAuditSalesInvoice ||
                             c.object_type == services::kAuditPurchaseInvoice
                         ? std::optional<bool>(false)
                         : std::nullopt);
  };
  if (c.status_after < 0) {
    platform::ComError error = platform::testing_support::CatchComError(run);
    EXPECT_EQ(error.number(), kErrLedgerRule);
    EXPECT_EQ(error.source(), services::kRPAuditClass);
    EXPECT_NE(error.description().find(c.refusal_names), std::string::npos) << error.description();
    EXPECT_EQ(fx.ledger->Scalar(status_sql, {c.bill_id}).ToInt32(), before);
  } else {
    run();
    EXPECT_EQ(fx.ledger->Scalar(status_sql, {c.bill_id}).ToInt32(), c.status_after);
  }
}

// Adds receipt bill 5 on the receivable side for customer 101, with no status given, so it can be
// checked.
constexpr char kReceipt[] =
    "INSERT INTO t_rp_receive (FBillID, FRP, FNumber, FDate, FFincDate, FCustomer, FCurrencyID, "
    "FExchangeRate, FAmountFor, FAmount) VALUES (5, 1, 'SK-1', '2024-03-10', '2024-03-10', 101, "
    "1, 1, 10000000, 10000000)";
// Adds purchase invoice 9 on the payable side for supplier 201, because the fixture has no payable
// invoice of its own.
constexpr char kPurchaseInvoice[] =
    "INSERT INTO t_rp_invoice (FInvoiceID, FRP, FNumber, FDate, FFincdate, FCustomer, "
    "FCurrencyID, FExchangeRate) VALUES (9, 0, 'CG-1', '2024-03-10', '2024-03-10', 201, 1, 1)";

// Refusals cover a voucher, status 3 with FVoucherID set, and written-off status 5, both blocking
// an uncheck. They also cover checking bill 2 twice, asking for bill 1 on the payable side, which
// answers the message for a bill not found, and an invoice marked FImport 1, which must be checked
// in the business system.
INSTANTIATE_TEST_SUITE_P(
    ObjectTypes, AuditByState,
    ::testing::Values(
        AuditCase{"OtherBillChecked", "", 6, 1, true, false, "t_rp_bill", "FBillID", 1, ""},
        AuditCase{"OtherBillUnchecked", "", 6, 2, true, true, "t_rp_bill", "FBillID", 0, ""},
        AuditCase{"OtherBillWithVoucherStaysChecked",
                  "INSERT INTO t_voucher VALUES (7, 2024, 3, 9, '2024-03-06', 1, 4, 2, '', 1);"
                  "UPDATE t_rp_bill SET FStatus = 3, FVoucherID = 7 WHERE FBillID = 2",
                  6, 2, true, true, "t_rp_bill", "FBillID", -1, "该单据已生成凭证,不能取消审核!"},
        AuditCase{"WrittenOffOtherBillStaysChecked",
                  "UPDATE t_rp_bill SET FStatus = 5 WHERE FBillID = 2", 6, 2, true, true,
                  "t_rp_bill", "FBillID", -1, "该单据已经核销,不能取消审核!"},
        AuditCase{"CheckedTwiceIsRefused", "", 6, 2, true, false, "t_rp_bill", "FBillID", -1,
                  "该单据已经审核,不能再次审核!"},
        AuditCase{"OtherBillOfTheOtherSide", "", 6, 1, false, false, "t_rp_bill", "FBillID", -1,
                  "该单据可能已被其他用户删除,请刷新列表!"},
        AuditCase{"SalesInvoiceChecked", "", 3, 1, true, false, "t_rp_invoice", "FInvoiceID", 1,
                  ""},
        AuditCase{"ImportedInvoiceIsCheckedElsewhere",
                  "UPDATE t_rp_invoice SET FImport = 1 WHERE FInvoiceID = 1", 3, 1, true, false,
                  "t_rp_invoice", "FInvoiceID", -1, "请在业务系统审核该发票!"},
        AuditCase{"PurchaseInvoiceChecked", kPurchaseInvoice, 4, 9, false, false, "t_rp_invoice",
                  "FInvoiceID", 1, ""},
        AuditCase{"ReceiptBillChecked", kReceipt, 7, 5, true, false, "t_rp_receive", "FBillID", 1,
                  ""},
        AuditCase{"ReceiptBillWithVoucherStaysChecked",
                  "INSERT INTO t_rp_receive (FBillID, FRP, FNumber, FDate, FFincDate, FCustomer, "
                  "FCurrencyID, FExchangeRate, FStatus, FVoucherID) VALUES (6, 1, 'SK-2', "
                  "'2024-03-10', '2024-03-10', 101, 1, 1, 3, 8)",
                  7, 6, true, true, "t_rp_receive", "FBillID", -1,
                  "该单据已生成凭证,不能取消审核!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillServices, SavedBillTakesItsVoucherAndShowsIt) {
  // The other-bill window's voucher command reads FStatus bit 2 and FVoucherID of the row.
  int32_t id = Save(fx.NewOtherBill("QT-0500"), fx.PlanOf({{"2024-03-20", 1000}}));
  Audit()->CheckBill(fx.props, services::kAuditOtherBill, id, FixtureLedger::kManager, true, false,
                     {});
  // Show with true builds the voucher for the checked bill. The test then reads the row back the
  // way the window's voucher command does.
  fx.Create<services::VoucherDeal>(services::kVoucherDealClass)
      ->Show(true, services::kVoucherSourceOtherBill, id);
  auto row = Info()->GetRPBill(fx.props, true, " r.FBillID=" + std::to_string(id));
  // Status 3 after checking and vouchering: 3 & 2 = 2 shows the voucher bit, next to the checked
  // bit 1.
  EXPECT_EQ(row->Field("FStatus").ToInt32() & 2, 2);
  EXPECT_GT(row->Field("FVoucherID").ToInt32(), 0);
  EXPECT_TRUE(fx.ledger->Check().empty());
}

}  // namespace
}  // namespace pelmora::store
