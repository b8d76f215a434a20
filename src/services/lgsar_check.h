// The ledger's write-off services (component family lgsarCheck): writing a receipt bill
// off, and the written-off balances of an invoice's lines.
//
// `props` is the session's PropsString; a result set is never null; failure is a raised
// ComError.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"
#include "platform/recordset.h"
#include "platform/variant.h"
#include "platform/vector.h"

namespace pelmora::services {

inline constexpr char kNewBillCheckClass[] = "lgsarCheck.NewBillCheck";
inline constexpr char kCheckInfosClass[] = "lgsarCheck.CheckInfos";

class NewBillCheck : public platform::Object {
 public:
  // Writes off the bills described by `checks` (Dictionaries with `FChecker`,
  // `FReceiveBillID`, `FExchangeRate`, `FCheckDate`); returning without an error means
  // done. The receipt window passes `mode` 0 and `check_type` 3 (their meaning is the
  // service's); the answer is not used.
  virtual platform::Variant savecheck(const std::string& props, platform::VectorPtr& checks,
                                      int16_t mode, bool arp, int16_t check_type) = 0;
};

class CheckInfos : public platform::Object {
 public:
  // Written-off balances of the invoice's lines; read: `FEntryID`, `FCheckAmountFor`,
  // `FCheckAmount`, `FCheckQuantity`.
  virtual platform::RecordsetPtr GetItemBalList(const std::string& props, int16_t invoice_type,
                                                int32_t invoice_id) = 0;
};

}  // namespace pelmora::services
