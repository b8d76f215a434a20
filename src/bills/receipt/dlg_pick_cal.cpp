// dlgPickCal: layout table and the "计算(&C)" button. The result box shows the result as
// plain decimal text: no thousands separators and no trailing zeros, up to ten places.
#include "bills/receipt/dlg_pick_cal.h"

#include <string>
#include <string_view>

#include "platform/format.h"

namespace pelmora::bills {

namespace {

using controls::ControlKind;
using controls::LayoutRow;

// Box and label sizes in form units; InputBox shifts each box right by kLabelWidth, so a label and
// its box share the same left argument.
constexpr int32_t kBoxWidth = 1500;
constexpr int32_t kBoxHeight = 300;
constexpr int32_t kLabelWidth = 375;

// An input's label and its box, placed at (left, top); the six sit in reading order
// x y z / a b c.
constexpr LayoutRow InputLabel(std::string_view name, std::string_view caption, int32_t left,
                               int32_t top) {
  // With top + 45 and height 255, the label's bottom edge lines up with the bottom of its 300-high
  // box (300 - 255 = 45).
  return {.kind = ControlKind::kLabel,
          .name = name,
          .caption = caption,
          .left = left,
          .top = top + 45,
          .width = kLabelWidth,
          .height = 255};
}
// Each input takes kInputDecimals places; `tab` gives the six inputs tab stops 0 to 5 in reading
// order.
constexpr LayoutRow InputBox(std::string_view name, int32_t left, int32_t top, int32_t tab) {
  return {.kind = ControlKind::kNumberBox,
          .name = name,
          .caption = "0",
          .left = left + kLabelWidth,
          .top = top,
          .width = kBoxWidth,
          .height = kBoxHeight,
          .tab_index = tab,
          .decimals = DlgPickCal::kInputDecimals};
}

// Tab stops run 0 to 8: the six inputs, then the result box, 计算 and 关闭. txtR is locked and starts
// at 0 decimals; OnCalc sets its places for each result.
constexpr LayoutRow kLayout[] = {
    {.kind = ControlKind::kLabel,
     .name = "Label1",
     .caption = "计算公式：{（x-y）*z+(a-b)}*c ",
     .left = 240,
     .top = 180,
     .width = 5700,
     .height = 255},
    InputLabel("lblX", "x", 240, 600),
    InputBox("txtX", 240, 600, 0),
    InputLabel("lblY", "y", 2220, 600),
    InputBox("txtY", 2220, 600, 1),
    InputLabel("lblZ", "z", 4200, 600),
    InputBox("txtZ", 4200, 600, 2),
    InputLabel("lblA", "a", 240, 1080),
    InputBox("txtA", 240, 1080, 3),
    InputLabel("lblB", "b", 2220, 1080),
    InputBox("txtB", 2220, 1080, 4),
    InputLabel("lblC", "c", 4200, 1080),
    InputBox("txtC", 4200, 1080, 5),
    {.kind = ControlKind::kLabel,
     .name = "lblR",
     .caption = "结果：",
     .left = 240,
     .top = 1605,
     .width = 615,
     .height = 255},
    {.kind = ControlKind::kNumberBox,
     .name = "txtR",
     .caption = "0",
     .left = 855,
     .top = 1560,
     .width = 2655,
     .height = kBoxHeight,
     .tab_index = 6,
     .locked = true,
     .decimals = 0},
    {.kind = ControlKind::kButton,
     .name = "cmdCalc",
     .caption = "计算(&C)",
     .left = 3660,
     .top = 2160,
     .width = 1095,
     .height = 375,
     .tab_index = 7},
    {.kind = ControlKind::kButton,
     .name = "cmdClose",
     .caption = "关闭(&E)",
     .left = 4980,
     .top = 2160,
     .width = 1095,
     .height = 375,
     .tab_index = 8},
};

// The six input boxes by name; the constructor gives each the range ±kInputLimit.
constexpr const char* kInputs[] = {"txtX", "txtY", "txtZ", "txtA", "txtB", "txtC"};

}  // namespace

DlgPickCal::DlgPickCal() : controls::Form("dlgPickCal") {
  SetCaption(kCaption);
  Move(0, 0, 6315, 2760);
  // Controls are looked up by name with Get only after BuildLayout has created them from kLayout.
  BuildLayout(kLayout);
  for (const char* name : kInputs) {
    Get<controls::NumberBox>(name).SetRange(-kInputLimit, kInputLimit);
  }
  Get<controls::Button>("cmdCalc").events().click.Connect([this] { OnCalc(); });
  auto& close = Get<controls::Button>("cmdClose");
  // 关闭 is the form's default button.
  close.SetDefault(true);
  close.events().click.Connect([this] { Close(controls::UnloadMode::kCode); });
}

// Example: x = 10, y = 4, z = 2, a = 5, b = 1, c = 0.5 gives ((10 - 4) * 2 + (5 - 1)) * 0.5 = (12
// + 4) * 0.5 = 8.
double DlgPickCal::Commission(double x, double y, double z, double a, double b, double c) {
  return ((x - y) * z + (a - b)) * c;
}

void DlgPickCal::OnCalc() {
  auto value = [this](const char* name) { return Get<controls::NumberBox>(name).value(); };
  const double result = Commission(value("txtX"), value("txtY"), value("txtZ"), value("txtA"),
                                   value("txtB"), value("txtC"));
  // Plain decimal text: as many places as the result needs, at most ten.
  const std::string text = platform::Format(result, "0.##########");
  // The places are counted from the text itself: "8" has no point and gives 0, and "1.25" gives 2,
  // so the box's decimals match what it shows.
  const size_t point = text.find('.');
  const auto places =
      point == std::string::npos ? 0 : static_cast<int32_t>(text.size() - point - 1);
  auto& box = Get<controls::NumberBox>("txtR");
  box.SetDecimalPlaces(places);
  box.SetText(text);
}

void ShowPickCal(platform::UiHost& ui) {
  DlgPickCal dialog;
  dialog.Load();
  // The dialog runs modally only when it is still open after Load.
  if (dialog.IsOpen()) ui.RunModal(dialog);
}

}  // namespace pelmora::bills
