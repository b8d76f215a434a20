// Stepping through the invoice list the window was opened from: "First", "Previous", "Next"
// and "Last" move to the invoices of the list that this window shows (a list may hold
// ordinary and VAT invoices, agricultural and freight ones, which other windows show) and
// open each as the list would: for editing with its edit task, read only once checked.
#include <string_view>

#include "bills/invoice/invoice_window.h"
#include "platform/recordset.h"
#include "windows/tool_table.h"

namespace pelmora::bills {

namespace {

namespace tool = windows::tool;

int32_t RowInt(const platform::Recordset& rows, std::string_view field) {
  if (!rows.HasField(field)) return 0;
  return platform::NullTo(rows.Field(field), 0).ToInt32();
}

}  // namespace

std::optional<long> InvoiceWindow::StepTarget(std::string_view key) {
  if (!rs || rs->RecordCount() == 0) return std::nullopt;
  platform::Recordset& rows = *rs;
  const bool on_row = !rows.Bof() && !rows.Eof();
  const long from = on_row ? rows.AbsolutePosition() : 0;
  const bool forward = key == tool::kFirst || key == tool::kNext;
  long position = key == tool::kFirst ? 1 : key == tool::kLast ? rows.RecordCount() : from;
  if (key == tool::kNext) ++position;
  if (key == tool::kPrevious) --position;
  if (!on_row && (key == tool::kNext || key == tool::kPrevious)) return std::nullopt;
  std::optional<long> found;
  for (; position >= 1 && position <= rows.RecordCount(); position += forward ? 1 : -1) {
    rows.SetAbsolutePosition(position);
    if (RowInt(rows, "FInterID") > 0 && ShowsInvoiceType(RowInt(rows, "FType"))) {
      found = position;
      break;
    }
  }
  // The cursor stays on the invoice shown until the step is made.
  if (from > 0) rows.SetAbsolutePosition(from);
  // First and Last do not count the invoice shown as a step.
  if (found && *found == from) return std::nullopt;
  return found;
}

void InvoiceWindow::UpdateStepTools() {
  const bool before = StepTarget(tool::kPrevious).has_value();
  const bool after = StepTarget(tool::kNext).has_value();
  SetToolEnabled(tool::kFirst, before);
  SetToolEnabled(tool::kPrevious, before);
  SetToolEnabled(tool::kNext, after);
  SetToolEnabled(tool::kLast, after);
}

void InvoiceWindow::StepTool(std::string_view key) {
  if (EditMode == 0) return;  // a new invoice has no place in the list
  const std::optional<long> target = StepTarget(key);
  if (!target) return;
  if (!ChangesSavedOrGivenUp()) return;
  platform::Recordset& rows = *rs;
  const long from = rows.AbsolutePosition();
  rows.SetAbsolutePosition(*target);
  const int32_t id = RowInt(rows, "FInterID");
  try {
    // The invoice shown keeps its task until the next one's is granted: a refusal (another
    // workstation edits it) leaves the window on the invoice it shows.
    edit_lock().Exchange(arp, session::TaskOp::kEditInvoice, id);
  } catch (const platform::ComError& error) {
    rows.SetAbsolutePosition(from);
    ShowCommandError(error, windows::kErrorTitle);
    return;
  }
  InvoiceID = id;
  IsImport = RowInt(rows, "FImport") != 0;
  EditMode = 1;
  LoadAndReport(false);
  UpdateMenu();
  UpdateStepTools();
}

}  // namespace pelmora::bills
