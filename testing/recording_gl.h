// Recording doubles of the general-ledger data service (LGCGLView.GLData) and of its fiscal
// calendar (the SystemProfile property). Like the other recording doubles they record every
// call in their CallLog and answer arranged answers or errors first; otherwise they answer
// from the data the test put in:
//  - RecordingGLData: currencies, items, units, unit groups and accounts added by the test
//    (nullptr for anything not added); SystemProfile answers its one RecordingGLProfile.
//  - RecordingGLProfile: a calendar of twelve monthly periods, each starting on the first of
//    its month, unless the test sets a period's start; a period outside 1..12 that was not
//    set raises ComError 5.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/date.h"
#include "platform/recordset.h"
#include "services/gl_view.h"
#include "testing/recording_doubles.h"

namespace pelmora::testing {

class RecordingGLProfile : public services::GLSystemProfile, public Recording {
 public:
  void SetPeriodStart(int16_t year, int16_t period, platform::Date start);

  services::FiscalPeriod GLGetPeriodByDate(platform::Date date) override;
  platform::Date GLGetPeriodDate(int16_t year, int16_t period) override;
  int16_t GLGetPeriodCount(int16_t year) override;

 private:
  std::map<std::pair<int16_t, int16_t>, platform::Date> starts_;
};

class RecordingGLData : public services::GLData, public Recording {
 public:
  RecordingGLData();

  // A currency with `id`, `scale` decimals and the given number and rate.
  std::shared_ptr<services::GLCurrency> AddCurrency(int32_t id, int16_t scale,
                                                    std::string number = "",
                                                    double exchange_rate = 1);
  void AddItem(int32_t item_class, std::shared_ptr<services::GLItem> item);
  void AddUnit(std::shared_ptr<services::GLUnit> unit);
  void AddUnitGroup(std::shared_ptr<services::GLUnitGroup> group);
  void AddAccount(std::shared_ptr<services::GLAccount> account);
  RecordingGLProfile& profile() { return *profile_; }

  std::shared_ptr<services::GLItem> GetItem(int32_t ItemClassKey, std::optional<int32_t> ItemID,
                                            std::optional<std::string> Number) override;
  std::shared_ptr<services::GLCurrency> GetCurrency(int32_t currency_id) override;
  std::shared_ptr<services::GLCurrency> GetCurrency(const std::string& number) override;
  std::shared_ptr<services::GLUnit> getunit(std::optional<int32_t> unit_group_id,
                                            std::optional<int32_t> Unitid,
                                            std::optional<std::string> number) override;
  std::shared_ptr<services::GLAccount> GetAccount(const std::string& number) override;
  // The added currencies in id order.
  platform::RecordsetPtr CurrencySet() override;
  std::shared_ptr<services::GLUnitGroup> GetUnitGroup(int32_t unit_group_id) override;
  std::shared_ptr<services::GLSystemProfile> SystemProfile() override;

 private:
  std::map<int32_t, std::shared_ptr<services::GLCurrency>> currencies_;
  std::map<std::pair<int32_t, int32_t>, std::shared_ptr<services::GLItem>> items_;  // class, id
  std::map<int32_t, std::shared_ptr<services::GLUnit>> units_;
  std::map<int32_t, std::shared_ptr<services::GLUnitGroup>> unit_groups_;
  std::map<std::string, std::shared_ptr<services::GLAccount>> accounts_;  // by number
  std::shared_ptr<RecordingGLProfile> profile_;
};

}  // namespace pelmora::testing
