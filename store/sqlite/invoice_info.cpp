// lgsarBill.RPInvoiceInfo on the ledger: an invoice's header row, its lines and the free-item
// definitions, as the invoice windows and the write-off-by-goods dialog read them.
//
// Typed-in and imported invoices share t_rp_invoice (FImport tells them apart), so the import
// flags the callers pass narrow nothing: the invoice is found by side and id.
#include <string>

#include "services/lgsar_bill.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

using platform::RecordsetPtr;

constexpr char kSource[] = "lgsarBill.RPInvoiceInfo";

// The counterpart answers under both sides' names (FCustomer... and FVendor...), the
// salesman also as FSalerGroup...; a person or currency that is not set answers null names.
constexpr char kHeaderSelect[] =
    "SELECT r.FInvoiceID, r.FRP, r.FType, r.FNumber, r.FDate, r.FFincdate, r.FYear, r.FPeriod, "
    "r.FItemClassID, r.FCustomer, c.FNumber AS FCustomerNumber, c.FName AS FCustomerName, "
    "r.FCustomer AS FVendor, c.FNumber AS FVendorNumber, c.FName AS FVendorName, "
    "r.FDepartment, d.FNumber AS FDepartmentNumber, d.FName AS FDepartmentName, r.FEmployee, "
    "e.FNumber AS FEmployeeNumber, e.FName AS FEmployeeName, r.FEmployee AS FSalerGroup, "
    "e.FNumber AS FSalerGroupNumber, e.FName AS FSalerGroupName, r.FInvoicer, i.FNumber AS "
    "FInvoicerNumber, i.FName AS FInvoicerName, r.FCurrencyID, y.FNumber AS FCurrencyNumber, "
    "y.FName AS FCurrencyName, r.FExchangeRate, r.FInterestRate, r.FSaleOrder, r.FOldBillNo, "
    "r.FBank, r.FTaxID, r.FExplanation, r.FRPDate, r.FAmountFor, r.FAmount, r.FTaxFor, r.FTax, "
    "r.FAmountIncludeTaxFor, r.FAmountIncludeTax, r.FTotalAmountFor, r.FTotalAmount, "
    "r.FTotalExpenseFor, r.FTotalExpense, r.FOffsetTaxFor, r.FOffsetTax, r.FTotalCostFor, "
    "r.FTotalCost, r.FSaleType, r.FPurType, r.FTaskID, r.FResourceID, r.FImport, r.FImport AS "
    "Fz7Import, r.FIsInit, r.FPreparer, coalesce(up.FName, '') AS FPreparerName, r.FChecker, "
    "coalesce(uc.FName, 'NONE') AS FCheckerName, r.FCheckDate, r.FStatus, r.FVoucherID, "
    "r.FFreeItem1, r.FFreeItem2 "
    "FROM t_rp_invoice r JOIN t_item c ON c.FItemID = r.FCustomer "
    "LEFT JOIN t_item d ON d.FItemID = r.FDepartment AND r.FDepartment > 0 "
    "LEFT JOIN t_item e ON e.FItemID = r.FEmployee AND r.FEmployee > 0 "
    "LEFT JOIN t_item i ON i.FItemID = r.FInvoicer AND r.FInvoicer > 0 "
    "LEFT JOIN t_currency y ON y.FCurrencyID = r.FCurrencyID "
    "LEFT JOIN t_user uc ON uc.FUserID = r.FChecker AND r.FChecker > 0 "
    "LEFT JOIN t_user up ON up.FUserID = r.FPreparer "
    "WHERE r.FRP = ? AND r.FInvoiceID = ?";

constexpr char kLineSelect[] =
    "SELECT l.FInvoiceID, l.FEntryID, l.FProductID, p.FNumber AS FProductNumber, p.FName AS "
    "FProductName, l.FModel AS FProductModel, l.FUnitID, u.FNumber AS FUnitNumber, u.FName AS "
    "FUnitName, u.FUnitGroupID, l.FQuantity, l.FPriceFor, l.FPrice, l.FTaxRate, "
    "l.FBusinessDiscountRate, l.FBusinessDiscountFor, l.FBusinessDiscount, l.FAmountFor, "
    "l.FAmount, l.FTaxFor, l.FTax, l.FAmountIncludeTaxFor, l.FAmountIncludeTax, l.FAddCostFor, "
    "l.FAddCost, l.FExplanation, l.FBatchNo, l.FFreeItem1, l.FFreeItem2 "
    "FROM t_rp_invoice_entry l JOIN t_rp_invoice r ON r.FInvoiceID = l.FInvoiceID "
    "LEFT JOIN t_item p ON p.FItemID = l.FProductID "
    "LEFT JOIN t_unit u ON u.FMeasureUnitID = l.FUnitID "
    "WHERE r.FRP = ? AND l.FInvoiceID = ? ORDER BY l.FEntryID";

class RPInvoiceInfoImpl : public services::RPInvoiceInfo {
 public:
  explicit RPInvoiceInfoImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  RecordsetPtr GetList(const std::string&, bool arp, int32_t FInvoiceID, std::optional<bool>,
                       std::optional<bool>) override {
    return WithSource(kSource, [&] {
      return ledger_->Query(kHeaderSelect, {arp ? 1 : 0, FInvoiceID});
    });
  }

  RecordsetPtr GetDetail(const std::string&, bool arp, int32_t invoice_id, bool) override {
    return WithSource(kSource, [&] {
      return ledger_->Query(kLineSelect, {arp ? 1 : 0, invoice_id});
    });
  }

  // The definitions of the bill type in `filter` ("FBillType": 1 receivable, 3 payable),
  // header items first, each part in its order.
  RecordsetPtr GetFreeItem(const std::string&, platform::DictionaryPtr& filter) override {
    if (!filter || !filter->Exists("FBillType")) {
      Fail(kSource, "GetFreeItem needs the bill type (FBillType) of the definitions",
           platform::err::kInvalidCall);
    }
    const int32_t bill_type = filter->GetValue("FBillType").ToInt32();
    return WithSource(kSource, [&] {
      return ledger_->Query(
          "SELECT FBillType, FFieldName, FCaption, FHead, FShow, FDataType, FLength, FDecimal, "
          "FMustInput, FOrder FROM t_freeitem WHERE FBillType = ? ORDER BY FHead DESC, FOrder, "
          "FFieldName",
          {bill_type});
    });
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

platform::ObjectPtr MakeRPInvoiceInfo(LedgerPtr ledger) {
  return std::make_shared<RPInvoiceInfoImpl>(std::move(ledger));
}

}  // namespace pelmora::store
