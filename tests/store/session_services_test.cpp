// Login and session facts, options, rights, system profile and numbering rules.
#include <unistd.h>

#include <gtest/gtest.h>

#include "services/client_base.h"
#include "services/code_rule.h"
#include "services/ledger_options.h"
#include "services/ledger_public.h"
#include "services/lgsar_system.h"
#include "services/security_info.h"
#include "testing/fixture_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;

// Login stores the props string in the shared property store under the given process id. Reading
// any other id, such as 4243 below, fails.
TEST(Login, FillsThePropertyStoreOfTheProcess) {
  FixtureLedger fx;
  std::string props = Login(
      fx.ledger, *fx.board,
      {.user = "clerk", .password = "c-pass", .side = LedgerSide::kPayable, .process_id = 4242});
  auto share = fx.Create<services::ShareProps>(services::kSharePropsClass);
  EXPECT_EQ(share->GetProperty(4242, "PropsString").ToString(), props);
  // props is a semicolon-separated key=value string. Each check looks for a whole "key=value;"
  // piece; here the payable side gives SubID=ap and clerk is user 2.
  EXPECT_NE(props.find("SubID=ap;"), std::string::npos);
  EXPECT_NE(props.find("UserID=2;"), std::string::npos);
  EXPECT_NE(props.find("ConnectString={Data Source=" + fx.ledger->db().ShownPath() + "}"),
            std::string::npos);
  EXPECT_EQ(share->GetProperty(4242, "AcctType").ToString(), "GY");
  EXPECT_NE(share->GetProperty(4242, "QXLogin").As<services::LoginObject>(), nullptr);
  EXPECT_EQ(fx.ledger->user().name, "clerk");
  // Only the process id that logged in has entries in the store.
  EXPECT_COM_ERROR(share->GetProperty(4243, "PropsString"), kErrLedgerRule);
}

TEST(Login, WrongPasswordOrUnknownUserIsRefused) {
  FixtureLedger fx;
  // A wrong password for a known user is raised from LGSBase.Login. An unknown user is only
  // checked here for the ledger-rule code.
  auto wrong = platform::testing_support::CatchComError(
      [&] { Login(fx.ledger, *fx.board, {.user = "clerk", .password = "m-pass"}); });
  EXPECT_EQ(wrong.source(), "LGSBase.Login");
  EXPECT_COM_ERROR(Login(fx.ledger, *fx.board, {.user = "nobody", .password = "x"}),
                   kErrLedgerRule);
  // Passwords are stored as salted hashes only.
  auto stored = fx.ledger->Scalar("SELECT FPasswordHash FROM t_user WHERE FName = 'clerk'", {});
  EXPECT_EQ(stored.ToString().find("c-pass"), std::string::npos);
  // rfind at position 0 is a prefix test: the stored hash must begin with "$argon2" and must not
  // contain the plain password.
  EXPECT_EQ(stored.ToString().rfind("$argon2", 0), 0u);
}

TEST(LedgerSession, CurrentPeriodPerSideUserAndBillTypes) {
  FixtureLedger fx;
  auto session = fx.Create<services::LedgerSession>(services::kLedgerSessionClass);
  EXPECT_EQ(session->CurrentYear(true), 2024);
  EXPECT_EQ(session->CurrentPeriod(true), 3);
  // false reads the AP profile, as the deletion below proves. On the fixture the two sides sit in
  // different periods, 3 and 2.
  EXPECT_EQ(session->CurrentPeriod(false), 2);
  EXPECT_EQ(session->CurrentUserName(), "manager");
  EXPECT_EQ(session->CurrentUserID(), 1);
  // Bill types for 11 come back as two rows, with the current row positioned on the first, type
  // 995.
  auto types = session->BillTypeList(11, true);
  ASSERT_EQ(types->RecordCount(), 2);
  EXPECT_EQ(types->Field("FTypeID").ToInt32(), 995);
  // ClientBase reaches the same session facts through SystemData, so it sees the same user id.
  auto client = fx.Create<services::ClientBase>(services::kClientBaseClass);
  EXPECT_EQ(client->SystemData()->CurrentUserID(), 1);
  // With every AP profile row deleted, the payable year cannot be read and the ledger-rule error
  // is raised.
  fx.ledger->Run("DELETE FROM t_profile WHERE FCategory = 'AP'", {});
  EXPECT_COM_ERROR(session->CurrentYear(false), kErrLedgerRule);
}

TEST(LedgerOptions, ValueOrFallback) {
  FixtureLedger fx;
  auto options = fx.Create<services::LedgerOptionSet>(services::kLedgerOptionsClass);
  EXPECT_TRUE(options->GetItem("FARVoucherNeedAudit", false).ToBool());
  // The key is written in lower case yet the stored value false beats the fallback true, so the
  // option lookup ignores case.
  EXPECT_FALSE(options->GetItem("farsaveadd", true).ToBool());
  // FBank is not stored, so the fallback "none" comes back unchanged.
  EXPECT_EQ(options->GetItem("FBank", "none").ToString(), "none");
}

struct RightCase {
  const char* name;
  const char* user;
  int32_t system;
  int32_t object;
  int32_t access;
  bool allowed;
};

class AccessCheck : public ::testing::TestWithParam<RightCase> {};

TEST_P(AccessCheck, FollowsTheUsersRights) {
  FixtureLedger fx;
  std::string props = Login(fx.ledger, *fx.board, {.user = GetParam().user});
  auto security = fx.Create<services::SecurityInfo>(services::kSecurityInfoClass);
  auto call = [&] {
    security->AccessCheck(props, GetParam().system, GetParam().object, GetParam().access, true,
                          "lgsarBill.NewBillUpdate");
  };
  // Allowed cases must not throw. Refused ones must raise an error from SecurityInfo that names
  // the user and the kind of right.
  if (GetParam().allowed) {
    EXPECT_NO_THROW(call());
  } else {
    auto error = platform::testing_support::CatchComError(call);
    EXPECT_EQ(error.source(), services::kSecurityInfoClass);
    EXPECT_NE(error.description().find(GetParam().user), std::string::npos);
    // 33554432 selects the add-right wording and every other access value selects the change-right
    // wording, matching the "Adds" and "Changes" case names.
    EXPECT_NE(error.description().find(GetParam().access == 33554432 ? "“新增”权限" : "“修改”权限"),
              std::string::npos)
        << error.description();
  }
}

// clerk may add in system 101 object 2 but may not change there, may not add object 1, and has no
// rights in system 111.
INSTANTIATE_TEST_SUITE_P(
    Rights, AccessCheck,
    ::testing::Values(RightCase{"ManagerAddsInvoice", "manager", 101, 1, 33554432, true},
                      RightCase{"ManagerChangesPayableBill", "manager", 111, 2, 1048576, true},
                      RightCase{"ClerkAddsOtherBill", "clerk", 101, 2, 33554432, true},
                      RightCase{"ClerkMayNotChangeOtherBill", "clerk", 101, 2, 1048576, false},
                      RightCase{"ClerkMayNotAddInvoice", "clerk", 101, 1, 33554432, false},
                      RightCase{"ClerkHasNoPayableRights", "clerk", 111, 2, 33554432, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemProfile, ItemClassRowsByFilterAndProfileValues) {
  FixtureLedger fx;
  auto profile = fx.Create<services::SystemProfile>(services::kSystemProfileClass);
  // The filter text is a condition on profile rows. Only FItemClassAR12 matches the FItemClassAR
  // prefix.
  auto rows = profile->GetList(fx.props, " FKey like 'FItemClassAR%' ");
  ASSERT_EQ(rows->RecordCount(), 1);
  EXPECT_EQ(rows->Field("FKey").ToString(), "FItemClassAR12");
  EXPECT_EQ(rows->Field("FValue").ToString(), "项目");
  EXPECT_EQ(profile->GetSysProfile(fx.props, "COM", "CMNeeded", "0"), "1");
  // GetSysProfile returns the stored value when the key exists, otherwise the default passed in.
  EXPECT_EQ(profile->GetSysProfile(fx.props, "COM", "Missing", "fallback"), "fallback");
  fx.ledger->Run("DELETE FROM t_profile WHERE FCategory = 'COM'", {});
  // ComCMNeed writes CMNeeded as "0" after all COM rows were deleted, so the next read ignores the
  // "x" fallback.
  profile->ComCMNeed(fx.props);
  EXPECT_EQ(profile->GetSysProfile(fx.props, "COM", "CMNeeded", "x"), "0");
  // A filter on a column outside what GetList accepts, here the password hash, is refused with
  // kBadFilter.
  EXPECT_COM_ERROR(profile->GetList(fx.props, " FPasswordHash like '%' "),
                   platform::err::kBadFilter);
}

TEST(CodeRules, NumbersAreIssuedConsumedAndGivenBack) {
  FixtureLedger fx;
  auto rule = fx.Create<services::CodeRule>(services::kCodeRuleClass);
  auto profile = fx.Create<services::SystemProfile>(services::kSystemProfileClass);
  EXPECT_EQ(rule->CreateCodeRuleID(fx.props, 21), "XSFP000003");
  // CreateCodeRuleID only shows the next number. Nothing advances until savecoderulevalue consumes
  // it.
  EXPECT_EQ(rule->CreateCodeRuleID(fx.props, 21), "XSFP000003") << "asking twice is no use";
  rule->savecoderulevalue(fx.props, 21);
  EXPECT_EQ(rule->CreateCodeRuleID(fx.props, 21), "XSFP000004");
  // Numbers of rule 23: 000001 consumed, 000002 consumed, 000001 given back and issued again.
  EXPECT_EQ(rule->CreateCodeRuleID(fx.props, 23), "000001");
  rule->savecoderulevalue(fx.props, 23);
  rule->savecoderulevalue(fx.props, 23);
  // After 000001 and 000002 are consumed, the next shown number is 000003.
  EXPECT_EQ(rule->CreateCodeRuleID(fx.props, 23), "000003");
  // Number 1 is given back to rule 23, so it is shown again. Consuming it skips to 000003, because
  // 000002 is still consumed.
  profile->RedrawNumber(fx.props, 1, services::kRedrawOtherBillAr);
  EXPECT_EQ(rule->CreateCodeRuleID(fx.props, 23), "000001");
  rule->savecoderulevalue(fx.props, 23);
  EXPECT_EQ(rule->CreateCodeRuleID(fx.props, 23), "000003");
  // A number never issued is not taken back.
  profile->RedrawNumber(fx.props, 50, services::kRedrawOtherBillAr);
  EXPECT_EQ(rule->CreateCodeRuleID(fx.props, 23), "000003");
}

TEST(CodeRules, NumberTypedByHandIsSkipped) {
  FixtureLedger fx;
  auto rule = fx.Create<services::CodeRule>(services::kCodeRuleClass);
  // A bill already carries 000001, so the rule skips it and shows 000002.
  fx.ledger->Run("UPDATE t_rp_bill SET FNumber = '000001' WHERE FBillID = 1", {});
  EXPECT_EQ(rule->CreateCodeRuleID(fx.props, 23), "000002");
  // The window saves its bill with the number it was given, then consumes it.
  fx.ledger->Run("UPDATE t_rp_bill SET FNumber = '000002' WHERE FBillID = 2", {});
  // Consuming after the bill took 000002 moves the rule on to 000003.
  rule->savecoderulevalue(fx.props, 23);
  EXPECT_EQ(rule->CreateCodeRuleID(fx.props, 23), "000003");
}

TEST(CodeRules, UnknownRuleOrKindIsRefused) {
  FixtureLedger fx;
  auto rule = fx.Create<services::CodeRule>(services::kCodeRuleClass);
  auto error =
      platform::testing_support::CatchComError([&] { rule->CreateCodeRuleID(fx.props, 99); });
  EXPECT_EQ(error.source(), services::kCodeRuleClass);
  auto profile = fx.Create<services::SystemProfile>(services::kSystemProfileClass);
  // Kind 42 is not a known kind of number to give back, so the ledger-rule error is raised.
  EXPECT_COM_ERROR(profile->RedrawNumber(fx.props, 1, 42), kErrLedgerRule);
}

}  // namespace
}  // namespace pelmora::store
