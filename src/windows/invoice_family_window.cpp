// InvoiceFamilyWindow: what the invoice windows do with their tools, keys, options and close
// request (see invoice_family_window.h).
#include "windows/invoice_family_window.h"

#include <array>

#include "support/attachments.h"

namespace pelmora::windows {

namespace {

// Appends the on or off wording to an option's label; the two toggle keys show the result on
// status panel 2.
std::string SwitchReport(std::string_view what, bool on) {
  return std::string(what) + (on ? "已经打开" : "已经关闭");
}

// The grids whose column widths are kept, each under its own key prefix.
struct WidthGrid {
  const char* grid;
  const char* prefix;
};
constexpr std::array<WidthGrid, 2> kWidthGrids = {{
    {kPlanGridName, kGatherColPrefix},
    {kDetailGridName, kDetailColPrefix},
}};

}  // namespace

InvoiceFamilyWindow::InvoiceFamilyWindow(services::Services& services, std::string name)
    : FamilyWindow(services, std::move(name), WindowFamily::kInvoice, false) {}

// The tool's checked state is always set, even when the value is unchanged, so the toolbar matches
// the option. ApplyNegativeRed runs only on a real change: setting true over the initial true
// redraws nothing.
void InvoiceFamilyWindow::SetNegativeRed(bool on) {
  SetToolChecked(tool::kNegativeRed, on);
  if (on == negative_red_) return;
  negative_red_ = on;
  ApplyNegativeRed();
}

void InvoiceFamilyWindow::SetAutoCalc(bool on) {
  auto_calc_ = on;
  SetToolChecked(tool::kAutoCalc, on);
}

InvoiceOptions InvoiceFamilyWindow::options() const {
  return InvoiceOptions{hot_trace(), auto_calc_, negative_red_, detail_error_};
}

// Goes through the setters so the toolbar's checked states follow; SetHotTrace(false) also
// detaches the name list.
void InvoiceFamilyWindow::ApplyOptions(const InvoiceOptions& options) {
  SetHotTrace(options.hot_trace);
  SetAutoCalc(options.auto_calc);
  SetNegativeRed(options.negative_red);
  SetDetailError(options.detail_error);
}

// With Shift held, the default-constructed options are applied and no column widths are read, so
// the grids keep their own widths.
void InvoiceFamilyWindow::ReadOptionsAtOpening() {
  if (services_.ui().IsShiftDown()) {
    ApplyOptions(InvoiceOptions{});
    return;
  }
  platform::SettingsStore& store = services_.Host().Registry();
  ApplyOptions(ReadInvoiceOptions(store, arp));
  const std::string section = ColumnWidthSection();
  for (const WidthGrid& kept : kWidthGrids) {
    if (auto* grid = dynamic_cast<controls::Grid*>(Find(kept.grid))) {
      ReadColumnWidths(store, section, kept.prefix, *grid);
    }
  }
}

// A missing or zero "ViewFlag" gives small buttons, 1 gives large ones. The checked states are set
// after PrepareToolbar because setting a tool the toolbar lacks is passed over.
controls::Toolbar& InvoiceFamilyWindow::PrepareInvoiceToolbar() {
  const std::optional<int32_t> view_flag = ReadToolbarViewFlag(services_.Host().Registry());
  controls::Toolbar& bar = PrepareToolbar(view_flag.has_value() && *view_flag != 0);
  SetToolChecked(tool::kHotTrace, hot_trace());
  SetToolChecked(tool::kAutoCalc, auto_calc_);
  SetToolChecked(tool::kNegativeRed, negative_red_);
  return bar;
}

void InvoiceFamilyWindow::SaveOptions() {
  platform::SettingsStore& store = services_.Host().Registry();
  SaveInvoiceOptions(store, arp, options());
  const std::string section = ColumnWidthSection();
  for (const WidthGrid& kept : kWidthGrids) {
    if (auto* grid = dynamic_cast<controls::Grid*>(Find(kept.grid))) {
      SaveColumnWidths(store, section, kept.prefix, *grid);
    }
  }
}

void InvoiceFamilyWindow::ShowInvoiceAttachments() {
  support::ShowAttachments(services_, support::InvoiceAttachmentScreen(arp), CurrentInvoiceId(),
                           ToolEnabled(tool::kSave));
}

void InvoiceFamilyWindow::ToggleDetailErrorKey() {
  SetDetailError(!detail_error_);
  SetStatusText(2, SwitchReport("详细错误提示.", detail_error_));
}

void InvoiceFamilyWindow::ToggleNegativeRedKey() {
  SetNegativeRed(!negative_red_);
  SetStatusText(2, SwitchReport("负数红字显示.", negative_red_));
}

// A false result keeps the window open after the close prompt's Yes.
bool InvoiceFamilyWindow::SaveForClose() { return SaveInvoice(); }

void InvoiceFamilyWindow::BeforeClose() {
  // Holding Shift while closing keeps the stored options as they are.
  if (!services_.ui().IsShiftDown()) SaveOptions();
}

}  // namespace pelmora::windows
