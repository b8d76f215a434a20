// lgsarBill.NewBillInfo on the ledger: other bills (GetRPBill, getrpdetail kind 3),
// invoices as the list actions read them (GetContact, getrpdetail kind 2), receipt bills with
// their settlement and exchange rows, and the guarded direct queries (ExeSQL).
//
// Every filter text is turned into bound SQL through the whitelist of the query's fields.
#include <string>

#include "services/lgsar_bill.h"
#include "store/sqlite/bill_lists.h"
#include "store/sqlite/direct_query.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/receipt_line_select.h"
#include "store/sqlite/service_factories.h"
#include "store/sqlite/sql_filter.h"

namespace pelmora::store {

namespace {

using platform::RecordsetPtr;

constexpr char kSource[] = "lgsarBill.NewBillInfo";

const std::vector<AllowedField>& OtherBillFields() {
  static const std::vector<AllowedField> kFields = {
      {"FBillID", "r.FBillID"},
      {"FInterID", "r.FBillID"},
      {"FNumber", "r.FNumber"},
      {"FBillType", "r.FBillType"},
      {"FDate", "r.FDate"},
      {"FfincDate", "r.FfincDate"},
      {"FYear", "r.FYear"},
      {"FPeriod", "r.FPeriod"},
      {"FItemClassID", "r.FItemClassID"},
      {"FCustomer", "r.FCustomer"},
      {"FDepartment", "r.FDepartment"},
      {"FEmployee", "r.FEmployee"},
      {"FContractNo", "r.FContractNo"},
      {"FCurrencyID", "r.FCurrencyID"},
      {"FStatus", "r.FStatus"},
      {"FChecker", "r.FChecker"},
      {"FVoucherID", "r.FVoucherID"},
      {"FSource", "r.FSource"},
  };
  return kFields;
}

constexpr char kInvoiceSelect[] =
    "SELECT r.FInvoiceID, r.FInvoiceID AS FInterID, r.FRP, r.FType, r.FNumber, r.FDate, "
    "r.FFincdate, r.FYear, r.FPeriod, r.FItemClassID, r.FCustomer, c.FNumber AS "
    "FCustomerNumber, c.FName AS FCustomerName, r.FDepartment, r.FEmployee, r.FInvoicer, "
    "r.FCurrencyID, r.FExchangeRate, r.FInterestRate, r.FSaleOrder, r.FBank, r.FTaxID, "
    "r.FExplanation, r.FRPDate, r.FAmountFor, r.FAmount, r.FTaxFor, r.FTax, "
    "r.FAmountIncludeTaxFor, r.FAmountIncludeTax, r.FImport, r.FImport AS Fz7Import, "
    "r.FPreparer, r.FChecker, coalesce(uc.FName, 'NONE') AS FCheckerName, r.FCheckDate, "
    "r.FStatus, r.FVoucherID "
    "FROM t_rp_invoice r JOIN t_item c ON c.FItemID = r.FCustomer "
    "LEFT JOIN t_user uc ON uc.FUserID = r.FChecker AND r.FChecker > 0 ";

const std::vector<AllowedField>& InvoiceFields() {
  static const std::vector<AllowedField> kFields = {
      {"FInvoiceID", "r.FInvoiceID"}, {"FInterID", "r.FInvoiceID"},
      {"FNumber", "r.FNumber"},       {"FType", "r.FType"},
      {"FDate", "r.FDate"},           {"FFincdate", "r.FFincdate"},
      {"FYear", "r.FYear"},           {"FPeriod", "r.FPeriod"},
      {"FCustomer", "r.FCustomer"},   {"FCurrencyID", "r.FCurrencyID"},
      {"FStatus", "r.FStatus"},       {"FImport", "r.FImport"},
      {"FVoucherID", "r.FVoucherID"}, {"FSaleOrder", "r.FSaleOrder"},
  };
  return kFields;
}

// A receipt bill's header as the receipt window reads it. A department or salesman that is
// not set answers the name "*" and an empty number; "NONE" is the checker of an unchecked
// bill. FContractNo1 is the number of the contract the bill names by id.
constexpr char kReceiveSelect[] =
    "SELECT r.FBillID, r.FBillID AS FInterID, r.FRP, r.FPre, r.FBillType, r.FNumber, r.FDate, "
    "r.FFincDate, r.FYear, r.FPeriod, r.FItemClassID, r.FCustomer, c.FNumber AS "
    "FCustomerNumber, c.FName AS FCustomerName, r.FDepartment, coalesce(d.FNumber, '') AS "
    "FDepartmentNumber, coalesce(d.FName, '*') AS FDepartmentName, r.FEmployee, "
    "coalesce(e.FNumber, '') AS FEmployeeNumber, coalesce(e.FName, '*') AS FEmployeeName, "
    "r.FCurrencyID, r.FExchangeRate, r.FMulCy, r.FSettle, r.FSettleNo, r.FRPBank, r.FBankAcct, "
    "r.FARNumber, r.FAccountID, r.FContractID, r.FContractNo, coalesce(k.FContractNo, '') AS "
    "FContractNo1, r.FAmountFor, r.FAmount, r.FDiscountFor, r.FDiscount, r.FSettleCyID, "
    "r.FSettleAmountFor, r.FSettleAmount, r.FSettleDiscountFor, r.FSettleDiscount, "
    "r.FReceiveCyID, r.FReceiveAmountFor, r.FReceiveAmount, r.FDiscountAmountFor, "
    "r.FDiscountAmount, r.FRemainAmountFor, r.FRemainAmount, r.FExplanation, r.FPreparer, "
    "coalesce(up.FName, '') AS FPreparerName, r.FChecker, coalesce(uc.FName, 'NONE') AS "
    "FCheckerName, r.FCheckDate, r.FStatus, r.FVoucherID, r.FSource, r.FCheckType "
    "FROM t_rp_receive r JOIN t_item c ON c.FItemID = r.FCustomer "
    "LEFT JOIN t_item d ON d.FItemID = r.FDepartment AND r.FDepartment > 0 "
    "LEFT JOIN t_item e ON e.FItemID = r.FEmployee AND r.FEmployee > 0 "
    "LEFT JOIN t_rPcontract k ON k.FContractID = r.FContractID AND r.FContractID > 0 "
    "LEFT JOIN t_user uc ON uc.FUserID = r.FChecker AND r.FChecker > 0 "
    "LEFT JOIN t_user up ON up.FUserID = r.FPreparer ";

const std::vector<AllowedField>& ReceiveFields() {
  static const std::vector<AllowedField> kFields = {
      {"FBillID", "r.FBillID"},
      {"FInterID", "r.FBillID"},
      {"FNumber", "r.FNumber"},
      {"FDate", "r.FDate"},
      {"FFincDate", "r.FFincDate"},
      {"FCustomer", "r.FCustomer"},
      {"FStatus", "r.FStatus"},
      {"FCurrencyID", "r.FCurrencyID"},
      {"FBillType", "r.FBillType"},
      {"FVoucherID", "r.FVoucherID"},
      {"FYear", "r.FYear"},
      {"FPeriod", "r.FPeriod"},
      {"FPre", "r.FPre"},
      {"FMulCy", "r.FMulCy"},
      {"FCheckType", "r.FCheckType"},
      {"FChecker", "r.FChecker"},
      {"FItemClassID", "r.FItemClassID"},
      {"FDepartment", "r.FDepartment"},
      {"FEmployee", "r.FEmployee"},
      {"FContractNo", "r.FContractNo"},
      {"FSource", "r.FSource"},
  };
  return kFields;
}

class NewBillInfoImpl : public services::NewBillInfo {
 public:
  explicit NewBillInfoImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  RecordsetPtr GetRPBill(const std::string&, bool arp, const std::string& strFilter) override {
    SqlCondition where = FilterToSql(kSource, strFilter, OtherBillFields(), {"r"}, true);
    where.params.insert(where.params.begin(), platform::Variant(arp ? 1 : 0));
    return WithSource(kSource, [&] {
      return ledger_->Query(std::string(OtherBillSelect()) + "WHERE r.FRP = ? AND " + where.sql +
                                " ORDER BY r.FDate, r.FBillID",
                            where.params);
    });
  }

  RecordsetPtr GetContact(const std::string&, bool arp, const std::string& filter) override {
    SqlCondition where = FilterToSql(kSource, filter, InvoiceFields(), {"r"}, true);
    where.params.insert(where.params.begin(), platform::Variant(arp ? 1 : 0));
    return WithSource(kSource, [&] {
      return ledger_->Query(std::string(kInvoiceSelect) + "WHERE r.FRP = ? AND " + where.sql +
                                " ORDER BY r.FDate, r.FInvoiceID",
                            where.params);
    });
  }

  RecordsetPtr getrpdetail(const std::string&, int16_t kind, int32_t bill_id, std::optional<bool>,
                           std::optional<bool>) override {
    const char* sql = nullptr;
    if (kind == services::kDetailOfOtherBill) {
      sql =
          "SELECT FBillID, FEntryID, FDate, FAmountFor, FRemainAmountFor, FAmount, FRemainAmount "
          "FROM t_rp_plan WHERE FBillID = ? ORDER BY FEntryID";
    } else if (kind == services::kDetailOfInvoice) {
      sql =
          "SELECT FInvoiceID, FEntryID, FDate, FAmountFor, FRemainAmountFor, FAmount, "
          "FRemainAmount FROM t_rp_invoice_plan WHERE FInvoiceID = ? ORDER BY FEntryID";
    } else {
      Fail(kSource, "Detail kind " + std::to_string(kind) +
                        " is not known (2 = invoice plan, 3 = other bill plan)");
    }
    return WithSource(kSource, [&] { return ledger_->Query(sql, {bill_id}); });
  }

  RecordsetPtr GetReceiveBill(const std::string&, bool arp, const std::string& strFilter,
                              int16_t iPre) override {
    SqlCondition where = FilterToSql(kSource, strFilter, ReceiveFields(), {"r"}, true);
    where.params.insert(where.params.begin(), platform::Variant(iPre));
    where.params.insert(where.params.begin(), platform::Variant(arp ? 1 : 0));
    return WithSource(kSource, [&] {
      return ledger_->Query(std::string(kReceiveSelect) + "WHERE r.FRP = ? AND r.FPre = ? AND " +
                                where.sql + " ORDER BY r.FDate, r.FBillID",
                            where.params);
    });
  }

  RecordsetPtr ExeSQL(const std::string&, const std::string& sql) override {
    return RunDirectQueryText(*ledger_, kSource, sql);
  }

  RecordsetPtr ExeSQL(const std::string&, const std::string& sql,
                      const std::vector<platform::Variant>& params) override {
    return RunDirectQuery(*ledger_, kSource, sql, params);
  }

  // Settlement lines. The open balance is what the settled bill has open for this receipt:
  // its balance now (its contact journal row) plus what this line took from it, since saving
  // the receipt again gives that back first; a line's settled amount and discount must stay
  // within it. The balance kept with the line answers only when the settled bill is gone.
  RecordsetPtr GetARBillOfSH(const std::string&, int32_t bill_id) override {
    return WithSource(kSource, [&] {
      // Kept prepared: a receipt of a thousand lines is opened again and again.
      CachedStatement lines = ledger_->db().Cached(kReceiptLineSelect);
      lines->BindInt64(1, bill_id);
      lines->TreatAsMoney(0);  // the chosen balance has no declared type of its own
      lines->TreatAsMoney(1);
      return lines->ToRecordset();
    });
  }

  // Exchange rows: row r converts its settle amount into its exchange currency. FCurrencyID,
  // FAmountFor and FAmount repeat the settle side (the columns the first ledgers kept).
  RecordsetPtr GetExchange(const std::string&, int32_t bill_id) override {
    return WithSource(kSource, [&] {
      return ledger_->Query(
          "SELECT FBillID, FEntryID, FSettleCyID, FSettleAmountFor, FSettleAmount, "
          "FExchangeCyID, FExchangeRate, FExchangeAmountFor, FExchangeAmount, "
          "FExchangeExpenseFor, FExchangeExpense, FCurrencyID, FAmountFor, FAmount FROM "
          "t_rp_receive_exchange WHERE FBillID = ? ORDER BY FEntryID",
          {bill_id});
    });
  }

  // With `refund` (the refund window's lookup): the receipts and prepayments of the item in
  // that currency that still hold money. Otherwise the bills a receipt can settle: invoices,
  // other bills and opening balances of the item in that currency with an open balance, each
  // as a pick-list entry (FID, FType, FNumber, FDate, FCurrencyID, FExchangeRate,
  // FRemainAmountFor, FRemainAmount, FCheckType, FInvoiceID, FZ7Import, FIsInit, FContractNo).
  // An empty `bill_number` answers them all, oldest first; otherwise the one of that number.
  RecordsetPtr GetARBillForRP(const std::string&, bool arp, int32_t currency_id, int32_t item_id,
                              bool refund, const std::string& bill_number) override {
    const bool all = bill_number.empty();
    return WithSource(kSource, [&] {
      if (refund) {
        std::vector<platform::Variant> params{arp ? 1 : 0, currency_id, item_id};
        if (!all) params.emplace_back(bill_number);
        return ledger_->Query(
            std::string(kReceiveSelect) +
                "WHERE r.FRP = ? AND r.FPre IN (0, 1) AND r.FCurrencyID = ? AND "
                "r.FCustomer = ? AND " +
                (all ? "r.FRemainAmountFor <> 0 ORDER BY r.FDate, r.FBillID" : "r.FNumber = ?"),
            params);
      }
      std::vector<platform::Variant> params{arp ? 1 : 0, item_id, currency_id};
      if (!all) params.emplace_back(bill_number);
      CachedStatement open = ledger_->db().Cached(
          std::string(
              "SELECT c.FBillID AS FID, CASE WHEN c.FType = 1 THEN 3 + 10 * coalesce(i.FIsInit, "
              "0) ELSE 1 + 10 * coalesce(b.FIsInit, 0) END + 1 - c.FRP AS FType, c.FNumber, "
              "c.FDate, c.FCurrencyID, coalesce(i.FExchangeRate, b.FExchangeRate, 1) AS "
              "FExchangeRate, c.FAmountFor, c.FAmount, c.FRemainAmountFor, c.FRemainAmount, 0 "
              "AS FCheckType, CASE WHEN c.FType = 1 THEN c.FBillID ELSE 0 END AS FInvoiceID, "
              "coalesce(i.FImport, 0) AS FZ7Import, coalesce(i.FIsInit, b.FIsInit, 0) AS FIsInit, "
              "c.FContractNo, c.FCustomer FROM t_rp_contact c "
              "LEFT JOIN t_rp_invoice i ON c.FType = 1 AND i.FInvoiceID = c.FBillID "
              "LEFT JOIN t_rp_bill b ON c.FType = 3 AND b.FBillID = c.FBillID "
              "WHERE c.FRP = ? AND c.FCustomer = ? AND c.FCurrencyID = ? AND c.FType IN (1, 3) "
              "AND c.FRemainAmountFor <> 0") +
          (all ? " ORDER BY c.FDate, c.FType, c.FBillID" : " AND c.FNumber = ?"));
      open->BindAll(params);
      return open->ToRecordset();
    });
  }

  // What receipt bill `bill_id` wrote off of each goods line of the invoice.
  RecordsetPtr GetARBillCheckItem(const std::string&, int32_t bill_id, int16_t invoice_type,
                                  int32_t invoice_id) override {
    return WithSource(kSource, [&] {
      return ledger_->Query(
          "SELECT FItemEntryID, FCheckAmountFor, FCheckAmount, FCheckQuantity FROM "
          "t_rp_receive_checkitem WHERE FBillID = ? AND FType = ? AND FInvoiceID = ? ORDER BY "
          "FItemEntryID",
          {bill_id, invoice_type, invoice_id});
    });
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

platform::ObjectPtr MakeNewBillInfo(LedgerPtr ledger) {
  return std::make_shared<NewBillInfoImpl>(std::move(ledger));
}

}  // namespace pelmora::store
