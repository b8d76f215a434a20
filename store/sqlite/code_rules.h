// Numbering rules (code rules) of the ledger: each rule issues bill numbers as its prefix
// followed by a sequence number padded with zeros to its digits ("QT" + "000012"). Numbers
// given back (an abandoned new bill) are issued again first, smallest first; a number that
// a stored bill already carries (typed by hand) is skipped.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/sqlite/ledger.h"

namespace pelmora::store {

// Whether `number` has the form of a rule's numbers: its `prefix`, then exactly `digits`
// digits.
bool HasRuleForm(std::string_view number, std::string_view prefix, int digits);

// The next number text of `rule_id` (not consumed). Unknown rules raise ComError.
std::string PeekRuleNumber(Ledger& ledger, int32_t rule_id, std::string_view source);

// Consumes the rule's current number (see code_rules.cpp for the rule).
void ConsumeRuleNumber(Ledger& ledger, int32_t rule_id, std::string_view source);

// Gives sequence number `number` back to the rule so it is issued again; numbers never
// issued or carried by a stored bill are ignored.
void GiveBackRuleNumber(Ledger& ledger, int32_t rule_id, int64_t number, std::string_view source);

// A new bill's number inside its save, which holds the rule's row lock from the first read
// to its commit: the rule, its given-back numbers and whether a bill carries the number
// typed are read once, and what the save issues and consumes is decided from that read
// with PeekRuleNumber's and ConsumeRuleNumber's rules. Made as the save's unit opens, the
// lock and the read go to a ledger server with the save's first read of facts. A typed
// number that is not in the rule's form (as this workstation last read it) needs no lock:
// it is read without, and read again under the lock should the rule have changed since.
class SaveNumbering {
 public:
  // `table`, `rp`: where the rule's bills are stored (the "already used" test).
  SaveNumbering(Ledger& ledger, int32_t rule_id, const char* table, int rp, std::string typed);
  ~SaveNumbering();
  SaveNumbering(const SaveNumbering&) = delete;
  SaveNumbering& operator=(const SaveNumbering&) = delete;

  int32_t rule_id() const { return rule_id_; }
  const std::string& typed() const { return typed_; }
  // The typed number has the form of the rule's numbers (an unknown rule has no form).
  bool TypedHasForm();
  // A bill on the rule's side already carries the typed number.
  bool TypedTaken();
  // The number the rule issues now (unknown rules raise ComError).
  std::string Current(std::string_view source);
  // Consumes Current() once the bill carrying `stored` is written.
  void Consume(std::string_view source, const std::string& stored);

 private:
  // Sends the lock (when `locked_`) and the read.
  void SendRead();
  void Read();
  // Whether a bill carries sequence number `number` (read once, then known).
  bool Taken(int64_t number);

  Ledger& ledger_;
  int32_t rule_id_;
  const char* table_;
  int rp_;
  std::string typed_;
  std::unique_ptr<CachedStatement> read_;
  bool locked_ = false;  // the save holds the rule's lock
  bool known_ = false;   // the read was taken in
  bool rule_exists_ = false;
  std::string prefix_;
  int digits_ = 0;
  int64_t next_ = 0;
  std::vector<int64_t> back_;
  bool typed_taken_ = false;
  std::map<int64_t, bool> taken_;
  // The number after the one issued, asked ahead: consuming the issued one looks it up.
  std::unique_ptr<CachedStatement> after_;
  int64_t after_number_ = 0;
};

}  // namespace pelmora::store
