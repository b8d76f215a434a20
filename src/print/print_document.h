// A bill as it goes onto paper: what the renderer draws, in the order it draws it, with every
// text already as the windows show it. Each bill kind fills one from its stored records
// (invoice_print.h, ...); the renderer knows no bill kind, only this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/currency.h"

namespace pelmora::print {

enum class Align { kLeft, kCenter, kRight };

struct PrintField {
  std::string caption;
  std::string value;
};

struct PrintColumn {
  std::string caption;
  int32_t width = 10;  // relative width: the columns share the page's width by these
  Align align = Align::kLeft;
  // An amount column: its page sums are carried to the next page ("过次页" at the foot,
  // "承前页" at the head of the next), shown at `decimals` places.
  bool carried = false;
  int32_t decimals = 2;
};

struct PrintRow {
  std::vector<std::string> cells;  // one per column, as shown
  // The amounts of the carried columns, in column order (one per carried column).
  std::vector<platform::Currency> carried;
};

struct PrintTable {
  std::string title;  // over the table; "" for the bill's own lines
  std::vector<PrintColumn> columns;
  std::vector<PrintRow> rows;
  // The totals row under the last row (first cell "合计"); empty when the table has none.
  std::vector<std::string> totals;
};

struct PrintDocument {
  std::string file_kind;  // the bill kind in file names ("销售发票")
  std::string number;     // the bill number
  std::string company;    // the account set's company name, over the title
  std::string title;      // "销售发票"
  // Header fields, laid out left to right in rows of `header_columns`.
  std::vector<PrintField> header;
  int32_t header_columns = 3;
  std::vector<PrintTable> tables;  // the lines first, then what follows them (plan, ...)
  // Under the tables: the total in words and the like, one line each.
  std::vector<PrintField> summary;
  // The foot of the last page: checker, preparer, ...
  std::vector<PrintField> footer;
  bool landscape = false;  // wide layouts ask for a landscape page
};

}  // namespace pelmora::print
