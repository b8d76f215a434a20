// The credit check run before a receivable bill is saved: are the customer and the
// salesperson still within their credit (amount limit, quantity limits per product, payment
// terms of older bills)? It answers one question: must the save stop?
//
// Two routes, by the account set's type:
//   "GY" account sets  the ledger's credit service ("lgsarbill.checkcredit") looks, and the
//                      dialogue here warns, asks for the credit password or forbids,
//                      by the ledger's credit-control mode;
//   all others         when the system profile switches credit management on, the suite's
//                      credit manager ("CreditKeeper.ClsCreditManager") decides alone.
//
// The bill comes as the Dictionary the saving windows build: "FCustomer", "FEmployee",
// "FDepartment", "FCurrencyID", "FRPDate", "FAmountFor", "FPreparer", "FType", "SCreenID"
// and, for bills with lines, "Entry" (a Vector of line Dictionaries with
// "FAmountIncludeTaxFor", "FQuantity", "FProductID", "FUnitID", "FProductName",
// "FProductNumber").
#pragma once

#include <cstdint>

#include "platform/dictionary.h"
#include "services/credit.h"
#include "services/services.h"

namespace pelmora::credit {

// "ReturnCreditType" bits of the credit service's findings.
namespace found {
inline constexpr int32_t kCustomer = 128;
inline constexpr int32_t kCustomerAmount = 64;
inline constexpr int32_t kCustomerQuantity = 32;
inline constexpr int32_t kCustomerTerm = 16;
inline constexpr int32_t kSalesperson = 8;
inline constexpr int32_t kSalespersonAmount = 4;
inline constexpr int32_t kSalespersonQuantity = 2;
inline constexpr int32_t kSalespersonTerm = 1;
}  // namespace found

// "CreditCtlType": the ledger's credit-control mode.
inline constexpr int32_t kModeWarn = 2;
inline constexpr int32_t kModePassword = 3;
inline constexpr int32_t kModeForbid = 4;

// Columns of the credit manager's line table (1-based face fields).
namespace face {
inline constexpr int kProductName = 1;
inline constexpr int kProductId = 2;
inline constexpr int kProductNumber = 3;
inline constexpr int kUnitId = 9;
inline constexpr int kQuantity = 12;
inline constexpr int kAmountIncludingTax = 25;
}  // namespace face

// True when the save must stop, false when it may go on. Errors of the services, the session
// string and the bill's values are not caught: they reach the caller, whose save reports
// them. A null bill raises ComError 424. The hourglass a shortage list leaves on is reset
// before this returns.
bool CheckCredit(services::Services& services, const platform::DictionaryPtr& bill);

// The credit manager's line table: without "Entry" one row with the bill's "FAmountFor" and
// zero quantity, product and unit; with "Entry" one row per line. Malformed lines raise
// ComError.
services::CreditLineTable BuildCreditLineTable(const platform::Dictionary& bill);

}  // namespace pelmora::credit
