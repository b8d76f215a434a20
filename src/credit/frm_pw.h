// frmPW: the credit-control password prompt. Before a save over the customer's or the
// salesperson's credit may go on, the user types the credit password (shown as "*", at most
// 6 characters). The entry, with leading and trailing blanks removed, is handed to a
// verifier (the credit service compares it with the password it keeps), so the password
// itself never reaches this window. Three wrong entries in a row end the prompt as failed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "controls/controls.h"
#include "platform/com_error.h"
#include "platform/ui_host.h"

namespace pelmora::credit {

// Title of the credit dialogue's message boxes.
inline constexpr char kSystemPromptTitle[] = "系统提示";

class FrmPW : public controls::Form {
 public:
  // True when `entry` (already trimmed) is the credit password. May raise ComError.
  using Verifier = std::function<bool(const std::string& entry)>;

  static constexpr char kDesignCaption[] = "信用管理密码窗口";
  static constexpr char kCaption[] = "密码确认";  // the caption the credit check gives it
  static constexpr int16_t kMaxTries = 3;

  FrmPW(platform::UiHost& ui, Verifier verify);

  // True once the user entered the password; false while open and after a cancel, a close
  // from the frame, three wrong entries or a verifier error.
  bool passed() const { return passed_; }
  int16_t wrong_entries() const { return wrong_entries_; }
  // The error the verifier raised, if any; the prompt then closed as failed.
  const std::optional<platform::ComError>& error() const { return error_; }

 private:
  void OnOk();

  platform::UiHost& ui_;
  Verifier verify_;
  bool passed_ = false;
  int16_t wrong_entries_ = 0;
  std::optional<platform::ComError> error_;
};

// The entry as it is compared: only spaces at both ends are removed.
std::string TrimPasswordEntry(std::string_view entry);

// Shows the prompt modally, captioned "密码确认", and answers whether the password was
// entered. A verifier error is raised again here, once the prompt has closed, so the save
// that asked stops and reports it.
bool AskCreditPassword(platform::UiHost& ui, FrmPW::Verifier verify);

}  // namespace pelmora::credit
