// Every service error names the component that raised it and says what to do: one failing
// call per service, on the fixture ledger.
#include <gtest/gtest.h>

#include <functional>

#include "services/code_rule.h"
#include "services/credit.h"
#include "services/gl_view.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"
#include "services/security_info.h"
#include "services/voucher.h"
#include "testing/fixture_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;

// One case of the suite: a test name, the error source expected, a fragment expected in the
// description, and the call that must throw on a fresh fixture ledger.
struct FailingCall {
  const char* name;
  // Compared with error.source() for exact equality, so a component with no class constant is
  // written out in full, as the GLData and LedgerSession cases do.
  const char* source;  // the component named by the error
  // Matched with find as a substring, so a short fragment such as "r.FBillID" passes wherever it
  // appears in the description.
  const char* advice;  // part of the description telling what to do or what is wrong
  // Gets the FixtureLedger built inside the test body, so no case sees changes another case made.
  std::function<void(FixtureLedger&)> call;
};

class ServiceErrors : public ::testing::TestWithParam<FailingCall> {};

TEST_P(ServiceErrors, NameTheComponentAndSayWhatToDo) {
  FixtureLedger fx;
  // CatchComError runs the call and hands back the ComError it raised. Both checks stream the full
  // description, so a failing case prints the whole message.
  platform::ComError error = platform::testing_support::CatchComError([&] { GetParam().call(fx); });
  EXPECT_EQ(error.source(), GetParam().source) << error.description();
  EXPECT_NE(error.description().find(GetParam().advice), std::string::npos) << error.description();
}

// Thin wrapper over fx.Create<T>, so each case reads as the service type plus its class id.
template <class T>
std::shared_ptr<T> Make(FixtureLedger& fx, const char* class_id) {
  return fx.Create<T>(class_id);
}

INSTANTIATE_TEST_SUITE_P(
    Ledger, ServiceErrors,
    ::testing::Values(
        FailingCall{"FilterOutsideTheGrammar", services::kNewBillInfoClass, "r.FBillID",
                    [](FixtureLedger& fx) {
                      // The filter carries a second statement after a semicolon. The case expects
                      // the refusal to mention the r.FBillID part of the filter.
                      Make<services::NewBillInfo>(fx, services::kNewBillInfoClass)
                          ->GetRPBill(fx.props, true, "r.FBillID=1; drop table t_item");
                    }},
        FailingCall{"QueryThatWrites", services::kNewBillInfoClass, "refused",
                    [](FixtureLedger& fx) {
                      // A delete passed to ExeSQL with 101 bound to the placeholder. The case
                      // expects it to be refused rather than run.
                      Make<services::NewBillInfo>(fx, services::kNewBillInfoClass)
                          ->ExeSQL(fx.props, "delete from t_item where FItemID = ?", {101});
                    }},
        FailingCall{"UnknownDetailKind", services::kNewBillInfoClass, "3 = other bill plan",
                    [](FixtureLedger& fx) {
                      // Kind 5 is not accepted. The expected fragment comes from the list of
                      // accepted kinds that the error spells out.
                      Make<services::NewBillInfo>(fx, services::kNewBillInfoClass)
                          ->getrpdetail(fx.props, 5, 1, {}, {});
                    }},
        FailingCall{"SaveWithUnevenPlan", services::kNewBillUpdateClass,
                    "收款计划的金额应等于单据金额!",
                    [](FixtureLedger& fx) {
                      auto bill = fx.NewOtherBill("QT-0900");
                      // A single plan line of 10 for the new bill QT-0900. The case expects this
                      // not to match the bill's amount, so the save is refused.
                      auto plan = fx.PlanOf({{"2024-03-20", 10}});
                      auto result = platform::Dictionary::Create();
                      Make<services::NewBillUpdate>(fx, services::kNewBillUpdateClass)
                          ->SaveRPBill(fx.props, bill, plan, result);
                    }},
        FailingCall{"DeleteOfACheckedBill", services::kNewBillUpdateClass,
                    "该单据已经审核，不能删除!",
                    [](FixtureLedger& fx) {
                      // kCheckedBill is the fixture bill that is already checked, so the delete
                      // must be refused by NewBillUpdate.
                      Make<services::NewBillUpdate>(fx, services::kNewBillUpdateClass)
                          ->DeleteRPBill(fx.props, FixtureLedger::kCheckedBill, true);
                    }},
        FailingCall{"UncheckWithVoucher", services::kRPAuditClass, "该发票已生成凭证,不能取消审核!",
                    [](FixtureLedger& fx) {
                      // kVoucherInvoice is the fixture invoice that already has a voucher. The
                      // audit call on it must raise an error from RPAudit.
                      Make<services::RPAudit>(fx, services::kRPAuditClass)
                          ->CheckBill(fx.props, 3, FixtureLedger::kVoucherInvoice, 1, true, true,
                                      false);
                    }},
        FailingCall{"UnknownNumberingRule", services::kCodeRuleClass, "请先在编码规则中设置",
                    [](FixtureLedger& fx) {
                      // Rule 77 has no numbering rule on the fixture ledger, so no number can be
                      // issued.
                      Make<services::CodeRule>(fx, services::kCodeRuleClass)
                          ->CreateCodeRuleID(fx.props, 77);
                    }},
        FailingCall{"MissingRight", services::kSecurityInfoClass, "请与系统管理员联系",
                    [](FixtureLedger& fx) {
                      // Logs in as clerk to get that user's property string. The AccessCheck
                      // suite's ClerkHasNoPayableRights case shows that clerk lacks access
                      // 33554432 in system 111.
                      std::string clerk = Login(fx.ledger, *fx.board, {.user = "clerk"});
                      Make<services::SecurityInfo>(fx, services::kSecurityInfoClass)
                          ->AccessCheck(clerk, 111, 2, 33554432, true, "lgsarBill.NewBillUpdate");
                    }},
        FailingCall{"DateOutsideThePeriods", "LGCGLView.GLData.SystemProfile",
                    "请先增加该年度的会计期间",
                    [](FixtureLedger& fx) {
                      // 2030 lies outside the fixture's periods. The error comes from the nested
                      // SystemProfile component, and its source string names that path rather than
                      // GLData alone.
                      Make<services::GLData>(fx, services::kGLDataClass)
                          ->SystemProfile()
                          ->GLGetPeriodByDate(platform::Date::FromYmd(2030, 1, 1));
                    }},
        FailingCall{
            "CurrentPeriodThatIsNoNumber", "LGCPubAR.LedgerSession", "请在系统初始化设置中改正",
            [](FixtureLedger& fx) {
              // Overwrites the AR current period with text that is not a number, so reading the
              // period must fail from LedgerSession.
              fx.ledger->SetProfile("AR", "CurrentPeriod", "three");
              Make<services::LedgerSession>(fx, services::kLedgerSessionClass)->CurrentPeriod(true);
            }},
        FailingCall{"CreditBillWithABadDate", services::kCreditCheckClass, "FDate",
                    [](FixtureLedger& fx) {
                      auto bill = platform::Dictionary::Create();
                      bill->SetValue("FCustomer", FixtureLedger::kCustomer);
                      // 31 February does not exist, so the credit check must reject the bill and
                      // name the FDate field.
                      bill->SetValue("FDate", "31/02/2024");
                      auto result = platform::Dictionary::Create();
                      Make<services::CreditCheck>(fx, services::kCreditCheckClass)
                          ->CheckCredit(fx.props, 1, 2, result, bill);
                    }},
        FailingCall{"VoucherOfAnUncheckedBill", services::kVoucherDealClass, "请审核后再生成凭证",
                    [](FixtureLedger& fx) {
                      // kOpenBill is unchecked, and the fixture keeps FARVoucherNeedAudit on (see
                      // the LedgerOptions test), so making a voucher is refused.
                      Make<services::VoucherDeal>(fx, services::kVoucherDealClass)
                          ->Show(true, services::kVoucherSourceOtherBill, FixtureLedger::kOpenBill);
                    }},
        FailingCall{"TaskOutsideTheCatalogue", "QXLogin.taskexec", "not a ledger task",
                    [](FixtureLedger& fx) {
                      // An unknown task code makes taskexec throw. A bill held elsewhere is
                      // different: there taskexec returns 0 and records the reason in LastRefusal.
                      LedgerLogin(fx.ledger, 1).taskexec(5, "AR0299", "WS", 3, 2024, 3, 1);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::store
