// FamilyWindow: toolbar dispatch, keyboard table, close request, reference fields, status
// line and calculator shared by both window families (see family_window.h).
#include "windows/family_window.h"

#include <algorithm>
#include <array>

#include "controls/text_util.h"
#include "platform/conversions.h"
#include "platform/text.h"
#include "print/bill_printer.h"
#include "support/focus.h"
#include "support/lookups.h"
#include "windows/calculator.h"

namespace pelmora::windows {

namespace {

// One row per family. Bills ask to close while "FCustomer" is unlocked and keep a reference's
// number in a label's tag, with both trailing flags true. Invoices ask while Save is enabled and
// keep number and name in hidden label captions, with both flags false.
constexpr std::array<FamilyTraits, 2> kFamilies = {{
    {WindowFamily::kBill, "单据内容已经改变，是否存盘?", platform::MsgIcon::kInformation,
     CloseCondition::kEditableFieldUnlocked, ReferenceStorage::kCaptionLabelTag, true, true},
    {WindowFamily::kInvoice, "数据已经更改,是否保存?", platform::MsgIcon::kQuestion,
     CloseCondition::kSaveToolEnabled, ReferenceStorage::kHiddenLabels, false, false},
}};

// The field whose lock tells whether a bill-family window's bill may be edited.
constexpr char kEditableField[] = "FCustomer";

bool SameKey(std::string_view a, std::string_view b) {
  // Tool keys are compared without regard to case, so "exit" matches tool::kExit.
  return controls::text::EqualsIgnoreCase(a, b);
}

}  // namespace

const FamilyTraits& FamilyTraitsOf(WindowFamily family) {
  for (const FamilyTraits& traits : kFamilies) {
    if (traits.family == family) return traits;
  }
  // A family with no row falls back to the first row, the bill family.
  return kFamilies[0];
}

FamilyWindow::FamilyWindow(services::Services& services, std::string name, WindowFamily family,
                           bool receipt)
    : BillWindow(services, std::move(name)), traits_(FamilyTraitsOf(family)), receipt_(receipt) {
  SetKeyPreview(true);
  // HandleFormKey takes the key by value, so this handler neither changes nor swallows the key for
  // the focused control.
  events().key_down.Connect([this](int& key, int shift) { HandleFormKey(key, shift); });
  form_events().query_unload.Connect(
      [this](bool& cancel, controls::UnloadMode) { OnQueryUnload(cancel); });
  // query_unload runs first and may cancel the close; unload does the cleanup once the close goes
  // ahead.
  form_events().unload.Connect([this](bool&) { OnUnload(); });
}

FamilyWindow::~FamilyWindow() = default;

// ---- toolbar ----

controls::Toolbar* FamilyWindow::toolbar() const {
  // The control is looked up by name on every call. The result is nullptr when the window has no
  // such control or the control is not a Toolbar.
  return dynamic_cast<controls::Toolbar*>(Find(kToolbarName));
}

controls::StatusBar* FamilyWindow::status_bar() const {
  return dynamic_cast<controls::StatusBar*>(Find(kStatusBarName));
}

controls::Tool* FamilyWindow::FindTool(std::string_view key) const {
  controls::Toolbar* bar = toolbar();
  // The tool helpers below accept a missing bar or tool: ToolEnabled and ToolChecked answer false,
  // and the setters do nothing.
  return bar != nullptr ? bar->FindTool(key) : nullptr;
}

bool FamilyWindow::ToolEnabled(std::string_view key) const {
  controls::Tool* tool = FindTool(key);
  return tool != nullptr && tool->enabled();
}

bool FamilyWindow::ToolChecked(std::string_view key) const {
  controls::Tool* tool = FindTool(key);
  return tool != nullptr && tool->checked();
}

void FamilyWindow::SetToolEnabled(std::string_view key, bool enabled) {
  if (controls::Tool* tool = FindTool(key)) tool->SetEnabled(enabled);
}

void FamilyWindow::SetToolChecked(std::string_view key, bool checked) {
  if (controls::Tool* tool = FindTool(key)) tool->SetChecked(checked);
}

controls::Toolbar& FamilyWindow::PrepareToolbar(bool large_buttons) {
  controls::Toolbar* bar = toolbar();
  // A toolbar that already exists is reused and filled again by BuildToolbar for the family and
  // the receipt flag.
  if (bar == nullptr) bar = &Add<controls::Toolbar>(kToolbarName);
  BuildToolbar(*bar, family(), receipt_);
  bar->Band(ButtonBandOf(family())).SetLargeButtons(large_buttons);
  // A window loaded again prepares its toolbar again: the dispatch is connected once.
  tool_click_.Disconnect();
  tool_click_ = bar->toolbar_events().tool_click.Connect(
      [this](controls::Tool& tool) { DispatchTool(tool.key()); });
  // docked_ makes this shift happen only once per window object. Every control except the bar and
  // menus moves down by the band height, the bar takes the top at full width, and the window grows
  // by the same amount. For example, with a 600-twip band a field at top 120 moves to 720, and a
  // 5000-twip window becomes 5600.
  if (!docked_) {
    docked_ = true;
    const int32_t band_height = bar->BandsHeightTwips();
    for (const auto& control : Controls()) {
      if (control.get() == bar || control->kind() == controls::ControlKind::kMenu) continue;
      control->SetTop(control->top() + band_height);
    }
    bar->Move(0, 0, width(), band_height);
    Move(left(), top(), width(), height() + band_height);
  }
  return *bar;
}

// Under OnlyView the filter runs before CommandOf is consulted, so every other tool key is dropped
// silently.
void FamilyWindow::DispatchTool(std::string_view key) {
  // A bill shown only to be looked at can still be closed, its voucher seen and it printed.
  if (OnlyView && !SameKey(key, tool::kExit) && !SameKey(key, tool::kVoucher) &&
      !SameKey(key, tool::kPrint) && !SameKey(key, tool::kPrintPreview)) {
    return;
  }
  try {
    // A ComError from any command, including one rethrown by SaveTool after it clears its flag,
    // goes to ShowCommandError. A lost connection there may become the reopen offer instead of a
    // message.
    RunToolCommand(CommandOf(family(), key), key);
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

void FamilyWindow::RunToolCommand(ToolCommand command, std::string_view key) {
  switch (command) {
    case ToolCommand::kSave:
      SaveTool();
      break;
    case ToolCommand::kRefresh:
      RefreshTool();
      break;
    case ToolCommand::kNew:
      // The result of New is not used; only Copy depends on it.
      NewTool(false);
      break;
    // The changed flag is set by hand, and only when the copy started. Filling the copy runs under
    // the clearing guard, where MarkChanged ignores control events.
    case ToolCommand::kCopy:
      // The copy is a new bill with the values shown, not yet saved.
      if (NewTool(true)) SetChanged(true);
      break;
    case ToolCommand::kStep:
      StepTool(key);
      break;
    case ToolCommand::kLookup:
      LookupTool();
      break;
    case ToolCommand::kCheck:
      CheckTool();
      break;
    case ToolCommand::kVoucher:
      VoucherTool();
      break;
    case ToolCommand::kAttachments:
      AttachmentsTool();
      break;
    case ToolCommand::kDelete:
      DeleteTool();
      break;
    case ToolCommand::kInsertRecord:
      InsertRecordTool();
      break;
    case ToolCommand::kDeleteRecord:
      DeleteRecordTool();
      break;
    case ToolCommand::kAutoCalc:
      AutoCalcTool();
      break;
    case ToolCommand::kNegativeRed:
      NegativeRedTool();
      break;
    case ToolCommand::kWriteOff:
      WriteOffTool();
      break;
    case ToolCommand::kUncheck:
      UncheckTool();
      break;
    case ToolCommand::kPrint:
      PrintTool(false);
      break;
    case ToolCommand::kPrintPreview:
      PrintTool(true);
      break;
    case ToolCommand::kExit:
      Close(controls::UnloadMode::kCode);
      break;
    case ToolCommand::kHotTrace:
      // The new state is the opposite of the tool's check mark, which SetHotTrace keeps in step
      // with hot_trace_. Turning the option off also detaches the name list, and the F8 sent to
      // the focused control makes a reference field select its text and pass the key to the list.
      SetHotTrace(!ToolChecked(tool::kHotTrace));
      // An open reference field shows its list at once.
      SendKeyToFocused(controls::kKeyF8);
      break;
    // A key with no command does nothing.
    case ToolCommand::kNone:
      break;
  }
}

// ---- printing ----

// A ledger run without the desktop (a service host, a script) has no printer.
constexpr char kNoPrinting[] = "没有可用的打印程序,不能打印!";

void FamilyWindow::PrintOnPaper(const print::PrintDocument& doc, bool preview) {
  std::shared_ptr<print::BillPrinter> printer;
  try {
    // A printer object is created for each print. If it cannot be created, the message is shown
    // and nothing prints; errors from Print itself pass up to DispatchTool.
    printer = services_.Create<print::BillPrinter>(print::kBillPrinterClass);
  } catch (const platform::ComError&) {
    services_.Public().ShowMessage(kNoPrinting);
    return;
  }
  printer->Print(doc, preview);
}

// ---- opening ----

void FamilyWindow::CreateNameList() {
  try {
    name_list_ = services_.Create<services::NameRoll>(services::kNameRollClass);
  } catch (const platform::ComError&) {
    // Without the name roll the window works without its typing list. Every use of name_list_
    // checks for nullptr first.
    name_list_ = nullptr;
  }
}

void FamilyWindow::SetHotTrace(bool on) {
  // hot_trace_ is what OnReferenceGotFocus reads to decide whether to send F8 when a field is
  // entered.
  hot_trace_ = on;
  SetToolChecked(tool::kHotTrace, on);
  if (!on) DetachNameList();
}

void FamilyWindow::AbortOpening(const platform::ComError& error) {
  // For a failed opening, the changed flag is cleared before Close so that ShouldAskToClose asks
  // nothing about the half-loaded bill.
  ShowCommandError(error);
  edit_lock().Release();
  SetChanged(false);
  Close(controls::UnloadMode::kCode);
}

// ---- keys ----

void FamilyWindow::HandleFormKey(int key, int shift) {
  const KeyTable& table = KeyTableOf(family());
  const KeyRule* rule = FindKeyRule(table, key, shift);
  // The rule's action runs first. IsOpen is checked afterwards because an action such as Esc may
  // already have closed the window; the key then moves the focus only if PassesToFocus lets it
  // through.
  if (rule != nullptr) RunKeyAction(rule->action);
  if (IsOpen() && PassesToFocus(table, rule, key)) support::MoveFocus(*this, key, shift);
}

void FamilyWindow::RunKeyAction(KeyAction action) {
  try {
    switch (action) {
      case KeyAction::kNothing:
        break;
      case KeyAction::kClose:
        Close(controls::UnloadMode::kCode);
        break;
      case KeyAction::kClickNew:
        // Ctrl+N and Ctrl+S act as a click on the button, and only while that tool is enabled; a
        // disabled tool makes the key do nothing.
        ClickToolIfEnabled(tool::kNew);
        break;
      case KeyAction::kClickSave:
        ClickToolIfEnabled(tool::kSave);
        break;
      case KeyAction::kCalculator: {
        const double value = ShowCalculator(services_);
        // 0 stands for failure as well as for an answer of zero, so a calculated 0 is never
        // written.
        if (value != 0) ApplyCalculatorValue(value);
        break;
      }
      case KeyAction::kCommissionCalculator:
        CommissionCalculatorKey();
        break;
      case KeyAction::kToggleDetailError:
        ToggleDetailErrorKey();
        break;
      case KeyAction::kToggleNegativeRed:
        ToggleNegativeRedKey();
        break;
    }
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
}

void FamilyWindow::SendKeyToFocused(int key) {
  controls::Control* target = ActiveControl();
  if (target == nullptr) return;
  SendKeyDown(target, key, 0);
  // KeyUp is sent only when the focus is still on the same control after KeyDown, since a KeyDown
  // handler such as F7's lookup may move it.
  if (ActiveControl() == target) SendKeyUp(target, key, 0);
}

void FamilyWindow::ClickToolIfEnabled(std::string_view key) {
  controls::Tool* tool = FindTool(key);
  // The click uses the tool's own key, not the text that was searched for.
  if (tool != nullptr && tool->enabled()) toolbar()->ClickTool(tool->key());
}

// ---- close request ----

bool FamilyWindow::ShouldAskToClose() const {
  // A window opened for viewing stores nothing, by the close prompt no more than by the
  // "Save" tool: what was typed into it is dropped.
  if (!changed() || OnlyView) return false;
  switch (traits_.close_condition) {
    case CloseCondition::kEditableFieldUnlocked: {
      controls::Control* field = Find(kEditableField);
      // A window without an "FCustomer" control counts as editable and asks.
      return field == nullptr || !field->locked();
    }
    case CloseCondition::kSaveToolEnabled:
      return ToolEnabled(tool::kSave);
  }
  // Reached only for a close condition outside the enum; it asks nothing.
  return false;
}

void FamilyWindow::OnQueryUnload(bool& cancel) {
  if (ShouldAskToClose()) {
    const platform::MsgAnswer answer = services_.ui().MessageBox(
        traits_.close_prompt, kPromptTitle, traits_.close_icon, platform::MsgButtons::kYesNoCancel);
    switch (answer) {
      case platform::MsgAnswer::kYes: {
        bool saved = false;
        try {
          // An error raised by the save is shown and counts as a failed save, so the window stays
          // open.
          saved = SaveForClose();
        } catch (const platform::ComError& error) {
          ShowCommandError(error);
        }
        // A failed save keeps the window open with its changes.
        if (!saved) cancel = true;
        break;
      }
      case platform::MsgAnswer::kNo:
        break;
      case platform::MsgAnswer::kCancel:
      // Ok cannot come from Yes/No/Cancel buttons; should it arrive, it is treated like Cancel.
      case platform::MsgAnswer::kOk:
        cancel = true;
        break;
    }
  }
  try {
    // This runs whether or not the prompt was shown and even when `cancel` is set.
    AfterClosePrompt();
  } catch (const platform::ComError&) {
    // An option that cannot be stored does not keep the window open.
  }
}

void FamilyWindow::OnUnload() {
  try {
    // The order is: options stored, edit task handed back, name list detached and dropped, the
    // window's last steps, then pending events run. An error in either best-effort step stops only
    // that step.
    BeforeClose();
  } catch (const platform::ComError&) {
    // Options that cannot be stored are lost; the window closes all the same.
  }
  edit_lock().Release();
  DetachNameList();
  name_list_ = nullptr;
  try {
    OnWindowClosed();
  } catch (const platform::ComError&) {
    // The window's last steps are best effort (giving back an unused number, say).
  }
  services_.ui().DoEvents();
}

// ---- reference fields ----

ReferenceField& FamilyWindow::AddReferenceField(ReferenceField description) {
  // A description without a text box is refused with ComError kInvalidCall before anything is
  // stored.
  if (description.field == nullptr) {
    throw platform::ComError(platform::err::kInvalidCall, "Pelmora.BillWindow",
                             "A reference field of window '" + name() + "' names no text box");
  }
  // Each field is held by unique_ptr, so its address stays fixed as the vector grows. The event
  // lambdas in BindReferenceField and FindReferenceField rely on that address.
  reference_fields_.push_back(std::make_unique<ReferenceField>(std::move(description)));
  ReferenceField& field = *reference_fields_.back();
  BindReferenceField(field);
  // In the bill family the number holder is not followed for changes.
  if (traits_.reference_storage == ReferenceStorage::kHiddenLabels &&
      field.number_holder != nullptr) {
    // Only a change of the resolved item counts as a change of the invoice.
    TrackChanges(*field.number_holder);
  }
  return field;
}

ReferenceField* FamilyWindow::FindReferenceField(const controls::Control* control) const {
  for (const auto& field : reference_fields_) {
    // Matched by identity of the text box. Any other control, and nullptr, gives nullptr.
    if (field->field == control) return field.get();
  }
  return nullptr;
}

void FamilyWindow::BindReferenceField(ReferenceField& field) {
  controls::ControlEvents& events = field.field->events();
  ReferenceField* f = &field;
  events.got_focus.Connect([this, f] { OnReferenceGotFocus(*f); });
  events.lost_focus.Connect([this, f] { OnReferenceLostFocus(*f); });
  events.key_down.Connect([this, f](int& key, int shift) { OnReferenceKeyDown(*f, key, shift); });
  events.key_up.Connect([this, f](int& key, int shift) { OnReferenceKeyUp(*f, key, shift); });
  events.change.Connect([this, f] { OnReferenceChange(*f); });
}

std::string FamilyWindow::ReferenceNumber(const ReferenceField& field) const {
  // A field without a number holder has no number, whichever the storage.
  if (field.number_holder == nullptr) return "";
  switch (traits_.reference_storage) {
    case ReferenceStorage::kCaptionLabelTag:
      return field.number_holder->tag();
    case ReferenceStorage::kHiddenLabels:
      return field.number_holder->caption();
  }
  return "";
}

void FamilyWindow::SetReferenceItem(ReferenceField& field, int32_t id, const std::string& number,
                                    const std::string& name) {
  // A focused field shows the number, so codes can be edited, while an unfocused one shows the
  // name, matching the swap that focus entry and exit make.
  const bool focused = ActiveControl() == field.field;
  // An id of 0 or less is stored as an empty tag.
  const std::string id_text = id > 0 ? std::to_string(id) : "";
  switch (traits_.reference_storage) {
    case ReferenceStorage::kCaptionLabelTag:
      // The text first: its change forgets the old id and number.
      field.field->SetText(focused ? number : name);
      field.field->SetTag(id_text);
      if (field.number_holder != nullptr) field.number_holder->SetTag(number);
      break;
    case ReferenceStorage::kHiddenLabels:
      // Here the id and labels are set first and the text last.
      field.field->SetTag(id_text);
      if (field.number_holder != nullptr) field.number_holder->SetCaption(number);
      if (field.name_holder != nullptr) field.name_holder->SetCaption(name);
      field.field->SetText(focused ? number : name);
      break;
  }
}

void FamilyWindow::OnReferenceGotFocus(ReferenceField& field) {
  // A locked field is left exactly as it is: no number shown, Code tool untouched, no list.
  if (field.field->locked()) return;
  const std::string number = ReferenceNumber(field);
  SetToolEnabled(tool::kCode, true);
  field.field->SetText(number);
  if (traits_.reference_storage == ReferenceStorage::kHiddenLabels) {
    const std::string name = field.name_holder != nullptr ? field.name_holder->caption() : "";
    // Panel 1 shows "number-name", for example "A01-Sales", or nothing when there is no number.
    // Panel 2 shows the field's prompt, or the ready text when the prompt is empty.
    SetStatusText(1, number.empty() ? "" : number + "-" + name);
    SetStatusText(2, field.prompt);
  }
  int32_t item_class = 0;
  if (field.item_class) {
    // A field without an item_class function uses class 0 and is always offered its list.
    item_class = field.item_class();
    // No class chosen yet: nothing to offer.
    if (item_class <= 0) return;
  }
  services_.Ui().SelectAllText(*field.field);
  AttachNameList(field, item_class);
  // F8 is sent only if the focus is still in the field once the list is attached.
  if (hot_trace_ && ActiveControl() == field.field) SendKeyToFocused(controls::kKeyF8);
}

void FamilyWindow::OnReferenceLostFocus(ReferenceField& field) {
  // The list is detached and Code disabled on leaving, even for a locked field.
  DetachNameList();
  SetToolEnabled(tool::kCode, false);
  if (field.field->locked()) return;
  switch (traits_.reference_storage) {
    case ReferenceStorage::kCaptionLabelTag:
      // In the bill family, non-blank text without a positive id is resolved by number when the
      // field has a resolve. The resolve's errors are shown and the focus moves on all the same.
      if (!platform::Trim(field.field->text()).empty() && support::ItemIdOf(*field.field) <= 0 &&
          field.resolve) {
        try {
          field.resolve();
        } catch (const platform::ComError& error) {
          ShowCommandError(error);
        }
      }
      break;
    case ReferenceStorage::kHiddenLabels:
      // In the invoice family the text goes back to the stored name, so typing that was not
      // resolved is dropped. Panel 2 returns to the ready text.
      SetStatusText(1, "");
      SetStatusText(2, "");
      field.field->SetText(field.name_holder != nullptr ? field.name_holder->caption() : "");
      break;
  }
}

void FamilyWindow::OnReferenceKeyDown(ReferenceField& field, int& key, int shift) {
  // F7 opens the lookup and is not passed to the name list.
  if (key == controls::kKeyF7) {
    RunFieldLookup(field);
    return;
  }
  // F8 always selects the whole text, and F9 does so only where f9_selects_all is set. Both keys
  // still go on to the list.
  if (key == controls::kKeyF8 || (key == controls::kKeyF9 && field.f9_selects_all)) {
    services_.Ui().SelectAllText(*field.field);
  }
  // Only an unlocked field passes keys to the list, and the list's errors are passed over.
  if (name_list_ != nullptr && !field.field->locked()) {
    try {
      name_list_->OnKeyDown(key, shift);
    } catch (const platform::ComError&) {
      // The list is an aid to typing; the key still reaches the field.
    }
  }
}

void FamilyWindow::OnReferenceKeyUp(ReferenceField& field, int& key, int shift) {
  if (name_list_ == nullptr || field.field->locked()) return;
  try {
    name_list_->OnKeyUp(key, shift);
  } catch (const platform::ComError&) {
  }
}

void FamilyWindow::OnReferenceChange(ReferenceField& field) {
  // Where the family's flag is set, any text change empties the id tag and the number tag and
  // marks the bill changed. For example, typing over a field resolved to id 12 leaves its tag
  // empty until a resolve or lookup sets it again. Changes made under a guard are still cleared
  // but not marked.
  if (!traits_.change_clears_reference) return;
  // The text no longer names the item it was resolved to; whoever puts an item into the
  // field sets id and number after the text.
  field.field->SetTag("");
  if (field.number_holder != nullptr) field.number_holder->SetTag("");
  MarkChanged();
}

void FamilyWindow::RunFieldLookup(ReferenceField& field) {
  if (!field.lookup || field.field->locked()) return;
  // With the family's lookup_needs_save flag set, the lookup does nothing while the Save tool is
  // disabled.
  if (traits_.lookup_needs_save && !ToolEnabled(tool::kSave)) return;
  // The name list closes before the lookup opens: left open behind it, its highlighted
  // entry would be taken by the next Enter and replace what was picked.
  DetachNameList();
  try {
    field.lookup();
  } catch (const platform::ComError& error) {
    ShowCommandError(error);
  }
  // Still in the field, the user may go on typing: the list is at hand again, closed.
  if (IsOpen() && ActiveControl() == field.field && !field.field->locked()) {
    // The list is attached again under the same rule as on focus entry: a classed field needs a
    // positive class.
    const int32_t item_class = field.item_class ? field.item_class() : 0;
    if (!field.item_class || item_class > 0) AttachNameList(field, item_class);
  }
}

void FamilyWindow::AttachNameList(ReferenceField& field, int32_t item_class) {
  if (name_list_ == nullptr) return;
  try {
    // Detaching first means the list is never attached to two fields at once. The class is set
    // only for fields that have an item_class function.
    name_list_->Detach();
    if (field.item_class) name_list_->set_ItemClassID(item_class);
    name_list_->Attach(*field.field, field.list_kind);
  } catch (const platform::ComError&) {
    // Without its list the field is still typed into and resolved.
  }
}

void FamilyWindow::DetachNameList() {
  if (name_list_ == nullptr) return;
  try {
    name_list_->Detach();
  } catch (const platform::ComError&) {
  }
}

// ---- status line ----

void FamilyWindow::SetStatusText(int32_t panel, std::string_view text) {
  controls::StatusBar* bar = status_bar();
  // Panels are numbered from 1. A missing bar or a panel out of range is passed over, and an empty
  // text for panel 2 becomes the ready text.
  if (bar == nullptr || panel < 1 || panel > bar->PanelCount()) return;
  bar->SetPanelText(panel, panel == 2 && text.empty() ? std::string_view(kReadyText) : text);
}

// ---- calculator ----

void FamilyWindow::ApplyCalculatorValue(double value) {
  controls::Control* focused = ActiveControl();
  if (focused == nullptr) return;
  for (const CalculatorTarget& target : calculator_targets_) {
    // The first target whose path resolves to the focused control decides. The loop returns after
    // it even when nothing was written.
    if (FindPath(target.control) != focused) continue;
    switch (focused->kind()) {
      case controls::ControlKind::kGrid: {
        auto& grid = static_cast<controls::Grid&>(*focused);
        const int32_t col = grid.active_col();
        const int32_t row = grid.active_row();
        const bool listed = std::find(target.grid_columns.begin(), target.grid_columns.end(),
                                      col) != target.grid_columns.end();
        // Only a data row (row > 0), in a listed column and with an editable cell, takes the
        // value.
        if (row > 0 && listed && grid.IsCellEditable(col, row)) {
          grid.SetNumber(col, row, value);
          // A cell written by code reports no change of its own.
          MarkChanged();
        }
        break;
      }
      case controls::ControlKind::kNumberBox:
        // Locked boxes are left alone. Unlike the grid cell, no MarkChanged is called here; a box
        // followed by TrackChanges reports its own change.
        if (!focused->locked()) static_cast<controls::NumberBox&>(*focused).SetValue(value);
        break;
      case controls::ControlKind::kTextBox:
        if (!focused->locked()) {
          static_cast<controls::TextBox&>(*focused).SetText(platform::DoubleToText(value));
        }
        break;
      case controls::ControlKind::kForm:
      case controls::ControlKind::kLabel:
      case controls::ControlKind::kComboBox:
      case controls::ControlKind::kCheckBox:
      case controls::ControlKind::kOptionButton:
      case controls::ControlKind::kDatePicker:
      case controls::ControlKind::kButton:
      case controls::ControlKind::kFrame:
      case controls::ControlKind::kToolbar:
      case controls::ControlKind::kStatusBar:
      case controls::ControlKind::kMenu:
        break;
    }
    return;
  }
}

}  // namespace pelmora::windows
