// RecordingPrinter: the desktop's printer as the tests see it: each printed form kept, with
// whether it went to the preview.
#pragma once

#include <vector>

#include "print/bill_printer.h"

namespace pelmora::testing {

class RecordingPrinter : public print::BillPrinter {
 public:
  void Print(const print::PrintDocument& doc, bool preview) override {
    docs.push_back(doc);
    previews.push_back(preview);
  }

  std::vector<print::PrintDocument> docs;
  std::vector<bool> previews;
};

}  // namespace pelmora::testing
