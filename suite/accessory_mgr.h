// SuiteAccessoryMgr (LGCAccessoryMgr.cAccessoryMgr) and its window: the files attached to one
// bill. The window lists them (file name, size, date added); "添加" picks a file through the
// UiHost's open dialog and stores it in the ledger, "导出" writes the selected file where the
// user chooses in the save dialog, "删除" removes it after a confirmation, "关闭" closes.
// Mode 1 (view only) disables adding and removing.
//
// Files live in the ledger's attachment book (SuiteBooks::attachments); a path from a dialog
// is only read or written, exactly where the user chose, as bytes.
#pragma once

#include <cstdint>

#include "controls/controls.h"
#include "services/accessory.h"
#include "suite/suite_context.h"

namespace pelmora::suite {

inline constexpr char kAttachmentRemovePrompt[] = "确定要删除所选附件吗？";

class AttachmentForm : public controls::Form {
 public:
  AttachmentForm(SuiteContext& context, int32_t screen_id, int32_t bill_id, int16_t mode);

  // Ids of the listed files, in grid order.
  const std::vector<int32_t>& attach_ids() const { return ids_; }

 private:
  void Reload();
  void AddFile();
  void ExportFile();
  void RemoveFile();
  // The attachment id of the grid's active row; 0 when the list is empty.
  int32_t SelectedId() const;
  void UpdateButtons();
  // Runs `action`, telling a failure in a message box.
  template <class Fn>
  void Guarded(Fn action);

  SuiteContext& context_;
  int32_t screen_id_;
  int32_t bill_id_;
  bool may_change_;
  std::vector<int32_t> ids_;
};

class SuiteAccessoryMgr : public services::AccessoryMgr {
 public:
  explicit SuiteAccessoryMgr(SuiteContextPtr context) : context_(std::move(context)) {}
  // Bill id 0 or a mode other than 1 and 2 raise ComError 5.
  void DisplayIDs(int32_t screen_id, int32_t bill_id, int16_t mode) override;

 private:
  SuiteContextPtr context_;
};

}  // namespace pelmora::suite
