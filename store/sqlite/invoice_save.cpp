// Saving invoices (t_rp_invoice, its lines t_rp_invoice_entry, its plan t_rp_invoice_plan and
// the contact journal row of type 1) through the posting module, whole or not at all.
//
// The header's totals are the sums of the lines handed in, so header and lines can never
// disagree; the plan must add up to what the invoice asks to be paid (receivable: the total
// including tax; payable: the lines' total plus the expense, the invoice's total cost), and
// FAmountIncludeTax(For) holds that amount on both sides (FTotalAmount(For) of a payable
// invoice is the lines' total alone). An imported invoice keeps its lines and header: only its
// plan may change, and only while no plan row has been settled.
#include <algorithm>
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

constexpr char kSource[] = "lgsarBill.RPInvoice";

// The header columns a save writes, in the order of HeaderValues; the insert adds FPreparer
// and FChecker.
const HeaderColumns& InvoiceHeader() {
  // Built once on first use. The column list has 42 names, and each must line up with the value at
  // the same position in the values vector SaveInvoice builds, so a new column needs a new value
  // at the same place.
  static const HeaderColumns kHeader{"t_rp_invoice",
                                     "FInvoiceID",
                                     {"FRP",
                                      "FType",
                                      "FNumber",
                                      "FDate",
                                      "FFincdate",
                                      "FYear",
                                      "FPeriod",
                                      "FItemClassID",
                                      "FCustomer",
                                      "FDepartment",
                                      "FEmployee",
                                      "FInvoicer",
                                      "FCurrencyID",
                                      "FExchangeRate",
                                      "FInterestRate",
                                      "FSaleOrder",
                                      "FOldBillNo",
                                      "FBank",
                                      "FTaxID",
                                      "FExplanation",
                                      "FRPDate",
                                      "FAmountFor",
                                      "FAmount",
                                      "FTaxFor",
                                      "FTax",
                                      "FAmountIncludeTaxFor",
                                      "FAmountIncludeTax",
                                      "FTotalAmountFor",
                                      "FTotalAmount",
                                      "FTotalExpenseFor",
                                      "FTotalExpense",
                                      "FOffsetTaxFor",
                                      "FOffsetTax",
                                      "FTotalCostFor",
                                      "FTotalCost",
                                      "FSaleType",
                                      "FPurType",
                                      "FTaskID",
                                      "FResourceID",
                                      "FImport",
                                      "FFreeItem1",
                                      "FFreeItem2"}};
  return kHeader;
}

// The numbering rule of an invoice kind: receivable ordinary / VAT; payable ordinary, VAT,
// agricultural, freight (FType pairs 1/2, 3/4, 5/6, 7/8).
NumberRule InvoiceRule(bool arp, int type) {
  // The types pair up by kind: (1+1)/2 = 1 and (2+1)/2 = 1 give kind 1; type 4 gives 5/2 = 2; type
  // 7 gives 4.
  const int kind = (type + 1) / 2;  // 1 ordinary, 2 VAT, 3 agricultural, 4 freight
  // Receivable invoices have only two kinds and use their own rule ids with third field 1. Payable
  // rules below all use third field 0.
  if (arp) return {kind == 2 ? 22 : 21, "t_rp_invoice", 1};
  switch (kind) {
    case 2:
      return {42, "t_rp_invoice", 0};
    case 3:
      return {55, "t_rp_invoice", 0};
    case 4:
      return {57, "t_rp_invoice", 0};
    // Kind 1, and any kind outside 2–4, gets the ordinary payable rule.
    default:
      return {41, "t_rp_invoice", 0};
  }
}

// One line as handed in, with its local amounts.
struct InvoiceLine {
  // The *_for fields come from the caller in the invoice currency. The plain-named amounts start
  // at zero and are filled by SaveInvoice's conversion loop before WriteLines stores both.
  int32_t product = 0;
  int32_t unit = 0;
  double quantity = 0;
  double price_for = 0;
  double tax_rate = 0;
  double discount_rate = 0;
  Currency discount_for, amount_for, tax_for, include_for, add_cost_for;
  Currency discount, amount, tax, include, add_cost;
  std::string model, explanation, batch;
  Variant free1, free2;
};

// A free item is kept in a column without a type, so it is stored as the value it reads back
// as: a currency amount as its number (its raw fixed-point form would read back 10,000 times
// too large), a truth value as 1 or 0, a day as "yyyy-mm-dd".
Variant FreeItem(const platform::Dictionary& d, const char* key) {
  // A key that is absent gives an empty Variant rather than a failure.
  if (!d.Exists(key)) return Variant();
  const Variant value = d.GetValue(key);
  // Example: a currency value of 12.5 is stored as the double 12.5. Values of every other type
  // pass through unchanged.
  if (value.type() == platform::VarType::kCurrency) return value.ToCurrency().ToDouble();
  return value;
}

// Lines keep the order of the caller's collection, and that order becomes FEntryID 1..n in
// WriteLines and in ReturnLines.
std::vector<InvoiceLine> ReadLines(const platform::VectorPtr& details) {
  std::vector<InvoiceLine> lines;
  ReadEachRecord(kSource, details, "分录第", "分录数据有错.", [&](const RecordReader& in) {
    InvoiceLine line;
    line.product = in.Int("FProductID");
    // A missing or non-positive product fails, and the message carries the record's position from
    // what().
    if (line.product <= 0) Fail(kSource, in.what() + "缺少产品.");
    line.unit = in.Int("FUnitID");
    line.quantity = in.Double("FQuantity");
    line.price_for = in.Double("FPriceFor");
    line.tax_rate = in.Double("FTaxRate");
    line.discount_rate = in.Double("FBusinessDiscountRate");
    line.discount_for = in.Money("FBusinessDiscountFor");
    line.amount_for = in.Money("FAmountFor");
    line.tax_for = in.Money("FTaxFor");
    line.include_for = in.Money("FAmountIncludeTaxFor");
    line.add_cost_for = in.Money("FAddCostFor");
    line.model = in.Text("FModel");
    line.explanation = in.Text("FExplanation");
    line.batch = in.Text("FBatchNo");
    line.free1 = FreeItem(in.record(), "FFreeItem1");
    line.free2 = FreeItem(in.record(), "FFreeItem2");
    lines.push_back(std::move(line));
  });
  return lines;
}

std::vector<PlanRow> ReadPlan(const platform::VectorPtr& plan, bool arp) {
  std::vector<PlanRow> rows;
  ReadEachRecord(kSource, plan, arp ? "收款计划第" : "付款计划第",
                 arp ? "收款计划数据错." : "付款计划数据错.", [&](const RecordReader& row) {
                   // Only the date and the foreign amount are read; the local amount starts empty
                   // and is filled by SplitPlanLocal.
                   rows.push_back({row.Day("FDate"), row.Money("FAmountFor"), Currency()});
                 });
  return rows;
}

// Compares fixed-point sums exactly, with no tolerance: against a target of 1000, rows of 600 and
// 400 pass, but 600 and 399.99 fail.
void CheckPlanTotal(const std::vector<PlanRow>& rows, Currency target, bool arp) {
  Currency total;
  for (const PlanRow& row : rows) total += row.amount_for;
  if (total != target) {
    Fail(kSource, arp ? "发票总额与收款计划总额不等." : "总成本额与付款计划总额不等.");
  }
}

// Needs at least one row. Both callers guarantee this: the imported path fails on an empty plan,
// and the new-invoice path adds a single row.
Date EarliestDate(const std::vector<PlanRow>& rows) {
  Date first = rows.front().date;
  for (const PlanRow& row : rows) first = std::min(first, row.date);
  return first;
}

// Deletes the invoice's plan rows and inserts the given ones anew as entries 1..n, each with its
// remaining amounts equal to its amounts, so every row starts fully open; SaveImportedPlan's
// settled test relies on that equality.
void WritePlan(Database& db, int32_t id, const std::vector<PlanRow>& rows) {
  CachedStatement clear = db.Cached("DELETE FROM t_rp_invoice_plan WHERE FInvoiceID = ?");
  clear->Bind(1, id).Send();
  CachedStatement add = db.Cached(
      "INSERT INTO t_rp_invoice_plan (FInvoiceID, FEntryID, FDate, FAmountFor, "
      "FRemainAmountFor, FAmount, FRemainAmount) VALUES (?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < rows.size(); ++i) {
    // The cached statement is reused for every row, so it is reset before each row's values are
    // bound.
    add->Reset();
    add->Bind(1, id).Bind(2, static_cast<int>(i + 1)).BindText(3, rows[i].date.ToIso());
    add->Bind(4, rows[i].amount_for).Bind(5, rows[i].amount_for).Bind(6, rows[i].amount);
    add->Bind(7, rows[i].amount).Send();
  }
}

void WriteLines(Database& db, int32_t id, const std::vector<InvoiceLine>& lines) {
  // Old lines are removed first, so a save with fewer lines leaves no stale entries.
  CachedStatement clear = db.Cached("DELETE FROM t_rp_invoice_entry WHERE FInvoiceID = ?");
  clear->Bind(1, id).Send();
  CachedStatement add = db.Cached(
      "INSERT INTO t_rp_invoice_entry (FInvoiceID, FEntryID, FProductID, FModel, FUnitID, "
      "FQuantity, FPriceFor, FPrice, FTaxRate, FAmountFor, FAmount, FTaxFor, FTax, "
      "FAmountIncludeTaxFor, FAmountIncludeTax, FBusinessDiscountRate, FBusinessDiscountFor, "
      "FBusinessDiscount, FAddCostFor, FAddCost, FExplanation, FBatchNo, FFreeItem1, FFreeItem2) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < lines.size(); ++i) {
    const InvoiceLine& l = lines[i];
    // Example: a local amount of 300 over quantity 4 gives a price of 75. A quantity of 0 stores 0
    // instead of dividing by zero.
    const double price =
        l.quantity != 0 ? l.amount.ToDouble() / l.quantity : 0;  // local price of the line
    add->Reset();
    // Bound one by one: a long invoice would otherwise copy every line's values into a list
    // first.
    add->Bind(1, id).Bind(2, static_cast<int>(i + 1)).Bind(3, l.product).BindText(4, l.model);
    add->Bind(5, l.unit).Bind(6, l.quantity).Bind(7, l.price_for).Bind(8, price);
    add->Bind(9, l.tax_rate).Bind(10, l.amount_for).Bind(11, l.amount).Bind(12, l.tax_for);
    add->Bind(13, l.tax).Bind(14, l.include_for).Bind(15, l.include).Bind(16, l.discount_rate);
    add->Bind(17, l.discount_for).Bind(18, l.discount).Bind(19, l.add_cost_for);
    add->Bind(20, l.add_cost).BindText(21, l.explanation).BindText(22, l.batch);
    add->Bind(23, l.free1).Bind(24, l.free2);
    add->Send();
  }
}

// The collections go back as stored: lines and plan rows with their local amounts.
void ReturnLines(platform::VectorPtr& details, const std::vector<InvoiceLine>& lines) {
  // Writes back into the caller's records by position, using 1-based Item indices, in the same
  // order ReadLines read them.
  for (size_t i = 0; i < lines.size(); ++i) {
    auto d = details->Item(i + 1).As<platform::Dictionary>();
    d->SetValue("FEntryID", static_cast<int32_t>(i + 1));
    d->SetValue("FAmount", lines[i].amount);
    d->SetValue("FTax", lines[i].tax);
    d->SetValue("FAmountIncludeTax", lines[i].include);
    d->SetValue("FBusinessDiscount", lines[i].discount);
    d->SetValue("FAddCost", lines[i].add_cost);
  }
}

// Replaces the caller's plan with a new vector, so the single row made up when no plan was passed
// also reaches the caller.
void ReturnPlan(platform::VectorPtr& plan, const std::vector<PlanRow>& rows) {
  auto stored = platform::Vector::Create();
  for (const PlanRow& row : rows) {
    auto line = platform::Dictionary::Create();
    line->SetValue("FDate", row.date);
    line->SetValue("FAmountFor", row.amount_for);
    line->SetValue("FRemainAmountFor", row.amount_for);
    line->SetValue("FAmount", row.amount);
    line->SetValue("FRemainAmount", row.amount);
    stored->Add(line);
  }
  plan = stored;
}

// Facts of the saved row that a modification needs. target_for and target hold the amount its plan
// must match; the defaults are what a new invoice, which reads nothing, keeps.
struct StoredInvoice {
  int status = 0;
  bool imported = false;
  std::string number;
  Currency target_for, target;
  double rate = 1;
  int32_t currency_id = 1;
};

StoredInvoice ReadStored(Ledger& ledger, int32_t id, int rp) {
  CachedStatement old = ledger.db().Cached(
      "SELECT FStatus, FImport, FNumber, FRP, FAmountIncludeTaxFor, FAmountIncludeTax, "
      "FTotalCostFor, FTotalCost, FExchangeRate, FCurrencyID FROM t_rp_invoice "
      "WHERE FInvoiceID = ?");
  old->Bind(1, id);
  // Fails when the row no longer exists or belongs to the other side, so a payable id cannot be
  // saved as receivable.
  if (!old->Step() || old->Int32(3) != rp) {
    Fail(kSource, "该发票可能已被其他用户删除,无法保存!");
  }
  StoredInvoice s;
  s.status = old->Int32(0);
  s.imported = old->Int32(1) != 0;
  s.number = old->Value(2).ToString();
  const bool arp = rp == 1;
  // The plan target is the amount including tax for receivable invoices, columns 4 and 5, and the
  // total cost for payable invoices, columns 6 and 7.
  s.target_for = old->Value(arp ? 4 : 6).ToCurrency();
  s.target = old->Value(arp ? 5 : 7).ToCurrency();
  s.rate = old->Value(8).ToDouble();
  s.currency_id = old->Int32(9);
  return s;
}

// An imported invoice: only its plan is stored, while none of it has been settled.
int32_t SaveImportedPlan(BillPosting& posting, const StoredInvoice& stored, int32_t id, bool arp,
                         platform::DictionaryPtr& header, platform::VectorPtr& plan) {
  Ledger& ledger = posting.ledger();
  // A plan row counts as settled when its remaining amount differs from its amount in either
  // currency.
  const auto settled = ledger.Scalar(
      "SELECT count(*) FROM t_rp_invoice_plan WHERE FInvoiceID = ? AND "
      "(FRemainAmountFor <> FAmountFor OR FRemainAmount <> FAmount)",
      {id});
  if (settled.ToInt32() > 0) {
    Fail(kSource,
         arp ? "该发票的收款计划已经核销,不能修改!" : "该发票的付款计划已经核销,不能修改!");
  }
  std::vector<PlanRow> rows = ReadPlan(plan, arp);
  if (rows.empty()) Fail(kSource, arp ? "缺少收款计划." : "缺少付款计划.");
  // Checked against the stored target, not the header passed in, because an imported invoice's
  // amounts never change here.
  CheckPlanTotal(rows, stored.target_for, arp);
  const CurrencyAndItem facts = ReadCurrencyAndItem(posting, stored.currency_id, 0);
  // Local plan amounts are worked out against the stored local target with the stored rate, not
  // any rate in the header.
  SplitPlanLocal(rows, stored.target, false, stored.rate, facts.op, facts.local_scale);
  const Date rp_date = EarliestDate(rows);
  WritePlan(ledger.db(), id, rows);
  // FRPDate is the only header column this path changes.
  ledger.Run("UPDATE t_rp_invoice SET FRPDate = ? WHERE FInvoiceID = ?", {rp_date.ToIso(), id});
  // Commits before anything is written back, so the caller's header and plan change only after a
  // successful save.
  posting.Commit();
  header->SetValue("FInvoiceID", id);
  header->SetValue("FRPDate", rp_date);
  ReturnPlan(plan, rows);
  return id;
}

}  // namespace

int32_t SaveInvoice(Ledger& ledger, const std::string& props, platform::DictionaryPtr& header,
                    platform::VectorPtr& details, platform::VectorPtr& plan,
                    platform::DictionaryPtr& result) {
  if (!header) Fail(kSource, "没有传入要保存的发票");
  // Created when the caller passes none, because NumberForNewBill may write into it.
  if (!result) result = platform::Dictionary::Create();
  RecordReader in(kSource, *header, "发票");
  // The default of -1 counts as nonzero, so a missing FRP would read as receivable; the next line
  // therefore refuses a missing FRP outright. Any nonzero value means receivable.
  const int rp = in.Int("FRP", -1) != 0 ? 1 : 0;
  if (!in.Has("FRP")) Fail(kSource, "发票的收付方向FRP必须是1或0");
  const bool arp = rp == 1;
  const int32_t invoice_id = in.Int("FInvoiceID");

  return RunSave(kSource, [&]() -> int32_t {
    BillPosting posting(ledger, kSource);
    RequireBillFreeForSave(ledger, arp, TaskFamily::kInvoice, invoice_id, kSource);
    StoredInvoice stored;
    // A positive id modifies a stored invoice; 0 saves a new one.
    if (invoice_id > 0) {
      stored = ReadStored(ledger, invoice_id, rp);
      RefuseByStatus(kSource, stored.status, kThisInvoice, "修改");
      if (stored.imported) {
        // An imported invoice returns here, so none of the header fields or lines below are read
        // or stored for it.
        return SaveImportedPlan(posting, stored, invoice_id, arp, header, plan);
      }
      // Its lines and plan are stored anew with their whole amounts open: not while a receipt
      // has taken part of them.
      RefuseSettledBill(ledger, kSource, 1, invoice_id, arp, kThisInvoice, "修改");
    }

    const std::string typed = platform::Trim(in.Text("FNumber"));
    if (typed.empty()) Fail(kSource, "缺少发票号.");
    // A payable invoice reads FVendor and falls back to FCustomer, e.g. a payable header with only
    // FCustomer = 12 uses 12.
    const int32_t customer = in.Int(arp ? "FCustomer" : "FVendor", in.Int("FCustomer"));
    if (customer <= 0) Fail(kSource, arp ? "缺少客户." : "缺少供应商.");
    const int type = in.Int("FType", 1);
    // The allowed range matches InvoiceRule: types 1–4 for receivable invoices and 1–8 for payable
    // ones.
    if (type < 1 || type > (arp ? 4 : 8)) Fail(kSource, "发票类型FType不正确");
    const int32_t currency_id = in.Int("FCurrencyID");
    const double rate = in.Double("FExchangeRate");
    if (rate <= 0) Fail(kSource, "汇率必须大于0.");
    // Currency id 1 must have a rate of exactly 1.
    if (currency_id == 1 && rate != 1) Fail(kSource, "本位币汇率必须等于1.");
    const Date date = in.Day("FDate");
    const Date finc_date = in.Day("FFincdate");

    std::vector<InvoiceLine> lines = ReadLines(details);
    if (lines.empty()) Fail(kSource, "缺少分录.");
    if (invoice_id == 0) posting.Numbering(InvoiceRule(arp, type), typed);
    const SaveFacts save_facts = ReadSaveFacts(posting, currency_id, customer, arp, finc_date);
    const CurrencyAndItem& facts = save_facts.currency;
    if (!facts.item_usable)
      Fail(kSource, arp ? "不存在指定的客户,请重新输入!" : "不存在指定的供应商,请重新输入!");
    auto local = [&](Currency c) { return LocalAmount(c, rate, facts.op, facts.local_scale); };
    Currency amount_for, amount, tax_for, tax, include_for, include;
    // Header local totals are sums of each line's converted local amount, not the conversion of
    // the foreign sum, so they equal the stored lines exactly even when rounding differs.
    for (InvoiceLine& l : lines) {
      l.amount = local(l.amount_for);
      l.tax = local(l.tax_for);
      l.include = local(l.include_for);
      l.discount = local(l.discount_for);
      l.add_cost = local(l.add_cost_for);
      amount_for += l.amount_for;
      amount += l.amount;
      tax_for += l.tax_for;
      tax += l.tax;
      include_for += l.include_for;
      include += l.include;
    }
    const Currency expense_for = in.Money("FTotalExpenseFor");
    const Currency expense = local(expense_for);
    const Currency offset_for = in.Money("FOffsetTaxFor");
    const Currency offset = local(offset_for);
    // Example: lines totalling 1130 including tax plus an expense of 50 give a cost of 1180, which
    // is the target for a payable invoice; a receivable invoice's target stays 1130.
    const Currency cost_for = include_for + expense_for;
    const Currency cost = include + expense;
    const Currency target_for = arp ? include_for : cost_for;
    const Currency target = arp ? include : cost;

    std::vector<PlanRow> rows = ReadPlan(plan, arp);
    // With no plan passed, one row on the invoice date takes the whole target.
    if (rows.empty()) rows.push_back({date, target_for, Currency()});
    CheckPlanTotal(rows, target_for, arp);
    for (const PlanRow& row : rows) {
      // Only "greater than zero" is compared and zero rows are skipped. With a target of 1000,
      // rows of 1200 and -200 add up but -200 fails; a negative row passes against a zero or
      // negative target.
      if ((row.amount_for > Currency()) != (target_for > Currency()) &&
          row.amount_for != Currency()) {
        Fail(kSource, arp ? "收款金额正负必须一致." : "付款金额正负必须一致.");
      }
    }
    SplitPlanLocal(rows, target, false, rate, facts.op, facts.local_scale);
    const Date rp_date = EarliestDate(rows);
    const PostingPeriod period = OpenPeriodOf(posting, save_facts, arp, finc_date);

    NewNumber number{typed, false};
    const NumberRule rule = InvoiceRule(arp, type);
    // The number is checked only for a new invoice or when a stored invoice's number changed.
    if (invoice_id == 0 || typed != stored.number) {
      if (invoice_id == 0) {
        number = NumberForNewBill(posting, rule, typed, result);
      } else {
        // A duplicate is searched for only on the same side and excluding this invoice itself.
        const auto taken = ledger.Scalar(
            "SELECT count(*) FROM t_rp_invoice WHERE FRP = ? AND FNumber = ? AND FInvoiceID <> ?",
            {rp, typed, invoice_id});
        if (taken.ToInt32() > 0) {
          Fail(kSource, "发票号码不能重复!", platform::err::kDuplicateKey);
        }
      }
    }

    // A receivable invoice reads FSalerGroup first. People who are not set are stored as -2, which
    // the info query's "> 0" joins leave without names.
    const int32_t employee = in.Int(arp ? "FSalerGroup" : "FEmployee", in.Int("FEmployee", -2));
    // FImport is always written as 0 here, since a save through this path never marks an invoice
    // imported.
    std::vector<Variant> values = {rp,
                                   type,
                                   number.stored,
                                   date.ToIso(),
                                   finc_date.ToIso(),
                                   period.year,
                                   period.period,
                                   in.Int("FItemClassID", arp ? 1 : 8),
                                   customer,
                                   in.Int("FDepartment", -2),
                                   employee,
                                   in.Int("FInvoicer", -2),
                                   currency_id,
                                   rate,
                                   in.Double("FInterestRate"),
                                   platform::Trim(in.Text("FSaleOrder")),
                                   platform::Trim(in.Text("FOldBillNo")),
                                   platform::Trim(in.Text("FBank")),
                                   platform::Trim(in.Text("FTaxID")),
                                   in.Text("FExplanation"),
                                   rp_date.ToIso(),
                                   amount_for,
                                   amount,
                                   tax_for,
                                   tax,
                                   target_for,  // payable: with the expense, as the plan
                                   target,
                                   arp ? Currency() : include_for,
                                   arp ? Currency() : include,
                                   expense_for,
                                   expense,
                                   offset_for,
                                   offset,
                                   arp ? Currency() : cost_for,
                                   arp ? Currency() : cost,
                                   in.Int("FSaleType"),
                                   in.Int("FPurType"),
                                   in.Double("FTaskID"),
                                   in.Double("FResourceID"),
                                   0,
                                   FreeItem(*header, "FFreeItem1"),
                                   FreeItem(*header, "FFreeItem2")};
    Database& db = ledger.db();
    int32_t id = invoice_id;
    if (invoice_id > 0) {
      UpdateHeader(db, InvoiceHeader(), std::move(values), invoice_id);
    } else {
      // Only an insert sets the preparer, defaulting to the user from props, and the checker,
      // defaulting to -2.
      values.emplace_back(in.Int("FPreparer", UserIdFromProps(ledger, props)));
      values.emplace_back(in.Int("FChecker", -2));
      id = InsertHeader(db, InvoiceHeader(), values, {"FPreparer", "FChecker"});
      // The number is committed only after the header row exists.
      number.CommitWithBill(posting, rule);
    }
    // Lines and plan are written after the header, so a new invoice already has its id.
    WriteLines(db, id, lines);
    WritePlan(db, id, rows);
    // The contact row's contract number comes from FSaleOrder for receivable invoices and
    // FOldBillNo for payable ones.
    const std::string contract_no = platform::Trim(in.Text(arp ? "FSaleOrder" : "FOldBillNo"));
    WriteContactRow(db, {rp, ContactType::kInvoice, id, number.stored, contract_no, customer,
                         employee, currency_id, date, target_for, target, target_for, target});
    posting.Commit();

    header->SetValue("FInvoiceID", id);
    header->SetValue("FNumber", number.stored);
    header->SetValue("FRPDate", rp_date);
    header->SetValue("FYear", period.year);
    header->SetValue("FPeriod", period.period);
    header->SetValue("FAmountFor", amount_for);
    header->SetValue("FAmount", amount);
    header->SetValue("FTaxFor", tax_for);
    header->SetValue("FTax", tax);
    // Holds the plan target on both sides, so a payable caller sees the total cost here.
    header->SetValue("FAmountIncludeTaxFor", target_for);
    header->SetValue("FAmountIncludeTax", target);
    // Only payable invoices get their total-amount, expense, offset and cost values back, as a
    // receivable header stores those columns as zero.
    if (!arp) {
      header->SetValue("FTotalAmountFor", include_for);
      header->SetValue("FTotalAmount", include);
      header->SetValue("FTotalExpense", expense);
      header->SetValue("FOffsetTax", offset);
      header->SetValue("FTotalCostFor", cost_for);
      header->SetValue("FTotalCost", cost);
    }
    ReturnLines(details, lines);
    ReturnPlan(plan, rows);
    return id;
  });
}

}  // namespace pelmora::store
