// The two credit services on the ledger's credit settings: lgsarbill.checkcredit (findings
// for the component's credit dialogue, and the credit password verifier) and
// CreditKeeper.ClsCreditManager (decides alone).
//
// A party (customer, item class 1; salesperson, item class 3) is under credit control when
// t_credit has an enabled row for it. Its findings for a new receivable bill:
//   amount   open balance (remaining local amounts of its invoices and other bills less the
//            unapplied remainder of its receipts) plus the new bill exceeds FCreditLimit;
//   term     a plan row of its invoices or other bills still open whose date plus
//            FCreditDays lies before the bill's date;
//   quantity a product of the bill whose quantity, with the quantities of the party's open
//            invoices, exceeds the party's limit for it (t_credit_qty).
// The control mode (2 warn, 3 password, 4 forbid) is the profile's "COM"/"CreditCtlType".
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dictionary.h"
#include "platform/text.h"
#include "platform/vector.h"
#include "services/credit.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/passwords.h"
#include "store/sqlite/record_fields.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

using platform::Currency;
using platform::Date;
using platform::Dictionary;
using platform::DictionaryPtr;
using platform::Variant;
using platform::Vector;
using platform::VectorPtr;

constexpr char kCheckSource[] = "lgsarbill.checkcredit";
constexpr char kManagerSource[] = "CreditKeeper.ClsCreditManager";

struct BillLine {
  int32_t product = 0;
  double quantity = 0;
};

// The bill cut down to what CreditEvaluator reads. CheckCredit fills it from a dictionary and
// CheckCreditRight from a line table; without lines the quantity finding can never fire.
struct CreditBill {
  int32_t customer = 0;
  int32_t employee = 0;
  int32_t currency_id = 1;
  double rate = 1;  // 0 = the currency's default rate
  Currency amount_for;
  Date date;
  std::vector<BillLine> lines;
};

// While present stays false the three members keep their empty defaults. Party replaces qty and
// term with ListLayout lists once the party has an enabled credit row, so those lists carry their
// three header items even when nothing is over.
struct PartyFindings {
  bool present = false;
  bool amount_over = false;
  bool qty_over = false;
  bool term_over = false;
  DictionaryPtr amount = Dictionary::Create();
  VectorPtr qty = Vector::Create();
  VectorPtr term = Vector::Create();
};

struct Findings {
  PartyFindings customer;
  PartyFindings employee;
  int mode = 2;

  // Packs both parties into one byte, customer in the high four bits and salesperson in the low
  // four. An enabled customer with an overdue plan and no salesperson control gives 128 | 16 =
  // 144.
  int Flags() const {
    int flags = 0;
    if (customer.present) flags |= 128;
    if (customer.amount_over) flags |= 64;
    if (customer.qty_over) flags |= 32;
    if (customer.term_over) flags |= 16;
    if (employee.present) flags |= 8;
    if (employee.amount_over) flags |= 4;
    if (employee.qty_over) flags |= 2;
    if (employee.term_over) flags |= 1;
    return flags;
  }
  // The presence bits 128 and 8 are masked off. 144 & 119 leaves 16, so that bill is out of order,
  // while a present party with no finding gives 128 & 119 = 0 and is in order.
  bool InOrder() const { return (Flags() & (64 | 32 | 16 | 4 | 2 | 1)) == 0; }
};

// A shortage-list Vector: field -> column, field -> title, column settings ("Data" + field
// = 1 for amounts), then the rows.
VectorPtr ListLayout(const std::vector<std::pair<const char*, const char*>>& columns,
                     const std::vector<const char*>& money) {
  // Columns are numbered from 1 in the order given and every field gets a setting of 0. Each money
  // field adds a second key, so FRemainAmount sets DataFRemainAmount = 1. Rows added later follow
  // these three items.
  auto list = Vector::Create();
  auto index = Dictionary::Create();
  auto titles = Dictionary::Create();
  auto settings = Dictionary::Create();
  int n = 1;
  for (const auto& [field, title] : columns) {
    index->SetValue(field, n++);
    titles->SetValue(field, title);
    settings->SetValue(field, 0);
  }
  for (const char* field : money) settings->SetValue(std::string("Data") + field, 1);
  list->Add(index);
  list->Add(titles);
  list->Add(settings);
  return list;
}

class CreditEvaluator {
 public:
  explicit CreditEvaluator(Ledger& ledger) : ledger_(ledger) {}

  Findings Evaluate(const CreditBill& bill) {
    Findings out;
    // The profile value arrives as text and goes through Variant to an integer; when the profile
    // has no value the default "2" is used.
    out.mode = platform::Variant(ledger_.Profile("COM", "CreditCtlType", "2")).ToInt32();
    // The bill's local amount is worked out once and measured against each party's own limit. An
    // unknown currency fails here, before any party is read.
    Currency local = Local(bill);
    Party(1, bill.customer, "FCustomer", local, bill, out.customer);
    Party(3, bill.employee, "FEmployee", local, bill, out.employee);
    return out;
  }

 private:
  Currency Local(const CreditBill& bill) {
    auto currency =
        ledger_.Query("SELECT FOperator, FExchangeRate FROM t_currency WHERE FCurrencyID = ?",
                      {bill.currency_id});
    if (currency->RecordCount() == 0) {
      Fail(kCheckSource, "不存在指定的币种,请重新输入!");
    }
    // Only a positive bill rate overrides the currency's stored rate, so the 0 set by
    // CheckCreditRight falls back to it.
    double rate = bill.rate > 0 ? bill.rate : currency->Field("FExchangeRate").ToDouble();
    return LocalAmount(bill.amount_for, rate, currency->Field("FOperator").ToString(),
                       ledger_.LocalScale());
  }

  void Party(int item_class, int32_t item_id, const std::string& column, Currency local,
             const CreditBill& bill, PartyFindings& out) {
    // An id of zero or below means the bill names no such party, so its findings stay absent and
    // all its flags stay clear.
    if (item_id <= 0) return;
    auto setting = ledger_.Query(
        "SELECT c.FCreditLimit, c.FCreditDays, i.FName FROM t_credit c JOIN t_item i ON "
        "i.FItemID = c.FItemID WHERE c.FItemClassID = ? AND c.FItemID = ? AND c.FEnabled = 1",
        {item_class, item_id});
    // A party with no enabled row is not under control: present stays false and no balance, term
    // or quantity is read.
    if (setting->RecordCount() == 0) return;
    out.present = true;
    const std::string name = setting->Field("FName").ToString();
    const Currency limit = setting->Field("FCreditLimit").ToCurrency();
    const int days = setting->Field("FCreditDays").ToInt32();

    // column is one of the two literals that Evaluate passes. item_id is bound twice because the
    // receipt subquery's placeholder comes first in the text. Journal types 1 and 3 add their
    // remainders and all other types subtract. The sum is then rebuilt from raw units, so a sum of
    // 1234500 becomes 123.45.
    Currency open =
        ledger_
            .Scalar(
                // A receipt waiting for its write-off still counts whole in
                // the journal while its lines already took their part from the
                // settled bills: that part is counted back once.
                "SELECT coalesce(sum(CASE WHEN FType IN (1, 3) THEN FRemainAmount "
                "ELSE -FRemainAmount END), 0) + (SELECT coalesce(sum("
                "s.FCheckAmount), 0) FROM t_rp_receive_settle s JOIN t_rp_receive r "
                "ON r.FBillID = s.FBillID WHERE r.FRP = 1 AND r.FCheckType = 3 AND "
                "r." +
                    column + " = ?) FROM t_rp_contact WHERE FRP = 1 AND " + column + " = ?",
                {item_id, item_id}, 0)
            .ToCurrency();
    // Scalar reads a sum without a declared type: raw ten-thousandths.
    open = Currency::FromRaw(static_cast<int64_t>(open.ToDouble()));
    // A limit of zero or less means no amount check. With a limit of 1000, an open balance of 800
    // and a bill of 300, the total of 1100 is over, and the text reports an excess of 100.
    if (limit > Currency() && open + local > limit) {
      out.amount_over = true;
      out.amount->SetValue("ResultString", std::string(item_class == 1 ? "客户" : "职员") + name +
                                               "信用额度" + limit.ToString() + "，当前余额" +
                                               open.ToString() + "，本单金额" + local.ToString() +
                                               "，超出" + (open + local - limit).ToString() + "。");
    }

    out.term = ListLayout({{"FNumber", "单据号"},
                           {"FDate", "应收日期"},
                           {"FRemainAmount", "未收金额"},
                           {"FOverDays", "超期天数"}},
                          {"FRemainAmount"});
    // Takes the open plan rows of both bills and invoices for the party, merged and ordered by
    // their date, which is the second column.
    const std::string plans =
        "SELECT b.FNumber, p.FDate, p.FRemainAmount FROM t_rp_plan p JOIN t_rp_bill b ON "
        "b.FBillID = p.FBillID WHERE b.FRP = 1 AND b." +
        column +
        " = ? AND p.FRemainAmount > 0 UNION ALL SELECT i.FNumber, p.FDate, p.FRemainAmount FROM "
        "t_rp_invoice_plan p JOIN t_rp_invoice i ON i.FInvoiceID = p.FInvoiceID WHERE i.FRP = 1 "
        "AND i." +
        column + " = ? AND p.FRemainAmount > 0 ORDER BY 2";
    // Cached by its text, so the customer and salesperson variants are two cache entries. The
    // statement goes back to the cache when due leaves scope at the end of Party.
    CachedStatement due = ledger_.db().Cached(plans);
    due->Bind(1, item_id).Bind(2, item_id);
    while (due->Step()) {
      Date date = due->Value(1).ToDate();
      // Counts the days past the plan date plus the party's credit days. A plan at serial 100 with
      // 30 credit days, against a bill at serial 135, is 5 days over; a bill at serial 130 gives 0
      // and passes.
      int over = bill.date.serial() - date.AddDays(days).serial();
      if (over <= 0) continue;
      out.term_over = true;
      auto row = Dictionary::Create();
      row->SetValue("FNumber", due->Text(0));
      row->SetValue("FDate", date.ToIso());
      row->SetValue("FRemainAmount", due->Value(2));
      row->SetValue("FOverDays", over);
      out.term->Add(row);
    }

    out.qty = ListLayout({{"FProductNumber", "物料代码"},
                          {"FProductName", "物料名称"},
                          {"FQuantity", "数量"},
                          {"FMaxQty", "信用数量"}},
                         {});
    for (const BillLine& line : bill.lines) {
      if (line.product <= 0) continue;
      auto limit_row = ledger_.Query(
          "SELECT q.FMaxQty, i.FNumber, i.FName FROM t_credit_qty q JOIN t_item i ON i.FItemID "
          "= q.FProductID WHERE q.FItemClassID = ? AND q.FItemID = ? AND q.FProductID = ?",
          {item_class, item_id, line.product});
      if (limit_row->RecordCount() == 0) continue;
      // The open quantity counts lines of the party's invoices whose type-1 journal row still has
      // a remainder above zero.
      double open_qty =
          ledger_
              .Scalar(
                  "SELECT coalesce(sum(e.FQuantity), 0) FROM t_rp_invoice_entry e JOIN "
                  "t_rp_invoice i ON i.FInvoiceID = e.FInvoiceID JOIN t_rp_contact c ON "
                  "c.FType = 1 AND c.FBillID = i.FInvoiceID WHERE i.FRP = 1 AND i." +
                      column + " = ? AND e.FProductID = ? AND c.FRemainAmount > 0",
                  {item_id, line.product}, 0)
              .ToDouble();
      double total = open_qty + line.quantity;
      double max_qty = limit_row->Field("FMaxQty").ToDouble();
      // Reaching the limit exactly passes. With a maximum of 100 and 60 open, a line of 40 passes,
      // and a line of 41 is listed with a total of 101.
      if (total <= max_qty) continue;
      out.qty_over = true;
      auto row = Dictionary::Create();
      row->SetValue("FProductNumber", limit_row->Field("FNumber"));
      row->SetValue("FProductName", limit_row->Field("FName"));
      row->SetValue("FQuantity", total);
      row->SetValue("FMaxQty", max_qty);
      out.qty->Add(row);
    }
  }

  Ledger& ledger_;
};

// Reports the findings to the caller in result and leaves the decision to it. The return value
// says only whether any limit is over, whatever the mode.
class CreditCheckImpl : public services::CreditCheck {
 public:
  explicit CreditCheckImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  bool CheckCredit(const std::string&, int32_t, int16_t, DictionaryPtr& result,
                   DictionaryPtr& bill) override {
    if (!bill) Fail(kCheckSource, "No bill was handed over for the credit check");
    if (!result) result = Dictionary::Create();
    RecordReader in(kCheckSource, *bill, "信用检查单据");
    CreditBill credit;
    credit.customer = in.Int("FCustomer");
    credit.employee = in.Int("FEmployee");
    credit.currency_id = in.Int("FCurrencyID", 1);
    credit.rate = in.Double("FExchangeRate");
    credit.date = in.Day("FDate");
    // With an Entry list, the amount is the sum of the lines' tax-inclusive amounts and the lines
    // feed the quantity check. Without one, the head's FAmountFor stands alone and no quantity can
    // be over.
    if (bill->GetValue("Entry").IsObject()) {
      auto entries = bill->GetValue("Entry").As<Vector>();
      // The Vector is read from 1 to Count. Items that are not dictionaries are skipped, and each
      // line's reader names its position in failures.
      for (size_t i = 1; entries && i <= entries->Count(); ++i) {
        auto line = entries->Item(i).As<Dictionary>();
        if (!line) continue;
        RecordReader row(kCheckSource, *line, "信用检查单据第" + std::to_string(i) + "行");
        credit.amount_for += row.Money("FAmountIncludeTaxFor");
        credit.lines.push_back({row.Int("FProductID"), row.Double("FQuantity")});
      }
    } else {
      credit.amount_for = in.Money("FAmountFor");
    }
    Findings findings =
        WithSource(kCheckSource, [&] { return CreditEvaluator(*ledger_).Evaluate(credit); });
    // The keys are taken literally, spelling included. Each list is the party's ListLayout list,
    // or an empty Vector when the party is not under control.
    result->SetValue("ReturnCreditType", findings.Flags());
    result->SetValue("CreditCtlType", findings.mode);
    result->SetValue("dicCustRetrunAmount", findings.customer.amount);
    result->SetValue("dicEmpRetrunAmount", findings.employee.amount);
    result->SetValue("vecCustOverQtyItem", findings.customer.qty);
    result->SetValue("vecEmpOverQtyItem", findings.employee.qty);
    result->SetValue("vecCustOverTimeBill", findings.customer.term);
    result->SetValue("vecEmpOverTimeBill", findings.employee.term);
    // Never the password itself: the prompt asks VerifyCreditPassword.
    result->SetValue("strConfirmPwd", "");
    return findings.InOrder();
  }

  // The terms of the item (or, when it has none, the ledger's terms of item 0): the rate of
  // the shortest period that still covers `days`; 0 when every period has passed. An id that
  // is no whole number has no terms.
  double GetDisc(const std::string&, int32_t days, const std::string& item_id) override {
    const platform::Variant id(platform::Trim(item_id));
    if (days < 0 || !id.IsNumeric()) return 0;
    // The ?1 placeholder appears twice but counts once, so two values bind the query. With item
    // periods of 10 days at 0.02 and 30 days at 0.01, 15 days finds the 30-day row and gives 0.01;
    // 40 days finds none and gives the default 0.
    return WithSource(kCheckSource, [&] {
      return ledger_
          ->Scalar(
              "SELECT FRate FROM t_cash_discount WHERE FItemID = (CASE WHEN EXISTS (SELECT 1 "
              "FROM t_cash_discount WHERE FItemID = ?1) THEN ?1 ELSE 0 END) AND FDays >= ?2 "
              "ORDER BY FDays LIMIT 1",
              {id.ToInt32(), days}, 0.0)
          .ToDouble();
    });
  }

  bool VerifyCreditPassword(const std::string&, const std::string& entered) override {
    Variant stored = WithSource(kCheckSource, [&] {
      return ledger_->Scalar("SELECT FPasswordHash FROM t_credit_password WHERE FID = 1", {});
    });
    if (stored.IsEmpty()) {
      Fail(kCheckSource, "本账套没有设置信用管理密码,请与系统管理员联系!");
    }
    return VerifyPassword(entered, stored.ToString());
  }

 private:
  LedgerPtr ledger_;
};

// Decides by itself and talks to the user through the UI host, which may be null.
class CreditManagerImpl : public services::CreditManager {
 public:
  CreditManagerImpl(LedgerPtr ledger, platform::UiHost* ui) : ledger_(std::move(ledger)), ui_(ui) {}

  void SetFaceIndex(const std::vector<int16_t>& face_index) override { faces_ = face_index; }

  bool CheckCreditRight(const std::string&, int32_t, int32_t currency_id, int32_t customer_id,
                        int32_t employee_id, int32_t, const Variant& rp_date,
                        const services::CreditLineTable& lines, int32_t row_count) override {
    // row_count may be below the table's size but never above it or negative, because rows are
    // indexed up to it.
    if (row_count < 0 || static_cast<size_t>(row_count) > lines.size()) {
      Fail(kManagerSource, "The line table has " + std::to_string(lines.size()) + " rows but " +
                               std::to_string(row_count) + " were announced");
    }
    CreditBill bill;
    bill.customer = customer_id;
    bill.employee = employee_id;
    bill.currency_id = currency_id;
    bill.rate = 0;
    // Any value other than a date, empty included, takes today's date from the system clock.
    bill.date = rp_date.type() == platform::VarType::kDate ? rp_date.ToDate()
                                                           : platform::SystemClock().Today();
    int amount_col = Column(25), qty_col = Column(12), product_col = Column(2);
    for (int32_t i = 0; i < row_count; ++i) {
      const auto& row = lines[static_cast<size_t>(i)];
      bill.amount_for += platform::NullTo(row[amount_col], 0).ToCurrency();
      bill.lines.push_back({platform::NullTo(row[product_col], 0).ToInt32(),
                            platform::NullTo(row[qty_col], 0).ToDouble()});
    }
    Findings findings =
        WithSource(kManagerSource, [&] { return CreditEvaluator(*ledger_).Evaluate(bill); });
    if (findings.InOrder()) return true;
    std::string text = Summary(findings);
    // Mode 4, or a missing UI host, refuses the save; the reason is shown only when a host exists.
    // Modes 2 and 3 with a host both ask yes or no, and no password is asked here.
    if (findings.mode == 4 || !ui_) {
      if (ui_) {
        ui_->MessageBox(text + "\n不能保存。", "系统提示", platform::MsgIcon::kExclamation,
                        platform::MsgButtons::kOk);
      }
      return false;
    }
    return ui_->MessageBox(text + "\n是否继续保存？", "系统提示", platform::MsgIcon::kQuestion,
                           platform::MsgButtons::kYesNo) == platform::MsgAnswer::kYes;
  }

 private:
  // Index into a line row of face field `face` (the face index maps columns to faces).
  int Column(int face) const {
    // Searches at most kCreditFaceCount entries. A face that is not found falls back to its own
    // number less one, so with no face index Column(25) gives 24.
    for (size_t i = 0; i < faces_.size() && i < services::kCreditFaceCount; ++i) {
      if (faces_[i] == face) return static_cast<int>(i);
    }
    return face - 1;
  }

  // Customer lines come before salesperson lines, and the last newline is trimmed off.
  static std::string Summary(const Findings& findings) {
    std::string text;
    auto add = [&](const PartyFindings& party, const char* who) {
      if (party.amount_over) text += party.amount->GetValue("ResultString").ToString() + "\n";
      if (party.term_over) text += std::string(who) + "有单据超出信用期限。\n";
      if (party.qty_over) text += std::string(who) + "有物料超出信用数量。\n";
    };
    add(findings.customer, "客户");
    add(findings.employee, "职员");
    return platform::RTrim(text);
  }

  LedgerPtr ledger_;
  platform::UiHost* ui_;
  std::vector<int16_t> faces_;
};

}  // namespace

platform::ObjectPtr MakeCreditCheck(LedgerPtr ledger) {
  return std::make_shared<CreditCheckImpl>(std::move(ledger));
}
platform::ObjectPtr MakeCreditManager(LedgerPtr ledger, platform::UiHost* ui) {
  return std::make_shared<CreditManagerImpl>(std::move(ledger), ui);
}

}  // namespace pelmora::store
