// The attachment window: list, add, export, remove.
#include "suite/accessory_mgr.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "controls/grid_columns.h"
#include "platform/com_error.h"

namespace pelmora::suite {

namespace {

// Source name carried by every ComError raised in this file.
constexpr char kSource[] = "LGCAccessoryMgr.cAccessoryMgr";
constexpr char kAttachmentError[] = "附件操作失败:";

using controls::ControlKind;
using controls::LayoutRow;

// The grid fills the left side and the four buttons share the column at 6900, ending at 7995
// inside the form's 8250 width; tab order runs grid, add, export, remove, close, and max_cols 3
// matches the three file columns.
constexpr LayoutRow kLayout[] = {
    {.kind = ControlKind::kGrid,
     .name = "spFiles",
     .left = 120,
     .top = 120,
     .width = 6600,
     .height = 3600,
     .tab_index = 0,
     .max_cols = 3},
    {.kind = ControlKind::kButton,
     .name = "cmdAdd",
     .caption = "添加",
     .left = 6900,
     .top = 120,
     .width = 1095,
     .height = 375,
     .tab_index = 1},
    {.kind = ControlKind::kButton,
     .name = "cmdExport",
     .caption = "导出",
     .left = 6900,
     .top = 600,
     .width = 1095,
     .height = 375,
     .tab_index = 2},
    {.kind = ControlKind::kButton,
     .name = "cmdRemove",
     .caption = "删除",
     .left = 6900,
     .top = 1080,
     .width = 1095,
     .height = 375,
     .tab_index = 3},
    {.kind = ControlKind::kButton,
     .name = "cmdClose",
     .caption = "关闭",
     .left = 6900,
     .top = 3345,
     .width = 1095,
     .height = 375,
     .tab_index = 4},
};

// These fill grid columns 1 to 3; column 0 holds the row numbers narrowed to 300 in the
// constructor, so 300 + 3100 + 1400 + 1400 = 6200 of the grid's 6600.
constexpr controls::GridColumn kFileColumns[] = {
    {.caption = "文件名", .width = 3100, .type = controls::CellType::kStaticText},
    {.caption = "大小（字节）", .width = 1400, .type = controls::CellType::kStaticText},
    {.caption = "添加日期", .width = 1400, .type = controls::CellType::kStaticText},
};

// Binary mode keeps the bytes unchanged; a file that cannot be opened raises kFileNotFound, an I/O
// error while reading raises kDeviceIo, and an empty file yields an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw platform::ComError(platform::err::kFileNotFound, kSource, "文件“" + path + "”无法读取");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad())
    throw platform::ComError(platform::err::kDeviceIo, kSource, "读取文件“" + path + "”失败");
  return bytes;
}

// An existing file is truncated. The state is checked again after close because a write error may
// only appear when buffered data is flushed.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out)
    throw platform::ComError(platform::err::kPathFileAccess, kSource, "文件“" + path + "”无法写入");
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out)
    throw platform::ComError(platform::err::kDeviceIo, kSource, "写入文件“" + path + "”失败");
}

}  // namespace

// Any mode other than kAttachMayChange makes the window read only.
AttachmentForm::AttachmentForm(SuiteContext& context, int32_t screen_id, int32_t bill_id,
                               int16_t mode)
    : controls::Form("frmAccessory"),
      context_(context),
      screen_id_(screen_id),
      bill_id_(bill_id),
      may_change_(mode == services::kAttachMayChange) {
  SetCaption(may_change_ ? "附件管理" : "附件管理（只读）");
  Move(0, 0, 8250, 4300);
  BuildLayout(kLayout);
  auto& grid = Get<controls::Grid>("spFiles");
  // The columns and the narrow line numbers fit the grid beside its scroll bar, so the date
  // column is not cut at the grid's edge.
  controls::ApplyGridColumns(grid, kFileColumns);
  grid.SetColWidth(0, 300);
  // Row 0 is the header, so only a double click on a data row exports.
  grid.grid_events().dbl_click.Connect([this](int32_t, int32_t row) {
    if (row >= 1) ExportFile();
  });
  // Each button runs its action inside Guarded, so a ComError becomes a message box prefixed with
  // kAttachmentError instead of leaving the click handler.
  Get("cmdAdd").events().click.Connect([this] { Guarded([this] { AddFile(); }); });
  Get("cmdExport").events().click.Connect([this] { Guarded([this] { ExportFile(); }); });
  Get("cmdRemove").events().click.Connect([this] { Guarded([this] { RemoveFile(); }); });
  auto& close = Get<controls::Button>("cmdClose");
  close.SetCancel(true);
  close.events().click.Connect([this] { Close(controls::UnloadMode::kCode); });
  Reload();
}

template <class Fn>
void AttachmentForm::Guarded(Fn action) {
  try {
    action();
  } catch (const platform::ComError& error) {
    context_.Inform(std::string(kAttachmentError) + error.description(),
                    platform::MsgIcon::kExclamation);
  }
}

// ids_ is rebuilt in step with the grid: data row r (counting from 1) holds ids_[r-1], also stored
// as the row's data. A null date shows as an empty cell; an empty list leaves no rows and no
// active cell, and UpdateButtons then disables export and remove.
void AttachmentForm::Reload() {
  auto rows = context_.books().attachments->List(screen_id_, bill_id_);
  ids_.clear();
  auto& grid = Get<controls::Grid>("spFiles");
  grid.BeginUpdate();
  grid.SetMaxRows(static_cast<int32_t>(rows->RecordCount()));
  if (rows->RecordCount() > 0) {
    int32_t row = 0;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      ++row;
      ids_.push_back(rows->Field("FAttachID").ToInt32());
      grid.SetText(1, row, rows->Field("FFileName").ToString());
      grid.SetText(2, row, rows->Field("FSize").ToString());
      grid.SetText(3, row, platform::NullTo(rows->Field("FAddedOn"), "").ToString());
      grid.SetRowData(row, ids_.back());
    }
    grid.SetActiveCell(1, 1);
  }
  grid.EndUpdate();
  UpdateButtons();
}

void AttachmentForm::UpdateButtons() {
  const bool any = !ids_.empty();
  Get("cmdAdd").SetEnabled(may_change_);
  Get("cmdRemove").SetEnabled(may_change_ && any);
  Get("cmdExport").SetEnabled(any);
}

// Any row outside 1 to the number of ids, such as header row 0 or a grid with no rows, gives 0,
// which the callers treat as nothing selected; with three files and active row 2 the result is
// ids_[1].
int32_t AttachmentForm::SelectedId() const {
  const auto& grid = Get<controls::Grid>("spFiles");
  const int32_t row = grid.active_row();
  if (row < 1 || row > static_cast<int32_t>(ids_.size())) return 0;
  return ids_[static_cast<size_t>(row - 1)];
}

// A cancelled dialog changes nothing. Only the file-name part of the path is stored, and after
// Reload the grid's last row is made active.
void AttachmentForm::AddFile() {
  if (!may_change_) return;
  std::optional<std::string> path = context_.ui().PickOpenFile("添加附件", "所有文件|*");
  if (!path) return;
  const std::vector<uint8_t> bytes = ReadFile(*path);
  const std::string name = std::filesystem::path(*path).filename().string();
  context_.books().attachments->Add(screen_id_, bill_id_, name, bytes);
  Reload();
  auto& grid = Get<controls::Grid>("spFiles");
  grid.SetActiveCell(1, grid.max_rows());
}

// The save dialog proposes the name shown in column 1 of the active row; the bytes are read from
// the attachment book by id and written over the chosen file.
void AttachmentForm::ExportFile() {
  const int32_t id = SelectedId();
  if (id == 0) return;
  const auto& grid = Get<controls::Grid>("spFiles");
  std::optional<std::string> path =
      context_.ui().PickSaveFile("导出附件", grid.Text(1, grid.active_row()));
  if (!path) return;
  WriteFile(*path, context_.books().attachments->Read(id));
}

// Nothing is removed in read-only mode, with no selection, or unless the user answers Yes.
void AttachmentForm::RemoveFile() {
  const int32_t id = SelectedId();
  if (!may_change_ || id == 0) return;
  if (context_.ui().MessageBox(kAttachmentRemovePrompt, kSuitePromptTitle,
                               platform::MsgIcon::kQuestion,
                               platform::MsgButtons::kYesNo) != platform::MsgAnswer::kYes) {
    return;
  }
  context_.books().attachments->Remove(id);
  Reload();
}

// All three checks run before any window is built. The form is closed again after the modal run,
// also when Load left it closed.
void SuiteAccessoryMgr::DisplayIDs(int32_t screen_id, int32_t bill_id, int16_t mode) {
  if (bill_id == 0)
    throw platform::ComError(platform::err::kInvalidCall, kSource, "请先保存单据，再添加附件!");
  if (mode != services::kAttachViewOnly && mode != services::kAttachMayChange) {
    throw platform::ComError(platform::err::kInvalidCall, kSource,
                             "附件的使用方式 " + std::to_string(mode) + " 无效");
  }
  if (!context_->books().attachments) {
    throw platform::ComError(platform::err::kCannotCreateObject, kSource, "本账套不保存附件");
  }
  AttachmentForm form(*context_, screen_id, bill_id, mode);
  form.Load();
  if (form.IsOpen()) context_->ui().RunModal(form);
  form.Close(controls::UnloadMode::kCode);
}

}  // namespace pelmora::suite
