// The ledger's counterpart services (component family lgsarCustomer): a customer's or
// supplier's defaults, and contracts looked up by number.
//
// `props` is the session's PropsString; a result set is never null; failure is a raised
// ComError.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"
#include "platform/recordset.h"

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
};

}  // namespace pelmora::services
