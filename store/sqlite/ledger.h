// Ledger: one open ledger file (or in-memory ledger) shared by every service object of the
// store, with the session of the workstation that opened it (the logged-in user). Services
// hold it as std::shared_ptr<Ledger>; it is not thread-safe, as the component runs on one
// user-interface thread.
//
// Besides the connection it offers the few helpers every service needs: queries with bound
// parameters answered as Recordsets, profile and option values, and Check(), the ledger's
// consistency test (SQLite's integrity check plus the ledger's own invariants).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com_error.h"
#include "platform/currency.h"
#include "platform/recordset.h"
#include "platform/variant.h"
#include "store/sqlite/database.h"

namespace pelmora::store {

// A refusal by a ledger rule (a checked bill cannot be deleted, a right is missing, ...).
inline constexpr int32_t kErrLedgerRule = platform::err::kLedgerRule;

// Raises ComError `number` from `source` (the component, e.g. "lgsarBill.NewBillUpdate").
[[noreturn]] void Fail(std::string_view source, std::string description,
                       int32_t number = kErrLedgerRule);

// Local amount of a foreign amount: x rate when the currency's operator is "*", / rate
// otherwise, rounded to the local currency's `scale` places (halves away from zero).
platform::Currency LocalAmount(platform::Currency amount_for, double rate, std::string_view op,
                               int scale);

// Whether `location` names a ledger on a PostgreSQL server ("postgresql://…") rather than a
// ledger file.
bool IsServerLocation(std::string_view location);

// The location as it may be shown or logged (a server password hidden; a file path as it is).
std::string ShownLocation(std::string_view location);

// Runs `action`; a ComError raised by the storage layer (source "Pelmora.Ledger") is raised
// again with `source` naming the component, number and description kept.
template <class Action>
auto WithSource(std::string_view source, Action&& action) -> decltype(action()) {
  try {
    return action();
  } catch (const platform::ComError& error) {
    if (error.source() == kStoreSource || error.source() == "Pelmora") {
      throw platform::ComError(error.number(), std::string(source), error.description());
    }
    throw;
  }
}

struct LedgerUser {
  int32_t id = 0;
  std::string name;
};

class Ledger {
 public:
  // Opens or creates the ledger file and applies the missing migrations. ":memory:" gives a
  // private in-memory ledger (tests).
  static std::shared_ptr<Ledger> Open(const std::string& path);
  // Opens an existing ledger only (a file that is there, a server database that is there);
  // migrations are applied when `migrate` is true (the command-line tool opens without
  // migrating to check a ledger as it is).
  static std::shared_ptr<Ledger> OpenExisting(const std::string& path, bool migrate);

  explicit Ledger(std::unique_ptr<Database> db);
  Ledger(const Ledger&) = delete;
  Ledger& operator=(const Ledger&) = delete;

  Database& db() { return *db_; }
  const std::string& path() const { return db_->path(); }

  // Query helpers; values are always bound.
  platform::RecordsetPtr Query(std::string_view sql, const std::vector<platform::Variant>& params);
  // First column of the first row; `fallback` when there is no row or the value is null.
  platform::Variant Scalar(std::string_view sql, const std::vector<platform::Variant>& params,
                           platform::Variant fallback = platform::Variant());
  // Runs a data-changing statement; answers the number of rows changed.
  int Run(std::string_view sql, const std::vector<platform::Variant>& params);

  // Serialises the workstations about to hand out the next number of a sequence (a code
  // rule's, a period's vouchers): on a server the row `select_sql` selects stays locked until
  // the unit of work ends, so the second one waits and then sees the first one's number; a
  // file ledger's unit of work holds the whole file already.
  void LockForNumbering(std::string_view select_sql, const std::vector<platform::Variant>& params);

  // System profile values (section, key); `fallback` when not set.
  std::string Profile(std::string_view category, std::string_view key, std::string_view fallback);
  void SetProfile(std::string_view category, std::string_view key, std::string_view value);
  // Ledger option values; nullopt-like Empty when not set.
  platform::Variant Option(std::string_view key);
  void SetOption(std::string_view key, std::string_view value);

  // The logged-in user of this workstation (id 0 before a login).
  const LedgerUser& user() const { return user_; }
  void set_user(LedgerUser user) { user_ = std::move(user); }

  // Current fiscal year and period of a side (receivable when `arp`), from the profile
  // ("AR"/"AP", "CurrentYear"/"CurrentPeriod").
  int16_t CurrentYear(bool arp);
  int16_t CurrentPeriod(bool arp);

  // Decimal places of local-currency amounts (currency 1's scale).
  int LocalScale();

  // A bill save commits its generated number with the bill, in its own transaction; the
  // window then asks the code-rule service to commit the same number, which must cost no
  // second write. The save notes here the rule it consumed (0: none; every save replaces the
  // note), and the code-rule service takes the note: true once when `rule` is the rule the
  // last save of this workstation consumed. The window commits right after its save on the
  // one user-interface thread, so no other save comes between.
  void NoteNumberCommittedBySave(int32_t rule) { number_committed_by_save_ = rule; }
  bool TakeNumberCommittedBySave(int32_t rule) {
    if (rule == 0 || rule != number_committed_by_save_) return false;
    number_committed_by_save_ = 0;
    return true;
  }

  // Problems found: SQLite's integrity check and foreign-key check, then the ledger's own
  // invariants (plans add up to their bills, remaining amounts within the amounts, status
  // bits known, a voucher bit exactly when a voucher id is set, every bill in a known
  // period). Empty = healthy.
  std::vector<std::string> Check();

  // On a ledger server, the bill locks (lock class, bill id) this workstation's session
  // holds, counted as they stack, and those it held in a session that has since been lost:
  // another workstation may have changed such a bill, so this one saves it again only after
  // opening it again (see LedgerLogin and RequireBillFreeForSave). `session` is the server
  // connection's generation the holds belong to.
  struct BillLocks {
    using Key = std::pair<int32_t, int32_t>;
    std::map<Key, int> held;
    std::set<Key> lost;
    int session = -1;
  };
  BillLocks& bill_locks() { return bill_locks_; }

  // The form of each numbering rule (prefix, digits) as this workstation last read it. A
  // new bill whose typed number is not in that form cannot take the rule's number, so its
  // save does not wait for the rule's lock; its own read checks the form again (see
  // SaveNumbering).
  struct RuleForm {
    std::string prefix;
    int digits = 0;
  };
  std::map<int32_t, RuleForm>& rule_forms() { return rule_forms_; }

 private:
  std::unique_ptr<Database> db_;
  LedgerUser user_;
  int32_t number_committed_by_save_ = 0;
  BillLocks bill_locks_;
  std::map<int32_t, RuleForm> rule_forms_;
};

using LedgerPtr = std::shared_ptr<Ledger>;

}  // namespace pelmora::store
