// The ledger's bill services (component family lgsarBill): reading bills and invoices
// (NewBillInfo, RPInvoiceInfo), storing and deleting them (NewBillUpdate, RPInvoice) and
// checking them (RPAudit).
//
// Conventions of every operation here: `props` is the session's PropsString, read just
// before the call; `arp` is the side (true = receivable); ids are 32-bit. A result set is
// never null: "no row" is an empty result set. Collections passed by reference may be
// replaced or rewritten by the service, and the caller takes back whatever the references
// hold afterwards. Failure is a raised ComError, never a return code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/com_error.h"
#include "platform/dictionary.h"
#include "platform/object.h"
#include "platform/recordset.h"
#include "platform/variant.h"
#include "platform/vector.h"

namespace pelmora::services {

inline constexpr char kNewBillInfoClass[] = "lgsarBill.NewBillInfo";
inline constexpr char kNewBillUpdateClass[] = "lgsarBill.NewBillUpdate";
inline constexpr char kRPInvoiceClass[] = "lgsarBill.RPInvoice";
inline constexpr char kRPInvoiceInfoClass[] = "lgsarBill.RPInvoiceInfo";
inline constexpr char kRPAuditClass[] = "lgsarBill.RPAudit";

// Detail kinds of getrpdetail.
inline constexpr int16_t kDetailOfInvoice = 2;
inline constexpr int16_t kDetailOfOtherBill = 3;

// Reads bills of every kind, and runs the few direct queries of the windows.
class NewBillInfo : public platform::Object {
 public:
  // Other receivable/payable bills matching `strFilter` (" r.FBillID=42", "r.FInterID= 42");
  // the caller reads the header fields, `FStatus` and `FVoucherID` among them.
  virtual platform::RecordsetPtr GetRPBill(const std::string& props, bool arp,
                                           const std::string& strFilter) = 0;
  // The invoice matching `filter` ("r.FInvoiceID= 42"); read: `Fz7Import`, `Fstatus`,
  // `FVoucherID`.
  virtual platform::RecordsetPtr GetContact(const std::string& props, bool arp,
                                            const std::string& filter) = 0;
  // Detail (plan) rows of bill `bill_id`; `kind` is kDetailOfInvoice or kDetailOfOtherBill.
  // The invoice windows also pass their side and the invoice's import flag; the other-bill
  // window passes neither.
  virtual platform::RecordsetPtr getrpdetail(const std::string& props, int16_t kind,
                                             int32_t bill_id, std::optional<bool> arp,
                                             std::optional<bool> import) = 0;
  // Receipt/payment bills matching `strFilter` (" r.FBillID=42") of sub-kind `iPre`
  // (0 receipt/payment, 1 prepayment, -1 refund).
  virtual platform::RecordsetPtr GetReceiveBill(const std::string& props, bool arp,
                                                const std::string& strFilter, int16_t iPre) = 0;
  // Result of a query text (item lookups by number, contract totals); the caller reads the
  // columns it selected, or the first field.
  virtual platform::RecordsetPtr ExeSQL(const std::string& props, const std::string& sql) = 0;
  // The same query with bound values: each "?" in `sql` takes the next of `params`, in
  // order. Whatever a user typed (an item, contract or bill number) travels this way and is
  // never pasted into the text. A service that cannot bind values raises ComError kNoSuchMember;
  // the plain form above is used when there is nothing to bind.
  virtual platform::RecordsetPtr ExeSQL(const std::string& props, const std::string& sql,
                                        const std::vector<platform::Variant>& params) {
    if (params.empty()) return ExeSQL(props, sql);
    throw platform::ComError(platform::err::kNoSuchMember, "lgsarBill.NewBillInfo",
                             "This bill information service cannot run a query with bound "
                             "values");
  }
  // Settlement lines of receipt bill `bill_id`.
  virtual platform::RecordsetPtr GetARBillOfSH(const std::string& props, int32_t bill_id) = 0;
  // Exchange rows of receipt bill `bill_id`, in row order.
  virtual platform::RecordsetPtr GetExchange(const std::string& props, int32_t bill_id) = 0;
  // The bill a refund refunds, found by its number text; no row = not found; the caller
  // reads `FRemainAmountFor`. The windows always pass true for `flag`: the receipts and
  // prepayments that still hold money. With `flag` false the answer is the bills a receipt
  // can settle (invoices, other bills, opening balances with an open balance), which the
  // settlement pick list offers; an empty `bill_number` answers every such bill of the item
  // in that currency.
  virtual platform::RecordsetPtr GetARBillForRP(const std::string& props, bool arp,
                                                int32_t currency_id, int32_t item_id, bool flag,
                                                const std::string& bill_number) = 0;
  // Goods lines of invoice `invoice_id` already written off by receipt bill `bill_id`;
  // read: `FItemEntryID`, `FCheckAmountFor`, `FCheckAmount`, `FCheckQuantity`.
  virtual platform::RecordsetPtr GetARBillCheckItem(const std::string& props, int32_t bill_id,
                                                    int16_t invoice_type, int32_t invoice_id) = 0;
};

// Stores and deletes other bills and receipt/payment bills.
class NewBillUpdate : public platform::Object {
 public:
  // Stores an other receivable/payable bill (header `bill`, `plan` rows) whole; answers the
  // stored bill's id. `result` comes in empty; `NewBillNo` in it means the service gave the
  // bill another number because the entered one was taken.
  virtual int32_t SaveRPBill(const std::string& props, platform::DictionaryPtr& bill,
                             platform::VectorPtr& plan, platform::DictionaryPtr& result) = 0;
  // Stores a receipt/payment bill (header, exchange rows, settlement lines) whole; answers
  // the stored bill's id; `result` as for SaveRPBill.
  virtual int32_t SaveReceiveBill(const std::string& props, platform::DictionaryPtr& header,
                                  platform::VectorPtr& exchange_rows,
                                  platform::VectorPtr& settlement_lines,
                                  platform::DictionaryPtr& result) = 0;
  // Deletes an other bill; returning without an error means it is gone.
  virtual void DeleteRPBill(const std::string& props, int32_t bill_id, bool arp) = 0;
  // Deletes a receipt/payment bill of side `arp`; returning without an error means it is
  // gone and the bills it settled have their open balances back. Refused (ComError) like an
  // other bill: checked, voucher made, written off, bad debt, or made by another business.
  // Added for taking back a receipt entered by mistake; a service without it raises
  // kNoSuchMember.
  virtual void DeleteReceiveBill(const std::string& props, int32_t bill_id, bool arp) {
    (void)props;
    (void)bill_id;
    (void)arp;
    throw platform::ComError(platform::err::kNoSuchMember, "lgsarBill.NewBillUpdate",
                             "This bill update service cannot delete receipt bills");
  }
};

// Stores and deletes invoices.
class RPInvoice : public platform::Object {
 public:
  // Stores an invoice (header, detail entries, plan entries) whole; answers the stored
  // invoice's id, greater than 0 when stored. `result` as for NewBillUpdate::SaveRPBill.
  virtual int32_t Save(const std::string& props, platform::DictionaryPtr& header,
                       platform::VectorPtr& details, platform::VectorPtr& plan,
                       platform::DictionaryPtr& result) = 0;
  // Deletes an invoice; returning without an error means it is gone.
  virtual void Delete(const std::string& props, int32_t invoice_id, bool arp) = 0;
};

// Reads invoices.
class RPInvoiceInfo : public platform::Object {
 public:
  // The invoice's header row; no row = the invoice is gone. The invoice windows pass
  // `bImport`; the write-off-by-goods dialog passes `bListMain` = true and `bImport` = false.
  virtual platform::RecordsetPtr GetList(const std::string& props, bool arp, int32_t FInvoiceID,
                                         std::optional<bool> bListMain,
                                         std::optional<bool> bImport) = 0;
  // The invoice's lines; read by `FEntryID` among others.
  virtual platform::RecordsetPtr GetDetail(const std::string& props, bool arp, int32_t invoice_id,
                                           bool bZ7Import) = 0;
  // Free-item definitions for `filter` {`FBillType`: 1 receivable, 3 payable}.
  virtual platform::RecordsetPtr GetFreeItem(const std::string& props,
                                             platform::DictionaryPtr& filter) = 0;
};

// Audit object types of CheckBill.
inline constexpr int16_t kAuditSalesInvoice = 3;
inline constexpr int16_t kAuditPurchaseInvoice = 4;
inline constexpr int16_t kAuditOtherBill = 6;
inline constexpr int16_t kAuditReceiveBill = 7;

// Checks (audits) and unchecks bills.
class RPAudit : public platform::Object {
 public:
  // Checks (`uncheck` false) or unchecks bill `bill_id` for user `user_id`; returning
  // without an error means done; the answer is not used. Invoices add their imported flag.
  virtual platform::Variant CheckBill(const std::string& props, int16_t object_type,
                                      int32_t bill_id, int32_t user_id, bool arp, bool uncheck,
                                      std::optional<bool> imported) = 0;
};

}  // namespace pelmora::services
