// RegisterLedgerServices: every ledger service under its class identifier, each new object
// sharing the one ledger connection.
#include "services/client_base.h"
#include "services/code_rule.h"
#include "services/credit.h"
#include "services/gl_view.h"
#include "services/ledger_options.h"
#include "services/ledger_public.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_check.h"
#include "services/lgsar_customer.h"
#include "services/lgsar_system.h"
#include "services/project.h"
#include "services/security_info.h"
#include "services/voucher.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

// Fills registry for one open ledger. The property board is registered once, as a shared instance.
// Every other service gets a factory that builds a new object on each request.
void RegisterLedgerServices(platform::ClassRegistry& registry, LedgerPtr ledger,
                            std::shared_ptr<PropertyBoard> board, platform::UiHost* ui) {
  registry.RegisterInstance(services::kSharePropsClass, std::move(board));
  using Factory = platform::ObjectPtr (*)(LedgerPtr);
  // An entry pairs a service class with the function that builds it from the ledger. Every service
  // built from the ledger alone is listed here.
  struct Entry {
    const char* class_id;
    Factory make;
  };
  const Entry kEntries[] = {
      {services::kLedgerSessionClass, MakeLedgerSession},
      {services::kLedgerOptionsClass, MakeLedgerOptions},
      {services::kClientBaseClass, MakeClientBase},
      {services::kSecurityInfoClass, MakeSecurityInfo},
      {services::kSystemProfileClass, MakeSystemProfile},
      {services::kCodeRuleClass, MakeCodeRule},
      {services::kGLDataClass, MakeGLData},
      {services::kCustomerClass, MakeCustomer},
      {services::kNewBillInfoClass, MakeNewBillInfo},
      {services::kNewBillUpdateClass, MakeNewBillUpdate},
      {services::kRPAuditClass, MakeRPAudit},
      {services::kRPInvoiceClass, MakeRPInvoice},
      {services::kCreditCheckClass, MakeCreditCheck},
      {services::kVoucherDealClass, MakeVoucherDeal},
      {services::kStockInfoClass, MakeStockInfo},
      {services::kTaskInfoClass, MakeTaskInfo},
      {services::kResourceInfoClass, MakeResourceInfo},
      {services::kItemInfoClass, MakeItemInfo},
      {services::kCheckInfosClass, MakeCheckInfos},
      {services::kNewBillCheckClass, MakeNewBillCheck},
      {services::kRPContractInfoClass, MakeRPContractInfo},
      {services::kRPInvoiceInfoClass, MakeRPInvoiceInfo},
  };
  for (const Entry& entry : kEntries) {
    // Each factory captures its own copy of ledger and of the builder pointer. It cannot refer to
    // entry or kEntries, because both end with this function while the factories stay in registry.
    registry.Register(entry.class_id, [ledger, make = entry.make] { return make(ledger); });
  }
  // The credit manager also needs ui, so it is registered outside the table with both ledger and
  // ui captured.
  registry.Register(services::kCreditManagerClass,
                    [ledger, ui] { return MakeCreditManager(ledger, ui); });
}

}  // namespace pelmora::store
