// What every bill save does, whatever the bill kind (other bill, invoice, receipt): refuse a
// bill whose status forbids the change, read the facts that decide the save (currency,
// accounting item, the open period), convert to local amounts, write the contact journal row
// and commit the bill's generated number together with the bill.
//
// Every function here runs inside the save's one unit of work (a BillPosting): the facts it
// reads and the rows it writes belong to one transaction, so a bill is stored with the facts
// it was checked against, whole, with its number, or not at all.
//
// The contact journal t_rp_contact holds one row per bill with its open (remaining) amount,
// which the credit check and the contract totals read; its FType says what the row is.
//
// Plugging a bill kind in: its save function opens a BillPosting, reads its facts with
// ReadSaveFacts and judges them with OpenPeriodOf, refuses a stored bill by RefuseByStatus,
// converts with LocalAmount / SplitPlanLocal, takes its number with NumberForNewBill, writes its
// own rows (one column list per table, see HeaderColumns), then WriteContactRow, and Commit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "platform/date.h"
#include "platform/dictionary.h"
#include "platform/variant.h"
#include "store/sqlite/code_rules.h"
#include "store/sqlite/ledger.h"

namespace pelmora::store {

// FType of a contact journal row.
enum class ContactType : int {
  kInvoice = 1,
  kOtherBill = 3,
  kRefund = 5,
  kReceipt = 6,
  kPrepayment = 16,
};

// How a refusal names the bill: "该单据" for bills, "该发票" for invoices.
inline constexpr char kThisBill[] = "该单据";
inline constexpr char kThisInvoice[] = "该发票";

// Raises the refusal of the first status bit that forbids `verb` ("删除", "修改"): checked,
// voucher made, written off, bad debt, tested in that order, e.g. "该单据已经审核，不能删除!".
void RefuseByStatus(std::string_view source, int status, std::string_view noun,
                    std::string_view verb);

// How many times a save that crossed another workstation's on a ledger server is run.
inline constexpr int kSaveAttempts = 4;

// Runs a save (a BillPosting made inside `action`) with its errors named by `source`. On a
// ledger server a save that lost a deadlock or a serialisation conflict to another
// workstation was rolled back whole by the server; it is run again, up to kSaveAttempts
// times, before the conflict is said.
template <class Action>
auto RunSave(std::string_view source, Action&& action) -> decltype(action()) {
  for (int attempt = 1;; ++attempt) {
    try {
      return WithSource(source, action);
    } catch (const platform::ComError& error) {
      if (error.number() != kErrWriteConflict || attempt >= kSaveAttempts) throw;
    }
  }
}

// A numbering rule and where the bills it numbers are stored.
struct NumberRule {
  int32_t rule_id;
  const char* table;  // the bill table whose FNumber the rule numbers, on side FRP
  int rp;
};

// A save's unit of work. Opening it forgets which number the previous save committed (see
// NumberForNewBill); Commit makes the bill, its rows and its number durable at once.
class BillPosting {
 public:
  BillPosting(Ledger& ledger, std::string_view source);
  BillPosting(const BillPosting&) = delete;
  BillPosting& operator=(const BillPosting&) = delete;

  Ledger& ledger() { return ledger_; }
  std::string_view source() const { return source_; }
  void Commit();
  // The save consumed `rule`'s number inside this unit of work (NewNumber::CommitWithBill).
  void NoteRuleNumberCommitted(int32_t rule) { committed_rule_ = rule; }

  // A new bill's numbering (see SaveNumbering in code_rules.h). Asked for as the unit opens,
  // before the save's facts are read, its lock and read travel with that read to a ledger
  // server; NumberForNewBill asks for it again (the same rule and typed number answer the
  // same numbering) and NewNumber::CommitWithBill consumes with it.
  SaveNumbering& Numbering(const NumberRule& rule, const std::string& typed);
  SaveNumbering* numbering() { return numbering_.get(); }

 private:
  Ledger& ledger_;
  std::string_view source_;
  Transaction unit_;
  int32_t committed_rule_ = 0;  // the rule whose number this save consumed
  // Declared after the unit: its statements are given back before the unit ends.
  std::unique_ptr<SaveNumbering> numbering_;
};

// The bill's currency and accounting item as the save needs them.
struct CurrencyAndItem {
  std::string op;       // the currency's operator: "*" multiplies by the rate, else divides
  int local_scale = 2;  // decimal places of local amounts (currency 1)
  bool item_usable = false;
};

// Refuses an unknown currency ("不存在指定的币种,请重新输入!"); an item that does not exist or
// was deleted answers item_usable false, which the bill kind refuses in its own words.
CurrencyAndItem ReadCurrencyAndItem(BillPosting& posting, int32_t currency_id, int32_t item_id);

// The facts that decide a save, read in one statement: the bill's currency and item (as
// ReadCurrencyAndItem, refused the same way) and the period of its financial date with the
// side's current period, which OpenPeriodOf judges where the save judges it, so a bill with
// several faults is refused for the same one as ever.
struct SaveFacts {
  CurrencyAndItem currency;
  bool period_found = false;
  int year = 0;
  int period = 0;
  std::string current_year;  // the side's profile values, as stored
  std::string current_period;
};
SaveFacts ReadSaveFacts(BillPosting& posting, int32_t currency_id, int32_t item_id, bool arp,
                        platform::Date finc_date);

// The accounting period of a financial date. It must be open: not before the side's current
// period ("财务日期必须是本期或本期以后的日期!"); a date in no period is refused as well.
struct PostingPeriod {
  int year = 0;
  int period = 0;
};
PostingPeriod OpenPeriodOf(BillPosting& posting, const SaveFacts& facts, bool arp,
                           platform::Date finc_date);

// One plan row of a bill: its date, foreign amount and (filled by SplitPlanLocal) local amount.
struct PlanRow {
  platform::Date date;
  platform::Currency amount_for;
  platform::Currency amount;
};

// The plan's local amounts by the money rule (platform::money::SplitLocal): each row within one
// cent of its exact value and of its sign, the rows adding up to the bill's local `amount` by
// largest remainder. An exchange adjustment
// (`local_only`) has no foreign amount: its rows carry their amounts as local amounts.
void SplitPlanLocal(std::vector<PlanRow>& rows, platform::Currency amount, bool local_only,
                    double rate, std::string_view op, int scale);

// The number a new bill is stored under, and whether it is the number its numbering rule
// issues now. A number already used on this side is refused as a duplicate (ComError
// -2147217900), except a number in the form of the rule that another workstation saved first:
// the bill then gets the rule's next free number, reported as "NewBillNo" in `result`.
struct NewNumber {
  std::string stored;
  bool from_rule = false;  // the rule's current number: committed with the bill

  // After the bill row is written: consumes the rule's number inside the save's transaction,
  // so bill and number are stored together. The window's later commit of the same number is
  // then told by the ledger that nothing is left to do (Ledger::TakeNumberCommittedBySave).
  void CommitWithBill(BillPosting& posting, const NumberRule& rule) const;
};
NewNumber NumberForNewBill(BillPosting& posting, const NumberRule& rule, const std::string& typed,
                           platform::DictionaryPtr& result);

// A table's column list, written once: the INSERT (answering the new key) and the UPDATE of a
// header with the same columns in the same order, so the two can never disagree.
struct HeaderColumns {
  const char* table;
  const char* key;
  std::vector<const char*> columns;

  // "INSERT INTO t (c1, ..., extra) VALUES (?, ..., ?) RETURNING key"
  std::string InsertSql(const std::vector<const char*>& extra = {}) const;
  // "UPDATE t SET c1 = ?, ... WHERE key = ?"
  std::string UpdateSql() const;
};

// Writes values (in the columns' order, then the extra ones) as a new row; answers its key.
int32_t InsertHeader(Database& db, const HeaderColumns& header,
                     const std::vector<platform::Variant>& values,
                     const std::vector<const char*>& extra = {});
// Rewrites the row `key` with values in the columns' order.
void UpdateHeader(Database& db, const HeaderColumns& header, std::vector<platform::Variant> values,
                  int32_t key);

// The contact journal row of a bill (one per bill and type), written or rewritten.
struct ContactRow {
  int rp = 0;
  ContactType type = ContactType::kOtherBill;
  int32_t bill_id = 0;
  std::string number;
  std::string contract_no;
  int32_t customer = 0;
  int32_t employee = 0;
  int32_t currency_id = 0;
  platform::Date date;
  platform::Currency amount_for;
  platform::Currency amount;
  platform::Currency remain_for;
  platform::Currency remain;
};
void WriteContactRow(Database& db, const ContactRow& row);
void DeleteContactRow(Ledger& ledger, ContactType type, int32_t bill_id);

}  // namespace pelmora::store
