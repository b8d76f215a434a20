// User options of the bill windows in the host's settings store, addressed by application,
// section and key; the application is always "ARAP". Values are kept as text: flags as
// "True"/"False", numbers in their plain decimal form.
//
//   section                      key                        window
//   "AR"/"AP" by side            "pHotTrace" (true)         ARPBill
//   "AR"/"AP" by side            "rHotTrace" (true)         NewReceiveBill
//   "AR"/"AP" by side            "HotTrace" (true)          invoice windows
//   "AR"/"AP" by side            "NegativeRed" (true)       invoice windows
//   "AR"/"AP" by side            "DetailError" (false)      invoice windows
//   "AR" for all four            "AutoCalc" (true)          invoice windows (shared by both sides)
//   column-width section         "GatherCol"n, "DetailCol"n invoice windows: plan / detail grid
//   "ToolBar"                    "ViewFlag" (no default)    invoice windows: toolbar look
// The column-width sections are "InvoiceAR", "InvoiceAP", "InvoiceAPNL", "InvoiceAPYF",
// "VATInvoiceAR" and "VATInvoiceAP"; a width's default is the column's current width.
//
// A stored value that does not read as its type (a damaged file, an edit by hand) counts as
// absent: the default applies, so a window always opens.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "controls/grid.h"
#include "platform/settings.h"

namespace pelmora::windows {

inline constexpr char kOptionsApp[] = "ARAP";
inline constexpr char kOtherBillHotTraceKey[] = "pHotTrace";
inline constexpr char kReceiptHotTraceKey[] = "rHotTrace";
inline constexpr char kHotTraceKey[] = "HotTrace";
inline constexpr char kNegativeRedKey[] = "NegativeRed";
inline constexpr char kDetailErrorKey[] = "DetailError";
inline constexpr char kAutoCalcKey[] = "AutoCalc";
inline constexpr char kAutoCalcSection[] = "AR";
inline constexpr char kGatherColPrefix[] = "GatherCol";
inline constexpr char kDetailColPrefix[] = "DetailCol";
inline constexpr char kToolBarSection[] = "ToolBar";
inline constexpr char kViewFlagKey[] = "ViewFlag";

// "AR" on the receivable side, "AP" on the payable side.
std::string_view SideSection(bool arp);

bool ReadFlag(platform::SettingsStore& store, std::string_view section, std::string_view key,
              bool fallback);
void SaveFlag(platform::SettingsStore& store, std::string_view section, std::string_view key,
              bool value);

// The automatic list option of a bill-family window (`key` "pHotTrace" or "rHotTrace").
bool ReadBillHotTrace(platform::SettingsStore& store, bool arp, std::string_view key);
void SaveBillHotTrace(platform::SettingsStore& store, bool arp, std::string_view key, bool value);

// The four options of an invoice window. The members' initial values are the window's start
// state, which also applies when the options are not read (Shift held at opening).
struct InvoiceOptions {
  bool hot_trace = false;
  bool auto_calc = true;
  bool negative_red = true;
  bool detail_error = false;
  friend bool operator==(const InvoiceOptions&, const InvoiceOptions&) = default;
};

// Reads the options of an invoice window of side `arp`; absent keys give the stored defaults
// (HotTrace on, NegativeRed on, DetailError off, AutoCalc on).
InvoiceOptions ReadInvoiceOptions(platform::SettingsStore& store, bool arp);
void SaveInvoiceOptions(platform::SettingsStore& store, bool arp, const InvoiceOptions& options);

// Gives each data column n of `grid` the width stored under `prefix` + n in `section`; a
// column without one keeps its width. Widths outside 0 .. kMaxColumnWidth count as absent.
inline constexpr int32_t kMaxColumnWidth = 1000000;
void ReadColumnWidths(platform::SettingsStore& store, std::string_view section,
                      std::string_view prefix, controls::Grid& grid);
void SaveColumnWidths(platform::SettingsStore& store, std::string_view section,
                      std::string_view prefix, const controls::Grid& grid);

// The toolbar look: nullopt when "ViewFlag" is not stored (or not a number).
std::optional<int32_t> ReadToolbarViewFlag(platform::SettingsStore& store);

}  // namespace pelmora::windows
