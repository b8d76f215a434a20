// The toolbar of the bill windows as data: one row per tool key with its caption, its
// tooltip in each window family, which windows carry it and which command it reaches in each
// family. The windows fall into two families:
//   bill family    ARPBill (other receivable/payable bill), NewReceiveBill (receipt/payment
//                  bill); button band "TolBar"
//   invoice family frmInvoiceAr, frmInvoiceAp, frmVATInvoiceAr, frmVATInvoiceAp; button band
//                  "ToolBar", plus the menu entries "Note" and "Option"
// In both families the lookup tool "Code" also stands on a second band "View". Keys are
// compared without regard to letter case, as the toolbar does.
#pragma once

#include <span>
#include <string_view>

#include "controls/toolbar.h"

namespace pelmora::windows {

enum class WindowFamily { kBill, kInvoice };

// What a tool reaches. kNone: the tool is there but does nothing in the window.
enum class ToolCommand {
  kNone,
  kExit,
  kSave,
  kRefresh,
  kNew,
  kCopy,
  kStep,  // First, Previous, Next, Last
  kHotTrace,
  kLookup,
  kCheck,
  kVoucher,
  kAttachments,
  kDelete,
  kInsertRecord,
  kDeleteRecord,
  kAutoCalc,
  kNegativeRed,
  kWriteOff,
  kUncheck,  // receipt window: uncheck the stored bill
  kPrint,
  kPrintPreview,
};

// Which windows of the bill family carry a tool.
enum class BillPresence { kNone, kAll, kReceiptOnly };

struct ToolRow {
  std::string_view key;
  std::string_view caption;
  std::string_view bill_tooltip;
  std::string_view invoice_tooltip;
  BillPresence bill;
  bool invoice;
  ToolCommand bill_command;
  ToolCommand invoice_command;
};

// A menu entry of the invoice windows: key, caption with its access key.
struct MenuRow {
  std::string_view key;
  std::string_view caption;
};

inline constexpr char kBillButtonBand[] = "TolBar";
inline constexpr char kInvoiceButtonBand[] = "ToolBar";
inline constexpr char kViewBand[] = "View";
inline constexpr char kMenuBand[] = "Menu";
inline constexpr char kToolbarName[] = "ab";

// Tool keys the common behaviour refers to.
namespace tool {
inline constexpr char kNew[] = "New";
inline constexpr char kCopy[] = "FCopy";
inline constexpr char kSave[] = "Save";
inline constexpr char kDelete[] = "Delete";
inline constexpr char kRefresh[] = "Refresh";
inline constexpr char kPrint[] = "Print";
inline constexpr char kPrintPreview[] = "PrintPreview";
inline constexpr char kFirst[] = "First";
inline constexpr char kPrevious[] = "Previous";
inline constexpr char kNext[] = "Next";
inline constexpr char kLast[] = "Last";
inline constexpr char kInsertRecord[] = "InsertRecord";
inline constexpr char kDeleteRecord[] = "DeleteRecord";
inline constexpr char kCode[] = "Code";
inline constexpr char kHotTrace[] = "HotTrace";
inline constexpr char kAutoCalc[] = "AutoCalc";
inline constexpr char kNegativeRed[] = "NegativeRed";
inline constexpr char kAccessory[] = "Accessory";
inline constexpr char kCheck[] = "Check";
inline constexpr char kUncheck[] = "UnCheck";
inline constexpr char kVoucher[] = "Voucher";
inline constexpr char kHeXiao[] = "HeXiao";
inline constexpr char kExit[] = "Exit";
inline constexpr char kNote[] = "Note";
inline constexpr char kOption[] = "Option";
}  // namespace tool

// Every tool row, in the order the button band shows them.
std::span<const ToolRow> ToolTable();
// The invoice windows' menu entries.
std::span<const MenuRow> InvoiceMenuTable();
// The row of `key`; nullptr for a key no window has.
const ToolRow* FindToolRow(std::string_view key);
// The command `key` reaches in `family`; kNone for an unknown key or a tool without one.
ToolCommand CommandOf(WindowFamily family, std::string_view key);
// "TolBar" or "ToolBar".
std::string_view ButtonBandOf(WindowFamily family);
// Whether a window of `family` carries the tool (`receipt` tells the receipt window from
// the other-bill window in the bill family).
bool CarriesTool(const ToolRow& row, WindowFamily family, bool receipt);

// Puts the family's tools on `toolbar`: every carried tool on the button band with its
// caption and the family's tooltip, "Code" also on the "View" band (a pop-up band, not shown
// as a row of buttons), and in the invoice family the menu entries on the "Menu" band. Tools
// already on the toolbar keep their state.
void BuildToolbar(controls::Toolbar& toolbar, WindowFamily family, bool receipt);

}  // namespace pelmora::windows
