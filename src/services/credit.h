// Credit services behind the credit check of receivable bills: the ledger's own credit
// service (class "lgsarbill.checkcredit", which the receipt window also asks for a cash
// discount as "lgsarbill.CheckCredit"; class identifiers compare without regard to case),
// and the suite's credit manager, which decides alone and talks to the user itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dictionary.h"
#include "platform/object.h"
#include "platform/variant.h"

namespace pelmora::services {

inline constexpr char kCreditCheckClass[] = "lgsarbill.checkcredit";
inline constexpr char kCreditManagerClass[] = "CreditKeeper.ClsCreditManager";

// The ledger's credit service (account sets of type "GY").
class CreditCheck : public platform::Object {
 public:
  // True = the customer's and salesperson's credit is in order. Otherwise the service has
  // filled `result` ("ReturnCreditType", "CreditCtlType", "dicCustRetrunAmount", ...,
  // "strConfirmPwd") for the dialogue with the user. `preparer` and `type` are the bill's
  // "FPreparer" and "FType" values; `bill` is the credit-check dictionary.
  virtual bool CheckCredit(const std::string& props, int32_t preparer, int16_t type,
                           platform::DictionaryPtr& result, platform::DictionaryPtr& bill) = 0;
  // Cash-discount percentage for settling a bill `days` days old, for accounting item
  // `item_id` (its id as text); 0 = no discount.
  virtual double GetDisc(const std::string& props, int32_t days, const std::string& item_id) = 0;
  // True when `entry` is the credit-control password that lets a save over the credit go
  // on. The service keeps the password and compares it itself, exactly (letter case and
  // blanks count), so the password never travels to the window in clear; the caller trims
  // the entry first. False is not an error.
  virtual bool VerifyCreditPassword(const std::string& props, const std::string& entry) = 0;
};

// Line table handed to the credit manager: one row per bill line, 40 columns, column n
// (index n - 1) holding face field n. Filled columns: 1 product name, 2 product id, 3 product
// number, 9 unit id, 12 quantity, 25 amount including tax.
inline constexpr int kCreditFaceCount = 40;
using CreditLineRow = std::array<platform::Variant, kCreditFaceCount>;
using CreditLineTable = std::vector<CreditLineRow>;

// The suite's credit manager (all other account sets, when credit management is on).
class CreditManager : public platform::Object {
 public:
  // Tells the manager which face field each line-table column holds (1, 2, ..., 40).
  virtual void SetFaceIndex(const std::vector<int16_t>& face_index) = 0;
  // True = the save may go on; the manager shows its own findings and asks the user itself.
  // The arguments are the bill's "SCreenID", 0 (`mode`; its meaning is the manager's),
  // "FCurrencyID", "FCustomer", "FEmployee", "FDepartment", "FRPDate" (as the bill holds
  // it), the line table and its row count.
  virtual bool CheckCreditRight(const std::string& screen_id, int32_t mode, int32_t currency_id,
                                int32_t customer_id, int32_t employee_id, int32_t department_id,
                                const platform::Variant& rp_date, const CreditLineTable& lines,
                                int32_t row_count) = 0;
};

}  // namespace pelmora::services
