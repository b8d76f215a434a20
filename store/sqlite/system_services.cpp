// The ledger's system services: the rights service (LGSBase.SecurityInfo) from users and
// rights, the system profile (lgsarSystem.SystemProfile) and the numbering rules
// (LGCCodeRuleEdit.cQXCodeRule).
//
// Rights are rows of t_right (user, system, object type, access bits); a user may do a
// thing when the row of that system and object type has every bit of the access asked.
#include <string>

#include "platform/text.h"
#include "services/code_rule.h"
#include "services/lgsar_system.h"
#include "services/security_info.h"
#include "store/sqlite/code_rules.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/service_factories.h"
#include "store/sqlite/sql_filter.h"

namespace pelmora::store {

namespace {

// Checks rights, reads and seeds the system profile, and hands out numbering-rule numbers, each
// service keeping a shared ledger pointer given by the Make factories at the end. The rights check
// finds the calling user from the session string and confirms the user exists and is not deleted.
// It then reads that user's access bits for the system and object type, and calls Fail with a
// message naming user, system, object and access when a requested bit is missing. The profile
// service lists and reads t_profile rows and gives numbers back to a rule chosen from the
// give-back kind and, for refunds, the session's side. The code-rule service peeks at a rule's
// next number, and on save consumes it unless the bill's save already committed it.
std::string SystemName(int32_t system_id) {
  switch (system_id) {
    case 101:
      return "应收系统";
    case 111:
      return "应付系统";
    default:
      return "系统" + std::to_string(system_id);
  }
}

// Object types without a name fall back to the prefix plus the number, so the rights message can
// be built for any value.
std::string ObjectName(int32_t object_type) {
  switch (object_type) {
    case 1:
      return "发票";
    case 2:
      return "其它应收应付单";
    case 4:
      return "收付款单";
    case 5:
      return "退款单";
    default:
      return "对象类型" + std::to_string(object_type);
  }
}

// Only two single values have names; a request for both bits at once falls to the default and
// shows the combined decimal value.
std::string AccessName(int32_t access_type) {
  switch (access_type) {
    case 33554432:
      return "新增";
    case 1048576:
      return "修改";
    default:
      return "权限" + std::to_string(access_type);
  }
}

class SecurityInfoImpl : public services::SecurityInfo {
 public:
  explicit SecurityInfoImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // The unnamed bool argument is ignored; the call yields true only after both the user lookup and
  // the rights test pass.
  platform::Variant AccessCheck(const std::string& props, int32_t system_id, int32_t object_type,
                                int32_t access_type, bool,
                                const std::string& function_name) override {
    return WithSource(services::kSecurityInfoClass, [&]() -> platform::Variant {
      int32_t user_id = UserIdFromProps(ledger_, props);
      auto user =
          ledger_->Query("SELECT FName FROM t_user WHERE FUserID = ? AND FDeleted = 0", {user_id});
      if (user->RecordCount() == 0) {
        Fail(services::kSecurityInfoClass,
             "没有登录账套的用户(用户" + std::to_string(user_id) + "),请重新登录!");
      }
      std::string name = user->Field("FName").ToString();
      // A missing t_right row gives the fallback 0, so no bits are granted and any nonzero
      // access_type fails, while an access_type of 0 passes.
      platform::Variant access = ledger_->Scalar(
          "SELECT FAccess FROM t_right WHERE FUserID = ? AND FSystemID = ? AND FObjectType = ?",
          {user_id, system_id, object_type}, 0);
      // FAccess is read as a double and truncated to 64 bits; every requested bit must be set.
      // With granted 6 (binary 110) and access 2 the mask gives 2 and passes; with access 10
      // (binary 1010) it gives 2, which differs, and fails.
      int64_t granted = static_cast<int64_t>(access.ToDouble());
      if ((granted & access_type) != access_type) {
        Fail(services::kSecurityInfoClass,
             "用户“" + name + "”没有" + SystemName(system_id) + ObjectName(object_type) + "的“" +
                 AccessName(access_type) + "”权限(" + function_name + "),请与系统管理员联系!");
      }
      return true;
    });
  }

 private:
  LedgerPtr ledger_;
};

// The session string names the payable side ("SubID=ap").
bool PayableSession(const std::string& props) {
  // The search runs on a lower-cased copy and counts a match only at the start or after ';' or a
  // space, so a key like 'xsubid=' is skipped. For 'User=1; SubID=AP' it stops at the
  // space-preceded match and finds 'ap'. Only two characters of the value are compared, so any
  // value starting with 'ap' counts.
  const std::string folded = platform::LCase(props);
  size_t at = folded.find("subid=");
  while (at != std::string::npos && at > 0 && folded[at - 1] != ';' && folded[at - 1] != ' ') {
    at = folded.find("subid=", at + 1);
  }
  return at != std::string::npos && folded.compare(at + 6, 2, "ap") == 0;
}

// Give-back kind -> numbering rule.
int32_t RuleOfRedrawKind(int16_t kind) {
  switch (kind) {
    case services::kRedrawOtherBillAr:
      return 23;
    case services::kRedrawOtherBillAp:
      return 43;
    case services::kRedrawReceiptAr:
      return 24;
    case services::kRedrawReceiptAp:
      return 44;
    case services::kRedrawRefund:
      return 26;
    case services::kRedrawPrepaymentAr:
      return 25;
    case services::kRedrawPrepaymentAp:
      return 45;
    default:
      return 0;
  }
}

class SystemProfileImpl : public services::SystemProfile {
 public:
  explicit SystemProfileImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // Only FKey, FValue and FCategory may appear in the filter; FilterToSql turns it into a
  // condition whose values are passed as query parameters, not spliced into the SQL.
  platform::RecordsetPtr GetList(const std::string&, const std::string& strFilter) override {
    static const std::vector<AllowedField> kFields = {
        {"FKey", "FKey"}, {"FValue", "FValue"}, {"FCategory", "FCategory"}};
    SqlCondition where = FilterToSql(services::kSystemProfileClass, strFilter, kFields, {}, true);
    return WithSource(services::kSystemProfileClass, [&] {
      return ledger_->Query("SELECT FCategory, FKey, FValue FROM t_profile WHERE " + where.sql +
                                " ORDER BY FCategory, FKey",
                            where.params);
    });
  }

  // The row is added with value 0 only when absent; ON CONFLICT DO NOTHING leaves an existing
  // value as it is, so repeated calls change nothing. The result is always an empty Variant.
  platform::Variant ComCMNeed(const std::string&) override {
    WithSource(services::kSystemProfileClass, [&] {
      ledger_->Run(
          "INSERT INTO t_profile (FCategory, FKey, FValue) VALUES ('COM', 'CMNeeded', '0') "
          "ON CONFLICT DO NOTHING",
          {});
    });
    return platform::Variant();
  }

  std::string GetSysProfile(const std::string&, const std::string& section, const std::string& key,
                            const std::string& fallback) override {
    return WithSource(services::kSystemProfileClass,
                      [&] { return ledger_->Profile(section, key, fallback); });
  }

  void RedrawNumber(const std::string& props, int32_t number, int16_t kind) override {
    int32_t rule = RuleOfRedrawKind(kind);
    // Both sides give a refund's number back with the one kind: the session's side decides
    // which refund rule issued it, so a payable refund's number is not handed to the
    // receivable rule.
    if (kind == services::kRedrawRefund && PayableSession(props)) rule = 46;
    if (rule == 0) {
      Fail(services::kSystemProfileClass,
           "Give-back kind " + std::to_string(kind) + " names no numbering rule");
    }
    // The rule here already reflects the refund override: a refund given back in a session whose
    // SubID starts with 'ap' goes to rule 46, any other refund to 26.
    GiveBackRuleNumber(*ledger_, rule, number, services::kSystemProfileClass);
  }

 private:
  LedgerPtr ledger_;
};

class CodeRuleImpl : public services::CodeRule {
 public:
  explicit CodeRuleImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  // The number comes from PeekRuleNumber; taking it from the rule is left to savecoderulevalue.
  std::string CreateCodeRuleID(const std::string&, int32_t rule_id) override {
    return PeekRuleNumber(*ledger_, rule_id, services::kCodeRuleClass);
  }
  void savecoderulevalue(const std::string&, int32_t rule_id) override {
    // The bill's save already committed this number with the bill: nothing is left to write.
    if (ledger_->TakeNumberCommittedBySave(rule_id)) return;
    ConsumeRuleNumber(*ledger_, rule_id, services::kCodeRuleClass);
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

// Each factory hands its ledger pointer to a new service object, which keeps it for its lifetime.
platform::ObjectPtr MakeSecurityInfo(LedgerPtr ledger) {
  return std::make_shared<SecurityInfoImpl>(std::move(ledger));
}
platform::ObjectPtr MakeSystemProfile(LedgerPtr ledger) {
  return std::make_shared<SystemProfileImpl>(std::move(ledger));
}
platform::ObjectPtr MakeCodeRule(LedgerPtr ledger) {
  return std::make_shared<CodeRuleImpl>(std::move(ledger));
}

}  // namespace pelmora::store
