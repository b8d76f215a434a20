// The suite's look-up views behind the services: LGCGLView.GLView (item, account, currency,
// unit and sub-message pick lists; the settlement-method list) and LGCARView.GLView (the
// contract pick list). Each look-up reads its entries from the ledger through the service
// interfaces (NewBillInfo's bound query, GLData, SystemProfile), shows them in the suite's
// pick list and answers what the user chose; a cancelled list answers ReturnOK false (or
// nullptr for the AR/AP view).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/gl_view.h"
#include "suite/pick_list.h"
#include "suite/suite_context.h"

namespace pelmora::suite {

// Settlement methods a ledger without its own list offers: (id, name).
struct SettlementMethod {
  int32_t id;
  const char* name;
};
inline constexpr SettlementMethod kStandardSettlementMethods[] = {
    {1, "现金"}, {2, "现金支票"}, {3, "转账支票"}, {4, "电汇"},
    {5, "信汇"}, {6, "商业汇票"}, {7, "银行汇票"}, {8, "其他"},
};

class SuiteGLView : public services::GLView {
 public:
  explicit SuiteGLView(SuiteContextPtr context) : context_(std::move(context)) {}

  // Items of the class that are not deleted, groups included (the "只显示明细" box hides
  // them); `number` narrows the list at opening. The answer carries the item's Properties
  // from GLData.
  services::LookupResult<services::GLItem> itemlookup(int32_t item_class,
                                                      std::optional<std::string> number) override;
  // Sub-message entries of `kind` (bank names): the ledger's list of that kind, in number
  // order; a ledger without one offers its profile rows "SubMes<kind>_<number>" whose value
  // is the entry's name.
  services::LookupResult<services::GLItem> SubMesLookup(int32_t kind) override;
  services::LookupResult<services::GLCurrency> CurrencyLookup(const std::string& number) override;
  services::LookupResult<services::GLUnit> unitlookup(int32_t unit_group_id,
                                                      const std::string& text) override;
  // Accounts; the account `account_id` is selected at opening.
  services::LookupResult<services::GLAccount> accountlookup(int32_t account_id) override;
  // The ledger's settlement methods in number order (item data = the method's id); a ledger
  // without that list offers its profile rows "FSettType<id>" (value = name) in id order,
  // and one that defines neither gets kStandardSettlementMethods.
  void FillSettTypeList(controls::ComboBox& list) override;

 private:
  SuiteContextPtr context_;
};

class SuiteARView : public services::ARView {
 public:
  explicit SuiteARView(SuiteContextPtr context) : context_(std::move(context)) {}

  // The contracts the invoice windows import from, in the contract pick list
  // (suite/contract_lookup.h).
  platform::VectorPtr LookupContract(platform::DictionaryPtr& filter) override;
  // The bills of item `item_id` in currency `currency_id` a receipt may settle (invoices,
  // other bills, opening balances with an open balance; with `refund` true, the receipts
  // and prepayments a refund may refund), from NewBillInfo::GetARBillForRP, in a pick list
  // where several are ticked. The chosen bills as Dictionaries with the fields of the
  // service's rows (FID, FType, FNumber, FCurrencyID, FRemainAmountFor, ...); nullptr when
  // cancelled.
  platform::VectorPtr LookUpARBillForRP(bool arp, int32_t item_id, int32_t currency_id,
                                        std::optional<bool> refund) override;
  // Kind 8: the contracts of the side (of customer `CustomerID` when it is above 0); the
  // chosen one as a Dictionary (FContractID, FContractNo, FCustomer, FDepartment, FEmployee,
  // FCurrencyID, FExchangerate, FDate, FTotalAmountFor, FTotalAmount); nullptr = cancelled.
  // Any other kind raises ComError 5.
  platform::DictionaryPtr Lookup(int16_t kind, bool arp, int32_t CustomerID) override;

 private:
  SuiteContextPtr context_;
};

inline constexpr int16_t kContractLookupKind = 8;

}  // namespace pelmora::suite
