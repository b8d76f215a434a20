// Numbering rules: issuing, consuming and giving back bill numbers. Which bills a rule
// numbers (for the "already used" test) is a table: rule -> bill table and side.
#include "store/sqlite/code_rules.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pelmora::store {

namespace {

struct RuleTarget {
  int32_t rule;
  const char* table;
  int rp;
};

constexpr RuleTarget kTargets[] = {
    {21, "t_rp_invoice", 1}, {22, "t_rp_invoice", 1}, {41, "t_rp_invoice", 0},
    {42, "t_rp_invoice", 0}, {55, "t_rp_invoice", 0}, {57, "t_rp_invoice", 0},
    {23, "t_rp_bill", 1},    {43, "t_rp_bill", 0},    {24, "t_rp_receive", 1},
    {25, "t_rp_receive", 1}, {26, "t_rp_receive", 1}, {44, "t_rp_receive", 0},
    {45, "t_rp_receive", 0}, {46, "t_rp_receive", 0},
};

struct Rule {
  int32_t id;
  std::string prefix;
  int digits;
  int64_t next;
  const RuleTarget* target;
};

// The rule and, when `back` is given, its given-back numbers (smallest first), in one read.
Rule LoadRule(Ledger& ledger, int32_t rule_id, std::string_view source,
              std::vector<int64_t>* back = nullptr) {
  CachedStatement read = ledger.db().Cached(
      "SELECT r.FPrefix, r.FDigits, r.FNext, b.FNumber FROM t_coderule r LEFT JOIN "
      "t_coderule_back b ON b.FRuleID = r.FRuleID WHERE r.FRuleID = ? ORDER BY b.FNumber");
  read->Bind(1, rule_id);
  if (!read->Step()) {
    Fail(source, "编码规则" + std::to_string(rule_id) + "没有设置,请先在编码规则中设置!");
  }
  Rule rule{rule_id, read->Text(0), read->Int32(1), static_cast<int64_t>(read->Double(2)), nullptr};
  for (const RuleTarget& target : kTargets) {
    if (target.rule == rule_id) rule.target = &target;
  }
  if (back) {
    back->clear();
    do {
      if (!read->IsNull(3)) back->push_back(read->Int64(3));
    } while (read->Step());
  }
  return rule;
}

std::string Format(const Rule& rule, int64_t number) {
  char digits[32];
  std::snprintf(digits, sizeof(digits), "%0*lld", rule.digits, static_cast<long long>(number));
  return rule.prefix + digits;
}

// Whether a bill carries number `number` of the rule; the caller may already know for one
// number text (`known`, answered `known_answer` without a read).
bool Taken(Ledger& ledger, const Rule& rule, int64_t number, std::string_view known = {},
           bool known_answer = false) {
  if (!rule.target) return false;
  const std::string text = Format(rule, number);
  if (!known.empty() && text == known) return known_answer;
  std::string sql =
      std::string("SELECT 1 FROM ") + rule.target->table + " WHERE FRP = ? AND FNumber = ?";
  return !ledger.Scalar(sql, {rule.target->rp, text}).IsEmpty();
}

}  // namespace

bool HasRuleForm(std::string_view number, std::string_view prefix, int digits) {
  return number.size() == prefix.size() + static_cast<size_t>(digits) &&
         number.substr(0, prefix.size()) == prefix &&
         number.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos;
}

std::string PeekRuleNumber(Ledger& ledger, int32_t rule_id, std::string_view source,
                           std::string_view known_free) {
  return WithSource(source, [&] {
    std::vector<int64_t> given_back;
    Rule rule = LoadRule(ledger, rule_id, source, &given_back);
    for (int64_t back : given_back) {
      if (!Taken(ledger, rule, back, known_free, false)) return Format(rule, back);
    }
    int64_t n = rule.next;
    while (Taken(ledger, rule, n, known_free, false)) ++n;
    return Format(rule, n);
  });
}

// The windows consume a number right after saving a bill with it, so the number consumed is
// found among the stored bills:
// 1. Given-back numbers that a stored bill now carries are removed: one of them was used.
// 2. Otherwise, when numbers were given back, the smallest (the one issued) is removed.
// 3. Otherwise the sequence moves past every number a stored bill carries from the current
//    one on; when none is carried, it moves on by one all the same (the number was used).
void ConsumeRuleNumber(Ledger& ledger, int32_t rule_id, std::string_view source,
                       std::string_view known_taken) {
  WithSource(source, [&] {
    std::vector<int64_t> back;
    Rule rule = LoadRule(ledger, rule_id, source, &back);
    bool used_back = false;
    for (int64_t number : back) {
      if (Taken(ledger, rule, number, known_taken, true)) {
        ledger.Run("DELETE FROM t_coderule_back WHERE FRuleID = ? AND FNumber = ?",
                   {rule_id, static_cast<long long>(number)});
        used_back = true;
      }
    }
    if (used_back) return;
    // Nothing was removed above, so the list read first is still the ledger's.
    if (!back.empty()) {
      ledger.Run("DELETE FROM t_coderule_back WHERE FRuleID = ? AND FNumber = ?",
                 {rule_id, static_cast<long long>(back.front())});
      return;
    }
    int64_t n = rule.next;
    if (!Taken(ledger, rule, n, known_taken, true)) {
      ++n;
    } else {
      while (Taken(ledger, rule, n, known_taken, true)) ++n;
    }
    // Nobody reads the outcome: on a server it goes with the save's next statement.
    CachedStatement move = ledger.db().Cached("UPDATE t_coderule SET FNext = ? WHERE FRuleID = ?");
    move->BindInt64(1, n).Bind(2, rule_id).Send();
  });
}

void GiveBackRuleNumber(Ledger& ledger, int32_t rule_id, int64_t number, std::string_view source) {
  WithSource(source, [&] {
    Rule rule = LoadRule(ledger, rule_id, source);
    if (number <= 0 || number >= rule.next || Taken(ledger, rule, number)) return;
    ledger.Run(
        "INSERT INTO t_coderule_back (FRuleID, FNumber) VALUES (?, ?) ON CONFLICT DO NOTHING",
        {rule_id, static_cast<long long>(number)});
  });
}

}  // namespace pelmora::store
