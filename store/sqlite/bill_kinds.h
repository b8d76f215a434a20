// The store's bill kinds, one file each, over the shared posting module (posting.h):
//   other_bill_store.cpp  other receivable/payable bills: SaveOtherBill, DeleteOtherBill
//   invoice_store.cpp     invoices: the lgsarBill.RPInvoice service (MakeRPInvoice)
//   invoice_save.cpp      invoices: SaveInvoice
//   receipt_store.cpp     receipt, payment, prepayment and refund bills: SaveReceiptBill
//   bill_audit.cpp        checking and unchecking every kind: lgsarBill.RPAudit (MakeRPAudit)
// bill_update.cpp is the lgsarBill.NewBillUpdate service, which hands each call to its kind.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dictionary.h"
#include "platform/vector.h"
#include "store/sqlite/ledger.h"

namespace pelmora::store {

inline constexpr char kBillUpdateSource[] = "lgsarBill.NewBillUpdate";

// Stores an other bill whole (header, plan, contact journal row, its generated number) and
// rewrites the record and plan as stored; answers the bill's id.
int32_t SaveOtherBill(Ledger& ledger, const std::string& props, platform::DictionaryPtr& bill,
                      platform::VectorPtr& plan, platform::DictionaryPtr& result);
void DeleteOtherBill(Ledger& ledger, int32_t bill_id, bool arp);

// Stores an invoice whole (header, lines, plan, contact journal row, its generated number) and
// hands the collections back as stored; answers the invoice's id.
int32_t SaveInvoice(Ledger& ledger, const std::string& props, platform::DictionaryPtr& header,
                    platform::VectorPtr& details, platform::VectorPtr& plan,
                    platform::DictionaryPtr& result);

// Stores a receipt/payment bill whole; answers its id.
int32_t SaveReceiptBill(Ledger& ledger, const std::string& props, platform::DictionaryPtr& header,
                        platform::VectorPtr& exchange_rows, platform::VectorPtr& settlement_lines,
                        platform::DictionaryPtr& result);

}  // namespace pelmora::store
