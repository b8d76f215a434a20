// Other receivable/payable bills: saving (header t_rp_bill, plan t_rp_plan, contact journal
// row of type 3, the generated number) and deleting. A bill is stored whole or not at all;
// every read that decides the save happens inside its unit of work.
#include <string>
#include <vector>

#include "platform/text.h"
#include "store/sqlite/bill_kinds.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/posting.h"
#include "store/sqlite/record_fields.h"
#include "store/sqlite/settlement.h"

namespace pelmora::store {

namespace {

using platform::Currency;
using platform::Date;
using platform::Variant;

// Every Fail, WithSource and RunSave call in this file names its errors with this source.
constexpr const char* kSource = kBillUpdateSource;

// The columns a save writes, in the order of OtherBillValues; the insert adds FPreparer.
const HeaderColumns& OtherBillHeader() {
  // Built once on first use. The 21 columns must stay in the same order as the values vector built
  // in SaveOtherBill. An insert adds FPreparer as a 22nd value; an update adds the key for its
  // WHERE placeholder.
  static const HeaderColumns kHeader{
      "t_rp_bill",
      "FBillID",
      {"FRP",         "FBillType",     "FNumber",     "FDate",       "FfincDate",     "FYear",
       "FPeriod",     "FItemClassID",  "FCustomer",   "FDepartment", "FEmployee",     "FAccountID",
       "FContractID", "FContractNo",   "FRPDate",     "FCurrencyID", "FExchangeRate", "FAmountFor",
       "FAmount",     "FInterestRate", "FExplanation"}};
  return kHeader;
}

// The receivable side (arp) numbers with rule 23 on FRP 1, and the payable side with rule 43 on
// FRP 0. Both number FNumber of t_rp_bill.
NumberRule OtherBillRule(bool arp) { return {arp ? 23 : 43, "t_rp_bill", arp ? 1 : 0}; }

// The record's fields as the save reads them, checked and converted before anything is read
// from the ledger.
struct OtherBillRecord {
  // Only 1 (receivable) or 0 (payable) gets past ReadRecord; arp is true exactly when rp is 1.
  int rp = 0;
  bool arp = false;
  std::string number;
  // Zero or negative means a new bill. A positive id makes SaveOtherBill update that stored row.
  int32_t bill_id = 0;
  Date date;
  Date finc_date;
  int32_t customer = 0;
  int32_t currency_id = 0;
  // Always greater than zero after ReadRecord, so later conversions never multiply or divide by
  // zero or a negative rate.
  double rate = 0;
  Currency amount_for;
};

// The checks run in field order, and the first failure raises. FRP defaults to -1, so a record
// without FRP is refused rather than taken as payable. Nothing here touches the database.
OtherBillRecord ReadRecord(const RecordReader& in) {
  OtherBillRecord r;
  r.rp = in.Int("FRP", -1);
  if (r.rp != 0 && r.rp != 1) Fail(kSource, "单据的收付方向FRP必须是1或0");
  r.arp = r.rp == 1;
  // Trimmed before the empty check, so a number of only spaces is refused too.
  r.number = platform::Trim(in.Text("FNumber"));
  if (r.number.empty()) Fail(kSource, "请填入单据号码!");
  r.bill_id = in.Int("FBillID");
  r.date = in.Day("FDate");
  r.finc_date = in.Day("FfincDate");
  r.customer = in.Int("FCustomer");
  // The refusal names a customer on the receivable side and a supplier on the payable side.
  if (r.customer <= 0) Fail(kSource, r.arp ? "请填入客户!" : "请填入供应商!");
  r.currency_id = in.Int("FCurrencyID");
  r.rate = in.Double("FExchangeRate");
  if (r.rate <= 0) Fail(kSource, "汇率应该大于零!");
  r.amount_for = in.Money("FAmountFor");
  return r;
}

// Plan rows as handed in: dates distinct.
std::vector<PlanRow> ReadPlan(const platform::VectorPtr& plan, bool arp) {
  // Filled in the order the rows are handed in. ReturnPlan relies on that order to write the
  // amounts back to the matching items.
  std::vector<PlanRow> rows;
  ReadEachRecord(kSource, plan, arp ? "收款计划第" : "付款计划第",
                 arp ? "收款计划数据错." : "付款计划数据错.", [&](const RecordReader& row) {
                   // The local amount starts empty and is filled later by SplitPlanLocal.
                   PlanRow out{row.Day("FDate"), row.Money("FAmountFor"), Currency()};
                   // Each row is compared with the rows already accepted, so two rows with the
                   // same date fail when the second one is read.
                   for (const PlanRow& seen : rows) {
                     if (seen.date == out.date)
                       Fail(kSource, arp ? "应收日期不能重复!" : "应付日期不能重复!");
                   }
                   rows.push_back(out);
                 });
  return rows;
}

// The plan goes back as stored: the rows handed in get their local amounts (the last row
// carries the rounding difference) and remaining amounts; a bill saved without plan rows gets
// the one row the ledger made for it.
void ReturnPlan(platform::VectorPtr& plan, const std::vector<PlanRow>& rows, bool plan_given) {
  // rows[i] is written to plan item i + 1 because the vector's items are counted from 1. The
  // remaining amounts start equal to the full amounts.
  if (plan_given) {
    for (size_t i = 0; i < rows.size(); ++i) {
      auto line = plan->Item(i + 1).As<platform::Dictionary>();
      line->SetValue("FRemainAmountFor", rows[i].amount_for);
      line->SetValue("FAmount", rows[i].amount);
      line->SetValue("FRemainAmount", rows[i].amount);
    }
    return;
  }
  // Without handed-in rows, SaveOtherBill pushed exactly one row, so front() is the whole plan.
  // The caller's plan pointer is replaced by a new one-row vector.
  auto made = platform::Vector::Create();
  auto line = platform::Dictionary::Create();
  line->SetValue("FDate", rows.front().date);
  line->SetValue("FAmountFor", rows.front().amount_for);
  line->SetValue("FRemainAmountFor", rows.front().amount_for);
  line->SetValue("FAmount", rows.front().amount);
  line->SetValue("FRemainAmount", rows.front().amount);
  made->Add(line);
  plan = made;
}

// FEntryID counts from 1 in row order. FRemainAmountFor and FRemainAmount start equal to the row's
// amounts.
void WritePlan(Database& db, int32_t bill_id, const std::vector<PlanRow>& rows) {
  CachedStatement add_row = db.Cached(
      "INSERT INTO t_rp_plan (FBillID, FEntryID, FDate, FAmountFor, "
      "FRemainAmountFor, FAmount, FRemainAmount) VALUES (?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < rows.size(); ++i) {
    const PlanRow& row = rows[i];
    // The cached statement is reused for every row, so it is reset before the next row's values
    // are bound.
    add_row->Reset();
    add_row->Bind(1, bill_id).Bind(2, static_cast<int>(i + 1)).BindText(3, row.date.ToIso());
    add_row->Bind(4, row.amount_for).Bind(5, row.amount_for).Bind(6, row.amount);
    add_row->Bind(7, row.amount).Send();
  }
}

// A stored bill may be changed while it exists on this side and its status allows it.
void RefuseStoredBill(Ledger& ledger, int32_t bill_id, int rp) {
  // The row must still exist with the same FRP. A bill whose side differs is refused as if another
  // user had deleted it.
  CachedStatement old = ledger.db().Cached("SELECT FRP, FStatus FROM t_rp_bill WHERE FBillID = ?");
  old->Bind(1, bill_id);
  if (!old->Step() || old->Int32(0) != rp) {
    Fail(kSource, "该单据可能已被其他用户删除,无法保存!");
  }
  // Status bits are checked before settlement, so a bill that is both checked and settled is
  // refused for its status.
  RefuseByStatus(kSource, old->Int32(1), kThisBill, "修改");
  RefuseSettledBill(ledger, kSource, 3, bill_id, rp == 1, kThisBill, "修改");
}

}  // namespace

// The save reads the bill dictionary, checks amounts, plan and period, then writes the header,
// plan rows and contact row in one unit of work. It answers the bill id and writes the stored
// values back into bill and plan.
int32_t SaveOtherBill(Ledger& ledger, const std::string& props, platform::DictionaryPtr& bill,
                      platform::VectorPtr& plan, platform::DictionaryPtr& result) {
  if (!bill) Fail(kSource, "没有传入要保存的单据");
  // Created here so NumberForNewBill always has somewhere to report NewBillNo.
  if (!result) result = platform::Dictionary::Create();
  RecordReader in(kSource, *bill, "单据");
  // Checked before RunSave, so a malformed record fails once, with no transaction opened and no
  // retry.
  const OtherBillRecord r = ReadRecord(in);

  // RunSave may run this lambda up to kSaveAttempts times. The lambda only reads bill and plan
  // until after Commit, so a retried attempt starts again from the same input.
  return RunSave(kSource, [&] {
    BillPosting posting(ledger, kSource);
    RequireBillFreeForSave(ledger, r.arp, TaskFamily::kOtherBill, r.bill_id, kSource);
    // A new bill's numbering is requested before ReadSaveFacts. BillPosting::Numbering returns the
    // same object when NumberForNewBill asks again later.
    if (r.bill_id <= 0) posting.Numbering(OtherBillRule(r.arp), r.number);
    const SaveFacts save_facts =
        ReadSaveFacts(posting, r.currency_id, r.customer, r.arp, r.finc_date);
    const CurrencyAndItem& facts = save_facts.currency;
    // Currency 1 is the one whose scale gives local amounts, so its rate must be exactly 1.
    if (r.currency_id == 1 && r.rate != 1) Fail(kSource, "本位币汇率应该等于1!");
    // An exchange adjustment carries only the local amount.
    const bool local_only = r.amount_for == Currency();
    const Currency amount = local_only
                                ? in.Money("FAmount").Round(facts.local_scale)
                                : LocalAmount(r.amount_for, r.rate, facts.op, facts.local_scale);
    // The plan is summed in the currency the bill carries: local amounts for a local-only bill,
    // foreign amounts otherwise.
    const Currency plan_target = local_only ? amount : r.amount_for;
    // This comes after the amount is derived, so a local-only bill with FAmount 0 is refused here
    // too. It also comes before the item check, which fixes which fault is reported first.
    if (plan_target == Currency()) Fail(kSource, "请输入金额!");
    if (!facts.item_usable) Fail(kSource, "不存在指定的项目,请重新输入!");

    // Plan rows: dates distinct, amounts adding up to the bill.
    std::vector<PlanRow> rows = ReadPlan(plan, r.arp);
    const bool plan_given = !rows.empty();
    // With no plan rows, one row is due on FRPDate. It falls back to the bill date when FRPDate is
    // absent or its year is 9999 or later.
    if (rows.empty()) {
      Date due = in.HasDay("FRPDate") ? in.Day("FRPDate") : r.date;
      if (due.year() >= 9999) due = r.date;
      rows.push_back({due, plan_target, Currency()});
    }
    Currency total;
    for (const PlanRow& row : rows) total += row.amount_for;
    // The sum must match exactly. For example, a bill of 100 with rows of 60 and 30 is refused.
    if (total != plan_target) {
      Fail(kSource, r.arp ? "收款计划的金额应等于单据金额!" : "付款计划的金额应等于单据金额!");
    }
    SplitPlanLocal(rows, amount, local_only, r.rate, facts.op, facts.local_scale);
    // FRPDate is stored as the earliest plan date, whatever order the rows came in.
    Date rp_date = rows.front().date;
    for (const PlanRow& row : rows) rp_date = std::min(rp_date, row.date);

    const PostingPeriod period = OpenPeriodOf(posting, save_facts, r.arp, r.finc_date);

    // A stored bill keeps its typed number with from_rule false, so CommitWithBill never consumes
    // a rule number for an update.
    NewNumber number{r.number, false};
    if (r.bill_id > 0) {
      RefuseStoredBill(ledger, r.bill_id, r.rp);
    } else {
      // This may replace the typed number with the rule's current number and report it as
      // NewBillNo in result.
      number = NumberForNewBill(posting, OtherBillRule(r.arp), r.number, result);
    }

    const std::string contract_no = platform::Trim(in.Text("FContractNo"));
    const int32_t employee = in.Int("FEmployee");
    std::vector<Variant> values = {r.rp,
                                   in.Int("FBillType"),
                                   number.stored,
                                   r.date.ToIso(),
                                   r.finc_date.ToIso(),
                                   period.year,
                                   period.period,
                                   in.Int("FItemClassID", r.arp ? 1 : 8),
                                   r.customer,
                                   in.Int("FDepartment"),
                                   employee,
                                   in.Int("FAccountID"),
                                   in.Int("FContractID"),
                                   contract_no,
                                   rp_date.ToIso(),
                                   r.currency_id,
                                   r.rate,
                                   r.amount_for,
                                   amount,
                                   in.Double("FInterestRate"),
                                   in.Text("FExplanation")};
    Database& db = ledger.db();
    int32_t id = r.bill_id;
    // The old plan rows are deleted before WritePlan. Otherwise the re-inserted entries would sit
    // beside the old ones.
    if (r.bill_id > 0) {
      UpdateHeader(db, OtherBillHeader(), std::move(values), r.bill_id);
      CachedStatement clear = db.Cached("DELETE FROM t_rp_plan WHERE FBillID = ?");
      clear->Bind(1, r.bill_id).Send();
    } else {
      // The preparer is taken from the record, or else from the user id found in props, and is
      // sent as the extra insert column.
      values.emplace_back(in.Int("FPreparer", UserIdFromProps(ledger, props)));
      id = InsertHeader(db, OtherBillHeader(), values, {"FPreparer"});
      // Called after the header insert and inside the same transaction, so the number is consumed
      // only with a written bill.
      number.CommitWithBill(posting, OtherBillRule(r.arp));
    }
    WritePlan(db, id, rows);
    // The remaining amounts are written equal to the full amounts. WriteContactRow upserts, so an
    // update rewrites the bill's existing row.
    WriteContactRow(
        db, {r.rp, ContactType::kOtherBill, id, number.stored, contract_no, r.customer, employee,
             r.currency_id, r.date, r.amount_for, amount, r.amount_for, amount});
    posting.Commit();

    // Written back only after Commit succeeded, so a failed or retried attempt leaves the caller's
    // bill unchanged.
    bill->SetValue("FBillID", id);
    bill->SetValue("FNumber", number.stored);
    bill->SetValue("FAmount", amount);
    bill->SetValue("FRPDate", rp_date);
    bill->SetValue("FYear", period.year);
    bill->SetValue("FPeriod", period.period);
    ReturnPlan(plan, rows, plan_given);
    return id;
  });
}

// Unlike SaveOtherBill, this does not run under RunSave, so a write conflict is not retried.
void DeleteOtherBill(Ledger& ledger, int32_t bill_id, bool arp) {
  WithSource(kSource, [&] {
    // Commit is reached only after the row lookup, status check and settlement check all pass.
    Transaction unit(ledger.db());
    {
      CachedStatement old =
          ledger.db().Cached("SELECT FStatus FROM t_rp_bill WHERE FBillID = ? AND FRP = ?");
      // FRP must match the requested side, so a bill on the other side is reported as deleted.
      old->Bind(1, bill_id).Bind(2, arp ? 1 : 0);
      if (!old->Step()) Fail(kSource, "该单据可能已被其他用户删除,请刷新列表!");
      RefuseByStatus(kSource, old->Int32(0), kThisBill, "删除");
    }
    RefuseSettledBill(ledger, kSource, 3, bill_id, arp, kThisBill, "删除");
    // The contact row and attachments go before the header, all in the same unit.
    DeleteContactRow(ledger, ContactType::kOtherBill, bill_id);
    ledger.Run("DELETE FROM t_attachment WHERE FScreenID = 2902 AND FBillID = ?", {bill_id});
    ledger.Run("DELETE FROM t_rp_bill WHERE FBillID = ?", {bill_id});
    unit.Commit();
  });
}

}  // namespace pelmora::store
