// frmPW: layout table and the rules of the OK button (trim, compare through the verifier,
// three tries).
#include "credit/frm_pw.h"

#include <utility>

#include "platform/text.h"

namespace pelmora::credit {

namespace {

using controls::ControlKind;
using controls::LayoutRow;

constexpr char kWrongEntry[] = "密码输入错误，请重新输入";
constexpr char kThreeWrong[] = "连续三次密码输入错误！";
// Passed to txtPW as max_length, so the box accepts at most 6 characters.
constexpr int32_t kMaxPasswordLength = 6;

constexpr LayoutRow kLayout[] = {
    {.kind = ControlKind::kFrame,
     .name = "Frame1",
     .left = 120,
     .top = 60,
     .width = 3960,
     .height = 975},
    {.kind = ControlKind::kLabel,
     .name = "Label1",
     .caption = "请输入密码：",
     .left = 240,
     .top = 405,
     .width = 1215,
     .height = 255,
     .container = "Frame1"},
    {.kind = ControlKind::kTextBox,
     .name = "txtPW",
     .left = 1455,
     .top = 345,
     .width = 2400,
     .height = 330,
     .tab_index = 0,
     .container = "Frame1",
     .max_length = kMaxPasswordLength},
    {.kind = ControlKind::kButton,
     .name = "cmdOK",
     .caption = "确定",
     .left = 1560,
     .top = 1200,
     .width = 1095,
     .height = 375,
     .tab_index = 1},
    {.kind = ControlKind::kButton,
     .name = "cmdCancel",
     .caption = "取消",
     .left = 2880,
     .top = 1200,
     .width = 1095,
     .height = 375,
     .tab_index = 2},
};

}  // namespace

std::string TrimPasswordEntry(std::string_view entry) { return platform::Trim(entry); }

FrmPW::FrmPW(platform::UiHost& ui, Verifier verify)
    : controls::Form("frmPW"), ui_(ui), verify_(std::move(verify)) {
  SetCaption(kDesignCaption);
  Move(0, 0, 4290, 2100);
  BuildLayout(kLayout);
  Get<controls::TextBox>("txtPW").SetPasswordChar("*");
  auto& ok = Get<controls::Button>("cmdOK");
  ok.SetDefault(true);
  ok.events().click.Connect([this] { OnOk(); });
  auto& cancel = Get<controls::Button>("cmdCancel");
  cancel.SetCancel(true);
  // Cancel does not trigger validation, so it can close the window whatever the text box holds.
  cancel.SetCausesValidation(false);
  cancel.events().click.Connect([this] { Close(controls::UnloadMode::kCode); });
  // Focus can only be set once the form is loaded, so it waits for the load event.
  form_events().load.Connect([this] { SetFocus(Get("txtPW")); });
}

void FrmPW::OnOk() {
  auto& box = Get<controls::TextBox>("txtPW");
  bool matches = false;
  try {
    // Only the trimmed entry leaves this window; the verifier decides, and no password is held
    // here.
    matches = verify_(TrimPasswordEntry(box.text()));
  } catch (const platform::ComError& e) {
    // Never counted as passed: the prompt ends and the caller reports the error.
    error_ = e;
    // passed_ stays false, and AskCreditPassword raises error_ again after the prompt has closed.
    Close(controls::UnloadMode::kCode);
    return;
  }
  if (matches) {
    passed_ = true;
    Close(controls::UnloadMode::kCode);
    return;
  }
  // A right entry closes the window, so the count only ever holds wrong entries in a row. For
  // example, the third wrong entry makes it 3, which equals kMaxTries, so the window closes as
  // failed.
  ++wrong_entries_;
  if (wrong_entries_ >= kMaxTries) {
    ui_.MessageBox(kThreeWrong, kSystemPromptTitle, platform::MsgIcon::kInformation,
                   platform::MsgButtons::kOk);
    Close(controls::UnloadMode::kCode);
    return;
  }
  ui_.MessageBox(kWrongEntry, kSystemPromptTitle, platform::MsgIcon::kInformation,
                 platform::MsgButtons::kOk);
  // The message box may have let the window close or lose its box, so focus returns only if both
  // still allow it.
  if (IsOpen() && CanFocus(box)) SetFocus(box);
}

bool AskCreditPassword(platform::UiHost& ui, FrmPW::Verifier verify) {
  FrmPW prompt(ui, std::move(verify));
  prompt.SetCaption(FrmPW::kCaption);
  prompt.Load();
  // If loading already closed the prompt, it is not shown.
  if (prompt.IsOpen()) ui.RunModal(prompt);
  // Closes the prompt in every case, even when the modal run has already ended, so the error and
  // result below are read from a closed window.
  prompt.Close(controls::UnloadMode::kCode);
  if (prompt.error()) throw *prompt.error();
  return prompt.passed();
}

}  // namespace pelmora::credit
