// Taking settled amounts from open balances and giving them back (see settlement.h).
#include "store/sqlite/settlement.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pelmora::store {

namespace {

using platform::Currency;

// The statements on a settled bill's plan rows and the select of settled bills with their
// plan rows, by the kind of bill: other bills keep their plan in t_rp_plan, invoices in
// t_rp_invoice_plan. Whole texts, so each is prepared once per connection and never rebuilt.
struct PlanSql {
  const char* rows_earliest_first;
  const char* rows_latest_first;
  const char* set_remain;
  // The select of a few settled bills, up to the list of their ids (see SettledBillsSql).
  const char* settled_bills;
};

constexpr PlanSql kOtherBillSql{
    "SELECT FEntryID, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount FROM t_rp_plan "
    "WHERE FBillID = ? ORDER BY FDate, FEntryID",
    "SELECT FEntryID, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount FROM t_rp_plan "
    "WHERE FBillID = ? ORDER BY FDate DESC, FEntryID DESC",
    "UPDATE t_rp_plan SET FRemainAmountFor = ?, FRemainAmount = ? WHERE FBillID = ? AND "
    "FEntryID = ?",
    "SELECT c.FBillID, c.FRP, c.FCustomer, c.FCurrencyID, c.FNumber, c.FDate, c.FContractNo, "
    "c.FRemainAmountFor, c.FRemainAmount, coalesce(b.FExchangeRate, 1), 0, "
    "coalesce(b.FIsInit, 0), p.FEntryID, p.FAmountFor, p.FAmount, p.FRemainAmountFor, "
    "p.FRemainAmount FROM t_rp_contact c "
    "LEFT JOIN t_rp_bill b ON b.FBillID = c.FBillID "
    "LEFT JOIN t_rp_plan p ON p.FBillID = c.FBillID "
    "WHERE c.FType = 3 AND c.FBillID IN ("};

constexpr PlanSql kInvoiceSql{
    "SELECT FEntryID, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount FROM "
    "t_rp_invoice_plan WHERE FInvoiceID = ? ORDER BY FDate, FEntryID",
    "SELECT FEntryID, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount FROM "
    "t_rp_invoice_plan WHERE FInvoiceID = ? ORDER BY FDate DESC, FEntryID DESC",
    "UPDATE t_rp_invoice_plan SET FRemainAmountFor = ?, FRemainAmount = ? WHERE FInvoiceID = ? "
    "AND FEntryID = ?",
    "SELECT c.FBillID, c.FRP, c.FCustomer, c.FCurrencyID, c.FNumber, c.FDate, c.FContractNo, "
    "c.FRemainAmountFor, c.FRemainAmount, coalesce(i.FExchangeRate, 1), "
    "coalesce(i.FImport, 0), coalesce(i.FIsInit, 0), p.FEntryID, p.FAmountFor, p.FAmount, "
    "p.FRemainAmountFor, p.FRemainAmount FROM t_rp_contact c "
    "LEFT JOIN t_rp_invoice i ON i.FInvoiceID = c.FBillID "
    "LEFT JOIN t_rp_invoice_plan p ON p.FInvoiceID = c.FBillID "
    "WHERE c.FType = 1 AND c.FBillID IN ("};

const PlanSql& PlanSqlOf(int type) { return IsInvoiceLineType(type) ? kInvoiceSql : kOtherBillSql; }

// A save reads the bills its lines settle this many to a select: a receipt settling a
// thousand bills runs a few dozen selects, not a thousand. Ids short of a full list are
// bound as NULL, which matches no bill.
constexpr int kBillsPerRead = 50;

std::string WithIdList(const char* head) {
  std::string sql = head;
  for (int k = 0; k < kBillsPerRead; ++k) sql += k == 0 ? "?" : ", ?";
  return sql + ") ORDER BY c.FBillID, p.FDate, p.FEntryID";
}

const std::string& SettledBillsSql(bool invoices) {
  static const std::string kOtherBills = WithIdList(kOtherBillSql.settled_bills);
  static const std::string kInvoices = WithIdList(kInvoiceSql.settled_bills);
  return invoices ? kInvoices : kOtherBills;
}

// `local` × `part` / `whole`, rounded half away from zero to `scale` places; exact in integers.
Currency Share(Currency local, Currency part, Currency whole, int scale) {
  if (whole.raw() == 0) return Currency();
  const __int128 product = static_cast<__int128>(local.raw()) * part.raw();
  __int128 unit = 1;
  for (int i = scale; i < 4; ++i) unit *= 10;
  const __int128 divisor = static_cast<__int128>(whole.raw()) * unit;
  const bool negative = (product < 0) != (divisor < 0);
  const __int128 n = product < 0 ? -product : product;
  const __int128 d = divisor < 0 ? -divisor : divisor;
  __int128 units = (2 * n + d) / (2 * d);  // halves away from zero
  if (negative) units = -units;
  return Currency::FromRaw(static_cast<int64_t>(units * unit));
}

bool SameSignWithin(Currency part, Currency whole) {
  if (part == Currency()) return true;
  return part > Currency() ? whole >= part : whole <= part;
}

std::vector<PlanRowBalance> PlanRows(Ledger& ledger, int type, int32_t id, bool latest_first) {
  const PlanSql& sql = PlanSqlOf(type);
  CachedStatement rows =
      ledger.db().Cached(latest_first ? sql.rows_latest_first : sql.rows_earliest_first);
  rows->Bind(1, id);
  std::vector<PlanRowBalance> out;
  while (rows->Step()) {
    out.push_back({rows->Int32(0), rows->Value(1).ToCurrency(), rows->Value(2).ToCurrency(),
                   rows->Value(3).ToCurrency(), rows->Value(4).ToCurrency()});
  }
  return out;
}

void SetPlanRemain(Ledger& ledger, int type, int32_t id, const PlanRowBalance& row) {
  CachedStatement update = ledger.db().Cached(PlanSqlOf(type).set_remain);
  update->Bind(1, row.remain_for).Bind(2, row.remain).Bind(3, id).Bind(4, row.entry);
  update->Run();
}

}  // namespace

bool IsInvoiceLineType(int type) { return type == 3 || type == 4 || type == 13 || type == 14; }

bool IsKnownLineType(int type) {
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 11:
    case 12:
    case 13:
    case 14:
      return true;
    default:
      return false;
  }
}

int ContactTypeOfLine(int type) { return IsInvoiceLineType(type) ? 1 : 3; }

namespace {

// The take itself, on the balance and plan rows read in this unit of work (`rows` is
// changed as the rows give up their parts).
Taken Take(Ledger& ledger, std::string_view source, int type, int32_t id, Currency amount_for,
           const std::string& what, Currency remain_for, Currency remain,
           std::vector<PlanRowBalance> rows, int local_scale) {
  auto refuse = [&] {
    Fail(source, what + "的余额(" + remain_for.ToString() + ")不足本次结算金额加折扣额(" +
                     amount_for.ToString() + "),可能已被其他单据结算,请刷新后重新选择!");
  };
  if (amount_for == Currency() || !SameSignWithin(amount_for, remain_for)) refuse();

  // The plan rows give up their balance earliest due date first; the local amount taken is
  // what the rows gave, so rows and journal row stay equal.
  Taken taken{amount_for, Currency()};
  if (rows.empty()) {
    taken.amount =
        amount_for == remain_for ? remain : Share(remain, amount_for, remain_for, local_scale);
  } else {
    Currency left = amount_for;
    for (PlanRowBalance& row : rows) {
      if (left == Currency()) break;
      if (row.remain_for == Currency() || (row.remain_for > Currency()) != (left > Currency())) {
        continue;
      }
      const Currency part = SameSignWithin(left, row.remain_for) ? left : row.remain_for;
      const Currency part_local = part == row.remain_for
                                      ? row.remain
                                      : Share(row.remain, part, row.remain_for, local_scale);
      row.remain_for -= part;
      row.remain -= part_local;
      taken.amount += part_local;
      left -= part;
      SetPlanRemain(ledger, type, id, row);
    }
    if (left != Currency()) refuse();
  }

  // The journal row only changes while it still covers the take: another workstation's
  // settlement committed meanwhile leaves no row changed here.
  CachedStatement take = ledger.db().Cached(
      "UPDATE t_rp_contact SET FRemainAmountFor = FRemainAmountFor - ?1, FRemainAmount = "
      "FRemainAmount - ?2 WHERE FType = ?3 AND FBillID = ?4 AND ((?1 > 0 AND "
      "FRemainAmountFor >= ?1) OR (?1 < 0 AND FRemainAmountFor <= ?1))");
  take->Bind(1, amount_for).Bind(2, taken.amount).Bind(3, ContactTypeOfLine(type)).Bind(4, id);
  take->Run();
  if (ledger.db().Changes() != 1) refuse();
  return taken;
}

}  // namespace

int64_t SettledBillKey(int type, int32_t id) {
  return static_cast<int64_t>(ContactTypeOfLine(type)) << 32 | static_cast<uint32_t>(id);
}

std::unordered_map<int64_t, SettledBill> ReadSettledBills(
    Ledger& ledger, const std::vector<std::pair<int, int32_t>>& bills) {
  std::unordered_map<int64_t, SettledBill> out;
  out.reserve(bills.size());
  for (const bool invoices : {false, true}) {
    const int kind = invoices ? 3 : 1;  // a line kind of the bills read
    std::vector<int32_t> ids;
    for (const auto& [type, id] : bills) {
      if (IsInvoiceLineType(type) == invoices) ids.push_back(id);
    }
    if (ids.empty()) continue;
    CachedStatement read = ledger.db().Cached(SettledBillsSql(invoices));
    for (size_t start = 0; start < ids.size(); start += kBillsPerRead) {
      read->Reset();
      for (size_t k = 0; k < static_cast<size_t>(kBillsPerRead); ++k) {
        const int parameter = static_cast<int>(k) + 1;
        if (start + k < ids.size()) {
          read->Bind(parameter, ids[start + k]);
        } else {
          read->BindNull(parameter);
        }
      }
      // One row per plan row, a bill's rows together; a bill without plan rows gives one
      // row with no plan columns.
      SettledBill* bill = nullptr;
      while (read->Step()) {
        const int32_t id = read->Int32(0);
        if (bill == nullptr || id != bill->id) {
          bill = &out[SettledBillKey(kind, id)];
          bill->id = id;
          bill->rp = read->Int32(1);
          bill->customer = read->Int32(2);
          bill->currency = read->Int32(3);
          bill->number = read->Value(4);
          bill->date = read->Value(5);
          bill->contract = read->Value(6);
          bill->balance = {read->Value(7).ToCurrency(), read->Value(8).ToCurrency()};
          bill->rate = read->Value(9);
          bill->imported = read->Value(10);
          bill->is_init = read->Value(11);
        }
        if (read->IsNull(12)) continue;
        bill->plan.push_back({read->Int32(12), read->Value(13).ToCurrency(),
                              read->Value(14).ToCurrency(), read->Value(15).ToCurrency(),
                              read->Value(16).ToCurrency()});
      }
    }
  }
  return out;
}

Taken TakeFromBalance(Ledger& ledger, std::string_view source, int type, int32_t id,
                      Currency amount_for, const std::string& what) {
  Currency remain_for, remain;
  {
    CachedStatement journal = ledger.db().Cached(
        "SELECT FRemainAmountFor, FRemainAmount FROM t_rp_contact WHERE FType = ? AND "
        "FBillID = ?");
    journal->Bind(1, ContactTypeOfLine(type)).Bind(2, id);
    if (!journal->Step()) Fail(source, what + "已经不存在,请重新选择要结算的单据!");
    remain_for = journal->Value(0).ToCurrency();
    remain = journal->Value(1).ToCurrency();
  }
  return Take(ledger, source, type, id, amount_for, what, remain_for, remain,
              PlanRows(ledger, type, id, false), ledger.LocalScale());
}

Taken TakeFromBalance(Ledger& ledger, std::string_view source, int type, int32_t id,
                      Currency amount_for, const std::string& what, const SettledBill& bill,
                      int local_scale) {
  return Take(ledger, source, type, id, amount_for, what, bill.balance.amount_for,
              bill.balance.amount, bill.plan, local_scale);
}

void GiveBackToBalance(Ledger& ledger, int type, int32_t id, const Taken& taken) {
  if (taken.amount_for == Currency() && taken.amount == Currency()) return;
  ledger.Run(
      "UPDATE t_rp_contact SET FRemainAmountFor = FRemainAmountFor + ?, FRemainAmount = "
      "FRemainAmount + ? WHERE FType = ? AND FBillID = ?",
      {taken.amount_for, taken.amount, ContactTypeOfLine(type), id});
  std::vector<PlanRowBalance> rows = PlanRows(ledger, type, id, true);
  Currency left_for = taken.amount_for;
  Currency left = taken.amount;
  for (size_t i = 0; i < rows.size() && left_for != Currency(); ++i) {
    PlanRowBalance& row = rows[i];
    const Currency room_for = row.amount_for - row.remain_for;
    if (room_for == Currency() || (room_for > Currency()) != (left_for > Currency())) continue;
    const Currency part_for = SameSignWithin(left_for, room_for) ? left_for : room_for;
    // The last part given takes the local amount that is left, so the rows add up.
    const Currency part = part_for == left_for ? left
                                               : Share(row.amount - row.remain, part_for, room_for,
                                                       ledger.LocalScale());
    row.remain_for += part_for;
    row.remain += part;
    left_for -= part_for;
    left -= part;
    SetPlanRemain(ledger, type, id, row);
  }
}

void GiveBackLinesOf(Ledger& ledger, int32_t bill_id) {
  auto lines = ledger.Query(
      "SELECT FType, FID, FCheckAmountFor, FCheckAmount FROM t_rp_receive_settle WHERE "
      "FBillID = ? ORDER BY FEntryID DESC",
      {bill_id});
  if (lines->RecordCount() == 0) return;
  for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext()) {
    GiveBackToBalance(
        ledger, lines->Field("FType").ToInt32(), lines->Field("FID").ToInt32(),
        {lines->Field("FCheckAmountFor").ToCurrency(), lines->Field("FCheckAmount").ToCurrency()});
  }
}

void RefuseSettledBill(Ledger& ledger, std::string_view source, int contact_type, int32_t id,
                       bool arp, std::string_view noun, std::string_view verb) {
  const auto settled =
      ledger.Scalar("SELECT 1 FROM t_rp_receive_settle WHERE FID = ? AND FType IN (?, ?, ?, ?)",
                    contact_type == 1 ? std::vector<platform::Variant>{id, 3, 4, 13, 14}
                                      : std::vector<platform::Variant>{id, 1, 2, 11, 12});
  if (settled.IsEmpty()) return;
  Fail(source, std::string(noun) + "已被" + (arp ? "收款单" : "付款单") + "结算,不能" +
                   std::string(verb) + "!");
}

}  // namespace pelmora::store
