/*
 * Implements recording doubles for the general-ledger profile and data services. Each lookup
 * records its call in the CallLog and, when the test arranged nothing, answers from maps the test
 * filled through SetPeriodStart and the Add methods. A lookup that matches nothing answers nullptr
 * through AsObjectOrNull. GLGetPeriodByDate and SystemProfile record through Record and discard
 * its answer, so only an arranged error changes what they do. SystemProfile hands out the one
 * profile double made in the constructor, so periods set on it are the ones the component sees.
 */
#include "testing/recording_gl.h"

#include <vector>

#include "platform/com_error.h"

namespace pelmora::testing {

namespace {

using platform::Variant;
using Args = std::vector<Variant>;

// An unset optional becomes Empty, so the later arguments keep their positions in the recorded
// call.
template <class T>
Variant OrEmpty(const std::optional<T>& value) {
  return value ? Variant(*value) : Variant();
}

// A missing key answers Empty, which AsObjectOrNull then turns into nullptr.
template <class Map, class Key>
Variant Found(const Map& map, const Key& key) {
  auto it = map.find(key);
  return it == map.end() ? Variant() : Variant(it->second);
}

}  // namespace

// ---- RecordingGLProfile --------------------------------------------------------------------

void RecordingGLProfile::SetPeriodStart(int16_t year, int16_t period, platform::Date start) {
  // Setting the same year and period again replaces the earlier start.
  starts_[{year, period}] = start;
}

services::FiscalPeriod RecordingGLProfile::GLGetPeriodByDate(platform::Date date) {
  log_.Record("GLGetPeriodByDate", {date});
  // The latest set start on or before the date wins; else the calendar month.
  std::optional<services::FiscalPeriod> found;
  platform::Date best{};
  for (const auto& [key, start] : starts_) {
    // The strict comparison keeps the first key in map order when two periods share a start.
    if (start <= date && (!found || best < start)) {
      found = services::FiscalPeriod{key.first, key.second};
      best = start;
    }
  }
  if (found) return *found;
  return services::FiscalPeriod{static_cast<int16_t>(date.year()),
                                static_cast<int16_t>(date.month())};
}

platform::Date RecordingGLProfile::GLGetPeriodDate(int16_t year, int16_t period) {
  return log_
      .RecordOr("GLGetPeriodDate", {year, period},
                [&] {
                  // A set start wins; otherwise (2024, 3) answers 2024-03-01 and (2024, 13) raises
                  // kInvalidCall.
                  auto it = starts_.find({year, period});
                  if (it != starts_.end()) return Variant(it->second);
                  if (period < 1 || period > 12) {
                    throw platform::ComError(platform::err::kInvalidCall, "LGCGLView.GLData",
                                             "Period " + std::to_string(period) + " of " +
                                                 std::to_string(year) + " does not exist");
                  }
                  return Variant(platform::Date::FromYmd(year, period, 1));
                })
      .ToDate();
}

int16_t RecordingGLProfile::GLGetPeriodCount(int16_t year) {
  // Twelve periods for any year unless an answer or error is arranged.
  return log_.RecordOr("GLGetPeriodCount", {year}, [] { return Variant(12); }).ToInt16();
}

// ---- RecordingGLData -----------------------------------------------------------------------

RecordingGLData::RecordingGLData() : profile_(std::make_shared<RecordingGLProfile>()) {}

std::shared_ptr<services::GLCurrency> RecordingGLData::AddCurrency(int32_t id, int16_t scale,
                                                                   std::string number,
                                                                   double exchange_rate) {
  // MulExchangeRate gets the same rate as ExchangeRate; Name and Operator are left as constructed.
  // Adding an id again replaces the currency.
  auto currency = std::make_shared<services::GLCurrency>();
  currency->CurrencyID = id;
  currency->ScaleX = scale;
  currency->Number = std::move(number);
  currency->ExchangeRate = exchange_rate;
  currency->MulExchangeRate = exchange_rate;
  currencies_[id] = currency;
  return currency;
}

void RecordingGLData::AddItem(int32_t item_class, std::shared_ptr<services::GLItem> item) {
  // Keyed by class and item id, so the same id may exist in different classes.
  items_[{item_class, item->ItemID}] = std::move(item);
}

void RecordingGLData::AddUnit(std::shared_ptr<services::GLUnit> unit) {
  units_[unit->MeasureUnitID] = std::move(unit);
}

void RecordingGLData::AddUnitGroup(std::shared_ptr<services::GLUnitGroup> group) {
  unit_groups_[group->UnitGroupID] = std::move(group);
}

void RecordingGLData::AddAccount(std::shared_ptr<services::GLAccount> account) {
  accounts_[account->Number] = std::move(account);
}

std::shared_ptr<services::GLItem> RecordingGLData::GetItem(int32_t ItemClassKey,
                                                           std::optional<int32_t> ItemID,
                                                           std::optional<std::string> Number) {
  // Always records three arguments, with Empty for any that were left out.
  Args args{ItemClassKey, OrEmpty(ItemID), OrEmpty(Number)};
  return AsObjectOrNull<services::GLItem>(log_.RecordOr("GetItem", std::move(args), [&] {
    for (const auto& [key, item] : items_) {
      if (key.first != ItemClassKey) continue;
      // Within the class, an item matches by id or by number; the first match in map order wins.
      if ((ItemID && item->ItemID == *ItemID) || (Number && item->Number == *Number)) {
        return Variant(item);
      }
    }
    return Variant();
  }));
}

std::shared_ptr<services::GLCurrency> RecordingGLData::GetCurrency(int32_t currency_id) {
  return AsObjectOrNull<services::GLCurrency>(
      log_.RecordOr("GetCurrency", {currency_id}, [&] { return Found(currencies_, currency_id); }));
}

std::shared_ptr<services::GLCurrency> RecordingGLData::GetCurrency(const std::string& number) {
  // Both overloads record under "GetCurrency", so one arrangement answers either; this one scans
  // in id order.
  return AsObjectOrNull<services::GLCurrency>(log_.RecordOr("GetCurrency", {number}, [&] {
    for (const auto& [id, currency] : currencies_) {
      if (currency->Number == number) return Variant(currency);
    }
    return Variant();
  }));
}

std::shared_ptr<services::GLUnit> RecordingGLData::getunit(std::optional<int32_t> unit_group_id,
                                                           std::optional<int32_t> Unitid,
                                                           std::optional<std::string> number) {
  Args args{OrEmpty(unit_group_id), OrEmpty(Unitid), OrEmpty(number)};
  return AsObjectOrNull<services::GLUnit>(log_.RecordOr("getunit", std::move(args), [&] {
    // A given unit id decides alone; without one, both the group id and the number must be given
    // and match.
    if (Unitid) return Found(units_, *Unitid);
    for (const auto& [id, unit] : units_) {
      if (unit_group_id && unit->UnitGroupID == *unit_group_id && number &&
          unit->Number == *number) {
        return Variant(unit);
      }
    }
    return Variant();
  }));
}

std::shared_ptr<services::GLAccount> RecordingGLData::GetAccount(const std::string& number) {
  return AsObjectOrNull<services::GLAccount>(
      log_.RecordOr("GetAccount", {number}, [&] { return Found(accounts_, number); }));
}

platform::RecordsetPtr RecordingGLData::CurrencySet() {
  return AsRecordset(log_.RecordOr("CurrencySet", {}, [&] {
    // Built fresh on each call from the stored currencies in id order.
    auto set = platform::Recordset::Create(
        {"FCurrencyID", "FNumber", "FName", "FExchangeRate", "FOperator"});
    for (const auto& [id, c] : currencies_) {
      set->AddRow({c->CurrencyID, c->Number, c->Name, c->ExchangeRate, c->Operator});
    }
    return Variant(set);
  }));
}

std::shared_ptr<services::GLUnitGroup> RecordingGLData::GetUnitGroup(int32_t unit_group_id) {
  return AsObjectOrNull<services::GLUnitGroup>(log_.RecordOr(
      "GetUnitGroup", {unit_group_id}, [&] { return Found(unit_groups_, unit_group_id); }));
}

std::shared_ptr<services::GLSystemProfile> RecordingGLData::SystemProfile() {
  // Any arranged answer is ignored; the same profile object is always returned.
  log_.Record("SystemProfile", {});
  return profile_;
}

}  // namespace pelmora::testing
