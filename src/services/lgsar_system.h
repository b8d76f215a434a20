// The ledger's system services (component family lgsarSystem): the system profile (ledger
// parameters, user item classes, credit-management switch, giving back unused bill numbers),
// product data for invoice lines, and the prepayment balance of an accounting item.
//
// `props` is the session's PropsString; a result set is never null ("no row" is an empty
// result set); failure is a raised ComError.
#pragma once

#include <cstdint>
#include <string>

#include "platform/currency.h"
#include "platform/object.h"
#include "platform/recordset.h"
#include "platform/variant.h"

namespace pelmora::services {

// The windows write this class both as "lgsarSystem.SystemProfile" and
// "lgsarSystem.systemprofile"; the registry treats them as one.
inline constexpr char kSystemProfileClass[] = "lgsarSystem.SystemProfile";
inline constexpr char kStockInfoClass[] = "lgsarSystem.StockInfo";
inline constexpr char kItemInfoClass[] = "lgsarSystem.itemInfo";

// Give-back kinds of RedrawNumber.
inline constexpr int16_t kRedrawOtherBillAr = 1;
inline constexpr int16_t kRedrawOtherBillAp = 2;
inline constexpr int16_t kRedrawReceiptAr = 3;
inline constexpr int16_t kRedrawReceiptAp = 4;
inline constexpr int16_t kRedrawRefund = 5;
inline constexpr int16_t kRedrawPrepaymentAr = 6;
inline constexpr int16_t kRedrawPrepaymentAp = 7;

class SystemProfile : public platform::Object {
 public:
  // Profile rows matching `strFilter` (" FKey like 'FItemClassAR%' "); read: `FKey`, `FValue`.
  virtual platform::RecordsetPtr GetList(const std::string& props,
                                         const std::string& strFilter) = 0;
  // Prepares the credit-management profile entries; called before GetSysProfile("COM",
  // "CMNeeded", ...). The answer is not used.
  virtual platform::Variant ComCMNeed(const std::string& props) = 0;
  // The profile value of `section`/`key` as text, `fallback` when it is not set.
  virtual std::string GetSysProfile(const std::string& props, const std::string& section,
                                    const std::string& key, const std::string& fallback) = 0;
  // Gives an unused generated bill number back to its numbering rule. `number` is the
  // numeric part of the generated number (the windows give back only numbers above 0);
  // `kind` is one of the kRedraw constants.
  virtual void RedrawNumber(const std::string& props, int32_t number, int16_t kind) = 0;
};

class StockInfo : public platform::Object {
 public:
  // The id of the product with number `code`, 0 when none. `omitted` is always left Empty
  // by the windows; its meaning is the service's.
  virtual int32_t ExistenceCheck(const std::string& props, bool arp,
                                 const platform::Variant& omitted, const std::string& code) = 0;
  // Product data: `FItemID`, `FNumber`, `FName`, `FModel`, `FUnitID`, `FQtyDecimal`,
  // `FPriceDecimal`, `FSalePrice`, `FTaxRate`; no row = no such product.
  virtual platform::RecordsetPtr GetDetail(const std::string& props, int32_t product_id) = 0;
  // The supplier's unit price for `quantity` of the product; 0 = none.
  virtual double GetiPrise(const std::string& props, int32_t product_id, int32_t vendor_id,
                           double quantity) = 0;
};

class ItemInfo : public platform::Object {
 public:
  // Prepayment balance of the accounting item (`item_id` is its id as text).
  virtual platform::Currency GetPro(const std::string& props, bool arp, int32_t item_class_id,
                                    const std::string& item_id) = 0;
};

}  // namespace pelmora::services
