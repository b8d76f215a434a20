// Saving receipt, payment, prepayment and refund bills: the header t_rp_receive, its exchange
// rows, its settlement lines, the settled bills' open balances (settlement.h) and the contact
// journal row of type 6, 16 or 5, through the posting module in one unit of work.
//
// A receipt with settlement lines is recorded waiting for its write-off (FCheckType 3): the
// settled bills' balances go down at once, so no second receipt can settle the same money,
// while the receipt's own open amount stays whole until the write-off confirms the lines
// (receipt_check.cpp). Changing a stored receipt gives its old lines back first.
//
// Local amounts are the window's, rounded to the local currency's decimals; what the store
// works out itself is the period, the number and what each line took from its bill.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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

// Every failure raised in this file names this source, and it is also handed to ReadEachRecord,
// TakeFromBalance and RunSave, so a receipt save reports under the bill update source.
constexpr const char* kSource = kBillUpdateSource;

// The header columns a save writes, in the order of the values built in SaveReceiptBill; the
// insert adds FPreparer.
const HeaderColumns& ReceiptHeader() {
  // Built once, on the first call. The list holds 41 columns and SaveReceiptBill builds exactly 41
  // values in the same order, so a column added here needs its value added at the same place
  // there. FCheckType comes last and gets 0 or 3.
  static const HeaderColumns kHeader{"t_rp_receive",
                                     "FBillID",
                                     {"FRP",
                                      "FPre",
                                      "FBillType",
                                      "FNumber",
                                      "FDate",
                                      "FFincDate",
                                      "FYear",
                                      "FPeriod",
                                      "FItemClassID",
                                      "FCustomer",
                                      "FDepartment",
                                      "FEmployee",
                                      "FCurrencyID",
                                      "FExchangeRate",
                                      "FMulCy",
                                      "FSettle",
                                      "FSettleNo",
                                      "FAccountID",
                                      "FContractID",
                                      "FContractNo",
                                      "FARNumber",
                                      "FRPBank",
                                      "FBankAcct",
                                      "FAmountFor",
                                      "FAmount",
                                      "FDiscountFor",
                                      "FDiscount",
                                      "FRemainAmountFor",
                                      "FRemainAmount",
                                      "FExplanation",
                                      "FSettleCyID",
                                      "FSettleAmountFor",
                                      "FSettleAmount",
                                      "FSettleDiscountFor",
                                      "FSettleDiscount",
                                      "FReceiveCyID",
                                      "FReceiveAmountFor",
                                      "FReceiveAmount",
                                      "FDiscountAmountFor",
                                      "FDiscountAmount",
                                      "FCheckType"}};
  return kHeader;
}

// Numbering rules of the sub-kinds: receipt 24/44, prepayment 25/45, refund 26/46.
NumberRule ReceiptRule(bool arp, int pre) {
  // Example: a payment-side refund (arp false, pre -1) gives 26 + 20 = 46. The third field is 1
  // for the receivable side and 0 for the payable side, matching FRP.
  const int rule = pre == 1 ? 25 : pre == -1 ? 26 : 24;
  return {arp ? rule : rule + 20, "t_rp_receive", arp ? 1 : 0};
}

// Picks the contact journal row kind that WriteContactRow receives. SaveReceiptBill has already
// limited pre to -1, 0 or 1, so 0 is the only value that falls through to kReceipt.
ContactType ContactTypeOfPre(int pre) {
  return pre == 1    ? ContactType::kPrepayment
         : pre == -1 ? ContactType::kRefund
                     : ContactType::kReceipt;
}

// Texts that differ by side only in the side's word ("收" / "付").
std::string BySide(bool arp, const char* before, const char* after) {
  // Example: BySide(true, "只有", "款单才能结算单据.") yields "只有收款单才能结算单据.", and with arp false the middle
  // word is "付".
  return std::string(before) + (arp ? "收" : "付") + after;
}

// One step of a multi-currency conversion. settle_for in settle_cy becomes exchange_for in
// exchange_cy at rate, and expense_for is a fee on top. The local fields are rounded to the local
// scale when read.
struct ExchangeRow {
  int32_t settle_cy = 0, exchange_cy = 0;
  double rate = 0;
  Currency settle_for, settle, exchange_for, exchange, expense_for, expense;
};

// One settlement line against a receivable or payable bill. Fields ending in _for are in the
// line's currencies and are stored as given. The plain fields are local amounts, rounded on read.
// Both rates default to 1.
struct SettleLine {
  int type = 0;
  int32_t id = 0;
  int32_t receive_cy = 0, settle_cy = 0;
  double receive_rate = 1, settle_rate = 1;
  Currency settle_for, discount_for, receive_for;
  Currency settle, discount, receive;
};

// Rows keep the order they were given in, because CheckChain treats that order as the conversion
// path.
std::vector<ExchangeRow> ReadExchangeRows(const platform::VectorPtr& rows, int scale) {
  std::vector<ExchangeRow> out;
  ReadEachRecord(kSource, rows, "换算记录第", "换算记录数据有错.", [&](const RecordReader& in) {
    ExchangeRow row;
    row.settle_cy = in.Int("FSettleCyID");
    row.exchange_cy = in.Int("FExchangeCyID");
    row.rate = in.Double("FExchangeRate");
    row.settle_for = in.Money("FSettleAmountFor");
    row.settle = in.Money("FSettleAmount").Round(scale);
    row.exchange_for = in.Money("FExchangeAmountFor");
    row.exchange = in.Money("FExchangeAmount").Round(scale);
    row.expense_for = in.Money("FExchangeExpenseFor");
    row.expense = in.Money("FExchangeExpense").Round(scale);
    out.push_back(row);
  });
  return out;
}

std::vector<SettleLine> ReadLines(const platform::VectorPtr& lines, bool arp, int scale) {
  std::vector<SettleLine> out;
  // Keyed by SettledBillKey, so one bill can appear on only one line. WriteLines relies on this
  // when it reads every bill up front.
  std::unordered_set<int64_t> settled;  // the bills of the lines read so far
  ReadEachRecord(kSource, lines, "结算记录第", "结算记录数据有错.", [&](const RecordReader& in) {
    const std::string& what = in.what();
    SettleLine line;
    line.type = in.Int("FType");
    line.id = in.Int("FID");
    // The type's parity must match the side: the receivable side (arp) takes odd types and the
    // payable side takes even ones. For example, a line of type 3 on a payment bill fails here.
    if (!IsKnownLineType(line.type) || line.type % 2 != (arp ? 1 : 0) || line.id <= 0) {
      Fail(kSource, what + "的单据类型或单据不正确.");
    }
    line.receive_cy = in.Int("FReceiveCyID");
    line.settle_cy = in.Int("FSettleCyID");
    line.receive_rate = in.Double("FReceiveExchangeRate", 1);
    line.settle_rate = in.Double("FSettleExchangeRate", 1);
    line.settle_for = in.Money("FSettleAmountFor");
    line.discount_for = in.Money("FDiscountFor");
    line.receive_for = in.Money("FReceiveAmountFor");
    line.settle = in.Money("FSettleAmount").Round(scale);
    line.discount = in.Money("FDiscount").Round(scale);
    line.receive = in.Money("FReceiveAmount").Round(scale);
    // A line must settle a non-zero amount in its own currency; a discount alone cannot make a
    // line.
    if (line.settle_for == Currency()) Fail(kSource, what + "未填入结算金额");
    // insert returns false when the key is already present, which means an earlier line settles
    // the same bill.
    if (!settled.insert(SettledBillKey(line.type, line.id)).second) {
      Fail(kSource, what + "的单据已在前面的结算记录中,同一单据只能结算一次.");
    }
    out.push_back(line);
  });
  return out;
}

// A chain of conversions: each row goes on from where the row before ended.
void CheckChain(const std::vector<ExchangeRow>& rows, int32_t settle_cy, int32_t receive_cy) {
  // Reached only for multi-currency bills, and those need at least one conversion row.
  if (rows.empty()) Fail(kSource, "多币别换算的单据缺少换算记录!");
  for (size_t i = 0; i < rows.size(); ++i) {
    const ExchangeRow& row = rows[i];
    const std::string what = "换算记录第" + std::to_string(i + 1) + "行";
    // Each row must convert between two different, positive currency ids at a positive rate.
    if (row.settle_cy <= 0 || row.exchange_cy <= 0 || row.settle_cy == row.exchange_cy ||
        row.rate <= 0) {
      Fail(kSource, what + "的币别或汇率不正确.");
    }
    // Links the row to the one before it. The earlier row's target currency, and its exchange_for
    // plus expense_for rounded to 2 decimals, must equal this row's settle currency and
    // settle_for. Example: a row ending in currency 5 with 100.00 plus a 2.00 fee must be followed
    // by a row settling 102.00 of currency 5.
    if (i > 0 && (rows[i - 1].exchange_cy != row.settle_cy ||
                  (rows[i - 1].exchange_for + rows[i - 1].expense_for).Round(2) !=
                      row.settle_for.Round(2))) {
      Fail(kSource, what + "的结算金额和币别应等于上一行的兑换金额加费用和兑换币别.");
    }
  }
  // The whole chain must start at the header's settle currency and end at its receive currency.
  if (rows.front().settle_cy != settle_cy || rows.back().exchange_cy != receive_cy) {
    Fail(kSource, "换算记录的币别与单据的结算币别、收付款币别不符.");
  }
}

void WriteExchangeRows(Database& db, int32_t id, const std::vector<ExchangeRow>& rows) {
  CachedStatement add = db.Cached(
      "INSERT INTO t_rp_receive_exchange (FBillID, FEntryID, FCurrencyID, FExchangeRate, "
      "FAmountFor, FAmount, FSettleCyID, FSettleAmountFor, FSettleAmount, FExchangeCyID, "
      "FExchangeAmountFor, FExchangeAmount, FExchangeExpenseFor, FExchangeExpense) VALUES "
      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < rows.size(); ++i) {
    const ExchangeRow& r = rows[i];
    // The statement is cached and reused for every row, so it is reset before each new set of
    // binds.
    add->Reset();
    // Entries are numbered from 1 in chain order. FCurrencyID, FAmountFor and FAmount repeat the
    // settle currency and amounts, and FExchangeRate takes the row's rate.
    add->BindAll({id, static_cast<int>(i + 1), r.settle_cy, r.rate, r.settle_for, r.settle,
                  r.settle_cy, r.settle_for, r.settle, r.exchange_cy, r.exchange_for, r.exchange,
                  r.expense_for, r.expense});
    add->Send();
  }
}

// Takes each line from its bill's balance and writes the line with what it took and the
// settled bill's facts as they were.
void WriteLines(Ledger& ledger, int32_t id, const std::vector<SettleLine>& lines, bool arp,
                int32_t customer, int32_t settle_cy, int scale) {
  Database& db = ledger.db();
  CachedStatement add = db.Cached(
      "INSERT INTO t_rp_receive_settle (FBillID, FEntryID, FType, FID, FNumber, "
      "FCheckAmountFor, FCheckAmount, FDiscountFor, FDiscount, FCurrencyID, FExchangeRate, "
      "FDate, FContractNo, FRemainAmountFor, FRemainAmount, FReceiveCyID, FReceiveAmountFor, "
      "FReceiveAmount, FReceiveExchangeRate, FSettleCyID, FSettleAmountFor, FSettleAmount, "
      "FSettleExchangeRate, FCheckType, FBillCheckType, FInvoiceID, FZ7Import, FIsInit) VALUES "
      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // The lines settle different bills (ReadLines), so reading them all before the first
  // take reads what each line's own read would.
  std::vector<std::pair<int, int32_t>> settled;
  settled.reserve(lines.size());
  for (const SettleLine& line : lines) settled.emplace_back(line.type, line.id);
  // One batch read of all settled bills, keyed by SettledBillKey.
  const std::unordered_map<int64_t, SettledBill> bills = ReadSettledBills(ledger, settled);
  for (size_t i = 0; i < lines.size(); ++i) {
    const SettleLine& line = lines[i];
    const bool invoice = IsInvoiceLineType(line.type);
    auto what = [i] { return "结算记录第" + std::to_string(i + 1) + "行的单据"; };
    const auto found = bills.find(SettledBillKey(line.type, line.id));
    // The bill was selected in the window but is no longer found when the save runs.
    if (found == bills.end()) Fail(kSource, what() + "已经不存在,请重新选择要结算的单据!");
    const SettledBill& bill = found->second;
    // The settled bill must be on the same side as the receipt and belong to the same accounting
    // item.
    if (bill.rp != (arp ? 1 : 0) || bill.customer != customer) {
      Fail(kSource, what() + bill.number.ToString() + "不是本单据核算项目的" +
                        (arp ? "应收单据." : "应付单据."));
    }
    // Lines settle in the header's settle currency, so each bill must be in that currency.
    if (bill.currency != settle_cy) {
      Fail(kSource, arp ? "应收单据币别应等于收款单结算币别" : "应付单据币别应等于付款单结算币别");
    }
    // Takes the settled amount plus the discount from the bill's open balance. Example: a
    // settlement of 900 with a discount of 100 takes 1000. The amounts actually taken become
    // FCheckAmountFor and FCheckAmount.
    const Taken taken =
        TakeFromBalance(ledger, kSource, line.type, line.id, line.settle_for + line.discount_for,
                        (arp ? "应收单据" : "应付单据") + bill.number.ToString(), bill, scale);
    // Bound one by one: a long receipt would otherwise copy every line's values into a list.
    add->Reset();
    add->Bind(1, id).Bind(2, static_cast<int>(i + 1)).Bind(3, line.type).Bind(4, line.id);
    add->Bind(5, bill.number).Bind(6, taken.amount_for).Bind(7, taken.amount);
    add->Bind(8, line.discount_for).Bind(9, line.discount).Bind(10, bill.currency);
    add->Bind(11, bill.rate).Bind(12, bill.date).Bind(13, bill.contract);
    // FRemainAmountFor and FRemainAmount store the bill's balance as ReadSettledBills read it,
    // before this line's take.
    add->Bind(14, bill.balance.amount_for).Bind(15, bill.balance.amount);
    add->Bind(16, line.receive_cy).Bind(17, line.receive_for).Bind(18, line.receive);
    add->Bind(19, line.receive_rate).Bind(20, line.settle_cy).Bind(21, line.settle_for);
    // FCheckType and FBillCheckType start at 0 on every line.
    add->Bind(22, line.settle).Bind(23, line.settle_rate).Bind(24, 0).Bind(25, 0);
    // FInvoiceID carries the settled bill's id only when the line type is an invoice type;
    // otherwise it is 0.
    add->Bind(26, invoice ? line.id : 0).Bind(27, bill.imported).Bind(28, bill.is_init);
    add->Send();
  }
}

struct StoredReceipt {
  std::string number;
  int pre = 0;
};

// Loads the stored header that an update replaces and refuses the update unless that bill may
// still be changed. It returns the stored number and category for SaveReceiptBill to compare
// against.
StoredReceipt ReadStored(Ledger& ledger, int32_t id, int rp) {
  CachedStatement old = ledger.db().Cached(
      "SELECT FRP, FStatus, FNumber, FPre, FSource FROM t_rp_receive WHERE FBillID = ?");
  old->Bind(1, id);
  // No row, or a row on the other side, counts as a bill that is gone.
  if (!old->Step() || old->Int32(0) != rp) Fail(kSource, "该单据可能已被其他用户删除,无法保存!");
  RefuseByStatus(kSource, old->Int32(1), kThisBill, "修改");
  // A non-zero FSource marks a bill generated by other business, which a save here may not change.
  if (old->Int32(4) != 0) Fail(kSource, "该单据由其他业务生成,不能修改!");
  return {old->Text(2), old->Int32(3)};
}

}  // namespace

// The header is checked before the unit of work, and everything else runs inside RunSave. It
// returns the bill id and writes the id, number and period back into header; result is created
// when null and is handed to NumberForNewBill.
int32_t SaveReceiptBill(Ledger& ledger, const std::string& props, platform::DictionaryPtr& header,
                        platform::VectorPtr& exchange_rows, platform::VectorPtr& settlement_lines,
                        platform::DictionaryPtr& result) {
  if (!header) Fail(kSource, "没有传入要保存的单据");
  if (!result) result = platform::Dictionary::Create();
  RecordReader in(kSource, *header, "单据");
  // The default of -1 makes a missing FRP fail the next check.
  const int rp = in.Int("FRP", -1);
  if (rp != 0 && rp != 1) Fail(kSource, "单据的收付方向FRP必须是1或0");
  const bool arp = rp == 1;
  const int pre = in.Int("FPre");
  if (pre < -1 || pre > 1) Fail(kSource, "单据的类别FPre必须是1、0或-1");
  const int32_t bill_id = in.Int("FBillID");
  const std::string typed = platform::Trim(in.Text("FNumber"));
  if (typed.empty()) Fail(kSource, "请填入单据号码!");
  const int32_t customer = in.Int("FCustomer");
  if (customer <= 0) Fail(kSource, "请填入核算项目!");
  const int32_t currency_id = in.Int("FCurrencyID");
  const double rate = in.Double("FExchangeRate");
  if (rate <= 0) Fail(kSource, "汇率应该大于零!");
  // Currency 1 may only carry a rate of 1.
  if (currency_id == 1 && rate != 1) Fail(kSource, "本位币汇率应该等于1!");
  // Only plain receipts (pre 0) keep a bill type; prepayments and refunds always store 0.
  const int bill_type = pre == 0 ? in.Int("FBillType") : 0;
  // Bill types 985 and 986 take a separate path. They need a currency other than 1, no conversion
  // chain and no settlement lines, and they skip the amount-sign check.
  const bool adjustment = bill_type == 985 || bill_type == 986;
  const bool mul_cy = in.Int("FMulCy") != 0;
  const Date date = in.Day("FDate");
  const Date finc_date = in.Day("FFincDate");
  const Currency amount_for = in.Money("FAmountFor");
  const Currency settle_for = in.Money("FSettleAmountFor");
  if (adjustment) {
    if (currency_id == 1) Fail(kSource, "调汇单必须是外币!");
    if (mul_cy) Fail(kSource, "调汇单不能多币别换算!");
  } else if (pre == -1 ? amount_for >= Currency() : amount_for <= Currency()) {
    Fail(kSource, pre == -1 ? "退款单的金额应为负数!" : "请输入金额且金额要为正数!");
  }

  return RunSave(kSource, [&] {
    BillPosting posting(ledger, kSource);
    // Checked before any number is drawn, so a refused save consumes no number.
    RequireBillFreeForSave(ledger, arp, TaskFamily::kReceipt, bill_id, kSource);
    // Only new bills go through numbering; an update keeps or retypes its own number.
    if (bill_id <= 0) posting.Numbering(ReceiptRule(arp, pre), typed);
    const SaveFacts save_facts = ReadSaveFacts(posting, currency_id, customer, arp, finc_date);
    const CurrencyAndItem& facts = save_facts.currency;
    if (!facts.item_usable) Fail(kSource, "不存在指定的核算项目,请重新输入!");
    const int scale = facts.local_scale;
    // The period comes from the financial date, not the bill date.
    const PostingPeriod period = OpenPeriodOf(posting, save_facts, arp, finc_date);

    // The settle currency defaults to the header currency, and the receive currency defaults to
    // the settle currency.
    const int32_t settle_cy = in.Int("FSettleCyID", currency_id);
    const int32_t receive_cy = in.Int("FReceiveCyID", settle_cy);
    std::vector<ExchangeRow> chain;
    if (mul_cy) {
      chain = ReadExchangeRows(exchange_rows, scale);
      CheckChain(chain, settle_cy, receive_cy);
    }
    std::vector<SettleLine> lines = ReadLines(settlement_lines, arp, scale);
    if (!lines.empty()) {
      // Only a plain receipt or payment may settle bills: no prepayment, refund or 985/986 bill.
      if (pre != 0 || adjustment) {
        Fail(kSource, BySide(arp, "只有", "款单才能结算单据."));
      }
      Currency settled;
      for (const SettleLine& line : lines) settled += line.settle_for;
      // Only settle_for is summed; discounts are not. Example: a header settle amount of 1000 with
      // lines of 600 and 500 fails.
      if (settled > settle_for) {
        Fail(kSource,
             arp ? "应收单结算金额应小于等于收款单金额!" : "应付单结算金额应小于等于付款单金额!");
      }
    }

    // For an update the stored number is the trimmed text the window sent; for a new bill it is
    // replaced below.
    NewNumber number{typed, false};
    const NumberRule rule = ReceiptRule(arp, pre);
    if (bill_id > 0) {
      const StoredReceipt stored = ReadStored(ledger, bill_id, rp);
      if (stored.pre != pre) Fail(kSource, "单据的类别不能修改!");
      // Uniqueness is checked only when the text changed, and only among bills of the same side
      // other than this one.
      if (typed != stored.number) {
        const auto taken = ledger.Scalar(
            "SELECT count(*) FROM t_rp_receive WHERE FRP = ? AND FNumber = ? AND FBillID <> ?",
            {rp, typed, bill_id});
        if (taken.ToInt32() > 0) Fail(kSource, "单据号码不能重复!", platform::err::kDuplicateKey);
      }
      // The old lines give their bills back what they took before the new lines take.
      GiveBackLinesOf(ledger, bill_id);
      // The old settlement and exchange rows go only after their balances have been returned. The
      // new set is then written with entries starting again from 1.
      ledger.Run("DELETE FROM t_rp_receive_settle WHERE FBillID = ?", {bill_id});
      ledger.Run("DELETE FROM t_rp_receive_exchange WHERE FBillID = ?", {bill_id});
    } else {
      number = NumberForNewBill(posting, rule, typed, result);
    }

    // Local amounts are rounded to the local scale, while foreign amounts are stored as the window
    // sent them.
    const Currency amount = in.Money("FAmount").Round(scale);
    const Currency discount_for = in.Money("FSettleDiscountFor");
    const Currency discount = in.Money("FSettleDiscount").Round(scale);
    const std::string contract_no = platform::Trim(in.Text("FContractNo"));
    const int32_t employee = in.Int("FEmployee");
    // FItemClassID defaults to 1 for the receivable side and 8 for the payable side. FARNumber is
    // kept only for refunds. FCheckType is 3 exactly when settlement lines exist.
    std::vector<Variant> values = {rp,
                                   pre,
                                   bill_type,
                                   number.stored,
                                   date.ToIso(),
                                   finc_date.ToIso(),
                                   period.year,
                                   period.period,
                                   in.Int("FItemClassID", arp ? 1 : 8),
                                   customer,
                                   in.Int("FDepartment"),
                                   employee,
                                   currency_id,
                                   rate,
                                   mul_cy ? 1 : 0,
                                   in.Int("FSettle"),
                                   platform::Trim(in.Text("FSettleNo")),
                                   in.Int("FAccountID"),
                                   in.Int("FContractID"),
                                   contract_no,
                                   pre == -1 ? platform::Trim(in.Text("FARNumber")) : std::string(),
                                   platform::Trim(in.Text("FRPBank")),
                                   platform::Trim(in.Text("FBankAcct")),
                                   amount_for,
                                   amount,
                                   discount_for,
                                   discount,
                                   amount_for,  // open until written off
                                   amount,
                                   in.Text("FExplanation"),
                                   settle_cy,
                                   settle_for,
                                   in.Money("FSettleAmount").Round(scale),
                                   discount_for,
                                   discount,
                                   receive_cy,
                                   in.Money("FReceiveAmountFor"),
                                   in.Money("FReceiveAmount").Round(scale),
                                   in.Money("FDiscountAmountFor"),
                                   in.Money("FDiscountAmount").Round(scale),
                                   lines.empty() ? 0 : 3};
    Database& db = ledger.db();
    int32_t id = bill_id;
    if (bill_id > 0) {
      // An update writes the 41 values as they are. An insert appends FPreparer, taken from the
      // header or else from the user in props.
      UpdateHeader(db, ReceiptHeader(), std::move(values), bill_id);
    } else {
      values.emplace_back(in.Int("FPreparer", UserIdFromProps(ledger, props)));
      id = InsertHeader(db, ReceiptHeader(), values, {"FPreparer"});
      // Committed only after the header row exists, so the number is tied to this bill.
      number.CommitWithBill(posting, rule);
    }
    // When the bill has no conversion chain, chain is empty and no rows are written.
    WriteExchangeRows(db, id, chain);
    WriteLines(ledger, id, lines, arp, customer, settle_cy, scale);
    // The journal row repeats the header's amounts twice, as its amount and as its open amount.
    WriteContactRow(db, {rp, ContactTypeOfPre(pre), id, number.stored, contract_no, customer,
                         employee, currency_id, date, amount_for, amount, amount_for, amount});
    // Commits the unit of work before the header is updated, so the window only sees values that
    // were stored.
    posting.Commit();

    // The window gets back the stored id, the number actually used and the period worked out from
    // the financial date.
    header->SetValue("FBillID", id);
    header->SetValue("FNumber", number.stored);
    header->SetValue("FYear", period.year);
    header->SetValue("FPeriod", period.period);
    return id;
  });
}

}  // namespace pelmora::store
