// Numbering rules: issuing, consuming and giving back bill numbers. Which bills a rule
// numbers (for the "already used" test) is a table: rule -> bill table and side.
#include "store/sqlite/code_rules.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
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

[[noreturn]] void FailUnknownRule(std::string_view source, int32_t rule_id) {
  Fail(source, "编码规则" + std::to_string(rule_id) + "没有设置,请先在编码规则中设置!");
}

// The rule and, when `back` is given, its given-back numbers (smallest first), in one read.
Rule LoadRule(Ledger& ledger, int32_t rule_id, std::string_view source,
              std::vector<int64_t>* back = nullptr) {
  CachedStatement read = ledger.db().Cached(
      "SELECT r.FPrefix, r.FDigits, r.FNext, b.FNumber FROM t_coderule r LEFT JOIN "
      "t_coderule_back b ON b.FRuleID = r.FRuleID WHERE r.FRuleID = ? ORDER BY b.FNumber");
  read->Bind(1, rule_id);
  if (!read->Step()) {
    FailUnknownRule(source, rule_id);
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

std::string Format(std::string_view prefix, int digits, int64_t number) {
  char text[32];
  std::snprintf(text, sizeof(text), "%0*lld", digits, static_cast<long long>(number));
  return std::string(prefix) + text;
}

std::string Format(const Rule& rule, int64_t number) {
  return Format(rule.prefix, rule.digits, number);
}

constexpr char kTakenSql[] = " WHERE FRP = ? AND FNumber = ?";

// Whether a bill carries number `number` of the rule.
bool Taken(Ledger& ledger, const Rule& rule, int64_t number) {
  if (!rule.target) return false;
  return !ledger
              .Scalar(std::string("SELECT 1 FROM ") + rule.target->table + kTakenSql,
                      {rule.target->rp, Format(rule, number)})
              .IsEmpty();
}

using TakenTest = std::function<bool(int64_t)>;

// The number the rule issues now: the smallest given-back number no bill carries, else the
// sequence's next number no bill carries.
int64_t Issued(const std::vector<int64_t>& back, int64_t next, const TakenTest& taken) {
  for (int64_t number : back) {
    if (!taken(number)) return number;
  }
  while (taken(next)) ++next;
  return next;
}

// The windows consume a number right after saving a bill with it, so the number consumed is
// found among the stored bills:
// 1. Given-back numbers that a stored bill now carries are removed: one of them was used.
// 2. Otherwise, when numbers were given back, the smallest (the one issued) is removed.
// 3. Otherwise the sequence moves past every number a stored bill carries from the current
//    one on; when none is carried, it moves on by one all the same (the number was used).
void ConsumeIssued(Ledger& ledger, int32_t rule_id, const std::vector<int64_t>& back, int64_t next,
                   const TakenTest& taken) {
  auto remove = [&](int64_t number) {
    CachedStatement gone =
        ledger.db().Cached("DELETE FROM t_coderule_back WHERE FRuleID = ? AND FNumber = ?");
    gone->Bind(1, rule_id).BindInt64(2, number).Send();
  };
  bool used_back = false;
  for (int64_t number : back) {
    if (taken(number)) {
      remove(number);
      used_back = true;
    }
  }
  if (used_back) return;
  // Nothing was removed above, so the list read first is still the ledger's.
  if (!back.empty()) {
    remove(back.front());
    return;
  }
  int64_t n = next;
  if (!taken(n)) {
    ++n;
  } else {
    while (taken(n)) ++n;
  }
  // Nobody reads the outcome: on a server it goes with the save's next statement.
  CachedStatement move = ledger.db().Cached("UPDATE t_coderule SET FNext = ? WHERE FRuleID = ?");
  move->BindInt64(1, n).Bind(2, rule_id).Send();
}

}  // namespace

bool HasRuleForm(std::string_view number, std::string_view prefix, int digits) {
  return number.size() == prefix.size() + static_cast<size_t>(digits) &&
         number.substr(0, prefix.size()) == prefix &&
         number.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos;
}

std::string PeekRuleNumber(Ledger& ledger, int32_t rule_id, std::string_view source) {
  return WithSource(source, [&] {
    std::vector<int64_t> back;
    const Rule rule = LoadRule(ledger, rule_id, source, &back);
    return Format(rule, Issued(back, rule.next, [&](int64_t n) { return Taken(ledger, rule, n); }));
  });
}

void ConsumeRuleNumber(Ledger& ledger, int32_t rule_id, std::string_view source) {
  WithSource(source, [&] {
    std::vector<int64_t> back;
    const Rule rule = LoadRule(ledger, rule_id, source, &back);
    ConsumeIssued(ledger, rule_id, back, rule.next,
                  [&](int64_t n) { return Taken(ledger, rule, n); });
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

// ---------------------------------------------------------------------------------------
// SaveNumbering

SaveNumbering::SaveNumbering(Ledger& ledger, int32_t rule_id, const char* table, int rp,
                             std::string typed)
    : ledger_(ledger), rule_id_(rule_id), table_(table), rp_(rp), typed_(std::move(typed)) {
  const auto form = ledger_.rule_forms().find(rule_id_);
  locked_ = form == ledger_.rule_forms().end() ||
            HasRuleForm(typed_, form->second.prefix, form->second.digits);
  SendRead();
}

SaveNumbering::~SaveNumbering() = default;

void SaveNumbering::SendRead() {
  // The lock comes first and the read after it in a statement of its own, so the read sees
  // whatever the workstation that held the lock before committed.
  if (locked_) ledger_.LockForNumbering("SELECT 1 FROM t_coderule WHERE FRuleID = ?", {rule_id_});
  // One row even for a rule that is not there, for the typed number's look-up.
  read_ = std::make_unique<CachedStatement>(ledger_.db().Cached(
      std::string("SELECT r.FPrefix, r.FDigits, r.FNext, b.FNumber, EXISTS (SELECT 1 FROM ") +
      table_ +
      " WHERE FRP = ?2 AND FNumber = ?3) FROM (SELECT 1 AS one) o LEFT JOIN "
      "t_coderule r ON r.FRuleID = ?1 LEFT JOIN t_coderule_back b ON b.FRuleID = r.FRuleID "
      "ORDER BY b.FNumber"));
  (*read_)->Bind(1, rule_id_).Bind(2, rp_).BindText(3, typed_);
  (*read_)->Ahead();
}

void SaveNumbering::Read() {
  if (known_) return;
  Statement& read = **read_;
  back_.clear();
  if (read.Step()) {
    rule_exists_ = !read.IsNull(1);
    prefix_ = read.Text(0);
    digits_ = read.Int32(1);
    next_ = static_cast<int64_t>(read.Double(2));
    typed_taken_ = read.Int32(4) != 0;
    do {
      if (!read.IsNull(3)) back_.push_back(read.Int64(3));
    } while (read.Step());
  }
  read_.reset();
  if (rule_exists_) {
    ledger_.rule_forms()[rule_id_] = {prefix_, digits_};
  } else {
    ledger_.rule_forms().erase(rule_id_);
  }
  if (!locked_ && rule_exists_ && HasRuleForm(typed_, prefix_, digits_)) {
    // The rule changed since this workstation last read it: the number may be the rule's.
    locked_ = true;
    SendRead();
    Read();
    return;
  }
  known_ = true;
}

bool SaveNumbering::TypedHasForm() {
  Read();
  return rule_exists_ && HasRuleForm(typed_, prefix_, digits_);
}

bool SaveNumbering::TypedTaken() {
  Read();
  return typed_taken_;
}

bool SaveNumbering::Taken(int64_t number) {
  const std::string text = Format(prefix_, digits_, number);
  if (text == typed_) return typed_taken_;
  if (auto known = taken_.find(number); known != taken_.end()) return known->second;
  bool taken = false;
  if (after_ && number == after_number_) {
    taken = (*after_)->Step();
    after_.reset();
  } else {
    taken =
        !ledger_.Scalar(std::string("SELECT 1 FROM ") + table_ + kTakenSql, {rp_, text}).IsEmpty();
  }
  taken_[number] = taken;
  return taken;
}

std::string SaveNumbering::Current(std::string_view source) {
  Read();
  if (!rule_exists_) {
    FailUnknownRule(source, rule_id_);
  }
  const int64_t issued = Issued(back_, next_, [&](int64_t n) { return Taken(n); });
  if (back_.empty() && !after_) {
    // Consuming a number of the sequence moves past the numbers after it that bills carry:
    // the first of them is asked now, with the bill's own row.
    after_number_ = issued + 1;
    after_ = std::make_unique<CachedStatement>(
        ledger_.db().Cached(std::string("SELECT 1 FROM ") + table_ + kTakenSql));
    (*after_)->Bind(1, rp_).BindText(2, Format(prefix_, digits_, after_number_));
    (*after_)->Ahead();
  }
  return Format(prefix_, digits_, issued);
}

void SaveNumbering::Consume(std::string_view source, const std::string& stored) {
  Read();
  if (!rule_exists_) {
    FailUnknownRule(source, rule_id_);
  }
  ConsumeIssued(ledger_, rule_id_, back_, next_,
                [&](int64_t n) { return Format(prefix_, digits_, n) == stored || Taken(n); });
}

}  // namespace pelmora::store
