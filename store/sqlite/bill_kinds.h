// The store's bill kinds, one file each, over the shared posting module (posting.h):
//   other_bill_store.cpp  other receivable/payable bills: SaveOtherBill, DeleteOtherBill
//   invoice_store.cpp     invoices: the lgsarBill.RPInvoice service (MakeRPInvoice)
//   invoice_save.cpp      invoices: SaveInvoice
//   receipt_save.cpp      receipt, payment, prepayment and refund bills: SaveReceiptBill
//   receipt_store.cpp     deleting them and writing them off (lgsarCheck.NewBillCheck)
//   settlement.cpp        the settled bills' open balances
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

// Stores a receipt/payment bill whole (header, exchange rows, settlement lines, the settled
// bills' open balances, contact journal row, its generated number); answers its id.
int32_t SaveReceiptBill(Ledger& ledger, const std::string& props, platform::DictionaryPtr& header,
                        platform::VectorPtr& exchange_rows, platform::VectorPtr& settlement_lines,
                        platform::DictionaryPtr& result);
// Deletes a receipt bill and gives the settled bills back what its lines took.
void DeleteReceiptBill(Ledger& ledger, int32_t bill_id, bool arp);

}  // namespace pelmora::store
