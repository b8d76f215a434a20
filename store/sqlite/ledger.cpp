// Ledger: opening and migrating, query helpers, profile and options, and the consistency
// check of a ledger file.
#include "store/sqlite/ledger.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/date.h"
#include "platform/money.h"
#include "store/postgres/pg_connection.h"
#include "store/sqlite/schema.h"

namespace pelmora::store {

// Every refusal in the store ends here as a ComError, so a caller of Fail never continues past the
// call.
void Fail(std::string_view source, std::string description, int32_t number) {
  throw platform::ComError(number, std::string(source), std::move(description));
}

// A location counts as a server one exactly when the PostgreSQL module recognises it; OpenExisting
// uses this to skip its file test.
bool IsServerLocation(std::string_view location) { return pg::IsLocation(location); }

std::string ShownLocation(std::string_view location) { return pg::ShownLocation(location); }

platform::Currency LocalAmount(platform::Currency amount_for, double rate, std::string_view op,
                               int scale) {
  // Rounding and the "*" or divide choice are left entirely to the money module.
  return platform::money::LocalAmount(amount_for, rate, op, scale);
}

namespace {

// A current year or period of the profile as a number; a missing value, or text that is no
// number, is refused with a description the ledger's keeper can act on.
int16_t ProfileNumber(const std::string& text, bool arp, const char* what) {
  // Profile answers "" for a missing key, so an unset value and an empty one get the same refusal.
  if (text.empty()) {
    Fail("LGCPubAR.LedgerSession", std::string(arp ? "应收" : "应付") + "系统没有设置当前" + what +
                                       ",请在系统初始化设置中设置!");
  }
  platform::Variant value(text);
  // Text that is no number becomes 0.5, which fails the tests below as not whole. So "abc" gets
  // the same refusal as "3.5" or "40000", while "7" passes.
  const double number = value.IsNumeric() ? value.ToDouble() : 0.5;
  if (number < 1 || number > 32767 || number != std::floor(number)) {
    Fail("LGCPubAR.LedgerSession", std::string(arp ? "应收" : "应付") + "系统的当前" + what + "“" +
                                       text + "”不正确,请在系统初始化设置中改正!");
  }
  // The checks above keep the value whole and within 1..32767, which int16_t holds without change.
  return static_cast<int16_t>(number);
}

// SQL Server's isnull(x, y), which the windows' direct queries use; the same as ifnull.
void IsNullFunction(sqlite3_context* context, int, sqlite3_value** args) {
  // The chosen argument is passed through as a value, so its type is kept: isnull(NULL, 0) gives
  // the integer 0, and isnull('a', 0) gives 'a'.
  sqlite3_result_value(context, sqlite3_value_type(args[0]) == SQLITE_NULL ? args[1] : args[0]);
}

// The file ledger's own functions, so both engines read the same SQL: isnull as the windows
// write it, strpos as the server names the position of a text in another.
void StrposFunction(sqlite3_context* context, int, sqlite3_value** args) {
  // A null text or null search text gives null, not 0.
  if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(args[0])),
                              static_cast<size_t>(sqlite3_value_bytes(args[0])));
  const std::string_view part(reinterpret_cast<const char*>(sqlite3_value_text(args[1])),
                              static_cast<size_t>(sqlite3_value_bytes(args[1])));
  // The search is on bytes. An empty `part` matches at 0 and gives position 1.
  const size_t at = text.find(part);
  // Not found answers 0, so 0 never means a match.
  if (at == std::string_view::npos) {
    sqlite3_result_int(context, 0);
    return;
  }
  // Positions count characters (UTF-8 lead bytes), from 1.
  int64_t position = 1;
  for (size_t i = 0; i < at; ++i) {
    // Only UTF-8 continuation bytes (10xxxxxx) are skipped, so each character before the match
    // adds one. Example: text "价格abc", part "abc": at = 6 bytes, two lead bytes, position 3.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++position;
  }
  sqlite3_result_int64(context, position);
}

// add_days(day, n): the calendar day `n` days after `day` ("yyyy-mm-dd"), as the server
// adds a number of days to a date (its add_days is made by the schema's server prelude).
// Null in, null out; a text that is no day, or a day beyond the calendar, is an error.
void AddDaysFunction(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(args[0])),
                              static_cast<size_t>(sqlite3_value_bytes(args[0])));
  const std::optional<platform::Date> day = platform::Date::TryParseIso(text);
  const int64_t days = sqlite3_value_int64(args[1]);
  // When parsing fails, serial is left at 0. The test below checks !day first, so that 0 is never
  // used as a day.
  const int64_t serial = day ? day->serial() + days : 0;
  // The range is tested on the 64-bit sum before the cast to int32_t, so a large `n` is refused
  // rather than wrapped.
  if (!day || serial < platform::Date::kMinSerial || serial > platform::Date::kMaxSerial) {
    sqlite3_result_error(context, "add_days: not a day of the calendar", -1);
    return;
  }
  const std::string iso = platform::Date::FromSerial(static_cast<int32_t>(serial)).ToIso();
  // SQLITE_TRANSIENT makes SQLite copy the text, since `iso` is destroyed when the function
  // returns.
  sqlite3_result_text(context, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
}

void RegisterFunctions(Database& db) {
  // A server database gets nothing here; only file ledgers receive these three functions.
  if (db.server()) return;
  // SQLITE_DETERMINISTIC tells SQLite that equal arguments give equal results, which lets it use
  // the function in indexes and fold constant calls.
  sqlite3_create_function(db.handle(), "add_days", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          AddDaysFunction, nullptr, nullptr);
  sqlite3_create_function(db.handle(), "strpos", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          StrposFunction, nullptr, nullptr);
  sqlite3_create_function(db.handle(), "isnull", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          IsNullFunction, nullptr, nullptr);
}

}  // namespace

std::shared_ptr<Ledger> Ledger::Open(const std::string& path) {
  // Migrate runs on every Open, so a ledger created here has the full schema before any service
  // sees it.
  auto ledger = std::make_shared<Ledger>(std::make_unique<Database>(path, true));
  Migrate(ledger->db());
  return ledger;
}

std::shared_ptr<Ledger> Ledger::OpenExisting(const std::string& path, bool migrate) {
  // A server database that is not there is refused by the server (it is not created).
  std::error_code ec;
  // Only file locations are tested. The error_code overload does not throw, so a path that cannot
  // be examined is reported as missing.
  if (!IsServerLocation(path) && !std::filesystem::exists(path, ec)) {
    Fail(kStoreSource, "账套文件“" + ShownLocation(path) + "”不存在!", kErrDatabase);
  }
  auto ledger = std::make_shared<Ledger>(std::make_unique<Database>(path, false));
  // Without migration the ledger keeps its own schema version; Check then reports the mismatch and
  // skips the invariants.
  if (migrate) Migrate(ledger->db());
  return ledger;
}

// Registering in the constructor gives every Ledger the SQL functions, however it was built,
// before its first query.
Ledger::Ledger(std::unique_ptr<Database> db) : db_(std::move(db)) { RegisterFunctions(*db_); }

platform::RecordsetPtr Ledger::Query(std::string_view sql,
                                     const std::vector<platform::Variant>& params) {
  CachedStatement statement = db_->Cached(sql);
  statement->BindAll(params);
  return statement->ToRecordset();
}

platform::Variant Ledger::Scalar(std::string_view sql, const std::vector<platform::Variant>& params,
                                 platform::Variant fallback) {
  CachedStatement statement = db_->Cached(sql);
  statement->BindAll(params);
  // A missing row and a null first column both answer `fallback`. For example, LocalScale gets 2
  // when currency 1 has no scale.
  if (!statement->Step() || statement->IsNull(0)) return fallback;
  return statement->Value(0);
}

int Ledger::Run(std::string_view sql, const std::vector<platform::Variant>& params) {
  CachedStatement statement = db_->Cached(sql);
  statement->BindAll(params);
  statement->Run();
  // Changes is read right after the statement runs, so it counts the rows this statement changed.
  return db_->Changes();
}

void Ledger::LockForNumbering(std::string_view select_sql,
                              const std::vector<platform::Variant>& params) {
  // On a file ledger the unit of work already holds the whole file, so no lock is taken.
  if (!db_->server()) return;
  // " FOR UPDATE" is appended to the text, so `select_sql` must be a plain SELECT that ends where
  // the clause can follow.
  CachedStatement lock = db_->Cached(std::string(select_sql) + " FOR UPDATE");
  lock->BindAll(params);
  // The lock needs no answer: the statement after it runs only once it is granted.
  lock->Send();
}

std::string Ledger::Profile(std::string_view category, std::string_view key,
                            std::string_view fallback) {
  platform::Variant value = Scalar("SELECT FValue FROM t_profile WHERE FCategory = ? AND FKey = ?",
                                   {std::string(category), std::string(key)});
  // Scalar's default fallback is an Empty Variant, so an unset key or a null value gives
  // `fallback`.
  return value.IsEmpty() ? std::string(fallback) : value.ToString();
}

void Ledger::SetProfile(std::string_view category, std::string_view key, std::string_view value) {
  // The upsert relies on a uniqueness constraint on (FCategory, FKey); setting a key twice leaves
  // one row holding the last value.
  Run("INSERT INTO t_profile (FCategory, FKey, FValue) VALUES (?, ?, ?) "
      "ON CONFLICT (FCategory, FKey) DO UPDATE SET FValue = excluded.FValue",
      {std::string(category), std::string(key), std::string(value)});
}

platform::Variant Ledger::Option(std::string_view key) {
  // With no fallback given, an unset option answers an Empty Variant.
  return Scalar("SELECT FValue FROM t_option WHERE FKey = ?", {std::string(key)});
}

void Ledger::SetOption(std::string_view key, std::string_view value) {
  Run("INSERT INTO t_option (FKey, FValue) VALUES (?, ?) "
      "ON CONFLICT (FKey) DO UPDATE SET FValue = excluded.FValue",
      {std::string(key), std::string(value)});
}

int16_t Ledger::CurrentYear(bool arp) {
  return ProfileNumber(Profile(arp ? "AR" : "AP", "CurrentYear", ""), arp, "年度");
}

int16_t Ledger::CurrentPeriod(bool arp) {
  const std::string text = Profile(arp ? "AR" : "AP", "CurrentPeriod", "");
  int16_t period = ProfileNumber(text, arp, "期间");
  // A whole number such as "13" passes ProfileNumber and is refused only here.
  if (period < 1 || period > 12) {
    Fail("LGCPubAR.LedgerSession", std::string(arp ? "应收" : "应付") + "系统的当前期间“" + text +
                                       "”不在1到12之间,请在系统初始化设置中改正!");
  }
  return period;
}

int Ledger::LocalScale() {
  return Scalar("SELECT FScale FROM t_currency WHERE FCurrencyID = 1", {}, 2).ToInt32();
}

std::vector<std::string> Ledger::Check() {
  std::vector<std::string> problems;
  // The server keeps its own pages and every foreign key as it writes; the file is checked.
  if (!db_->server()) {
    // integrity_check answers a single row "ok" when healthy; any other rows each describe a
    // problem.
    Statement integrity(*db_, "PRAGMA integrity_check");
    while (integrity.Step()) {
      std::string line = integrity.Text(0);
      if (line != "ok") problems.push_back("integrity: " + line);
    }
    // foreign_key_check columns are read as child table, rowid, then parent table.
    Statement keys(*db_, "PRAGMA foreign_key_check");
    while (keys.Step()) {
      problems.push_back("foreign key: a row of " + keys.Text(0) + " (row " + keys.Text(1) +
                         ") points to a missing row of " + keys.Text(2));
    }
  }
  if (SchemaVersion(*db_) != LatestSchemaVersion()) {
    problems.push_back("schema: the ledger is at version " + std::to_string(SchemaVersion(*db_)) +
                       ", this program expects " + std::to_string(LatestSchemaVersion()) +
                       " (run migrate)");
    // The invariants name columns of the latest schema, so they run only on a ledger at that
    // version.
    return problems;
  }
  struct Invariant {
    const char* what;
    const char* sql;  // each row found is one problem; column 0 names the bill
  };
  // Status bits above the low four are unknown. Bit value 1 marks a checked bill and 2 a voucher,
  // as the rules below read them. Integer compares like FAmountFor <> sum(...) are exact, with no
  // rounding tolerance.
  static const Invariant kInvariants[] = {
      {"other bill whose plan does not add up to its amount",
       "SELECT b.FNumber FROM t_rp_bill b WHERE b.FAmountFor <> 0 AND EXISTS (SELECT 1 FROM "
       "t_rp_plan p WHERE p.FBillID = b.FBillID) AND b.FAmountFor <> (SELECT sum(FAmountFor) "
       "FROM t_rp_plan p WHERE p.FBillID = b.FBillID)"},
      {"plan row whose remaining amount exceeds its amount",
       "SELECT b.FNumber FROM t_rp_plan p JOIN t_rp_bill b ON b.FBillID = p.FBillID WHERE "
       "abs(p.FRemainAmountFor) > abs(p.FAmountFor)"},
      {"invoice plan that does not add up to the invoice's amount including tax",
       "SELECT i.FNumber FROM t_rp_invoice i WHERE EXISTS (SELECT 1 FROM t_rp_invoice_plan p "
       "WHERE p.FInvoiceID = i.FInvoiceID) AND i.FAmountIncludeTaxFor <> (SELECT "
       "sum(FAmountFor) FROM t_rp_invoice_plan p WHERE p.FInvoiceID = i.FInvoiceID)"},
      {"bill with unknown status bits",
       "SELECT FNumber FROM t_rp_bill WHERE FStatus & ~15 <> 0 UNION ALL SELECT FNumber FROM "
       "t_rp_invoice WHERE FStatus & ~15 <> 0 UNION ALL SELECT FNumber FROM t_rp_receive "
       "WHERE FStatus & ~15 <> 0"},
      {"bill whose voucher bit and voucher id disagree",
       "SELECT FNumber FROM t_rp_bill WHERE ((FStatus & 2) <> 0) <> (FVoucherID > 0) UNION "
       "ALL SELECT FNumber FROM t_rp_invoice WHERE ((FStatus & 2) <> 0) <> (FVoucherID > 0) "
       "UNION ALL SELECT FNumber FROM t_rp_receive WHERE ((FStatus & 2) <> 0) <> "
       "(FVoucherID > 0)"},
      {"voucher made from a bill that is not checked",
       "SELECT FNumber FROM t_rp_bill WHERE FVoucherID > 0 AND (FStatus & 1) = 0"},
      {"voucher whose debits and credits differ",
       "SELECT v.FNumber FROM t_voucher v WHERE (SELECT coalesce(sum(FDebit), 0) - "
       "coalesce(sum(FCredit), 0) FROM t_voucher_entry e WHERE e.FVoucherID = v.FVoucherID) "
       "<> 0"},
      {"bill whose open balance is of the other sign or beyond its amount (over-settled)",
       "SELECT FNumber FROM t_rp_contact WHERE FType IN (1, 3) AND ((FAmountFor >= 0 AND "
       "(FRemainAmountFor < 0 OR FRemainAmountFor > FAmountFor)) OR (FAmountFor < 0 AND "
       "(FRemainAmountFor > 0 OR FRemainAmountFor < FAmountFor)))"},
      {"other bill without a contact journal row",
       "SELECT b.FNumber FROM t_rp_bill b WHERE NOT EXISTS (SELECT 1 FROM t_rp_contact c "
       "WHERE c.FType = 3 AND c.FBillID = b.FBillID)"},
      {"bill dated outside every accounting period",
       "SELECT FNumber FROM t_rp_bill b WHERE NOT EXISTS (SELECT 1 FROM t_period p WHERE "
       "b.FfincDate BETWEEN p.FStartDate AND p.FEndDate)"},
      {"currency 1 (the local currency) missing or not at rate 1",
       "SELECT 'currency 1' WHERE NOT EXISTS (SELECT 1 FROM t_currency WHERE FCurrencyID = 1 "
       "AND FExchangeRate = 1)"},
  };
  for (const Invariant& rule : kInvariants) {
    // A plain Statement is used rather than a cached one, since each rule runs once per check.
    Statement found(*db_, rule.sql);
    while (found.Step()) problems.push_back(std::string(rule.what) + ": " + found.Text(0));
  }
  // The rules do not stop at the first problem: every row of every rule is listed, and one bill
  // may appear under several rules.
  return problems;
}

}  // namespace pelmora::store
