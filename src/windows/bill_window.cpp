// BillWindow: window properties, the modal show, and the state every bill window keeps
// (see bill_window.h).
#include "windows/bill_window.h"

#include <functional>

#include "controls/grid.h"
#include "controls/simple_controls.h"
#include "controls/text_controls.h"
#include "services/ledger_options.h"

namespace pelmora::windows {

BillWindow::BillWindow(services::Services& services, std::string name)
    : controls::Form(std::move(name)), services_(services), edit_lock_(services) {
  form_events().load = [this] { OnLoad(); };
}

BillWindow::~BillWindow() = default;

void BillWindow::ShowModal(platform::UiHost& ui) {
  Load();
  if (!IsOpen()) return;
  // Shown, a window's first field in tab order has the focus, unless its loading put the
  // focus elsewhere: the user can type, and Enter walks the fields from there.
  if (ActiveControl() == nullptr) {
    if (controls::Control* first = NextInTabOrder(nullptr, true)) {
      try {
        SetFocus(*first);
      } catch (const platform::ComError&) {
        // A field that refuses the focus leaves the choice to the user.
      }
    }
  }
  if (IsOpen()) ui.RunModal(*this);
}

void BillWindow::MarkChanged() {
  if (!loading() && !clearing()) changed_ = true;
}

BillWindow::GuardScope::GuardScope(BillWindow& window, Guard guard)
    : depth_(guard == Guard::kLoading ? window.loading_depth_ : window.clearing_depth_) {
  ++depth_;
}

BillWindow::GuardScope::~GuardScope() { --depth_; }

void BillWindow::TrackChanges(controls::Control& control) {
  using controls::ControlKind;
  // The event's own handler runs first, then the change is noted.
  auto mark_after = [this](std::function<void()>& event) {
    event = [this, previous = event] {
      if (previous) previous();
      MarkChanged();
    };
  };
  switch (control.kind()) {
    case ControlKind::kTextBox:
    case ControlKind::kNumberBox:
    case ControlKind::kDatePicker:
    case ControlKind::kLabel:
      mark_after(control.events().change);
      break;
    case ControlKind::kComboBox:
    case ControlKind::kCheckBox:
    case ControlKind::kOptionButton:
      mark_after(control.events().click);
      // An editable combo is also typed into.
      if (control.kind() == ControlKind::kComboBox &&
          static_cast<controls::ComboBox&>(control).IsEditable()) {
        mark_after(control.events().change);
      }
      break;
    case ControlKind::kGrid: {
      auto& grid = static_cast<controls::Grid&>(control);
      auto previous = grid.grid_events().change;
      grid.grid_events().change = [this, previous](int32_t col, int32_t row) {
        if (previous) previous(col, row);
        MarkChanged();
      };
      break;
    }
    case ControlKind::kForm:
    case ControlKind::kButton:
    case ControlKind::kFrame:
    case ControlKind::kToolbar:
    case ControlKind::kStatusBar:
    case ControlKind::kMenu:
      break;
  }
}

void BillWindow::TrackChanges(std::initializer_list<std::string_view> paths) {
  for (std::string_view path : paths) {
    controls::Control* control = FindPath(path);
    if (control == nullptr) {
      throw platform::ComError(730, "Pelmora.BillWindow",
                               "Window '" + name() + "' has no control '" + std::string(path) +
                                   "' to follow for changes");
    }
    TrackChanges(*control);
  }
}

void BillWindow::ResetNewFilter() {
  NewFilter.clear();
  first_save_pending_ = true;
}

bool BillWindow::RecordFirstSave(std::string filter) {
  if (!first_save_pending_) return false;
  NewFilter = std::move(filter);
  first_save_pending_ = false;
  return true;
}

void BillWindow::ReadSaveThenNew() {
  save_then_new_ =
      services_.LedgerOptions().GetItem(arp ? "FARSaveAdd" : "FAPSaveAdd", "1").ToBool();
}

void BillWindow::ShowCommandError(const platform::ComError& error, std::string_view title) {
  services_.Public().ShowError(error, title, "");
}

}  // namespace pelmora::windows
