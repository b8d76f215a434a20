// Where a bill's pages break. A page is measured in lines of the grid's height ("slots"):
// every page starts with the bill's header (not counted here) and then takes slices of the
// tables in order. Each slice repeats its table's column headings; a table whose amounts are
// carried opens a continued slice with "承前页" and closes one that continues with "过次页";
// the last slice of a table ends with its totals row; the summary and footer lines stay
// together on the last page.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/currency.h"
#include "print/print_document.h"

namespace pelmora::print {

struct PageSlice {
  int32_t table = 0;
  int32_t first_row = 0;  // rows first_row .. first_row + row_count - 1 of the table
  int32_t row_count = 0;
  bool title = false;        // the table's title above its headings (its first slice)
  bool carried_in = false;   // "承前页": the sums of the rows before first_row
  bool carried_out = false;  // "过次页": the sums up to the slice's last row
  bool totals = false;       // the table's totals row (its last slice)
};

struct PagePlan {
  std::vector<PageSlice> slices;
  bool summary = false;  // the summary and footer lines close this page
};

// The lines a slice takes: title, headings, carried rows, rows, totals.
int32_t SliceSlots(const PageSlice& slice);

// Pages for `doc` when a page holds `slots_per_page` lines below its header and the summary
// and footer take `tail_slots`. A page holds at least one row of a table, so a page too
// small for even that gets one anyway.
std::vector<PagePlan> Paginate(const PrintDocument& doc, int32_t slots_per_page,
                               int32_t tail_slots);

// The sums of the table's carried columns over rows 0 .. row_end - 1.
std::vector<platform::Currency> CarriedSums(const PrintTable& table, int32_t row_end);

bool HasCarriedColumns(const PrintTable& table);

}  // namespace pelmora::print
