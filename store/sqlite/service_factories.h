// Internal to the store: one factory per service class, each making a new service object on
// the shared ledger. RegisterLedgerServices wires them to their class identifiers.
#pragma once

#include <memory>

#include "platform/object.h"
#include "platform/ui_host.h"
#include "store/sqlite/ledger.h"

namespace pelmora::store {

// Each call makes a new LedgerSessionImpl on the given ledger, which reads the year, period and
// user from the shared ledger whenever asked, not when it is made.
platform::ObjectPtr MakeLedgerSession(LedgerPtr ledger);
// The options object asks the ledger for a key on every GetItem call and answers the caller's
// fallback when the ledger's value is empty.
platform::ObjectPtr MakeLedgerOptions(LedgerPtr ledger);
// The client base makes a fresh SystemData object on each SystemData call, and both read the
// ledger's current user.
platform::ObjectPtr MakeClientBase(LedgerPtr ledger);
platform::ObjectPtr MakeSecurityInfo(LedgerPtr ledger);
platform::ObjectPtr MakeSystemProfile(LedgerPtr ledger);
platform::ObjectPtr MakeCodeRule(LedgerPtr ledger);
platform::ObjectPtr MakeGLData(LedgerPtr ledger);
platform::ObjectPtr MakeCustomer(LedgerPtr ledger);
platform::ObjectPtr MakeNewBillInfo(LedgerPtr ledger);
platform::ObjectPtr MakeNewBillUpdate(LedgerPtr ledger);
platform::ObjectPtr MakeRPAudit(LedgerPtr ledger);
platform::ObjectPtr MakeRPInvoice(LedgerPtr ledger);
platform::ObjectPtr MakeCreditCheck(LedgerPtr ledger);
// The only factory here that also takes a UI host pointer.
platform::ObjectPtr MakeCreditManager(LedgerPtr ledger, platform::UiHost* ui);
platform::ObjectPtr MakeVoucherDeal(LedgerPtr ledger);
platform::ObjectPtr MakeStockInfo(LedgerPtr ledger);
platform::ObjectPtr MakeTaskInfo(LedgerPtr ledger);
platform::ObjectPtr MakeResourceInfo(LedgerPtr ledger);
platform::ObjectPtr MakeItemInfo(LedgerPtr ledger);
platform::ObjectPtr MakeCheckInfos(LedgerPtr ledger);
platform::ObjectPtr MakeNewBillCheck(LedgerPtr ledger);
platform::ObjectPtr MakeRPContractInfo(LedgerPtr ledger);
platform::ObjectPtr MakeRPInvoiceInfo(LedgerPtr ledger);

}  // namespace pelmora::store
