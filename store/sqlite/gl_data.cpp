// General-ledger data on the ledger (LGCGLView.GLData): accounting items, currencies with
// their multiplier rates, units and unit groups, accounts, the currency set and the fiscal
// calendar (GLSystemProfile); and the counterpart defaults of lgsarCustomer.Customer.
#include <string>

#include "services/gl_view.h"
#include "services/lgsar_customer.h"
#include "store/sqlite/ledger_services.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

using platform::RecordsetPtr;
using platform::Variant;

// Source name that every calendar query and every calendar failure carries, so an error names the
// calendar service rather than GLData.
constexpr char kCalendarSource[] = "LGCGLView.GLData.SystemProfile";

// Answers fiscal-calendar questions from t_period, where each row is one year and period with an
// inclusive start and end date; it holds the same ledger as the GLDataImpl that made it.
class CalendarImpl : public services::GLSystemProfile {
 public:
  explicit CalendarImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // The date is bound as ISO text and compared with BETWEEN, which includes both ends, so a date
  // equal to a period's FEndDate falls in that period; the fields are read from the first row the
  // query returns.
  services::FiscalPeriod GLGetPeriodByDate(platform::Date date) override {
    auto row = WithSource(kCalendarSource, [&] {
      return ledger_->Query(
          "SELECT FYear, FPeriod FROM t_period WHERE ? BETWEEN FStartDate AND FEndDate",
          {date.ToIso()});
    });
    // A date outside every period fails with a message naming the date instead of returning a
    // default period.
    if (row->RecordCount() == 0) {
      Fail(kCalendarSource, "日期" + date.ToIso() + "不在任何会计期间内,请先增加该年度的会计期间!");
    }
    return {row->Field("FYear").ToInt16(), row->Field("FPeriod").ToInt16()};
  }

  // An empty scalar means no t_period row has this year and period, which is reported as a failure
  // instead of returning an empty date.
  platform::Date GLGetPeriodDate(int16_t year, int16_t period) override {
    Variant start = WithSource(kCalendarSource, [&] {
      return ledger_->Scalar("SELECT FStartDate FROM t_period WHERE FYear = ? AND FPeriod = ?",
                             {year, period});
    });
    if (start.IsEmpty()) {
      Fail(kCalendarSource,
           std::to_string(year) + "年第" + std::to_string(period) + "期不是本账套的会计期间!");
    }
    return start.ToDate();
  }

  // count(*) always yields one row, so a year with no periods gives 0 rather than a failure.
  int16_t GLGetPeriodCount(int16_t year) override {
    return WithSource(kCalendarSource, [&] {
      return ledger_->Scalar("SELECT count(*) FROM t_period WHERE FYear = ?", {year}, 0).ToInt16();
    });
  }

 private:
  LedgerPtr ledger_;
};

// The currency columns GetCurrency and CurrencySet answer (CurrencyFrom reads them).
constexpr char kCurrencySelect[] =
    "SELECT FCurrencyID, FNumber, FName, FExchangeRate, FOperator, FScale FROM t_currency ";

// Builds a currency from the first row of a kCurrencySelect query, or returns null when no row
// matched; kCurrencySelect ends with a space so that a WHERE or ORDER BY clause can be appended
// directly.
std::shared_ptr<services::GLCurrency> CurrencyFrom(const RecordsetPtr& row) {
  if (row->RecordCount() == 0) return nullptr;
  auto out = std::make_shared<services::GLCurrency>();
  out->CurrencyID = row->Field("FCurrencyID").ToInt32();
  out->Number = row->Field("FNumber").ToString();
  out->Name = row->Field("FName").ToString();
  out->ExchangeRate = row->Field("FExchangeRate").ToDouble();
  out->Operator = row->Field("FOperator").ToString();
  // MulExchangeRate is always the factor to multiply by: operator "*" keeps the rate, and any
  // other operator uses its reciprocal, e.g. rate 4 with "/" gives 0.25.
  out->MulExchangeRate = out->Operator == "*" ? out->ExchangeRate : 1.0 / out->ExchangeRate;
  out->ScaleX = row->Field("FScale").ToInt16();
  return out;
}

// Each lookup runs one parameterised query under the GLData source name, turns the first row into
// a shared object and returns null when nothing matches, so callers must check for null.
class GLDataImpl : public services::GLData {
 public:
  explicit GLDataImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  std::shared_ptr<services::GLItem> GetItem(int32_t ItemClassKey, std::optional<int32_t> ItemID,
                                            std::optional<std::string> Number) override {
    return WithSource(services::kGLDataClass, [&]() -> std::shared_ptr<services::GLItem> {
      RecordsetPtr row;
      // An id takes precedence over a number. A lookup by id ignores FDeleted, but a lookup by
      // number requires FDeleted = 0, so a deleted item is still found by its id but not by its
      // number.
      if (ItemID) {
        row = ledger_->Query(
            "SELECT FItemID, FNumber, FName, FDetail FROM t_item WHERE FItemClassID = ? AND "
            "FItemID = ?",
            {ItemClassKey, *ItemID});
      } else if (Number) {
        row = ledger_->Query(
            "SELECT FItemID, FNumber, FName, FDetail FROM t_item WHERE FItemClassID = ? AND "
            "FNumber = ? AND FDeleted = 0",
            {ItemClassKey, *Number});
      } else {
        Fail(services::kGLDataClass, "GetItem needs an item id or an item number");
      }
      if (row->RecordCount() == 0) return nullptr;
      auto item = std::make_shared<services::GLItem>();
      item->ItemID = row->Field("FItemID").ToInt32();
      item->Number = row->Field("FNumber").ToString();
      item->Name = row->Field("FName").ToString();
      item->Detail = row->Field("FDetail").ToInt32();
      // Adds the class-specific columns to the item before it is returned; classes without extra
      // columns come back with only the four base fields.
      AddProperties(ItemClassKey, item);
      return item;
    });
  }

  std::shared_ptr<services::GLCurrency> GetCurrency(int32_t currency_id) override {
    return WithSource(services::kGLDataClass, [&] {
      return CurrencyFrom(
          ledger_->Query(std::string(kCurrencySelect) + "WHERE FCurrencyID = ?", {currency_id}));
    });
  }

  // Looks a currency up by its number, with the same columns and null-on-miss rule as the lookup
  // by id.
  std::shared_ptr<services::GLCurrency> GetCurrency(const std::string& number) override {
    return WithSource(services::kGLDataClass, [&] {
      return CurrencyFrom(
          ledger_->Query(std::string(kCurrencySelect) + "WHERE FNumber = ?", {number}));
    });
  }

  std::shared_ptr<services::GLUnit> getunit(std::optional<int32_t> unit_group_id,
                                            std::optional<int32_t> Unitid,
                                            std::optional<std::string> number) override {
    return WithSource(services::kGLDataClass, [&]() -> std::shared_ptr<services::GLUnit> {
      RecordsetPtr row;
      // A unit id wins; otherwise both the group and the number are needed, because a unit number
      // is matched only within its group. A number or a group on its own fails.
      if (Unitid) {
        row = ledger_->Query(
            "SELECT FMeasureUnitID, FNumber, FName, FUnitGroupID FROM t_unit WHERE "
            "FMeasureUnitID = ?",
            {*Unitid});
      } else if (unit_group_id && number) {
        row = ledger_->Query(
            "SELECT FMeasureUnitID, FNumber, FName, FUnitGroupID FROM t_unit WHERE "
            "FUnitGroupID = ? AND FNumber = ?",
            {*unit_group_id, *number});
      } else {
        Fail(services::kGLDataClass, "getunit needs a unit id, or a unit group and a number");
      }
      if (row->RecordCount() == 0) return nullptr;
      auto unit = std::make_shared<services::GLUnit>();
      unit->MeasureUnitID = row->Field("FMeasureUnitID").ToInt32();
      unit->Number = row->Field("FNumber").ToString();
      unit->Name = row->Field("FName").ToString();
      unit->UnitGroupID = row->Field("FUnitGroupID").ToInt32();
      return unit;
    });
  }

  // Matches the account number exactly, with no deleted filter, and returns only the id, number
  // and name.
  std::shared_ptr<services::GLAccount> GetAccount(const std::string& number) override {
    return WithSource(services::kGLDataClass, [&]() -> std::shared_ptr<services::GLAccount> {
      auto row = ledger_->Query(
          "SELECT FAccountID, FNumber, FName FROM t_account WHERE FNumber = ?", {number});
      if (row->RecordCount() == 0) return nullptr;
      auto account = std::make_shared<services::GLAccount>();
      account->AccountID = row->Field("FAccountID").ToInt32();
      account->Number = row->Field("FNumber").ToString();
      account->Name = row->Field("FName").ToString();
      return account;
    });
  }

  RecordsetPtr CurrencySet() override {
    return WithSource(services::kGLDataClass, [&] {
      // FCurrencyID breaks ties between equal FOrder values, so the order is stable.
      return ledger_->Query(std::string(kCurrencySelect) + "ORDER BY FOrder, FCurrencyID", {});
    });
  }

  std::shared_ptr<services::GLUnitGroup> GetUnitGroup(int32_t unit_group_id) override {
    return WithSource(services::kGLDataClass, [&]() -> std::shared_ptr<services::GLUnitGroup> {
      auto row = ledger_->Query(
          "SELECT FUnitGroupID, FDefaultUnitID FROM t_unitgroup WHERE FUnitGroupID = ?",
          {unit_group_id});
      if (row->RecordCount() == 0) return nullptr;
      auto group = std::make_shared<services::GLUnitGroup>();
      group->UnitGroupID = row->Field("FUnitGroupID").ToInt32();
      group->DefaultUnitID = row->Field("FDefaultUnitID").ToInt32();
      return group;
    });
  }

  // Each call makes a fresh calendar object; it keeps no state beyond the shared ledger, so every
  // instance answers alike.
  std::shared_ptr<services::GLSystemProfile> SystemProfile() override {
    return std::make_shared<CalendarImpl>(ledger_);
  }

 private:
  // Customer and supplier fields ("FAccount", "fbank", "FTaxNum"); product fields under the
  // names of both kinds of account set, since the invoice windows read the "GY" names
  // ("FQtyDecimal", "FPriceDecimal", "FSalePrice", "FUnitID") in those sets and the others
  // ("FQtyScale", "FPriceScale", "FOutPrice", "FInPrice", "FTaxRate", "FUnitGroupID")
  // elsewhere: the product is the same either way. "FModel" in both.
  void AddProperties(int32_t item_class, const std::shared_ptr<services::GLItem>& item) {
    // Stays null for item classes with no extra table, and the check after the branches returns
    // early on null.
    RecordsetPtr extra;
    // Customers and suppliers share t_customer, keyed by the item id. FBank is aliased to "fbank"
    // because the column alias becomes the property key.
    if (item_class == services::kItemClassCustomer || item_class == services::kItemClassSupplier) {
      extra = ledger_->Query(
          "SELECT FAccount, FBank AS fbank, FTaxNum, FAddress, FMaxDebtDays FROM t_customer "
          "WHERE FItemID = ?",
          {item->ItemID});
    } else if (item_class == services::kItemClassProduct) {
      // Product columns are selected twice under different aliases, e.g. FQtyDecimal also as
      // FQtyScale and FSalePrice also as FOutPrice, so both names carry the same value.
      extra = ledger_->Query(
          "SELECT FModel, FUnitGroupID, FUnitID, FQtyDecimal, FPriceDecimal, FTaxRate, "
          "FSalePrice, FQtyDecimal AS FQtyScale, FPriceDecimal AS FPriceScale, FSalePrice AS "
          "FOutPrice, FInPrice FROM t_product WHERE FItemID = ?",
          {item->ItemID});
    } else if (item_class == services::kItemClassEmployee) {
      extra =
          ledger_->Query("SELECT FDepartment FROM t_employee WHERE FItemID = ?", {item->ItemID});
    }
    if (!extra || extra->RecordCount() == 0) return;
    // Every returned column, by its alias, is copied into Properties from the first row, so adding
    // a column to a SELECT above adds a property with no other change.
    for (const std::string& column : extra->Columns()) {
      item->Properties->SetValue(column, extra->Field(column));
    }
  }

  LedgerPtr ledger_;
};

class CustomerImpl : public services::Customer {
 public:
  explicit CustomerImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // Only ItemID is used; the other arguments are ignored.
  RecordsetPtr GetList(const std::string&, bool, int32_t ItemID, bool) override {
    return WithSource(services::kCustomerClass, [&] {
      // The LEFT JOIN keeps an item that has no t_customer row, and coalesce turns its days,
      // department and employee into 0. The department and employee joins match only ids above 0,
      // so 0 or negative ids give null numbers and names.
      return ledger_->Query(
          "SELECT i.FItemID, i.FNumber, i.FName, coalesce(c.FMaxDebtDays, 0) AS FMaxDebtDays, "
          "coalesce(c.FDepartment, 0) AS FDepartment, coalesce(c.FEmployee, 0) AS FEmployee, "
          "d.FNumber AS FDepartmentNumber, d.FName AS FDepartmentName, e.FNumber AS "
          "FEmployeeNumber, e.FName AS FEmployeeName, c.FAccount, c.FBank, c.FTaxNum "
          "FROM t_item i LEFT JOIN t_customer c ON c.FItemID = i.FItemID "
          "LEFT JOIN t_item d ON d.FItemID = c.FDepartment AND c.FDepartment > 0 "
          "LEFT JOIN t_item e ON e.FItemID = c.FEmployee AND c.FEmployee > 0 "
          "WHERE i.FItemID = ?",
          {ItemID});
    });
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

// Each factory hands the shared ledger to a new service object that keeps it for its lifetime.
platform::ObjectPtr MakeGLData(LedgerPtr ledger) {
  return std::make_shared<GLDataImpl>(std::move(ledger));
}
platform::ObjectPtr MakeCustomer(LedgerPtr ledger) {
  return std::make_shared<CustomerImpl>(std::move(ledger));
}

}  // namespace pelmora::store
