// The desktop's printing of bills: the print preview and the printer dialog over the one
// renderer, both able to save the bill as a PDF file. The paper size and orientation a user
// last chose are kept in the user's settings and offered again.
#pragma once

#include <memory>

class QPrinter;

#include "frontend/qt/bill_print.h"
#include "platform/settings.h"
#include "print/bill_printer.h"

namespace pelmora::app {

// The paper kept in `settings` (A4 portrait when none is kept).
frontend::PaperSetup LoadPaper(platform::SettingsStore& settings);
void SavePaper(platform::SettingsStore& settings, const frontend::PaperSetup& paper);
// What to keep after printing `doc` on `printed` paper when `kept` was kept before: the
// user's choice, not the landscape a wide document (a list) takes by itself.
frontend::PaperSetup PaperToKeep(const print::PrintDocument& doc,
                                 const frontend::PaperSetup& printed,
                                 const frontend::PaperSetup& kept);

class QtBillPrinter : public print::BillPrinter {
 public:
  explicit QtBillPrinter(platform::SettingsStore& settings) : settings_(settings) {}
  void Print(const print::PrintDocument& doc, bool preview) override;

 private:
  void KeepPaper(const print::PrintDocument& doc, const QPrinter& printer);

  platform::SettingsStore& settings_;
};

}  // namespace pelmora::app
