// Open balances of the bills a receipt or payment settles. A settlement line takes its
// settled amount plus its discount from the settled bill's open balance: the contact journal
// row and the bill's plan rows (earliest due date first). The line keeps what it took
// (t_rp_receive_settle.FCheckAmountFor / FCheckAmount), so a receipt that is changed or
// deleted gives exactly that back.
//
// Every function runs inside the caller's unit of work. A take is one conditional UPDATE of
// the journal row, checked by its changed-row count: when another workstation settled the
// same bill first, the balance no longer covers the take and the save is refused naming the
// bill, whatever this workstation read before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/currency.h"
#include "platform/variant.h"
#include "store/sqlite/ledger.h"

namespace pelmora::store {

// Kinds of settled bills on a settlement line (FType): other bills 1/2, opening balances
// 11/12 (kept as other bills), invoices 3/4, opening invoices 13/14; odd = receivable.
bool IsInvoiceLineType(int type);
bool IsKnownLineType(int type);
// The contact journal type (1 invoice, 3 other bill) of a line's settled bill.
int ContactTypeOfLine(int type);

// What a take removed from the balance.
struct Taken {
  platform::Currency amount_for;
  platform::Currency amount;  // local
};

// One plan row of a settled bill as read in this unit of work.
struct PlanRowBalance {
  int32_t entry = 0;
  platform::Currency amount_for, amount, remain_for, remain;
};

// A settled bill as a settlement line's save reads it: the contact journal row (its facts and
// open balance), the bill's rate and flags, and its plan rows earliest due date first. The
// values are as stored (Variants), for the line to keep.
struct SettledBill {
  int32_t id = 0, rp = 0, customer = 0, currency = 0;
  platform::Variant number, date, contract, rate, imported, is_init;
  Taken balance;
  std::vector<PlanRowBalance> plan;
};

// A settled bill's key among the bills read: its journal row's type and its id.
int64_t SettledBillKey(int type, int32_t id);

// Reads the bills of `bills` (line kind, id; each bill once) in the caller's unit of work, a
// few dozen to a select, by SettledBillKey. A bill without a journal row (settled away and
// deleted, or never there) is not in the answer.
std::unordered_map<int64_t, SettledBill> ReadSettledBills(
    Ledger& ledger, const std::vector<std::pair<int, int32_t>>& bills);

// Takes `amount_for` (settled + discount, in the settled bill's currency) from the open
// balance of the bill of line kind `type` and id `id`. The amount must have the balance's
// sign and be within it. `what` names the bill in a refusal ("应收单据XS-0003").
Taken TakeFromBalance(Ledger& ledger, std::string_view source, int type, int32_t id,
                      platform::Currency amount_for, const std::string& what);
// The same with the bill as the caller has just read it in this unit of work (it is not
// read again), `local_scale` the decimals of local amounts.
Taken TakeFromBalance(Ledger& ledger, std::string_view source, int type, int32_t id,
                      platform::Currency amount_for, const std::string& what,
                      const SettledBill& bill, int local_scale);

// Gives a take back to the bill (journal row and plan rows, latest due date first). A bill
// that is gone meanwhile gets nothing back.
void GiveBackToBalance(Ledger& ledger, int type, int32_t id, const Taken& taken);

// Gives back every line of receipt bill `bill_id` (before it is changed or deleted).
void GiveBackLinesOf(Ledger& ledger, int32_t bill_id);

// Refuses to change or delete an invoice or other bill that a receipt bill settles:
// "该发票已被收款单结算,不能修改!" (receipt / payment by side).
void RefuseSettledBill(Ledger& ledger, std::string_view source, int contact_type, int32_t id,
                       bool arp, std::string_view noun, std::string_view verb);

}  // namespace pelmora::store
