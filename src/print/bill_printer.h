// What puts a bill on paper for a window: the desktop shows its print preview or the printer
// dialog (both also save as PDF). The host registers it; a ledger without it has no printing
// and says so when a print tool is used.
#pragma once

#include "platform/object.h"
#include "print/print_document.h"

namespace pelmora::print {

inline constexpr char kBillPrinterClass[] = "Pelmora.BillPrinter";

class BillPrinter : public platform::Object {
 public:
  // `preview`: the print preview; otherwise the printer dialog. Returns when the dialog
  // closes.
  virtual void Print(const PrintDocument& doc, bool preview) = 0;
};

}  // namespace pelmora::print
