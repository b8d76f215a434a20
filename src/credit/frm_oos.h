// frmOOS: the shortage list dialog. It shows a list of items (products over their quantity
// limit, bills over their payment term) in a read-only grid between a header text and up to
// two footer texts, offers a set of buttons and reports which one was pressed. It knows
// nothing about credit; the credit check is its user.
//
// OOSItemVect, items numbered from 1:
//   1  Dictionary field name -> column number (1-based); its count is the number of columns
//   2  Dictionary field name -> column title
//   3  Dictionary of column settings: field name -> the column's display setting (kept
//      unchanged for the grid); "Data" + field name -> 1 when the column holds amounts
//   4… one Dictionary per data row: field name -> value
// The grid has (items - 1) rows: row 1 the titles, row 2 empty, row r >= 3 the values of
// item r + 1, each in the column its field maps to.
//
// Column widths (twips) are kept per user through the settings store the component was given
// (application "RIRSystem", section "frmOOS", key "<column>col"); they are read when the
// dialog opens and written when it closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "platform/settings.h"
#include "platform/ui_host.h"
#include "platform/variant.h"
#include "platform/vector.h"

namespace pelmora::credit {

// Button sets of ShowType.
inline constexpr int32_t kShowYesNo = 0;
inline constexpr int32_t kShowOkOnly = 2;

// ReturnCode values.
inline constexpr int32_t kAnswerYes = 0;
inline constexpr int32_t kAnswerAll = 1;
inline constexpr int32_t kAnswerNo = 2;  // also: the window was closed
inline constexpr int32_t kAnswerCancel = 3;

class FrmOOS : public controls::Form {
 public:
  static constexpr char kDesignCaption[] = "缺货存货";
  static constexpr char kSettingsApp[] = "RIRSystem";
  static constexpr char kSettingsSection[] = "frmOOS";
  static constexpr int32_t kDefaultColWidth = 1000;
  // Saved widths outside 1..kMaxSavedColWidth are taken as unreadable.
  static constexpr int32_t kMaxSavedColWidth = 100000;
  // Below this inner width / height the layout is left as it was.
  static constexpr int32_t kMinLayoutWidth = 7005;
  static constexpr int32_t kMinLayoutHeight = 5385;

  // `settings` keeps the column widths; it must outlive the dialog.
  FrmOOS(platform::UiHost& ui, platform::SettingsStore& settings);

  // ---- set before showing ----
  platform::VectorPtr OOSItemVect;
  std::string CaptionHeader;
  std::string CaptionFooter1;
  std::string CaptionFooter2;
  // kShowYesNo, kShowOkOnly, any other value = all four buttons.
  int32_t ShowType = kShowYesNo;

  // ---- read after it closed ----
  // The button pressed; kAnswerNo when the window was closed otherwise.
  int32_t ReturnCode = kAnswerNo;

  // The display setting item 3 gives column `col` (1-based); Empty when none.
  const platform::Variant& ColumnSetting(int32_t col) const;
  // Whether column `col` shows amounts.
  bool IsAmountColumn(int32_t col) const;
  // Whether closing left the hourglass on for the caller to reset.
  bool busy_cursor_left() const { return busy_cursor_left_; }

 private:
  void OnLoad();
  // Fills the grid from OOSItemVect; malformed lists raise ComError before anything shows.
  void FillGrid();
  void ApplyShowType();
  void Arrange();
  void Answer(int32_t code);
  void OnUnload();
  void LoadColumnWidths();
  void SaveColumnWidths();

  platform::UiHost& ui_;
  platform::SettingsStore& settings_;
  std::vector<platform::Variant> column_settings_;
  std::vector<bool> amount_columns_;
  // Twips the button panel gave up because footer texts are empty.
  int32_t panel_shrink_ = 0;
  bool answered_ = false;
  bool busy_cursor_left_ = false;
  bool widths_loaded_ = false;
};

}  // namespace pelmora::credit
