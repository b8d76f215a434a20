// frmOOS: layout table, filling the grid from the item list, the button sets, the
// bottom-aligned button panel and the column widths kept in the user's settings.
#include "credit/frm_oos.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "platform/com_error.h"
#include "platform/conversions.h"
#include "platform/dictionary.h"
#include "platform/format.h"
#include "platform/settings.h"
#include "support/audit.h"

namespace pelmora::credit {

namespace {

using controls::ControlKind;
using controls::Grid;
using controls::LayoutRow;
using platform::ComError;
using platform::Variant;

constexpr char kSource[] = "frmOOS";

// Design size of the client area, twips.
constexpr int32_t kFormWidth = 7500;
constexpr int32_t kFormHeight = 5700;
constexpr int32_t kMargin = 120;
constexpr int32_t kLabelHeight = 255;
// The button panel: footer 1, footer 2, two separator lines, the buttons. Offsets are from
// the panel's top before it shrinks.
constexpr int32_t kPanelHeight = 1215;
constexpr int32_t kFooter1Offset = 60;
constexpr int32_t kFooter2Offset = kFooter1Offset + kLabelHeight;
constexpr int32_t kLine1Offset = 615;
constexpr int32_t kLine2Offset = 630;
constexpr int32_t kButtonOffset = 720;
constexpr int32_t kButtonWidth = 1095;
constexpr int32_t kButtonHeight = 375;
// The last button ends this far from the right edge; buttons stand this far apart.
constexpr int32_t kButtonRightMargin = 135;
constexpr int32_t kButtonGap = 105;
// The grid ends this far above the button panel.
constexpr int32_t kGridBottomGap = 120;

constexpr int32_t kPanelTop = kFormHeight - kPanelHeight;
constexpr int32_t kGridTop = 450;

constexpr LayoutRow kLayout[] = {
    {.kind = ControlKind::kLabel,
     .name = "lblHeader",
     .left = kMargin,
     .top = kMargin,
     .width = kFormWidth - 2 * kMargin,
     .height = kLabelHeight},
    {.kind = ControlKind::kGrid,
     .name = "spList",
     .left = kMargin,
     .top = kGridTop,
     .width = kFormWidth - 2 * kMargin,
     .height = kPanelTop - kGridBottomGap - kGridTop,
     .tab_index = 0},
    {.kind = ControlKind::kFrame,
     .name = "picBottom",
     .left = 0,
     .top = kPanelTop,
     .width = kFormWidth,
     .height = kPanelHeight},
    {.kind = ControlKind::kLabel,
     .name = "lblFooter1",
     .left = kMargin,
     .top = kPanelTop + kFooter1Offset,
     .width = kFormWidth - 2 * kMargin,
     .height = kLabelHeight,
     .container = "picBottom"},
    {.kind = ControlKind::kLabel,
     .name = "lblFooter2",
     .left = kMargin,
     .top = kPanelTop + kFooter2Offset,
     .width = kFormWidth - 2 * kMargin,
     .height = kLabelHeight,
     .container = "picBottom"},
    {.kind = ControlKind::kFrame,
     .name = "Line1",
     .left = 60,
     .top = kPanelTop + kLine1Offset,
     .width = kFormWidth - 120,
     .height = 15,
     .container = "picBottom"},
    {.kind = ControlKind::kFrame,
     .name = "Line2",
     .left = 60,
     .top = kPanelTop + kLine2Offset,
     .width = kFormWidth - 120,
     .height = 15,
     .container = "picBottom"},
    {.kind = ControlKind::kButton,
     .name = "cmdYes",
     .caption = "是(&Y)",
     .top = kPanelTop + kButtonOffset,
     .width = kButtonWidth,
     .height = kButtonHeight,
     .tab_index = 1,
     .container = "picBottom"},
    {.kind = ControlKind::kButton,
     .name = "cmdAll",
     .caption = "全部(&A)",
     .top = kPanelTop + kButtonOffset,
     .width = kButtonWidth,
     .height = kButtonHeight,
     .tab_index = 2,
     .container = "picBottom"},
    {.kind = ControlKind::kButton,
     .name = "cmdNo",
     .caption = "否(&N)",
     .top = kPanelTop + kButtonOffset,
     .width = kButtonWidth,
     .height = kButtonHeight,
     .tab_index = 3,
     .container = "picBottom"},
    {.kind = ControlKind::kButton,
     .name = "cmdCancel",
     .caption = "取消",
     .top = kPanelTop + kButtonOffset,
     .width = kButtonWidth,
     .height = kButtonHeight,
     .tab_index = 4,
     .container = "picBottom"},
};

// Buttons in their right-aligned order, with the code each answers.
struct ButtonRule {
  const char* name;
  int32_t code;
};
constexpr ButtonRule kButtons[] = {
    {"cmdYes", kAnswerYes},
    {"cmdAll", kAnswerAll},
    {"cmdNo", kAnswerNo},
    {"cmdCancel", kAnswerCancel},
};

[[noreturn]] void Malformed(const std::string& what) {
  throw ComError(platform::err::kInvalidCall, kSource, "The shortage list " + what);
}

// Item `index` of the list as a Dictionary.
platform::DictionaryPtr ItemDictionary(const platform::Vector& items, size_t index) {
  const Variant& item = items.Item(index);
  if (!item.IsObject()) {
    Malformed("has no collection at item " + std::to_string(index) + " (it holds a " +
              platform::VarTypeName(item.type()) + ")");
  }
  auto dict = item.As<platform::Dictionary>();
  if (!dict) Malformed("has Nothing at item " + std::to_string(index));
  return dict;
}

// What a cell shows for `value`; amounts in the ledger's amount format (zero blank).
std::string CellText(const Variant& value, bool amount) {
  if (value.IsNull() || value.IsEmpty()) return "";
  if (amount && platform::IsNumeric(value)) {
    return platform::Format(value, support::AmountFormat());
  }
  if (value.IsObject()) Malformed("holds a collection where a value belongs");
  return value.ToString();
}

// A saved width: a whole number of twips in range, else nothing.
std::optional<int32_t> ReadWidth(const std::string& text) {
  std::optional<double> number = platform::ParseNumber(text);
  if (!number || *number != std::floor(*number)) return std::nullopt;
  if (*number < 1 || *number > FrmOOS::kMaxSavedColWidth) return std::nullopt;
  return static_cast<int32_t>(*number);
}

std::string WidthKey(int32_t col) { return std::to_string(col) + "col"; }

}  // namespace

FrmOOS::FrmOOS(platform::UiHost& ui, platform::SettingsStore& settings)
    : controls::Form("frmOOS"), ui_(ui), settings_(settings) {
  SetCaption(kDesignCaption);
  Move(0, 0, kFormWidth, kFormHeight);
  BuildLayout(kLayout);
  for (const ButtonRule& rule : kButtons) {
    const int32_t code = rule.code;
    Get<controls::Button>(rule.name).events().click.Connect([this, code] { Answer(code); });
  }
  form_events().load.Connect([this] { OnLoad(); });
  form_events().unload.Connect([this](bool& /*cancel*/) { OnUnload(); });
  form_events().resize.Connect([this] { Arrange(); });
}

const Variant& FrmOOS::ColumnSetting(int32_t col) const {
  static const Variant kNone;
  if (col < 1 || static_cast<size_t>(col) > column_settings_.size()) return kNone;
  return column_settings_[static_cast<size_t>(col - 1)];
}

bool FrmOOS::IsAmountColumn(int32_t col) const {
  if (col < 1 || static_cast<size_t>(col) > amount_columns_.size()) return false;
  return amount_columns_[static_cast<size_t>(col - 1)];
}

void FrmOOS::OnLoad() {
  answered_ = false;
  busy_cursor_left_ = false;
  widths_loaded_ = false;
  ReturnCode = kAnswerNo;
  FillGrid();
  Get("lblHeader").SetCaption(CaptionHeader);
  auto& footer1 = Get("lblFooter1");
  auto& footer2 = Get("lblFooter2");
  footer1.SetCaption(CaptionFooter1);
  footer2.SetCaption(CaptionFooter2);
  footer1.SetVisible(!CaptionFooter1.empty());
  footer2.SetVisible(!CaptionFooter2.empty());
  // Without footer 1 the panel gives up the room of the empty footer lines.
  panel_shrink_ = 0;
  if (CaptionFooter1.empty()) {
    panel_shrink_ = (CaptionFooter2.empty() ? 2 : 1) * kLabelHeight;
  }
  ApplyShowType();
  Arrange();
}

void FrmOOS::FillGrid() {
  if (!OOSItemVect) Malformed("was not given");
  const platform::Vector& items = *OOSItemVect;
  if (items.Count() < 3) {
    Malformed("needs its column map, titles and column settings (it has " +
              std::to_string(items.Count()) + " items)");
  }
  const platform::DictionaryPtr columns = ItemDictionary(items, 1);
  const platform::DictionaryPtr titles = ItemDictionary(items, 2);
  const platform::DictionaryPtr settings = ItemDictionary(items, 3);

  const auto col_count = static_cast<int32_t>(columns->Count());
  std::vector<std::string> fields(static_cast<size_t>(col_count));
  for (const auto& [field, number] : columns->Entries()) {
    if (!platform::IsNumeric(number) || number.IsEmpty()) {
      Malformed("maps field '" + field + "' to a column that is not a number");
    }
    const double col = number.ToDouble();
    if (col != std::floor(col) || col < 1 || col > col_count) {
      Malformed("maps field '" + field + "' to column " + platform::DoubleToText(col) +
                ", outside 1 to " + std::to_string(col_count));
    }
    std::string& slot = fields[static_cast<size_t>(col) - 1];
    if (!slot.empty()) {
      Malformed("maps both '" + slot + "' and '" + field + "' to column " +
                platform::DoubleToText(col));
    }
    slot = field;
  }

  column_settings_.assign(static_cast<size_t>(col_count), Variant());
  amount_columns_.assign(static_cast<size_t>(col_count), false);
  for (int32_t c = 1; c <= col_count; ++c) {
    const std::string& field = fields[static_cast<size_t>(c - 1)];
    column_settings_[static_cast<size_t>(c - 1)] = settings->GetValue(field);
    const Variant flag = settings->GetValue("Data" + field);
    amount_columns_[static_cast<size_t>(c - 1)] =
        !flag.IsEmpty() && platform::IsNumeric(flag) && flag.ToDouble() == 1;
  }

  auto& grid = Get<Grid>("spList");
  // One refresh for the whole list, also when a malformed row stops the filling.
  struct UpdateScope {
    Grid& grid;
    explicit UpdateScope(Grid& g) : grid(g) { grid.BeginUpdate(); }
    ~UpdateScope() { grid.EndUpdate(); }
  } update(grid);
  grid.SetMaxCols(col_count);
  grid.SetMaxRows(static_cast<int32_t>(items.Count()) - 1);
  // The titles and the empty row stand in the first two rows, so the grid's own headers
  // stay hidden.
  grid.SetColHeadersShown(false);
  grid.SetRowHeadersShown(false);
  if (col_count > 0) grid.SetCellFormat(Grid::kAll, Grid::kAll, controls::CellFormat::StaticText());
  grid.SetLocked(true);
  for (int32_t c = 1; c <= col_count; ++c) {
    grid.SetColWidth(c, kDefaultColWidth);
    grid.SetText(c, 1, CellText(titles->GetValue(fields[static_cast<size_t>(c - 1)]), false));
  }
  for (size_t item = 4; item <= items.Count(); ++item) {
    const platform::DictionaryPtr row = ItemDictionary(items, item);
    for (int32_t c = 1; c <= col_count; ++c) {
      grid.SetText(c, static_cast<int32_t>(item) - 1,
                   CellText(row->GetValue(fields[static_cast<size_t>(c - 1)]), IsAmountColumn(c)));
    }
  }
  LoadColumnWidths();
  widths_loaded_ = true;
}

void FrmOOS::ApplyShowType() {
  auto& yes = Get<controls::Button>("cmdYes");
  auto& all = Get<controls::Button>("cmdAll");
  auto& no = Get<controls::Button>("cmdNo");
  auto& cancel = Get<controls::Button>("cmdCancel");
  for (controls::Button* b : {&yes, &all, &no, &cancel}) {
    b->SetVisible(true);
    b->SetDefault(false);
    b->SetCancel(false);
  }
  cancel.SetCaption("取消");
  switch (ShowType) {
    case kShowYesNo:
      all.SetVisible(false);
      cancel.SetVisible(false);
      // Escape answers No; Enter chooses nothing, so a stray key never continues a save.
      no.SetCancel(true);
      break;
    case kShowOkOnly:
      yes.SetVisible(false);
      all.SetVisible(false);
      no.SetVisible(false);
      cancel.SetCaption("确定");
      cancel.SetDefault(true);
      cancel.SetCancel(true);
      break;
    default:
      cancel.SetCancel(true);
      break;
  }
}

void FrmOOS::Arrange() {
  if (Find("picBottom") == nullptr) return;  // still being built
  const int32_t w = width();
  const int32_t h = height();
  auto& panel = Get("picBottom");
  const int32_t panel_height = kPanelHeight - panel_shrink_;
  // The panel is aligned to the bottom edge; what it holds moves up by what it gave up.
  panel.Move(0, h - panel_height, w, panel_height);
  const int32_t top = panel.top() - panel_shrink_;
  Get("lblFooter1").SetTop(top + kFooter1Offset);
  // Footer 2 takes footer 1's place when footer 1 is empty, so the lines never cover it.
  Get("lblFooter2")
      .SetTop(top + (CaptionFooter1.empty() ? kFooter1Offset + panel_shrink_ : kFooter2Offset));
  Get("Line1").SetTop(top + kLine1Offset);
  Get("Line2").SetTop(top + kLine2Offset);
  for (const ButtonRule& rule : kButtons) Get(rule.name).SetTop(top + kButtonOffset);

  if (w >= kMinLayoutWidth) {
    auto& grid = Get("spList");
    grid.SetWidth(w - 2 * grid.left());
    for (const char* name : {"lblHeader", "lblFooter1", "lblFooter2"}) {
      Get(name).SetWidth(w - 2 * kMargin);
    }
    for (const char* name : {"Line1", "Line2"}) Get(name).SetWidth(w - 120);
    // Right-aligned places, in the order of kButtons.
    int32_t places[4];
    int32_t right = w - kButtonRightMargin;
    for (int i = 3; i >= 0; --i) {
      places[i] = right - kButtonWidth;
      right = places[i] - kButtonGap;
    }
    for (int i = 0; i < 4; ++i) Get(kButtons[i].name).SetLeft(places[i]);
    if (ShowType == kShowYesNo) {
      // Yes and No take the two rightmost places.
      Get("cmdYes").SetLeft(places[2]);
      Get("cmdNo").SetLeft(places[3]);
    }
  }
  if (h >= kMinLayoutHeight) {
    auto& grid = Get("spList");
    grid.SetHeight(std::max(0, panel.top() - kGridBottomGap - grid.top()));
  }
}

void FrmOOS::Answer(int32_t code) {
  ReturnCode = code;
  answered_ = true;
  Close(controls::UnloadMode::kCode);
}

void FrmOOS::OnUnload() {
  // A window closed from its frame (or by code without a button) counts as No.
  if (!answered_) ReturnCode = kAnswerNo;
  SaveColumnWidths();
  OOSItemVect.reset();
  // The save goes on after the dialog; the caller resets the pointer when it is done.
  ui_.SetBusyCursor(true);
  busy_cursor_left_ = true;
}

void FrmOOS::LoadColumnWidths() {
  auto& grid = Get<Grid>("spList");
  for (int32_t c = 1; c <= grid.max_cols(); ++c) {
    if (std::optional<int32_t> width =
            ReadWidth(settings_.GetSetting(kSettingsApp, kSettingsSection, WidthKey(c), ""))) {
      grid.SetColWidth(c, *width);
    }
  }
}

void FrmOOS::SaveColumnWidths() {
  // A list that failed to load never overwrites the widths the user keeps.
  auto& grid = Get<Grid>("spList");
  if (!widths_loaded_ || grid.max_cols() == 0) return;
  try {
    for (int32_t c = 1; c <= grid.max_cols(); ++c) {
      settings_.SaveSetting(kSettingsApp, kSettingsSection, WidthKey(c),
                            std::to_string(grid.ColWidth(c)));
    }
  } catch (const ComError&) {
    // The widths are a convenience: a folder that cannot be written must not turn the
    // user's answer into a failed save. The next opening falls back to the defaults.
  }
}

}  // namespace pelmora::credit
