// The ledger's global objects: LedgerPublic (current year, period and user of the AR or AP
// system; message, confirmation and error boxes; null-to-default), LedgerUi (error with
// parameters, selecting a text box's text, selecting a list entry by item data) and
// HostGlobals (null-to-default, the settings store).
//
// The session facts behind LedgerPublic (and the bill-type catalogues of the bill-type lists)
// come from the ledger through LedgerSession ("LGCPubAR.LedgerSession" in the class
// registry); the boxes go through the UiHost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com_error.h"
#include "platform/object.h"
#include "platform/recordset.h"
#include "platform/settings.h"
#include "platform/variant.h"

namespace pelmora::controls {
class TextBox;
class ComboBox;
}  // namespace pelmora::controls

namespace pelmora::services {

inline constexpr char kLedgerSessionClass[] = "LGCPubAR.LedgerSession";

// Current fiscal year and period of the AR (arp = true) or AP system, and the current user.
class LedgerSession : public platform::Object {
 public:
  virtual int16_t CurrentYear(bool arp) = 0;
  virtual int16_t CurrentPeriod(bool arp) = 0;
  virtual std::string CurrentUserName() = 0;
  virtual int32_t CurrentUserID() = 0;
  // The bill types of catalogue `catalogue` (11/12 other bills AR/AP, 13/14 receipt bills
  // AR/AP) for the bill-type lists: `FTypeID` (the entry's item data) and `FName` (its text),
  // in list order. Never null.
  virtual platform::RecordsetPtr BillTypeList(int16_t catalogue, bool arp) = 0;
};

class LedgerPublic {
 public:
  virtual ~LedgerPublic() = default;
  virtual int16_t CurrentYear(bool arp) = 0;
  virtual int16_t CurrentPeriod(bool arp) = 0;
  virtual std::string CurrentUserName() = 0;
  virtual int32_t CurrentUserID() = 0;
  // Information box.
  virtual void ShowMessage(std::string_view text) = 0;
  // Yes/No box; true on Yes.
  virtual bool Confirm(std::string_view text) = 0;
  // Error box titled `title`; `extra` is appended on its own line when not empty.
  virtual void ShowError(const platform::ComError& error, std::string_view title,
                         std::string_view extra) = 0;
  platform::Variant NullTo(const platform::Variant& value, const platform::Variant& fallback) {
    return platform::NullTo(value, fallback);
  }
};

class LedgerUi {
 public:
  virtual ~LedgerUi() = default;
  // An error whose text may take parameters ("%1", "%2", ... replaced in order).
  virtual void ShowErrorList(const platform::ComError& error,
                             const std::vector<std::string>& parameters) = 0;
  virtual void SelectAllText(controls::TextBox& box) = 0;
  // Selects the entry whose item data equals `item_data`; none found leaves the selection.
  virtual void SelectByItemData(controls::ComboBox& list, int32_t item_data) = 0;
};

class HostGlobals {
 public:
  explicit HostGlobals(platform::SettingsStore& settings) : settings_(settings) {}
  platform::Variant NullTo(const platform::Variant& value, const platform::Variant& fallback) {
    return platform::NullTo(value, fallback);
  }
  platform::SettingsStore& Registry() { return settings_; }

 private:
  platform::SettingsStore& settings_;
};

}  // namespace pelmora::services
