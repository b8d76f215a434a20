// The suite's general-ledger services, created once and kept by Services: GLData (items,
// currencies, units, accounts, the currency set, and the fiscal calendar as its
// SystemProfile property), GLView (the general-ledger pick lists) and ARView (the AR/AP pick
// lists, class "LGCARView.GLView").
//
// The records they answer (GLItem, GLCurrency, GLUnit, GLUnitGroup, GLAccount) are plain
// values; their members keep the field names the suite's objects use (`ItemID`, `ScaleX`,
// ...), since the windows are written against those names. "Nothing" is a nullptr.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/date.h"
#include "platform/dictionary.h"
#include "platform/object.h"
#include "platform/recordset.h"
#include "platform/vector.h"
#include "services/lookup_result.h"

namespace pelmora::controls {
class ComboBox;
}  // namespace pelmora::controls

namespace pelmora::services {

inline constexpr char kGLDataClass[] = "LGCGLView.GLData";
inline constexpr char kGLViewClass[] = "LGCGLView.GLView";
inline constexpr char kARViewClass[] = "LGCARView.GLView";

// Item classes of the accounting items.
inline constexpr int32_t kItemClassCustomer = 1;
inline constexpr int32_t kItemClassDepartment = 2;
inline constexpr int32_t kItemClassEmployee = 3;
inline constexpr int32_t kItemClassProduct = 4;
inline constexpr int32_t kItemClassSupplier = 8;

// An accounting item (customer, supplier, department, employee, product, user class).
struct GLItem : platform::Object {
  int32_t ItemID = 0;
  std::string Number;
  std::string Name;
  int32_t Detail = 0;  // 0 = a group, not a detail item (pick lists may answer -1 for 1)
  // Further fields by name: "FAccount", "fbank", "FTaxNum" (customers); "FModel",
  // "FUnitGroupID", "FQtyDecimal", "FTaxRate", "FOutPrice", ... (products).
  platform::DictionaryPtr Properties = platform::Dictionary::Create();
};

// A currency. Local = foreign x MulExchangeRate; ExchangeRate is the rate as the user knows
// it, with Operator "*" (local = foreign x rate) or "/" (local = foreign / rate).
struct GLCurrency : platform::Object {
  int32_t CurrencyID = 0;
  std::string Number;
  std::string Name;
  double ExchangeRate = 1;
  double MulExchangeRate = 1;
  std::string Operator = "*";
  int16_t ScaleX = 2;  // decimal places of amounts in this currency
};

struct GLUnit : platform::Object {
  int32_t MeasureUnitID = 0;
  std::string Number;
  std::string Name;
  int32_t UnitGroupID = 0;
};

struct GLUnitGroup : platform::Object {
  int32_t UnitGroupID = 0;
  int32_t DefaultUnitID = 0;
};

struct GLAccount : platform::Object {
  int32_t AccountID = 0;
  std::string Number;
  std::string Name;
};

// A fiscal year and period.
struct FiscalPeriod {
  int16_t year = 0;
  int16_t period = 0;
  friend bool operator==(const FiscalPeriod&, const FiscalPeriod&) = default;
};

// The fiscal calendar (the SystemProfile property of GLData; no class of its own).
class GLSystemProfile : public platform::Object {
 public:
  // The period a date falls in.
  virtual FiscalPeriod GLGetPeriodByDate(platform::Date date) = 0;
  // The first day of `period` of `year` (the period start of the bill windows).
  virtual platform::Date GLGetPeriodDate(int16_t year, int16_t period) = 0;
  // Number of periods in `year`.
  virtual int16_t GLGetPeriodCount(int16_t year) = 0;
};

class GLData : public platform::Object {
 public:
  // The item of class `ItemClassKey` with id `ItemID` or number `Number` (the callers pass
  // one of the two); nullptr when none.
  virtual std::shared_ptr<GLItem> GetItem(int32_t ItemClassKey, std::optional<int32_t> ItemID,
                                          std::optional<std::string> Number) = 0;
  // The currency by id (1 = the local currency, whose ScaleX is the decimals of local
  // amounts); nullptr when none.
  virtual std::shared_ptr<GLCurrency> GetCurrency(int32_t currency_id) = 0;
  // The currency by its number text; nullptr when none.
  virtual std::shared_ptr<GLCurrency> GetCurrency(const std::string& number) = 0;
  // A unit: by `Unitid` alone, or by unit group and unit number (`Unitid` omitted); nullptr
  // when none.
  virtual std::shared_ptr<GLUnit> getunit(std::optional<int32_t> unit_group_id,
                                          std::optional<int32_t> Unitid,
                                          std::optional<std::string> number) = 0;
  // The account with number `number`; nullptr when none.
  virtual std::shared_ptr<GLAccount> GetAccount(const std::string& number) = 0;
  // Every currency (the set's Recordset): `FCurrencyID`, `FNumber`, `FName`,
  // `FExchangeRate`, `FOperator`, in the set's order.
  virtual platform::RecordsetPtr CurrencySet() = 0;
  // The unit group (its DefaultUnitID); nullptr when none.
  virtual std::shared_ptr<GLUnitGroup> GetUnitGroup(int32_t unit_group_id) = 0;
  // The fiscal calendar object (kept by Services as GlProfile()).
  virtual std::shared_ptr<GLSystemProfile> SystemProfile() = 0;
};

// The general-ledger pick lists. Each opens a modal list and answers what the user chose.
class GLView : public platform::Object {
 public:
  // Items of `item_class`, starting at `number` when given.
  virtual LookupResult<GLItem> itemlookup(int32_t item_class,
                                          std::optional<std::string> number) = 0;
  // Entries of sub-message kind `kind` (110 / 413 for bank names; the numbers are the
  // list's); the caller reads ReturnObject->Name.
  virtual LookupResult<GLItem> SubMesLookup(int32_t kind) = 0;
  // Currencies, starting at `number`.
  virtual LookupResult<GLCurrency> CurrencyLookup(const std::string& number) = 0;
  // Units of `unit_group_id`, starting at `text`.
  virtual LookupResult<GLUnit> unitlookup(int32_t unit_group_id, const std::string& text) = 0;
  // Accounts, starting at `account_id`.
  virtual LookupResult<GLAccount> accountlookup(int32_t account_id) = 0;
  // Fills `list` with the settlement methods: text = name, item data = method id.
  virtual void FillSettTypeList(controls::ComboBox& list) = 0;
};

// The AR/AP pick lists. Cancelled lists answer nullptr.
class ARView : public platform::Object {
 public:
  // Contract pick list for `filter` (`arp`, `CustomerID`, `DepartmentID`, `EmployeeID`,
  // `CurrencyID`, `ContractNo`, `NeedEntry`); item 1 of the answer is the contract header
  // Dictionary, item 2 a Vector of line Dictionaries; nullptr or empty = nothing picked.
  virtual platform::VectorPtr LookupContract(platform::DictionaryPtr& filter) = 0;
  // Open bills of the item in the currency, for settlement (or, with `refund` true, for a
  // refund); a Vector of one Dictionary per chosen bill (`FID`, `FType`, `FNumber`,
  // `FRemainAmountFor`, `FDate`, ...).
  virtual platform::VectorPtr LookUpARBillForRP(bool arp, int32_t item_id, int32_t currency_id,
                                                std::optional<bool> refund) = 0;
  // List `kind` (8 = contracts of customer `CustomerID`); the chosen contract as a
  // Dictionary (`FContractNo`, `FContractID`, `FCurrencyID`, `FExchangerate`, `FCustomer`...).
  virtual platform::DictionaryPtr Lookup(int16_t kind, bool arp, int32_t CustomerID) = 0;
};

}  // namespace pelmora::services
