// User options of the bill windows in the settings store (see window_options.h).
#include "windows/window_options.h"

#include <cmath>
#include <string>

#include "platform/com_error.h"
#include "platform/conversions.h"
#include "platform/variant.h"

namespace pelmora::windows {

namespace {

// The stored text read as a finite number, nullopt when it is not one. `fallback` is what
// the store answers for an absent key.
std::optional<double> StoredNumber(platform::SettingsStore& store, std::string_view section,
                                   std::string_view key, std::string_view fallback) {
  std::optional<double> number =
      platform::ParseNumber(store.GetSetting(kOptionsApp, section, key, fallback));
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return number;
}

}  // namespace

std::string_view SideSection(bool arp) { return arp ? "AR" : "AP"; }

bool ReadFlag(platform::SettingsStore& store, std::string_view section, std::string_view key,
              bool fallback) {
  const std::string fallback_text = platform::Variant(fallback).ToString();
  try {
    return platform::Variant(store.GetSetting(kOptionsApp, section, key, fallback_text)).ToBool();
  } catch (const platform::ComError&) {
    return fallback;
  }
}

void SaveFlag(platform::SettingsStore& store, std::string_view section, std::string_view key,
              bool value) {
  store.SaveSetting(kOptionsApp, section, key, platform::Variant(value).ToString());
}

bool ReadBillHotTrace(platform::SettingsStore& store, bool arp, std::string_view key) {
  return ReadFlag(store, SideSection(arp), key, true);
}

void SaveBillHotTrace(platform::SettingsStore& store, bool arp, std::string_view key, bool value) {
  SaveFlag(store, SideSection(arp), key, value);
}

InvoiceOptions ReadInvoiceOptions(platform::SettingsStore& store, bool arp) {
  const std::string_view side = SideSection(arp);
  InvoiceOptions options;
  options.hot_trace = ReadFlag(store, side, kHotTraceKey, true);
  options.negative_red = ReadFlag(store, side, kNegativeRedKey, true);
  options.detail_error = ReadFlag(store, side, kDetailErrorKey, false);
  // One formula switch for all four invoice windows, kept under "AR".
  options.auto_calc = ReadFlag(store, kAutoCalcSection, kAutoCalcKey, true);
  return options;
}

void SaveInvoiceOptions(platform::SettingsStore& store, bool arp, const InvoiceOptions& options) {
  const std::string_view side = SideSection(arp);
  SaveFlag(store, side, kHotTraceKey, options.hot_trace);
  SaveFlag(store, kAutoCalcSection, kAutoCalcKey, options.auto_calc);
  SaveFlag(store, side, kNegativeRedKey, options.negative_red);
  SaveFlag(store, side, kDetailErrorKey, options.detail_error);
}

void ReadColumnWidths(platform::SettingsStore& store, std::string_view section,
                      std::string_view prefix, controls::Grid& grid) {
  for (int32_t col = 1; col <= grid.max_cols(); ++col) {
    std::optional<double> width =
        StoredNumber(store, section, std::string(prefix) + std::to_string(col),
                     std::to_string(grid.ColWidth(col)));
    if (!width || *width < 0 || *width > kMaxColumnWidth) continue;
    grid.SetColWidth(col, static_cast<int32_t>(std::lround(*width)));
  }
}

void SaveColumnWidths(platform::SettingsStore& store, std::string_view section,
                      std::string_view prefix, const controls::Grid& grid) {
  for (int32_t col = 1; col <= grid.max_cols(); ++col) {
    store.SaveSetting(kOptionsApp, section, std::string(prefix) + std::to_string(col),
                      std::to_string(grid.ColWidth(col)));
  }
}

std::optional<int32_t> ReadToolbarViewFlag(platform::SettingsStore& store) {
  std::optional<double> flag = StoredNumber(store, kToolBarSection, kViewFlagKey, "");
  if (!flag || std::fabs(*flag) > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(*flag);
}

}  // namespace pelmora::windows
