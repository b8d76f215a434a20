// The ledger's counterpart services (component family lgsarCustomer): a customer's or
// supplier's defaults, and contracts looked up by number.
//
// `props` is the session's PropsString; a result set is never null; failure is a raised
// ComError.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dictionary.h"
#include "platform/object.h"
#include "platform/recordset.h"
#include "platform/vector.h"

namespace pelmora::services {

inline constexpr char kCustomerClass[] = "lgsarCustomer.Customer";
inline constexpr char kRPContractInfoClass[] = "lgsarCustomer.RPContractInfo";

class Customer : public platform::Object {
 public:
  // The counterpart `ItemID` with its defaults; read: `FMaxDebtDays`, `FDepartment`,
  // `FEmployee`, `FDepartmentNumber`, `FDepartmentName`, `FEmployeeNumber`, `FEmployeeName`
  // (numbers may be null); no row = unknown counterpart.
  virtual platform::RecordsetPtr GetList(const std::string& props, bool arp, int32_t ItemID,
                                         bool bShowMain) = 0;
};

class RPContractInfo : public platform::Object {
 public:
  // The id of the contract numbered `contract_no`; 0 or less when there is none.
  virtual int32_t ExistenceCheck(const std::string& props, const std::string& contract_no,
                                 bool arp) = 0;
  // The contracts of a side for the contract pick list, filtered by `filter` (`arp`, and when
  // present `CustomerID`, `DepartmentID`, `EmployeeID`, `CurrencyID`, `ContractNo` as the start
  // of the number); one row per contract with its header fields, by number.
  virtual platform::RecordsetPtr GetList(const std::string& props,
                                         platform::DictionaryPtr& filter) = 0;
  // Contract `contract_id` of the side as the contract import reads it: item 1 the header
  // Dictionary (`FContractNo`, `FContractID`, `FCustomer`, `FDepartment`, `FEmployee`,
  // `FCurrencyID`, `FExchangeRate`), item 2 a Vector of line Dictionaries (`FProductID`,
  // `FUnitID`, `FQuantity`, `FTaxRate` as a fraction, `FTaxPriceFor`, `FPriceFor`,
  // `FBusinessDiscountRate`, `FAmountFor`, `FAmountIncludeTaxFor`, `FExplanation`); an empty
  // Vector when there is no such contract.
  virtual platform::VectorPtr GetContract(const std::string& props, int32_t contract_id,
                                          bool arp) = 0;
};

}  // namespace pelmora::services
