// Page breaks of a printed bill: every row printed once and in order, no page fuller than it
// holds, amounts carried between the pages of a table, the totals with the last rows and the
// summary kept whole on the last page.
#include "print/pagination.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmora::print {
namespace {

PrintTable Table(int32_t rows, bool carried, bool totals, std::string title = "") {
  PrintTable t;
  t.title = std::move(title);
  t.columns = {{"名称", 10, Align::kLeft, false, 2}, {"金额", 10, Align::kRight, carried, 2}};
  for (int32_t r = 0; r < rows; ++r) {
    PrintRow row{{"行" + std::to_string(r), "1.00"}, {}};
    if (carried) row.carried.push_back(platform::Currency::FromInt(r + 1));
    t.rows.push_back(row);
  }
  if (totals) t.totals = {"合计", ""};
  return t;
}

// Checks what every plan must keep; answers the slices in order.
std::vector<PageSlice> CheckPlan(const PrintDocument& doc, const std::vector<PagePlan>& pages,
                                 int32_t slots, int32_t tail) {
  std::vector<PageSlice> all;
  for (size_t p = 0; p < pages.size(); ++p) {
    int32_t used = 0;
    for (size_t s = 0; s < pages[p].slices.size(); ++s) {
      used += SliceSlots(pages[p].slices[s]) + (s > 0 ? 1 : 0);
      all.push_back(pages[p].slices[s]);
    }
    if (pages[p].summary) used += 1 + tail;
    EXPECT_LE(used, slots) << "page " << p + 1;
    EXPECT_EQ(pages[p].summary, p + 1 == pages.size()) << "page " << p + 1;
  }
  // Rows of each table once, in order; carried lines between the slices of carried tables.
  size_t i = 0;
  for (size_t t = 0; t < doc.tables.size(); ++t) {
    const PrintTable& table = doc.tables[t];
    int32_t next = 0;
    bool first = true;
    do {
      EXPECT_LT(i, all.size());
      if (i >= all.size()) return all;
      const PageSlice& s = all[i++];
      EXPECT_EQ(s.table, static_cast<int32_t>(t));
      EXPECT_EQ(s.first_row, next);
      EXPECT_EQ(s.title, first && !table.title.empty());
      EXPECT_EQ(s.carried_in, HasCarriedColumns(table) && next > 0);
      next += s.row_count;
      const bool last = next == static_cast<int32_t>(table.rows.size());
      EXPECT_EQ(s.totals, last && !table.totals.empty());
      EXPECT_EQ(s.carried_out, !last && HasCarriedColumns(table));
      if (!last) {
        EXPECT_GT(s.row_count, 0);
      }
      first = false;
    } while (next < static_cast<int32_t>(table.rows.size()));
  }
  EXPECT_EQ(i, all.size());
  return all;
}

TEST(PaginateTest, KeepsEveryRowOnceWithinThePage) {
  struct Case {
    const char* name;
    std::vector<PrintTable> tables;
    int32_t slots, tail;
    size_t pages;
  };
  const Case cases[] = {
      {"ShortBillOnePage", {Table(3, true, true)}, 40, 2, 1},
      // headings + 38 rows + totals = 40 lines, and the tail needs 3 more: a second page.
      {"TailMovesToItsOwnPage", {Table(38, true, true)}, 40, 2, 2},
      // 1,000 rows: 38 on the first page (headings, 过次页), 37 on the next ones (承前页
      // too), the last rows with their totals on page 27 and the tail on a page of its own.
      {"LongInvoice", {Table(1000, true, true)}, 40, 2, 28},
      {"LinesThenPlan", {Table(60, true, true), Table(5, false, false, "收款计划")}, 40, 2, 2},
      {"TableWithoutRows", {Table(0, false, true)}, 40, 2, 1},
      {"NothingCarried", {Table(100, false, true)}, 20, 1, 6},
      {"TinyPageStillMovesOn", {Table(10, true, true)}, 3, 1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintDocument doc;
    doc.tables = c.tables;
    const std::vector<PagePlan> pages = Paginate(doc, c.slots, c.tail);
    if (c.slots >= 6) CheckPlan(doc, pages, c.slots, c.tail);
    EXPECT_EQ(pages.size(), c.pages);
  }
}

TEST(PaginateTest, TotalsTakeAtLeastOneRowAlong) {
  PrintDocument doc;
  // Headings and 39 rows fill the page but leave no line for the totals.
  doc.tables = {Table(39, true, true)};
  const std::vector<PagePlan> pages = Paginate(doc, 40, 0);
  const std::vector<PageSlice> slices = CheckPlan(doc, pages, 40, 0);
  ASSERT_EQ(slices.size(), 2u);
  EXPECT_GE(slices[1].row_count, 1);
  EXPECT_TRUE(slices[1].totals);
}

TEST(CarriedSumsTest, SumsTheRowsBefore) {
  const PrintTable table = Table(10, true, true);
  EXPECT_EQ(CarriedSums(table, 0), std::vector<platform::Currency>{platform::Currency()});
  EXPECT_EQ(CarriedSums(table, 4),
            std::vector<platform::Currency>{platform::Currency::FromInt(10)});
  EXPECT_EQ(CarriedSums(table, 99),
            std::vector<platform::Currency>{platform::Currency::FromInt(55)});
}

}  // namespace
}  // namespace pelmora::print
