// BillWindow: window properties, the modal show, and the state every bill window keeps
// (see bill_window.h).
#include "windows/bill_window.h"

#include "controls/grid.h"
#include "controls/simple_controls.h"
#include "controls/text_controls.h"
#include "services/ledger_options.h"

namespace pelmora::windows {

namespace {

constexpr char kReopenQuestion[] =
    "与账套服务器的连接已断开,本次操作没有完成,其他工作站可能已修改该单据。\n"
    "是否重新打开该单据?(未保存的修改将放弃;选择否则该单据不能再保存)";

}  // namespace

BillWindow::BillWindow(services::Services& services, std::string name)
    : controls::Form(std::move(name)), services_(services), edit_lock_(services) {
  form_events().load.Connect([this] { OnLoad(); });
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
  auto mark = [this] { MarkChanged(); };
  switch (control.kind()) {
    case ControlKind::kTextBox:
    case ControlKind::kNumberBox:
    case ControlKind::kDatePicker:
    case ControlKind::kLabel:
      control.events().change.Connect(mark);
      break;
    case ControlKind::kComboBox:
    case ControlKind::kCheckBox:
    case ControlKind::kOptionButton:
      control.events().click.Connect(mark);
      // An editable combo is also typed into.
      if (control.kind() == ControlKind::kComboBox &&
          static_cast<controls::ComboBox&>(control).IsEditable()) {
        control.events().change.Connect(mark);
      }
      break;
    case ControlKind::kGrid:
      static_cast<controls::Grid&>(control).grid_events().change.Connect(
          [this](int32_t, int32_t) { MarkChanged(); });
      break;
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
      throw platform::ComError(platform::err::kControlNotFound, "Pelmora.BillWindow",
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
  if (error.number() != platform::err::kConnectionLost || reopening_ || !EditsStoredBill()) {
    // A new bill has no task to lose: its next save runs on the new connection.
    services_.Public().ShowError(error, title, "");
    return;
  }
  connection_lost_ = true;
  OfferReopen();
}

bool BillWindow::SaveRefusedAfterLostConnection() {
  if (!connection_lost_) return false;
  OfferReopen();
  return true;
}

void BillWindow::OfferReopen() {
  if (!services_.Public().Confirm(kReopenQuestion)) return;
  reopening_ = true;
  try {
    edit_lock().Release();
    ReopenBill();
  } catch (const platform::ComError& error) {
    services_.Public().ShowError(error, kErrorTitle, "");
  }
  reopening_ = false;
  // Opened again only once the bill's edit task is held in the new session.
  connection_lost_ = !edit_lock().held();
}

}  // namespace pelmora::windows
