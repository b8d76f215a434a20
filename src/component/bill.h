// Bill: the component's one public class (class identifier "Pelmora.Bill"). The host
// application creates one Bill and calls it from its menus and list windows:
//   Z7ListInPut  the list windows' check, uncheck, delete and view-voucher buttons;
//   Show         opens one modal bill-entry window and answers the list's refresh filter;
//   CheckCredit  the customer credit check on a bill handed over as a Dictionary.
// Bill keeps no state between calls beyond the service objects it caches for its lifetime.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dictionary.h"
#include "platform/recordset.h"
#include "platform/variant.h"
#include "services/environment.h"
#include "services/services.h"

namespace pelmora::component {

inline constexpr char kBillClass[] = "Pelmora.Bill";

// The optional arguments of Show that have no default: each is "not passed" when empty.
struct ShowOptions {
  std::optional<platform::Variant> bImport;  // a bool: the invoice came from the business system
  platform::RecordsetPtr* rec = nullptr;     // the calling list's rows, by reference
  std::optional<platform::Variant> dict;     // a Dictionary; only "FReadOnly" is read
};

class Bill {
 public:
  explicit Bill(services::Environment env);
  ~Bill();
  Bill(const Bill&) = delete;
  Bill& operator=(const Bill&) = delete;

  // The list windows' action callback: 0 = done or cancelled, -1 = refused or failed.
  int16_t Z7ListInPut(const platform::DictionaryPtr& objDct);

  // Opens the window for `strBillType` (exact letter case) on the side `bRP` in edit mode
  // `enuEditMode` (0 new, anything else edit), shows it modally and answers the filter the
  // calling list appends to its own; "" when no window was opened. Errors raised while the
  // window is being set up reach the caller.
  std::string Show(const std::string& strBillType, bool bRP, int32_t enuEditMode,
                   int32_t BillID = 0, int16_t iBillType = 0, const std::string& strFilter = "",
                   const ShowOptions& options = {});

  // Runs the credit check on `DicBill`; true when the save must stop.
  bool CheckCredit(const platform::DictionaryPtr& DicBill);

  services::Services& services() { return services_; }

 private:
  services::Services services_;
};

}  // namespace pelmora::component
