// Storing, deleting and checking bills: lgsarBill.NewBillUpdate (SaveRPBill, DeleteRPBill),
// lgsarBill.RPAudit (CheckBill) and lgsarBill.RPInvoice (Delete).
//
// Every change is one unit of work: a bill is stored whole (header, plan, contact journal
// row) or not at all. The contact journal t_rp_contact holds one row per bill with its open
// (remaining) amount, which the credit check and the contract totals read; its FType says
// what the row is:
//   1 invoice, 3 other bill, 5 refund, 6 receipt or payment, 16 prepayment.
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/money.h"
#include "platform/text.h"
#include "services/lgsar_bill.h"
#include "store/sqlite/code_rules.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/record_fields.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

using platform::Currency;
using platform::Date;
using platform::Variant;

constexpr char kUpdateSource[] = "lgsarBill.NewBillUpdate";
constexpr char kAuditSource[] = "lgsarBill.RPAudit";
constexpr char kInvoiceSource[] = "lgsarBill.RPInvoice";

constexpr int kContactInvoice = 1;
constexpr int kContactOtherBill = 3;

// A profile value that is a plain positive number ("2024", "3"); 0 for anything else.
int PlainNumber(const std::string& text) {
  if (text.empty() || text.size() > 5) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Status refusals in the order the lists test them.
void RefuseByStatus(std::string_view source, int status, const std::string& what,
                    const std::string& action) {
  struct Bit {
    int bit;
    const char* state;
  };
  static const Bit kBits[] = {
      {1, "checked"}, {2, "made into a voucher"}, {4, "written off"}, {8, "a bad debt"}};
  for (const Bit& bit : kBits) {
    if (status & bit.bit) {
      Fail(source, what + " is " + bit.state + " and cannot be " + action);
    }
  }
}

struct PlanRow {
  Date date;
  Currency amount_for;
  Currency amount;
};

class NewBillUpdateImpl : public services::NewBillUpdate {
 public:
  explicit NewBillUpdateImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  int32_t SaveRPBill(const std::string& props, platform::DictionaryPtr& bill,
                     platform::VectorPtr& plan, platform::DictionaryPtr& result) override {
    if (!bill) Fail(kUpdateSource, "No bill was handed over to be saved");
    if (!result) result = platform::Dictionary::Create();
    RecordReader in(kUpdateSource, *bill, "bill");
    const int rp = in.Int("FRP", -1);
    if (rp != 0 && rp != 1) Fail(kUpdateSource, "The bill's side FRP must be 1 or 0");
    const bool arp = rp == 1;
    const std::string number = platform::Trim(in.Text("FNumber"));
    if (number.empty()) Fail(kUpdateSource, "The bill has no number; enter a bill number");
    const int32_t bill_id = in.Int("FBillID");
    const Date date = in.Day("FDate");
    const Date finc_date = in.Day("FfincDate");
    const int32_t customer = in.Int("FCustomer");
    if (customer <= 0) {
      Fail(kUpdateSource, std::string("The bill names no ") + (arp ? "customer" : "supplier"));
    }
    const int32_t currency_id = in.Int("FCurrencyID");
    const double rate = in.Double("FExchangeRate");
    if (rate <= 0) Fail(kUpdateSource, "The exchange rate must be greater than zero");
    const Currency amount_for = in.Money("FAmountFor");
    const std::string text_of = "The bill " + number;

    return WithSource(kUpdateSource, [&] {
      Database& db = ledger_->db();
      // One read for the currency's operator, the local currency's places and the item.
      std::string op;
      int scale = 2;
      bool item_usable = false;
      {
        CachedStatement currency = db.Cached(
            "SELECT c.FOperator, (SELECT FScale FROM t_currency WHERE FCurrencyID = 1), "
            "EXISTS (SELECT 1 FROM t_item WHERE FItemID = ?2 AND FDeleted = 0) FROM t_currency c "
            "WHERE c.FCurrencyID = ?1");
        currency->Bind(1, currency_id).Bind(2, customer);
        if (!currency->Step()) {
          Fail(kUpdateSource, "The currency " + std::to_string(currency_id) + " does not exist");
        }
        op = currency->Text(0);
        if (!currency->IsNull(1)) scale = currency->Int32(1);
        item_usable = currency->Int32(2) != 0;
      }
      if (currency_id == 1 && rate != 1) {
        Fail(kUpdateSource, "The local currency's exchange rate must be 1");
      }
      // An exchange adjustment carries only the local amount.
      const Currency amount = amount_for == Currency() ? in.Money("FAmount").Round(scale)
                                                       : LocalAmount(amount_for, rate, op, scale);
      const Currency plan_target = amount_for == Currency() ? amount : amount_for;
      if (plan_target == Currency()) Fail(kUpdateSource, text_of + " has no amount");
      if (!item_usable) {
        Fail(kUpdateSource, text_of +
                                " names an accounting item that does not exist or was "
                                "deleted (" +
                                std::to_string(customer) + ")");
      }

      // Plan rows: dates distinct, amounts adding up to the bill.
      std::vector<PlanRow> rows;
      if (plan) {
        for (size_t i = 1; i <= plan->Count(); ++i) {
          auto line = plan->Item(i).As<platform::Dictionary>();
          if (!line) Fail(kUpdateSource, "Plan row " + std::to_string(i) + " is empty");
          RecordReader row(kUpdateSource, *line, "plan row " + std::to_string(i));
          PlanRow out{row.Day("FDate"), row.Money("FAmountFor"), Currency()};
          for (const PlanRow& seen : rows) {
            if (seen.date == out.date) {
              Fail(kUpdateSource, "The plan has two rows dated " + out.date.ToIso() +
                                      "; each plan date may appear once");
            }
          }
          rows.push_back(out);
        }
      }
      const bool plan_given = !rows.empty();
      if (rows.empty()) {
        Date due = in.HasDay("FRPDate") ? in.Day("FRPDate") : date;
        if (due.year() >= 9999) due = date;
        rows.push_back({due, plan_target, Currency()});
      }
      Currency total;
      for (const PlanRow& row : rows) total += row.amount_for;
      if (total != plan_target) {
        Fail(kUpdateSource, std::string("The ") + (arp ? "receipt" : "payment") +
                                " plan adds up to " + total.ToString() +
                                " but the bill's amount is " + plan_target.ToString() +
                                "; make the plan equal to the amount");
      }
      // Local plan amounts by the money rule, adding up to the bill's local amount. An
      // exchange adjustment's plan amounts are local already.
      {
        std::vector<Currency> rows_for;
        for (const PlanRow& row : rows) rows_for.push_back(row.amount_for);
        const std::vector<Currency> local =
            amount_for == Currency()
                ? platform::money::SplitLocal(rows_for, amount, 1, "*", scale)
                : platform::money::SplitLocal(rows_for, amount, rate, op, scale);
        for (size_t i = 0; i < rows.size(); ++i) rows[i].amount = local[i];
      }
      Date rp_date = rows.front().date;
      for (const PlanRow& row : rows) rp_date = std::min(rp_date, row.date);

      // Period of the financial date: it must be open (not before the side's current one).
      // One read for the period and the side's current year and period; a current year or
      // period that is missing or no number is left to the ledger, which refuses it with
      // its own description.
      int year = 0, period_no = 0, current_year = 0, current_period = 0;
      {
        CachedStatement period = db.Cached(
            "SELECT p.FYear, p.FPeriod, (SELECT FValue FROM t_profile WHERE FCategory = ?1 AND "
            "FKey = 'CurrentYear'), (SELECT FValue FROM t_profile WHERE FCategory = ?1 AND "
            "FKey = 'CurrentPeriod') FROM t_period p WHERE ?2 BETWEEN p.FStartDate AND "
            "p.FEndDate");
        period->BindText(1, arp ? "AR" : "AP").BindText(2, finc_date.ToIso());
        if (!period->Step()) {
          Fail(kUpdateSource, "The financial date " + finc_date.ToIso() +
                                  " falls in no accounting period of the ledger");
        }
        year = period->Int32(0);
        period_no = period->Int32(1);
        current_year = PlainNumber(period->Text(2));
        current_period = PlainNumber(period->Text(3));
      }
      if (current_year <= 0) current_year = ledger_->CurrentYear(arp);
      if (current_period < 1 || current_period > 12) current_period = ledger_->CurrentPeriod(arp);
      if (year * 100 + period_no < current_year * 100 + current_period) {
        Fail(kUpdateSource, "The financial date " + finc_date.ToIso() +
                                " lies in a closed period; use a date of the current period "
                                "or later");
      }

      std::string stored_number = number;
      Transaction unit(db);
      if (bill_id > 0) {
        auto old = ledger_->Query("SELECT FRP, FStatus, FNumber FROM t_rp_bill WHERE FBillID = ?",
                                  {bill_id});
        if (old->RecordCount() == 0 || old->Field("FRP").ToInt32() != rp) {
          Fail(kUpdateSource, text_of +
                                  " no longer exists; it was deleted at another "
                                  "workstation");
        }
        RefuseByStatus(kUpdateSource, old->Field("FStatus").ToInt32(),
                       "The bill " + old->Field("FNumber").ToString(), "changed");
      } else {
        stored_number = FreeNumber(rp, number, result);
      }

      std::vector<Variant> values = {rp,
                                     in.Int("FBillType"),
                                     stored_number,
                                     date.ToIso(),
                                     finc_date.ToIso(),
                                     year,
                                     period_no,
                                     in.Int("FItemClassID", arp ? 1 : 8),
                                     customer,
                                     in.Int("FDepartment"),
                                     in.Int("FEmployee"),
                                     in.Int("FAccountID"),
                                     in.Int("FContractID"),
                                     platform::Trim(in.Text("FContractNo")),
                                     rp_date.ToIso(),
                                     currency_id,
                                     rate,
                                     amount_for,
                                     amount,
                                     in.Double("FInterestRate"),
                                     in.Text("FExplanation")};
      int32_t id = bill_id;
      if (bill_id > 0) {
        values.push_back(bill_id);
        CachedStatement update = db.Cached(
            "UPDATE t_rp_bill SET FRP = ?, FBillType = ?, FNumber = ?, FDate = ?, "
            "FfincDate = ?, FYear = ?, FPeriod = ?, FItemClassID = ?, FCustomer = ?, "
            "FDepartment = ?, FEmployee = ?, FAccountID = ?, FContractID = ?, "
            "FContractNo = ?, FRPDate = ?, FCurrencyID = ?, FExchangeRate = ?, "
            "FAmountFor = ?, FAmount = ?, FInterestRate = ?, FExplanation = ? "
            "WHERE FBillID = ?");
        update->BindAll(values).Run();
        CachedStatement clear = db.Cached("DELETE FROM t_rp_plan WHERE FBillID = ?");
        clear->Bind(1, bill_id).Run();
      } else {
        values.push_back(in.Int("FPreparer", UserIdFromProps(ledger_, props)));
        CachedStatement insert = db.Cached(
            "INSERT INTO t_rp_bill (FRP, FBillType, FNumber, FDate, FfincDate, "
            "FYear, FPeriod, FItemClassID, FCustomer, FDepartment, FEmployee, "
            "FAccountID, FContractID, FContractNo, FRPDate, FCurrencyID, "
            "FExchangeRate, FAmountFor, FAmount, FInterestRate, FExplanation, "
            "FPreparer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?)");
        insert->BindAll(values).Run();
        id = static_cast<int32_t>(db.LastInsertId());
      }
      CachedStatement add_row = db.Cached(
          "INSERT INTO t_rp_plan (FBillID, FEntryID, FDate, FAmountFor, "
          "FRemainAmountFor, FAmount, FRemainAmount) VALUES (?, ?, ?, ?, ?, ?, ?)");
      for (size_t i = 0; i < rows.size(); ++i) {
        const PlanRow& row = rows[i];
        add_row->Reset();
        add_row->Bind(1, id).Bind(2, static_cast<int>(i + 1)).BindText(3, row.date.ToIso());
        add_row->Bind(4, row.amount_for).Bind(5, row.amount_for).Bind(6, row.amount);
        add_row->Bind(7, row.amount).Run();
      }
      CachedStatement contact = db.Cached(
          "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FContractNo, "
          "FCustomer, FEmployee, FCurrencyID, FDate, FAmountFor, FAmount, "
          "FRemainAmountFor, FRemainAmount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
          "?, ?, ?) ON CONFLICT (FType, FBillID) DO UPDATE SET FRP = excluded.FRP, "
          "FNumber = excluded.FNumber, FContractNo = excluded.FContractNo, "
          "FCustomer = excluded.FCustomer, FEmployee = excluded.FEmployee, "
          "FCurrencyID = excluded.FCurrencyID, FDate = excluded.FDate, FAmountFor "
          "= excluded.FAmountFor, FAmount = excluded.FAmount, FRemainAmountFor = "
          "excluded.FRemainAmountFor, FRemainAmount = excluded.FRemainAmount");
      contact->BindAll({rp, kContactOtherBill, id, stored_number,
                        platform::Trim(in.Text("FContractNo")), customer, in.Int("FEmployee"),
                        currency_id, date.ToIso(), amount_for, amount, amount_for, amount});
      contact->Run();
      unit.Commit();

      bill->SetValue("FBillID", id);
      bill->SetValue("FNumber", stored_number);
      bill->SetValue("FAmount", amount);
      bill->SetValue("FRPDate", rp_date);
      bill->SetValue("FYear", year);
      bill->SetValue("FPeriod", period_no);
      // The plan goes back as stored: the rows handed in get their local amounts (the last
      // row carries the rounding difference) and remaining amounts; a bill saved without
      // plan rows gets the one row the ledger made for it.
      if (plan_given) {
        for (size_t i = 0; i < rows.size(); ++i) {
          auto line = plan->Item(i + 1).As<platform::Dictionary>();
          line->SetValue("FRemainAmountFor", rows[i].amount_for);
          line->SetValue("FAmount", rows[i].amount);
          line->SetValue("FRemainAmount", rows[i].amount);
        }
      } else {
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
      return id;
    });
  }

  int32_t SaveReceiveBill(const std::string&, platform::DictionaryPtr&, platform::VectorPtr&,
                          platform::VectorPtr&, platform::DictionaryPtr&) override {
    Fail(kUpdateSource,
         "Receipt and payment bills cannot be saved by this version of the ledger yet");
  }

  void DeleteRPBill(const std::string&, int32_t bill_id, bool arp) override {
    WithSource(kUpdateSource, [&] {
      Transaction unit(ledger_->db());
      auto old =
          ledger_->Query("SELECT FNumber, FStatus FROM t_rp_bill WHERE FBillID = ? AND FRP = ?",
                         {bill_id, arp ? 1 : 0});
      if (old->RecordCount() == 0) {
        Fail(kUpdateSource,
             "The bill " + std::to_string(bill_id) + " no longer exists; refresh the list");
      }
      RefuseByStatus(kUpdateSource, old->Field("FStatus").ToInt32(),
                     "The bill " + old->Field("FNumber").ToString(), "deleted");
      ledger_->Run("DELETE FROM t_rp_contact WHERE FType = ? AND FBillID = ?",
                   {kContactOtherBill, bill_id});
      ledger_->Run("DELETE FROM t_attachment WHERE FScreenID = 2902 AND FBillID = ?", {bill_id});
      ledger_->Run("DELETE FROM t_rp_bill WHERE FBillID = ?", {bill_id});
      unit.Commit();
    });
  }

 private:
  // The number a new bill is stored under. A number already used on this side is refused
  // as a duplicate (ComError -2147217900), except a number in the form of the side's
  // numbering rule (23 / 43) that another workstation saved first: the bill then gets the
  // rule's next free number, reported as "NewBillNo".
  std::string FreeNumber(int rp, const std::string& number, platform::DictionaryPtr& result) {
    bool taken =
        !ledger_->Scalar("SELECT 1 FROM t_rp_bill WHERE FRP = ? AND FNumber = ?", {rp, number})
             .IsEmpty();
    if (!taken) return number;
    const int32_t rule = rp == 1 ? 23 : 43;
    auto format =
        ledger_->Query("SELECT FPrefix, FDigits FROM t_coderule WHERE FRuleID = ?", {rule});
    if (format->RecordCount() > 0) {
      std::string prefix = format->Field("FPrefix").ToString();
      size_t digits = static_cast<size_t>(format->Field("FDigits").ToInt32());
      bool generated = number.size() == prefix.size() + digits &&
                       number.compare(0, prefix.size(), prefix) == 0 &&
                       number.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
      if (generated) {
        std::string fresh = PeekRuleNumber(*ledger_, rule, kUpdateSource);
        result->SetValue("NewBillNo", fresh);
        return fresh;
      }
    }
    throw platform::ComError(platform::err::kDuplicateKey, kUpdateSource,
                             "UNIQUE constraint failed: t_rp_bill.FRP, t_rp_bill.FNumber (bill "
                             "number " +
                                 number + " is already used)");
  }

  LedgerPtr ledger_;
};

struct AuditTarget {
  const char* table;
  const char* key;
  int rp;  // -1 = either side
  const char* what;
  int unchecked_checker;  // the checker value of an unchecked bill
};

AuditTarget TargetOf(int16_t object_type, bool arp) {
  switch (object_type) {
    case services::kAuditSalesInvoice:
      return {"t_rp_invoice", "FInvoiceID", 1, "The sales invoice", -2};
    case services::kAuditPurchaseInvoice:
      return {"t_rp_invoice", "FInvoiceID", 0, "The purchase invoice", -2};
    case services::kAuditOtherBill:
      return {"t_rp_bill", "FBillID", arp ? 1 : 0, "The bill", 0};
    case services::kAuditReceiveBill:
      return {"t_rp_receive", "FBillID", arp ? 1 : 0, "The receipt bill", 0};
    default:
      Fail(kAuditSource,
           "Audit object type " + std::to_string(object_type) + " is not known (3, 4, 6 or 7)");
  }
}

class RPAuditImpl : public services::RPAudit {
 public:
  explicit RPAuditImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  Variant CheckBill(const std::string&, int16_t object_type, int32_t bill_id, int32_t user_id,
                    bool arp, bool uncheck, std::optional<bool> imported) override {
    AuditTarget target = TargetOf(object_type, arp);
    return WithSource(kAuditSource, [&]() -> Variant {
      Transaction unit(ledger_->db());
      std::string read = std::string("SELECT FNumber, FStatus, FRP") +
                         (std::string(target.table) == "t_rp_invoice" ? ", FImport" : ", 0") +
                         " FROM " + target.table + " WHERE " + target.key + " = ?";
      auto row = ledger_->Query(read, {bill_id});
      if (row->RecordCount() == 0 || row->Field("FRP").ToInt32() != target.rp) {
        Fail(kAuditSource, std::string(target.what) + " " + std::to_string(bill_id) +
                               " no longer exists; refresh the list");
      }
      const std::string what = std::string(target.what) + " " + row->Field("FNumber").ToString();
      const int status = row->Field("FStatus").ToInt32();
      if ((imported && *imported) || row->Field(row->Columns()[3]).ToInt32() != 0) {
        Fail(kAuditSource, what + " came from the business system; check it there");
      }
      if (!uncheck) {
        if (status & 1) Fail(kAuditSource, what + " is already checked");
        if (ledger_->Scalar("SELECT 1 FROM t_user WHERE FUserID = ? AND FDeleted = 0", {user_id})
                .IsEmpty()) {
          Fail(kAuditSource, "The checker (user " + std::to_string(user_id) +
                                 ") is not a user of this ledger; log in again");
        }
        ledger_->Run(std::string("UPDATE ") + target.table +
                         " SET FStatus = FStatus | 1, FChecker = ?, FCheckDate = ? WHERE " +
                         target.key + " = ?",
                     {user_id, platform::SystemClock().Today().ToIso(), bill_id});
      } else {
        if (!(status & 1)) Fail(kAuditSource, what + " is not checked");
        if (status & 2) {
          Fail(kAuditSource, what + " has a voucher; delete the voucher before unchecking it");
        }
        if (status & 4) {
          Fail(kAuditSource, what + " is written off; undo the write-off before unchecking it");
        }
        if (status & 8) Fail(kAuditSource, what + " is a bad debt and cannot be unchecked");
        ledger_->Run(std::string("UPDATE ") + target.table +
                         " SET FStatus = FStatus & ~1, FChecker = ?, FCheckDate = NULL WHERE " +
                         target.key + " = ?",
                     {target.unchecked_checker, bill_id});
      }
      unit.Commit();
      return true;
    });
  }

 private:
  LedgerPtr ledger_;
};

class RPInvoiceImpl : public services::RPInvoice {
 public:
  explicit RPInvoiceImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  int32_t Save(const std::string&, platform::DictionaryPtr&, platform::VectorPtr&,
               platform::VectorPtr&, platform::DictionaryPtr&) override {
    Fail(kInvoiceSource, "Invoices cannot be saved by this version of the ledger yet");
  }

  void Delete(const std::string&, int32_t invoice_id, bool arp) override {
    WithSource(kInvoiceSource, [&] {
      Transaction unit(ledger_->db());
      auto old = ledger_->Query(
          "SELECT FNumber, FStatus, FImport FROM t_rp_invoice WHERE FInvoiceID = ? AND FRP = ?",
          {invoice_id, arp ? 1 : 0});
      if (old->RecordCount() == 0) {
        Fail(kInvoiceSource,
             "The invoice " + std::to_string(invoice_id) + " no longer exists; refresh the list");
      }
      const std::string what = "The invoice " + old->Field("FNumber").ToString();
      if (old->Field("FImport").ToInt32() == 1) {
        Fail(kInvoiceSource, what + " came from the business system; delete it there");
      }
      RefuseByStatus(kInvoiceSource, old->Field("FStatus").ToInt32(), what, "deleted");
      ledger_->Run("DELETE FROM t_rp_contact WHERE FType = ? AND FBillID = ?",
                   {kContactInvoice, invoice_id});
      ledger_->Run("DELETE FROM t_attachment WHERE FScreenID IN (2903, 2904) AND FBillID = ?",
                   {invoice_id});
      ledger_->Run("DELETE FROM t_rp_invoice WHERE FInvoiceID = ?", {invoice_id});
      unit.Commit();
    });
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

platform::ObjectPtr MakeNewBillUpdate(LedgerPtr ledger) {
  return std::make_shared<NewBillUpdateImpl>(std::move(ledger));
}
platform::ObjectPtr MakeRPAudit(LedgerPtr ledger) {
  return std::make_shared<RPAuditImpl>(std::move(ledger));
}
platform::ObjectPtr MakeRPInvoice(LedgerPtr ledger) {
  return std::make_shared<RPInvoiceImpl>(std::move(ledger));
}

}  // namespace pelmora::store
