/*
 * Breaks a document's tables into pages by counting lines. Paginate walks the tables in order and
 * cuts each one into slices that fit what is left of the current page. SliceSlots is both the fit
 * test and the count of lines a placed slice uses. CarriedSums gives the running sums of a table's
 * carried columns, which the 承前页 and 过次页 lines and TotalsRow show.
 */
#include "print/pagination.h"

#include <algorithm>

namespace pelmora::print {

bool HasCarriedColumns(const PrintTable& table) {
  return std::any_of(table.columns.begin(), table.columns.end(),
                     [](const PrintColumn& c) { return c.carried; });
}

int32_t SliceSlots(const PageSlice& slice) {
  return (slice.title ? 1 : 0) + 1 + (slice.carried_in ? 1 : 0) + slice.row_count +
         (slice.carried_out ? 1 : 0) + (slice.totals ? 1 : 0);
}

std::vector<PagePlan> Paginate(const PrintDocument& doc, int32_t slots_per_page,
                               int32_t tail_slots) {
  // Starts with one page, so a document without tables still has a page to close with the summary.
  std::vector<PagePlan> pages(1);
  int32_t used = 0;
  auto new_page = [&] {
    pages.emplace_back();
    used = 0;
  };
  for (size_t t = 0; t < doc.tables.size(); ++t) {
    const PrintTable& table = doc.tables[t];
    const bool carried = HasCarriedColumns(table);
    const int32_t totals_line = table.totals.empty() ? 0 : 1;
    const auto rows = static_cast<int32_t>(table.rows.size());
    if (t > 0 && used > 0) ++used;  // a blank line between tables on one page
    int32_t next = 0;
    // The first pass always runs, so a table with no rows still gets a slice with its title,
    // headings and totals.
    for (bool first = true; first || next < rows; first = false) {
      PageSlice slice;
      slice.table = static_cast<int32_t>(t);
      slice.first_row = next;
      slice.title = first && !table.title.empty();
      slice.carried_in = carried && next > 0;
      const int32_t left = rows - next;
      // What the slice needs besides its fixed lines: a row, and then either its totals or
      // the "过次页" line.
      const int32_t least = (left > 0 ? 1 : 0) + (left <= 1 ? totals_line : (carried ? 1 : 0));
      // The slice holds no rows yet, so this counts only its title, headings and 承前页 line.
      int32_t room = slots_per_page - used - SliceSlots(slice);
      if (room < least && used > 0) {
        new_page();
        room = slots_per_page - SliceSlots(slice);
      }
      int32_t take = left;
      // Example: 10 slots, a carried table, no title, 20 rows. Room is 9 and take is 8, so 1+8+1
      // fills the page. The next page has room 8 and takes 7. The last 5 rows then fit with their
      // totals.
      if (left + totals_line > room) {
        // More rows follow on the next page, with at least one of them to go with the
        // totals.
        take = std::clamp(room - (carried ? 1 : 0), 1, std::max(1, left - 1));
      }
      slice.row_count = std::min(take, left);
      if (slice.row_count == left) {
        slice.totals = totals_line > 0;
      } else {
        slice.carried_out = carried;
      }
      pages.back().slices.push_back(slice);
      used += SliceSlots(slice);
      next += slice.row_count;
      if (next < rows) new_page();
    }
  }
  // The summary moves to a fresh page when it and one more line no longer fit; an empty page keeps
  // it.
  if (used > 0 && used + 1 + tail_slots > slots_per_page) new_page();
  pages.back().summary = true;
  return pages;
}

std::vector<platform::Currency> CarriedSums(const PrintTable& table, int32_t row_end) {
  size_t count = 0;
  for (const PrintColumn& c : table.columns) count += c.carried ? 1 : 0;
  std::vector<platform::Currency> sums(count);
  // row_end is clamped to 0 .. rows. A row with fewer amounts than carried columns adds only to
  // the first ones, and extra amounts are ignored.
  const auto end = std::min(static_cast<size_t>(std::max(row_end, 0)), table.rows.size());
  for (size_t r = 0; r < end; ++r) {
    const std::vector<platform::Currency>& amounts = table.rows[r].carried;
    for (size_t i = 0; i < count && i < amounts.size(); ++i) sums[i] = sums[i] + amounts[i];
  }
  return sums;
}

}  // namespace pelmora::print
