// The shared part of every bill save: status refusal, facts read inside the save's unit of
// work, local amounts, numbers committed with their bill, column lists and the contact journal.
#include "store/sqlite/posting.h"

#include <algorithm>

#include "platform/money.h"
#include "store/sqlite/code_rules.h"

namespace pelmora::store {

namespace {

// A profile value that is a plain positive number ("2024", "3"); 0 for anything else.
int PlainNumber(const std::string& text) {
  // At most five digits, so the value stays below 100000 and cannot overflow. For example, "2024"
  // gives 2024, while "", "20a4" and "123456" give 0.
  if (text.empty() || text.size() > 5) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// For example, Placeholders(3) gives "?, ?, ?", and 0 gives an empty string.
std::string Placeholders(size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += i == 0 ? "?" : ", ?";
  return out;
}

}  // namespace

// The bits are tested from 1 to 8, and the first set bit raises. For example, status 6 (2|4) is
// refused for bit 2. Status 0 passes.
void RefuseByStatus(std::string_view source, int status, std::string_view noun,
                    std::string_view verb) {
  struct Bit {
    int bit;
    const char* state;
  };
  static constexpr Bit kBits[] = {{1, "审核"}, {2, "做账"}, {4, "核销"}, {8, "成为坏账"}};
  for (const Bit& bit : kBits) {
    if (status & bit.bit) {
      Fail(source, std::string(noun) + "已经" + bit.state + "，不能" + std::string(verb) + "!");
    }
  }
}

// ---------------------------------------------------------------------------------------
// BillPosting

BillPosting::BillPosting(Ledger& ledger, std::string_view source)
    : ledger_(ledger), source_(source), unit_(ledger.db()) {
  // Clears the ledger's note of a committed rule, so an earlier save's number is not reported as
  // consumed by this one.
  ledger_.NoteNumberCommittedBySave(0);
}

// The rule is noted only after the transaction committed. If unit_.Commit throws, the note set by
// the constructor stays 0.
void BillPosting::Commit() {
  unit_.Commit();
  ledger_.NoteNumberCommittedBySave(committed_rule_);
}

// ---------------------------------------------------------------------------------------
// Facts

CurrencyAndItem ReadCurrencyAndItem(BillPosting& posting, int32_t currency_id, int32_t item_id) {
  // The numbered parameters ?1 and ?2 let the currency and item be bound once. No row means the
  // currency does not exist.
  CachedStatement read = posting.ledger().db().Cached(
      "SELECT c.FOperator, (SELECT FScale FROM t_currency WHERE FCurrencyID = 1), "
      "EXISTS (SELECT 1 FROM t_item WHERE FItemID = ?2 AND FDeleted = 0) FROM t_currency c "
      "WHERE c.FCurrencyID = ?1");
  read->Bind(1, currency_id).Bind(2, item_id);
  if (!read->Step()) Fail(posting.source(), "不存在指定的币种,请重新输入!");
  CurrencyAndItem facts;
  facts.op = read->Text(0);
  // local_scale keeps its default of 2 when currency 1 has no scale.
  if (!read->IsNull(1)) facts.local_scale = read->Int32(1);
  facts.item_usable = read->Int32(2) != 0;
  return facts;
}

SaveFacts ReadSaveFacts(BillPosting& posting, int32_t currency_id, int32_t item_id, bool arp,
                        platform::Date finc_date) {
  // One row whatever is missing: the currency and the period are judged apart.
  CachedStatement read = posting.ledger().db().Cached(
      "SELECT (SELECT FOperator FROM t_currency WHERE FCurrencyID = ?1), "
      "EXISTS (SELECT 1 FROM t_currency WHERE FCurrencyID = ?1), "
      "(SELECT FScale FROM t_currency WHERE FCurrencyID = 1), "
      "EXISTS (SELECT 1 FROM t_item WHERE FItemID = ?2 AND FDeleted = 0), p.FYear, p.FPeriod, "
      "(SELECT FValue FROM t_profile WHERE FCategory = ?3 AND FKey = 'CurrentYear'), "
      "(SELECT FValue FROM t_profile WHERE FCategory = ?3 AND FKey = 'CurrentPeriod') "
      "FROM (SELECT 1 AS one) o LEFT JOIN t_period p ON ?4 BETWEEN p.FStartDate AND "
      "p.FEndDate");
  // ?3 selects the side's profile category: AR when receivable, AP when payable.
  read->Bind(1, currency_id).Bind(2, item_id).BindText(3, arp ? "AR" : "AP");
  read->BindText(4, finc_date.ToIso());
  if (!read->Step() || read->Int32(1) == 0) {
    Fail(posting.source(), "不存在指定的币种,请重新输入!");
  }
  SaveFacts facts;
  facts.currency.op = read->Text(0);
  if (!read->IsNull(2)) facts.currency.local_scale = read->Int32(2);
  facts.currency.item_usable = read->Int32(3) != 0;
  // A period row was joined exactly when FYear is not null.
  facts.period_found = !read->IsNull(4);
  facts.year = read->Int32(4);
  facts.period = read->Int32(5);
  facts.current_year = read->Text(6);
  facts.current_period = read->Text(7);
  return facts;
}

PostingPeriod OpenPeriodOf(BillPosting& posting, const SaveFacts& facts, bool arp,
                           platform::Date finc_date) {
  // A date in no period is refused before the current period is looked at.
  if (!facts.period_found) {
    Fail(posting.source(),
         "财务日期" + finc_date.ToIso() + "不在任何会计期间内,请先增加该年度的会计期间!");
  }
  // A current year or period that is missing or no number is left to the ledger, which
  // refuses it with its own words.
  int current_year = PlainNumber(facts.current_year);
  int current_period = PlainNumber(facts.current_period);
  Ledger& ledger = posting.ledger();
  if (current_year <= 0) current_year = ledger.CurrentYear(arp);
  if (current_period < 1 || current_period > 12) current_period = ledger.CurrentPeriod(arp);
  // The periods are compared as year * 100 + period. For example, 2024/3 gives 202403, which is
  // below a current 2024/5 (202405), so it is refused.
  if (facts.year * 100 + facts.period < current_year * 100 + current_period) {
    Fail(posting.source(), "财务日期必须是本期或本期以后的日期!");
  }
  return {facts.year, facts.period};
}

// ---------------------------------------------------------------------------------------
// Local amounts

void SplitPlanLocal(std::vector<PlanRow>& rows, platform::Currency amount, bool local_only,
                    double rate, std::string_view op, int scale) {
  std::vector<platform::Currency> rows_for;
  rows_for.reserve(rows.size());
  for (const PlanRow& row : rows) rows_for.push_back(row.amount_for);
  const std::vector<platform::Currency> local =
      local_only ? platform::money::SplitLocal(rows_for, amount, 1, "*", scale)
                 : platform::money::SplitLocal(rows_for, amount, rate, op, scale);
  for (size_t i = 0; i < rows.size(); ++i) rows[i].amount = local[i];
}

// ---------------------------------------------------------------------------------------
// Numbers

SaveNumbering& BillPosting::Numbering(const NumberRule& rule, const std::string& typed) {
  // The numbering is reused only for the same rule id and typed number. Otherwise the old one is
  // released before the new one is made.
  if (!numbering_ || numbering_->rule_id() != rule.rule_id || numbering_->typed() != typed) {
    numbering_.reset();
    numbering_ = std::make_unique<SaveNumbering>(ledger_, rule.rule_id, rule.table, rule.rp, typed);
  }
  return *numbering_;
}

NewNumber NumberForNewBill(BillPosting& posting, const NumberRule& rule, const std::string& typed,
                           platform::DictionaryPtr& result) {
  // There are three outcomes. A free typed number is kept, with from_rule true only if it equals
  // the rule's current number. A taken number in the rule's form is replaced by the current
  // number. Any other taken number raises a duplicate-key error.
  SaveNumbering& numbering = posting.Numbering(rule, typed);
  const bool rule_form = numbering.TypedHasForm();
  const bool taken = numbering.TypedTaken();
  // The number the rule issues now: a bill stored under it uses it up.
  const std::string current = rule_form ? numbering.Current(posting.source()) : std::string();
  if (!taken) return {typed, rule_form && typed == current};
  if (rule_form) {
    result->SetValue("NewBillNo", current);
    return {current, true};
  }
  throw platform::ComError(platform::err::kDuplicateKey, std::string(posting.source()),
                           std::string("UNIQUE constraint failed: ") + rule.table + ".FRP, " +
                               rule.table + ".FNumber (单据号" + typed + "已经存在)");
}

void NewNumber::CommitWithBill(BillPosting& posting, const NumberRule& rule) const {
  // A typed number that is not the rule's current one consumes nothing.
  if (!from_rule) return;
  // Only NumberForNewBill sets from_rule, and it made the posting's numbering for `rule`.
  posting.numbering()->Consume(posting.source(), stored);
  posting.NoteRuleNumberCommitted(rule.rule_id);
}

// ---------------------------------------------------------------------------------------
// Column lists

std::string HeaderColumns::InsertSql(const std::vector<const char*>& extra) const {
  // Extra names follow the columns, and count sizes the placeholder list to match.
  std::string names;
  size_t count = 0;
  auto add = [&](const char* name) {
    if (count++ > 0) names += ", ";
    names += name;
  };
  for (const char* name : columns) add(name);
  for (const char* name : extra) add(name);
  return std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + Placeholders(count) +
         ") RETURNING " + key;
}

std::string HeaderColumns::UpdateSql() const {
  std::string sql = std::string("UPDATE ") + table + " SET ";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += columns[i];
    sql += " = ?";
  }
  // The key's placeholder comes last, which is why UpdateHeader appends the key after the column
  // values.
  return sql + " WHERE " + key + " = ?";
}

int32_t InsertHeader(Database& db, const HeaderColumns& header,
                     const std::vector<platform::Variant>& values,
                     const std::vector<const char*>& extra) {
  CachedStatement insert = db.Cached(header.InsertSql(extra));
  insert->BindAll(values);
  // The row is written by the first step, which answers its key.
  if (!insert->Step()) {
    throw platform::ComError(kErrDatabase, kStoreSource,
                             std::string("The new row of ") + header.table + " was not written");
  }
  return insert->Int32(0);
}

void UpdateHeader(Database& db, const HeaderColumns& header, std::vector<platform::Variant> values,
                  int32_t key) {
  // Appended so the WHERE placeholder, bound last, receives the key.
  values.emplace_back(key);
  CachedStatement update = db.Cached(header.UpdateSql());
  update->BindAll(values).Run();
}

// ---------------------------------------------------------------------------------------
// Contact journal

void WriteContactRow(Database& db, const ContactRow& row) {
  // The conflict target (FType, FBillID) keeps one row per bill and type: a new bill inserts it,
  // and a resave rewrites every column except those two.
  CachedStatement contact = db.Cached(
      "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FContractNo, "
      "FCustomer, FEmployee, FCurrencyID, FDate, FAmountFor, FAmount, "
      "FRemainAmountFor, FRemainAmount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?) ON CONFLICT (FType, FBillID) DO UPDATE SET FRP = excluded.FRP, "
      "FNumber = excluded.FNumber, FContractNo = excluded.FContractNo, "
      "FCustomer = excluded.FCustomer, FEmployee = excluded.FEmployee, "
      "FCurrencyID = excluded.FCurrencyID, FDate = excluded.FDate, FAmountFor "
      "= excluded.FAmountFor, FAmount = excluded.FAmount, FRemainAmountFor = "
      "excluded.FRemainAmountFor, FRemainAmount = excluded.FRemainAmount");
  contact->BindAll({row.rp, static_cast<int>(row.type), row.bill_id, row.number, row.contract_no,
                    row.customer, row.employee, row.currency_id, row.date.ToIso(), row.amount_for,
                    row.amount, row.remain_for, row.remain});
  contact->Send();
}

// Removes only the journal row of this type for the bill; rows of other types with the same bill
// id stay.
void DeleteContactRow(Ledger& ledger, ContactType type, int32_t bill_id) {
  ledger.Run("DELETE FROM t_rp_contact WHERE FType = ? AND FBillID = ?",
             {static_cast<int>(type), bill_id});
}

}  // namespace pelmora::store
