// Grid: storage, cell formats and their canonical texts, locks and colours, rows and columns,
// the user's edit protocol and the renderer notifications (see grid.h).
#include "controls/grid.h"

#include <algorithm>
#include <cmath>

#include "controls/errors.h"
#include "controls/text_util.h"

namespace pelmora::controls {

namespace {

// Value returns a reference, so cells with no storage need an empty string that outlives the call;
// this one serves every such cell.
const std::string kEmpty;

// "MMDDYYYY" or "yyyy-mm-dd" (also "yyyy/m/d"); nullopt for anything else.
std::optional<platform::Date> ParseCellDate(std::string_view t) {
  t = text::Trim(t);
  // Exactly eight digits are read as month, day, year: "03152024" gives month 3, day 15, year
  // 2024. Any combination that IsValidYmd rejects yields nullopt rather than falling through to
  // the ISO parser.
  if (t.size() == 8 && t.find_first_not_of("0123456789") == std::string_view::npos) {
    int month = (t[0] - '0') * 10 + (t[1] - '0');
    int day = (t[2] - '0') * 10 + (t[3] - '0');
    int year = (t[4] - '0') * 1000 + (t[5] - '0') * 100 + (t[6] - '0') * 10 + (t[7] - '0');
    if (!platform::Date::IsValidYmd(year, month, day)) return std::nullopt;
    return platform::Date::FromYmd(year, month, day);
  }
  // Every other text, including eight characters that are not all digits, goes to TryParseIso, and
  // its nullopt is passed through.
  return platform::Date::TryParseIso(t);
}

}  // namespace

// Gives the readable type names used in messages, such as WhyNotEditable's "is a button cell".
const char* CellTypeName(CellType type) {
  switch (type) {
    case CellType::kEdit:
      return "edit";
    case CellType::kStaticText:
      return "static text";
    case CellType::kFloat:
      return "float";
    case CellType::kInteger:
      return "integer";
    case CellType::kDate:
      return "date";
    case CellType::kCheckBox:
      return "check box";
    case CellType::kComboList:
      return "drop-down list";
    case CellType::kButton:
      return "button";
  }
  // Reached only for a value outside the listed enumerators.
  return "cell";
}

// Each factory starts from a default CellFormat and sets only the fields its type uses. Formats
// compare by value in Intern, so two factories called with equal arguments share one interned id.
CellFormat CellFormat::Edit(int32_t max_length) {
  CellFormat f;
  f.max_length = max_length;
  return f;
}

CellFormat CellFormat::StaticText() {
  CellFormat f;
  f.type = CellType::kStaticText;
  return f;
}

CellFormat CellFormat::Float(int32_t decimals, double min, double max) {
  CellFormat f;
  f.type = CellType::kFloat;
  f.decimals = decimals;
  f.min = min;
  f.max = max;
  return f;
}

// Decimals are forced to 0 so that Normalize and SetNumber format integer cells with no places.
CellFormat CellFormat::Integer(double min, double max) {
  CellFormat f;
  f.type = CellType::kInteger;
  f.decimals = 0;
  f.min = min;
  f.max = max;
  return f;
}

CellFormat CellFormat::Date() {
  CellFormat f;
  f.type = CellType::kDate;
  return f;
}

CellFormat CellFormat::CheckBox() {
  CellFormat f;
  f.type = CellType::kCheckBox;
  return f;
}

CellFormat CellFormat::ComboList(std::vector<std::string> items) {
  CellFormat f;
  f.type = CellType::kComboList;
  f.items = std::move(items);
  return f;
}

CellFormat CellFormat::Button(std::string text) {
  CellFormat f;
  f.type = CellType::kButton;
  f.button_text = std::move(text);
  return f;
}

// ---- construction, checks ----

Grid::Grid(std::string name, int32_t index) : Control(ControlKind::kGrid, std::move(name), index) {
  // cols_ holds one entry more than the column count. Index 0 is the row-header column, so data
  // column c lives at cols_[c], and max_cols() is cols_.size() - 1.
  cols_.resize(1);
  cols_[0].width = kDefaultRowHeaderWidth;
  // formats_[0] is the plain edit format; FormatIdAt returns id 0 for header cells.
  formats_.push_back(CellFormat::Edit());
}

Grid::~Grid() = default;

// Prefixes the message with the cell and the grid's full name. Callers such as SetText carry on as
// if Fail does not return.
void Grid::FailCell(int32_t number, int32_t col, int32_t row, const std::string& what) const {
  Fail(number, "Cell (" + std::to_string(col) + ", " + std::to_string(row) + ") of grid '" +
                   FullName() + "' " + what);
}

// Accepts header coordinates: row 0 or column 0. On a grid of 3 columns and 5 rows, (0,0) is the
// corner and (3,5) is the last data cell, while (4,1) fails.
void Grid::CheckCell(int32_t col, int32_t row) const {
  if (col < 0 || col > max_cols() || row < 0 || row > max_rows()) {
    FailCell(err::kSubscriptOutOfRange, col, row,
             "is outside the grid (" + std::to_string(max_cols()) + " columns, " +
                 std::to_string(max_rows()) + " rows)");
  }
}

// Unlike CheckCell, this rejects header row and column 0. It accepts kAll on either axis, which
// ForBlock and ClearRange expand to every data column or row.
void Grid::CheckDataCell(int32_t col, int32_t row) const {
  bool col_ok = col == kAll || (col >= 1 && col <= max_cols());
  bool row_ok = row == kAll || (row >= 1 && row <= max_rows());
  if (!col_ok || !row_ok) {
    FailCell(err::kSubscriptOutOfRange, col, row,
             "is not a data cell of the grid (" + std::to_string(max_cols()) + " columns, " +
                 std::to_string(max_rows()) + " rows)");
  }
}

// Rows are 1-based here, with no header row and no kAll.
void Grid::CheckRowIndex(int32_t row) const {
  if (row < 1 || row > max_rows()) {
    Fail(err::kSubscriptOutOfRange, "Grid '" + FullName() + "' has no row " + std::to_string(row) +
                                        " (it has " + std::to_string(max_rows()) + ")");
  }
}

// Column 0, the header column, and kAll are both accepted; ColWidth and ColHidden read index 0 for
// either.
void Grid::CheckColIndex(int32_t col) const {
  if (col != kAll && (col < 0 || col > max_cols())) {
    Fail(err::kSubscriptOutOfRange, "Grid '" + FullName() + "' has no column " +
                                        std::to_string(col) + " (it has " +
                                        std::to_string(max_cols()) + ")");
  }
}

// Does no bounds check: row must already be 1..max_rows() because row 0 is not in rows_. A row's
// cells vector covers only up to its last stored column and is indexed by column number. nullptr
// means nothing is stored, and callers then fall back to the column's settings.
const Grid::Cell* Grid::PeekCell(int32_t col, int32_t row) const {
  const Row& r = rows_[static_cast<size_t>(row - 1)];
  return static_cast<size_t>(col) < r.cells.size() ? &r.cells[static_cast<size_t>(col)] : nullptr;
}

// Grows the row's vector to reach col, so a resize can move the row's existing cells. Do not hold
// a Cell pointer from this row across the call.
Grid::Cell& Grid::TouchCell(int32_t col, int32_t row) {
  Row& r = rows_[static_cast<size_t>(row - 1)];
  if (r.cells.size() <= static_cast<size_t>(col)) {
    // A row filled left to right would otherwise grow (and move its texts) several times.
    if (r.cells.capacity() <= static_cast<size_t>(col)) {
      // Example: with 10 columns and an empty row, touching column 3 reserves 11 slots and resizes
      // to 4. Later touches of columns 4 to 10 then grow the vector without reallocating.
      r.cells.reserve(std::max(static_cast<size_t>(col), static_cast<size_t>(max_cols())) + 1);
    }
    r.cells.resize(static_cast<size_t>(col) + 1);
  }
  return r.cells[static_cast<size_t>(col)];
}

// ---- renderer notifications ----

template <class Fn>
void Grid::ForObservers(Fn fn) {
  // With no observers, nothing is recorded, so a later EndUpdate sends no ModelReset either.
  if (observers_.empty()) return;
  // Inside a BeginUpdate batch, every notice, row insert and remove notices included, is dropped.
  // A single ModelReset replaces them when the outermost EndUpdate runs.
  if (update_depth_ > 0) {
    update_pending_ = true;
    return;
  }
  // Iterates a copy so that a callback may add or remove observers. The find skips any observer
  // removed by an earlier callback in the same round.
  std::vector<GridObserver*> copy = observers_;
  for (GridObserver* o : copy) {
    if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) fn(o);
  }
}

void Grid::NotifyCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
  ForObservers([&](GridObserver* o) { o->CellsChanged(col1, row1, col2, row2); });
}

void Grid::NotifyLayout() {
  ForObservers([](GridObserver* o) { o->LayoutChanged(); });
}

// Null and duplicate registrations are ignored, so each observer is called once per notice.
void Grid::AddGridObserver(GridObserver* observer) {
  if (observer != nullptr &&
      std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

// Removing an observer that is not registered does nothing.
void Grid::RemoveGridObserver(GridObserver* observer) { std::erase(observers_, observer); }

// Calls nest: only the EndUpdate matching the first BeginUpdate ends the batch.
void Grid::BeginUpdate() { ++update_depth_; }

void Grid::EndUpdate() {
  // An unmatched EndUpdate is ignored instead of taking the depth below zero.
  if (update_depth_ == 0) return;
  // Sends ModelReset only from the outermost EndUpdate, and only if some notice was suppressed
  // during the batch.
  if (--update_depth_ > 0 || !update_pending_) return;
  update_pending_ = false;
  ForObservers([](GridObserver* o) { o->ModelReset(); });
}

// ---- size ----

void Grid::SetMaxCols(int32_t cols) {
  if (cols < 0) {
    Fail(err::kInvalidPropertyValue,
         "Grid '" + FullName() + "' cannot have " + std::to_string(cols) + " columns");
  }
  // An unchanged count sends no layout notice.
  if (cols == max_cols()) return;
  bool shrinking = cols < max_cols();
  // The +1 keeps the header column entry at index 0.
  cols_.resize(static_cast<size_t>(cols) + 1);
  if (shrinking) {
    // Shrinking trims stored cells beyond the new last column so they cannot resurface if the grid
    // grows again. Growing leaves rows short, because cells are stored sparsely.
    for (Row& r : rows_) {
      if (r.cells.size() > static_cast<size_t>(cols) + 1)
        r.cells.resize(static_cast<size_t>(cols) + 1);
    }
  }
  // The active and left columns stay at least 1 even with 0 columns. Example: 5 columns, active
  // column 5, SetMaxCols(3) moves the active column to 3 and notifies kActiveCell. The left column
  // is clamped with no kTopLeft notice.
  if (active_col_ > std::max(1, cols)) {
    active_col_ = std::max(1, cols);
    Notify(prop::kActiveCell);
  }
  if (left_col_ > std::max(1, cols)) left_col_ = std::max(1, cols);
  NotifyLayout();
}

void Grid::SetMaxRows(int32_t rows) {
  if (rows < 0) {
    Fail(err::kInvalidPropertyValue,
         "Grid '" + FullName() + "' cannot have " + std::to_string(rows) + " rows");
  }
  // Goes through InsertRows and DeleteRows so observers get row notices and the active and top
  // rows are clamped. For example, 10 rows cut to 4 calls DeleteRows(5, 6).
  int32_t old = max_rows();
  if (rows > old) {
    InsertRows(old + 1, rows - old);
  } else if (rows < old) {
    DeleteRows(rows + 1, old - rows);
  }
}

// ---- cell content ----

std::string Grid::Text(int32_t col, int32_t row) const {
  // Text is the displayed form and Value the stored one; headers show their stored text.
  const std::string& value = Value(col, row);
  if (row == 0 || col == 0) return value;
  const CellFormat& f = formats_[FormatIdAt(col, row)];
  // Floats with thousands grouping are re-rendered from the stored plain number. Stored text that
  // does not parse shows as 0 formatted to the cell's places.
  if (f.type == CellType::kFloat && f.thousands && !value.empty()) {
    return text::FormatFixed(text::ParseNumber(value).value_or(0), f.decimals, true);
  }
  // A button with no text of its own shows the caption from its format.
  if (f.type == CellType::kButton && value.empty()) return f.button_text;
  return value;
}

// The reference points into the grid's storage and can be invalidated by any later change to that
// cell's row, the headers or the row list.
const std::string& Grid::Value(int32_t col, int32_t row) const {
  CheckCell(col, row);
  if (row == 0) return col == 0 ? corner_text_ : cols_[static_cast<size_t>(col)].header;
  if (col == 0) return rows_[static_cast<size_t>(row - 1)].header;
  const Cell* c = PeekCell(col, row);
  return c != nullptr ? c->text : kEmpty;
}

namespace {

// True when `t` is already what a number cell of `decimals` places holds: an optional minus,
// whole digits without leading zeros, exactly `decimals` places, at most 15 digits (so the
// number comes back from a double unchanged) and no negative zero. A window loading a long
// bill writes its amounts in this form, and parsing and formatting them again would only
// give the same text back.
bool IsCanonicalFixed(std::string_view t, int32_t decimals) {
  size_t i = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) ++i;
  const size_t whole_start = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  const size_t whole = i - whole_start;
  // Rejects an empty whole part (".5", "-") and leading zeros ("007"), but keeps a lone "0".
  if (whole == 0 || (whole > 1 && t[whole_start] == '0')) return false;
  size_t places = 0;
  if (i < t.size()) {
    // Anything after the digits other than a point fails, including grouping such as "1,000". A
    // point also fails when the format has no places.
    if (t[i] != '.' || decimals <= 0) return false;
    ++i;
    const size_t frac_start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    places = i - frac_start;
    if (i != t.size()) return false;
  }
  // Example: "-12.50" with 2 places has whole 2 and places 2, so it is canonical. "12" or "12.5"
  // with 2 places is not, and goes through parsing instead.
  if (places != static_cast<size_t>(std::max(decimals, 0)) || whole + places > 15) return false;
  // "-0" or "-0.00" is rejected so that a negative zero is reformatted instead of stored as given.
  if (negative && t.find_first_not_of("0.", whole_start) == std::string_view::npos) return false;
  return true;
}

}  // namespace

// Returns the text a cell of this format stores, or nullopt with *error and *why filled for
// FailCell. The user flag marks typed input: only typed text gets the length limit, the item list
// and the min/max range.
std::optional<std::string> Grid::Normalize(const CellFormat& format, std::string_view in, bool user,
                                           int32_t* error, std::string* why) {
  std::string_view t = text::Trim(in);
  switch (format.type) {
    case CellType::kEdit:
      // Works on the untrimmed input, so an edit cell keeps leading and trailing spaces;
      // max_length counts characters through LeftChars.
      if (user && format.max_length > 0) return std::string(text::LeftChars(in, format.max_length));
      return std::string(in);
    case CellType::kStaticText:
    case CellType::kButton:
      return std::string(in);
    case CellType::kComboList:
      // An empty entry is always allowed, so a user can clear a drop-down cell.
      if (user && !in.empty() &&
          std::find(format.items.begin(), format.items.end(), in) == format.items.end()) {
        *error = err::kInvalidPropertyValue;
        *why = "offers no item '" + std::string(in) + "'";
        return std::nullopt;
      }
      return std::string(in);
    case CellType::kFloat:
    case CellType::kInteger: {
      // Blank or whitespace-only input clears a number cell.
      if (t.empty()) return std::string();
      const int32_t places = format.type == CellType::kFloat ? format.decimals : 0;
      // The fast path is only for code: text already in canonical form is stored without a parse
      // and format round trip.
      if (!user && IsCanonicalFixed(t, places)) return std::string(t);
      std::optional<double> v = text::ParseNumber(t);
      if (!v) {
        *error = err::kTypeMismatch;
        *why = "takes a number; '" + std::string(in) + "' is not one";
        return std::nullopt;
      }
      int32_t decimals = format.type == CellType::kFloat ? format.decimals : 0;
      // The range is checked on the rounded value. With 0 places and a maximum of 10, a typed 10.4
      // rounds to 10 and passes.
      double rounded = text::RoundHalfAway(*v, decimals);
      if (user && (rounded < format.min || rounded > format.max)) {
        *error = err::kInvalidPropertyValue;
        *why = "takes numbers from " + text::FormatShortest(format.min) + " to " +
               text::FormatShortest(format.max) + ", not " + std::string(t);
        return std::nullopt;
      }
      // Stored numbers never carry grouping; Text adds it for display.
      return text::FormatFixed(rounded, decimals, false);
    }
    case CellType::kDate: {
      if (t.empty()) return std::string();
      std::optional<platform::Date> d = ParseCellDate(t);
      if (!d) {
        *error = err::kTypeMismatch;
        *why = "takes a date (yyyy-mm-dd or MMDDYYYY); '" + std::string(in) + "' is not one";
        return std::nullopt;
      }
      // Both accepted input forms are stored in one ISO form, so "03152024" and "2024-03-15" store
      // the same text.
      return d->ToIso();
    }
    case CellType::kCheckBox: {
      if (t.empty()) return std::string();
      // Accepts "-1" and any case of "true" as checked. Stored text is only "1" or "0", which is
      // what IsChecked compares against.
      if (t == "1" || t == "-1" || text::EqualsIgnoreCase(t, "true")) return std::string("1");
      if (t == "0" || text::EqualsIgnoreCase(t, "false")) return std::string("0");
      *error = err::kTypeMismatch;
      *why = "is a check box and takes 1 or 0, not '" + std::string(in) + "'";
      return std::nullopt;
    }
  }
  // Reached only for a type value outside the enumerators; the text is kept as given.
  return std::string(in);
}

void Grid::StoreCellText(int32_t col, int32_t row, std::string text) {
  const Cell* existing = PeekCell(col, row);
  // Unchanged text sends no notice. An empty text for a cell with no storage creates none, keeping
  // rows sparse.
  if (existing == nullptr ? text.empty() : existing->text == text) return;
  TouchCell(col, row).text = std::move(text);
  NotifyCells(col, row, col, row);
}

void Grid::SetText(int32_t col, int32_t row, std::string_view text) {
  CheckCell(col, row);
  // Header texts are stored unchecked and change the layout instead of a cell range.
  if (row == 0 || col == 0) {
    std::string& header = row == 0
                              ? (col == 0 ? corner_text_ : cols_[static_cast<size_t>(col)].header)
                              : rows_[static_cast<size_t>(row - 1)].header;
    if (header == text) return;
    header = text;
    NotifyLayout();
    return;
  }
  const CellFormat& format = formats_[FormatIdAt(col, row)];
  switch (format.type) {
    case CellType::kEdit:
    case CellType::kStaticText:
    case CellType::kButton:
    case CellType::kComboList:
      // Set by code, these cells keep the text as given (Normalize checks only what a user
      // types into them): a window filling thousands of rows skips the checking.
      StoreCellText(col, row, std::string(text));
      return;
    case CellType::kFloat:
    case CellType::kInteger:
    case CellType::kDate:
    case CellType::kCheckBox:
      break;
  }
  // Typed formats are normalized with user set to false, so code gets type checks but not the
  // range check. For example, "99" set into an Integer(0, 10) cell is stored as "99".
  int32_t error = 0;
  std::string why;
  std::optional<std::string> canonical = Normalize(format, text, false, &error, &why);
  if (!canonical) FailCell(error, col, row, why);
  StoreCellText(col, row, std::move(*canonical));
}

double Grid::Number(int32_t col, int32_t row) const {
  return text::ParseNumber(Value(col, row)).value_or(0);
}

// Bypasses Normalize, so neither the min/max range nor canonical-text detection applies. The value
// is formatted straight into the cell type's stored form.
void Grid::SetNumber(int32_t col, int32_t row, double value) {
  CheckCell(col, row);
  // NaN and infinities are refused before any branch, since they have no stored text form.
  if (!std::isfinite(value)) {
    FailCell(err::kInvalidPropertyValue, col, row, "cannot hold a number that is not finite");
  }
  if (row == 0 || col == 0) {
    // Headers take the shortest number text through SetText's header path.
    SetText(col, row, text::FormatShortest(value));
    return;
  }
  const CellFormat& f = formats_[FormatIdAt(col, row)];
  switch (f.type) {
    case CellType::kFloat:
      StoreCellText(col, row, text::FormatFixed(value, f.decimals, false));
      return;
    case CellType::kInteger:
      StoreCellText(col, row, text::FormatFixed(value, 0, false));
      return;
    case CellType::kCheckBox:
      StoreCellText(col, row, value != 0 ? "1" : "0");
      return;
    case CellType::kDate: {
      // For date cells the number is a day serial, rounded to a whole day and bounded by
      // kMinSerial and kMaxSerial before conversion.
      double serial = std::round(value);
      if (serial < platform::Date::kMinSerial || serial > platform::Date::kMaxSerial) {
        FailCell(err::kInvalidPropertyValue, col, row,
                 "takes a date; day number " + text::FormatShortest(value) + " is out of range");
      }
      StoreCellText(col, row, platform::Date::FromSerial(static_cast<int32_t>(serial)).ToIso());
      return;
    }
    case CellType::kEdit:
    case CellType::kStaticText:
    case CellType::kComboList:
    case CellType::kButton:
      // Text-like cells get the shortest text that represents the value.
      StoreCellText(col, row, text::FormatShortest(value));
      return;
  }
}

// Parses the stored text, so an edit cell holding "03152024" also yields a date. Blank or
// unparsable text gives nullopt.
std::optional<platform::Date> Grid::CellDate(int32_t col, int32_t row) const {
  return ParseCellDate(Value(col, row));
}

bool Grid::IsChecked(int32_t col, int32_t row) const { return Value(col, row) == "1"; }

// Whitespace-only text counts as blank.
bool Grid::IsCellBlank(int32_t col, int32_t row) const {
  return text::Trim(Value(col, row)).empty();
}

void Grid::ClearRange(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
  // kAll on either corner of an axis means the whole axis, ignoring the other corner's value.
  if (col1 == kAll || col2 == kAll) {
    col1 = 1;
    col2 = max_cols();
  }
  if (row1 == kAll || row2 == kAll) {
    row1 = 1;
    row2 = max_rows();
  }
  // A reversed rectangle or an empty grid returns before any check, so it does nothing instead of
  // failing.
  if (col1 > col2 || row1 > row2) return;
  CheckDataCell(col1, row1);
  CheckDataCell(col2, row2);
  bool changed = false;
  for (int32_t r = row1; r <= row2; ++r) {
    Row& row = rows_[static_cast<size_t>(r - 1)];
    // Only stored cells are visited, and only their text is cleared; formats, colours and locks
    // stay.
    size_t last = std::min(row.cells.size(), static_cast<size_t>(col2) + 1);
    for (size_t c = static_cast<size_t>(col1); c < last; ++c) {
      if (!row.cells[c].text.empty()) {
        row.cells[c].text.clear();
        changed = true;
      }
    }
  }
  // One notice covers the whole rectangle, sent only if some text was actually cleared.
  if (changed) NotifyCells(col1, row1, col2, row2);
}

// ---- formats ----

uint16_t Grid::FormatIdAt(int32_t col, int32_t row) const {
  if (row == 0 || col == 0) return 0;
  const Cell* c = PeekCell(col, row);
  if (c != nullptr && c->format != kInheritFormat) return c->format;
  return cols_[static_cast<size_t>(col)].format;
}

// The returned reference points into formats_, which can reallocate when a later call interns a
// new format.
const CellFormat& Grid::CellFormatAt(int32_t col, int32_t row) const {
  CheckCell(col, row);
  return formats_[FormatIdAt(col, row)];
}

// Deduplicates by a linear search, so equal formats share one id. Ids never change because formats
// are never removed.
uint16_t Grid::Intern(const CellFormat& format) {
  for (size_t i = 0; i < formats_.size(); ++i) {
    if (formats_[i] == format) return static_cast<uint16_t>(i);
  }
  // kInheritFormat is both the cap and the "use the column's format" marker, so every id stays
  // below it.
  if (formats_.size() >= kInheritFormat) {
    Fail(err::kInvalidPropertyValue, "Grid '" + FullName() + "' has too many cell formats");
  }
  formats_.push_back(format);
  return static_cast<uint16_t>(formats_.size() - 1);
}

template <class CellFn, class ColumnFn>
void Grid::ForBlock(int32_t col, int32_t row, CellFn cell_fn, ColumnFn column_fn) {
  CheckDataCell(col, row);
  int32_t c1 = col == kAll ? 1 : col;
  int32_t c2 = col == kAll ? max_cols() : col;
  for (int32_t c = c1; c <= c2; ++c) {
    if (row == kAll) {
      column_fn(c);
    } else {
      cell_fn(c, row);
    }
  }
  int32_t r1 = row == kAll ? 1 : row;
  int32_t r2 = row == kAll ? max_rows() : row;
  // Sends one notice for the whole block. An empty grid, where the kAll range is reversed, sends
  // none.
  if (c1 <= c2 && r1 <= r2) NotifyCells(c1, r1, c2, r2);
}

// Re-normalizes a stored text after its effective format has changed, as code input would be. Text
// the new format refuses is dropped: "abc" in a cell switched to an integer format becomes empty.
// No notice is sent here, because ForBlock's notice covers the block.
void Grid::ReformatCell(int32_t col, int32_t row, const CellFormat& old_format) {
  const Cell* c = PeekCell(col, row);
  if (c == nullptr || c->text.empty()) return;
  const CellFormat& now = formats_[FormatIdAt(col, row)];
  // An unchanged format leaves the text alone, avoiding a needless rewrite.
  if (now == old_format) return;
  int32_t error = 0;
  std::string why;
  std::optional<std::string> canonical = Normalize(now, c->text, false, &error, &why);
  TouchCell(col, row).text = canonical ? std::move(*canonical) : std::string();
}

// change maps each affected old format to its new one. The callers below use it to replace a
// format or to edit single fields while keeping the rest.
void Grid::ChangeFormats(int32_t col, int32_t row,
                         const std::function<CellFormat(const CellFormat&)>& change) {
  // Formats move around in formats_ as new ones are interned: copy before changing.
  auto set_cell = [&](int32_t c, int32_t r) {
    CellFormat old = formats_[FormatIdAt(c, r)];
    uint16_t id = Intern(change(old));
    uint16_t column_id = cols_[static_cast<size_t>(c)].format;
    // If the cell already resolves to the new id, nothing is stored and the text is not
    // reconverted.
    if (id == FormatIdAt(c, r)) return;
    // A cell whose new format equals its column's drops its override, so later column-wide changes
    // reach it again.
    if (id == column_id) {
      TouchCell(c, r).format = kInheritFormat;
    } else {
      TouchCell(c, r).format = id;
    }
    ReformatCell(c, r, old);
  };
  auto set_column = [&](int32_t c) {
    Column& column = cols_[static_cast<size_t>(c)];
    // A copy, because Intern inside change may reallocate formats_.
    CellFormat old_column = formats_[column.format];
    uint16_t column_id = Intern(change(old_column));
    column.format = column_id;
    for (int32_t r = 1; r <= max_rows(); ++r) {
      Row& row_data = rows_[static_cast<size_t>(r - 1)];
      // A column whose row has no stored cell there still gets the column format, but there is no
      // text to convert.
      if (static_cast<size_t>(c) >= row_data.cells.size()) continue;  // nothing to convert
      Cell& cell = row_data.cells[static_cast<size_t>(c)];
      CellFormat old = cell.format == kInheritFormat ? old_column : formats_[cell.format];
      // Cells with their own format get change applied as well. SetFloatDecimals on a whole column
      // therefore changes overriding cells too. With SetCellFormat, every override collapses back
      // to inheriting, because its new id equals the column's.
      if (cell.format != kInheritFormat) {
        uint16_t id = Intern(change(old));
        cell.format = id == column_id ? kInheritFormat : id;
      }
      // Every stored cell in the column is reconverted against its own old format.
      ReformatCell(c, r, old);
    }
  };
  ForBlock(col, row, set_cell, set_column);
}

void Grid::SetCellFormat(int32_t col, int32_t row, const CellFormat& format) {
  CellFormat wanted = format;
  // Integer formats always get 0 places. The 0 to 15 bound matches the 15-digit limit in
  // IsCanonicalFixed.
  if (wanted.type == CellType::kInteger) wanted.decimals = 0;
  if (wanted.decimals < 0 || wanted.decimals > 15) {
    Fail(err::kInvalidPropertyValue, "Grid '" + FullName() + "': decimal places must be 0 to 15");
  }
  ChangeFormats(col, row, [&](const CellFormat&) { return wanted; });
}

void Grid::SetFloatDecimals(int32_t col, int32_t row, int32_t decimals) {
  if (decimals < 0 || decimals > 15) {
    Fail(err::kInvalidPropertyValue, "Grid '" + FullName() +
                                         "': decimal places must be 0 to 15, not " +
                                         std::to_string(decimals));
  }
  // A single cell already at these places keeps its format (a long bill's load sets the
  // places of every line, mostly to what they already are).
  if (col > 0 && row > 0 && col <= max_cols() && row <= max_rows()) {
    const CellFormat& now = formats_[FormatIdAt(col, row)];
    if (now.type == CellType::kInteger || now.decimals == decimals) return;
  }
  ChangeFormats(col, row, [decimals](const CellFormat& old) {
    CellFormat f = old;
    // Integer formats keep 0 places when a block mixes floats and integers.
    if (f.type != CellType::kInteger) f.decimals = decimals;
    return f;
  });
}

void Grid::SetFloatRange(int32_t col, int32_t row, double min, double max) {
  // Written as !(min <= max) so that a NaN bound is also refused. The range is enforced only on
  // typed input in Normalize.
  if (!(min <= max)) {
    Fail(err::kInvalidPropertyValue, "Grid '" + FullName() + "': the minimum is above the maximum");
  }
  ChangeFormats(col, row, [min, max](const CellFormat& old) {
    CellFormat f = old;
    f.min = min;
    f.max = max;
    return f;
  });
}

// ---- colour ----

Color Grid::CellForeColor(int32_t col, int32_t row) const {
  CheckCell(col, row);
  // Header cells always report black. Data cells use their own colour if set, otherwise the
  // column's.
  if (row == 0 || col == 0) return kBlack;
  const Cell* c = PeekCell(col, row);
  if (c != nullptr && c->has_color) return c->color;
  return cols_[static_cast<size_t>(col)].color;
}

void Grid::SetCellForeColor(int32_t col, int32_t row, Color color) {
  ForBlock(
      col, row,
      [&](int32_t c, int32_t r) {
        const Cell* existing = PeekCell(c, r);
        // A cell with no storage that already matches the column colour gets no storage. A cell
        // that exists always gets an explicit colour.
        if (existing == nullptr && cols_[static_cast<size_t>(c)].color == color) return;
        Cell& cell = TouchCell(c, r);
        cell.has_color = true;
        cell.color = color;
      },
      [&](int32_t c) {
        // Setting a column's colour removes every cell override in that column, so the whole
        // column shows the new colour.
        cols_[static_cast<size_t>(c)].color = color;
        for (Row& r : rows_) {
          if (static_cast<size_t>(c) < r.cells.size())
            r.cells[static_cast<size_t>(c)].has_color = false;
        }
      });
}

// ---- lock ----

void Grid::SetProtect(bool v) {
  // Cell locks have effect only while protect_ is on; see WhyNotEditable and UserClickCell.
  if (v == protect_) return;
  protect_ = v;
  Notify(prop::kProtect);
}

bool Grid::CellLocked(int32_t col, int32_t row) const {
  CheckCell(col, row);
  // Headers are always locked. A cell's lock is -1 to inherit the column's setting, or 0 or 1 to
  // override it.
  if (row == 0 || col == 0) return true;
  const Cell* c = PeekCell(col, row);
  if (c != nullptr && c->lock >= 0) return c->lock == 1;
  return cols_[static_cast<size_t>(col)].locked;
}

void Grid::SetCellLocked(int32_t col, int32_t row, bool locked) {
  ForBlock(
      col, row,
      [&](int32_t c, int32_t r) {
        const Cell* existing = PeekCell(c, r);
        if (existing == nullptr && cols_[static_cast<size_t>(c)].locked == locked) return;
        TouchCell(c, r).lock = locked ? 1 : 0;
        // Records that some cell has its own lock, so column-wide locking has overrides to reset;
        // nothing here clears the flag.
        cell_locks_ = true;
      },
      [&](int32_t c) {
        cols_[static_cast<size_t>(c)].locked = locked;
        // A window locks its columns on every state change; a long grid whose cells were
        // never locked one by one has nothing to reset.
        if (!cell_locks_) return;
        for (Row& r : rows_) {
          if (static_cast<size_t>(c) < r.cells.size()) r.cells[static_cast<size_t>(c)].lock = -1;
        }
      });
}

void Grid::SetBlockLocked(int32_t col1, int32_t row1, int32_t col2, int32_t row2, bool locked) {
  // kAll on either corner makes that axis kAll, so each loop then runs exactly once through the
  // break below. Example: (1,1) to (3,2) makes six SetCellLocked calls.
  if (col1 == kAll || col2 == kAll) col1 = col2 = kAll;
  if (row1 == kAll || row2 == kAll) row1 = row2 = kAll;
  BeginUpdate();
  // The guard's destructor runs EndUpdate even when SetCellLocked fails midway, so the update
  // depth stays balanced and one ModelReset replaces the per-call notices.
  struct EndGuard {
    Grid* g;
    ~EndGuard() { g->EndUpdate(); }
  } guard{this};
  for (int32_t c = col1; c <= col2; ++c) {
    for (int32_t r = row1; r <= row2; ++r) {
      SetCellLocked(c, r, locked);
      if (r == kAll) break;
    }
    if (c == kAll) break;
  }
}

// Checks run in this order and the first reason found is returned. An empty result means a user
// may type into the cell; IsCellEditable tests exactly that.
std::string Grid::WhyNotEditable(int32_t col, int32_t row) const {
  if (col < 1 || col > max_cols() || row < 1 || row > max_rows()) return "is not a data cell";
  if (locked()) return "belongs to a locked grid";
  if (ColHidden(col)) return "is in a hidden column";
  if (RowHidden(row)) return "is in a hidden row";
  // A cell's lock counts only while the grid is protected; locked() blocks the whole grid
  // regardless.
  if (protect_ && CellLocked(col, row)) return "is locked";
  CellType type = CellTypeAt(col, row);
  if (type == CellType::kStaticText || type == CellType::kButton) {
    return std::string("is a ") + CellTypeName(type) + " cell and cannot be typed into";
  }
  return std::string();
}

bool Grid::IsCellEditable(int32_t col, int32_t row) const {
  return WhyNotEditable(col, row).empty();
}

// ---- rows ----

int32_t Grid::RowData(int32_t row) const {
  CheckRowIndex(row);
  return rows_[static_cast<size_t>(row - 1)].data;
}

void Grid::SetRowData(int32_t row, int32_t data) {
  CheckRowIndex(row);
  rows_[static_cast<size_t>(row - 1)].data = data;
}

bool Grid::RowHidden(int32_t row) const {
  CheckRowIndex(row);
  return rows_[static_cast<size_t>(row - 1)].hidden;
}

void Grid::SetRowHidden(int32_t row, bool hidden) {
  CheckRowIndex(row);
  bool& flag = rows_[static_cast<size_t>(row - 1)].hidden;
  if (flag == hidden) return;
  flag = hidden;
  NotifyLayout();
}

// row may be max_rows() + 1, which appends. New rows are empty, with no header, data or hidden
// flag set. Observers hear before and after the insert. Example: with 3 rows, InsertRows(4, 2)
// adds rows 4 and 5. The active and top rows keep their numbers.
void Grid::InsertRows(int32_t row, int32_t count) {
  if (count < 1 || row < 1 || row > max_rows() + 1) {
    Fail(err::kSubscriptOutOfRange,
         "Grid '" + FullName() + "' cannot insert " + std::to_string(count) + " rows before row " +
             std::to_string(row) + " (it has " + std::to_string(max_rows()) + ")");
  }
  ForObservers([&](GridObserver* o) { o->RowsAboutToBeInserted(row, count); });
  rows_.insert(rows_.begin() + (row - 1), static_cast<size_t>(count), Row{});
  ForObservers([&](GridObserver* o) { o->RowsInserted(row, count); });
}

void Grid::DeleteRows(int32_t row, int32_t count) {
  if (count < 1 || row < 1 || row + count - 1 > max_rows()) {
    Fail(err::kSubscriptOutOfRange,
         "Grid '" + FullName() + "' cannot delete " + std::to_string(count) + " rows from row " +
             std::to_string(row) + " (it has " + std::to_string(max_rows()) + ")");
  }
  ForObservers([&](GridObserver* o) { o->RowsAboutToBeRemoved(row, count); });
  // Deleted rows take their cells, headers and row data with them; rows below move up by count.
  rows_.erase(rows_.begin() + (row - 1), rows_.begin() + (row - 1 + count));
  ForObservers([&](GridObserver* o) { o->RowsRemoved(row, count); });
  // The active and top rows are clamped to the new last row, or to 1 when no rows remain, each
  // with its own notice.
  int32_t last = std::max(1, max_rows());
  if (active_row_ > last) {
    active_row_ = last;
    Notify(prop::kActiveCell);
  }
  if (top_row_ > last) {
    top_row_ = last;
    Notify(prop::kTopLeft);
  }
}

// ---- columns ----

int32_t Grid::ColWidth(int32_t col) const {
  CheckColIndex(col);
  // kAll reads the header column's entry at index 0.
  return cols_[static_cast<size_t>(col == kAll ? 0 : col)].width;
}

void Grid::SetColWidth(int32_t col, int32_t twips) {
  CheckColIndex(col);
  if (twips < 0) {
    Fail(err::kInvalidPropertyValue,
         "Grid '" + FullName() + "': a column width cannot be negative");
  }
  bool changed = false;
  // kAll sets every data column, 1 to max_cols(), but not the header column 0. Column 0 on its own
  // sets the header width.
  int32_t c1 = col == kAll ? 1 : col;
  int32_t c2 = col == kAll ? max_cols() : col;
  for (int32_t c = c1; c <= c2; ++c) {
    int32_t& w = cols_[static_cast<size_t>(c)].width;
    if (w != twips) {
      w = twips;
      changed = true;
    }
  }
  if (changed) NotifyLayout();
}

bool Grid::ColHidden(int32_t col) const {
  CheckColIndex(col);
  return cols_[static_cast<size_t>(col == kAll ? 0 : col)].hidden;
}

// Uses the same column range as SetColWidth; a single layout notice is sent only if some flag
// changed.
void Grid::SetColHidden(int32_t col, bool hidden) {
  CheckColIndex(col);
  bool changed = false;
  int32_t c1 = col == kAll ? 1 : col;
  int32_t c2 = col == kAll ? max_cols() : col;
  for (int32_t c = c1; c <= c2; ++c) {
    bool& flag = cols_[static_cast<size_t>(c)].hidden;
    if (flag != hidden) {
      flag = hidden;
      changed = true;
    }
  }
  if (changed) NotifyLayout();
}

void Grid::SetColHeadersShown(bool v) {
  if (v == col_headers_shown_) return;
  col_headers_shown_ = v;
  NotifyLayout();
}

void Grid::SetRowHeadersShown(bool v) {
  if (v == row_headers_shown_) return;
  row_headers_shown_ = v;
  NotifyLayout();
}

// ---- active cell, edit mode, scrolling ----

void Grid::SetActiveCell(int32_t col, int32_t row) {
  if (col < 1 || col > max_cols() || row < 1 || row > max_rows()) {
    FailCell(err::kSubscriptOutOfRange, col, row,
             "cannot become the active cell: it is not a data cell");
  }
  if (col == active_col_ && row == active_row_) return;
  active_col_ = col;
  active_row_ = row;
  Notify(prop::kActiveCell);
}

// Code toggling edit mode resets the changed flag but fires no edit_mode event, unlike
// UserLeaveEdit.
void Grid::SetEditMode(bool on) {
  if (on == edit_mode_) return;
  edit_mode_ = on;
  edit_changed_ = false;
  Notify(prop::kEditMode);
}

void Grid::SetLeftCol(int32_t col) {
  // Out-of-range values are clamped, not refused; 1 is the floor even with no columns.
  col = std::clamp(col, 1, std::max(1, max_cols()));
  if (col == left_col_) return;
  left_col_ = col;
  Notify(prop::kTopLeft);
}

void Grid::SetTopRow(int32_t row) {
  row = std::clamp(row, 1, std::max(1, max_rows()));
  if (row == top_row_) return;
  top_row_ = row;
  Notify(prop::kTopLeft);
}

// ---- what a user does ----

void Grid::CheckUserTarget(int32_t col, int32_t row) const {
  if (col < 1 || col > max_cols() || row < 1 || row > max_rows()) {
    FailCell(err::kSubscriptOutOfRange, col, row,
             "cannot be reached: the grid has " + std::to_string(max_cols()) + " columns and " +
                 std::to_string(max_rows()) + " rows");
  }
  if (ColHidden(col) || RowHidden(row)) {
    FailCell(err::kSubscriptOutOfRange, col, row, "cannot be reached: it is hidden");
  }
}

bool Grid::UserMoveTo(int32_t col, int32_t row) {
  CheckUserTarget(col, row);
  // Moving to the current cell succeeds without events and keeps any edit in progress.
  if (col == active_col_ && row == active_row_) return true;
  // Edit mode ends first, firing its edit_mode event, before the leave_cell handlers may cancel
  // the move.
  if (edit_mode_) UserLeaveEdit();
  bool cancel = false;
  // EmitUntil stops calling handlers once one sets cancel. A cancelled move leaves the active cell
  // where it was.
  grid_events_.leave_cell.EmitUntil([&cancel] { return cancel; }, active_col_, active_row_, col,
                                    row, cancel);
  if (cancel) return false;
  SetActiveCell(col, row);
  return true;
}

bool Grid::UserEnterCell(int32_t col, int32_t row) {
  CheckUserTarget(col, row);
  // Editability is checked before moving, so a refused cell does not become the active cell.
  std::string reason = WhyNotEditable(col, row);
  if (!reason.empty()) FailCell(err::kInvalidCall, col, row, reason);
  if (!UserMoveTo(col, row)) return false;
  // Still in edit mode means the move was to the same cell, since a move to any other cell ends
  // edit mode.
  if (edit_mode_) return true;
  edit_mode_ = true;
  edit_changed_ = false;
  Notify(prop::kEditMode);
  grid_events_.edit_mode.Emit(active_col_, active_row_, true, false);
  // Returns edit_mode_, not true, because an edit_mode handler may have switched edit mode off
  // again.
  return edit_mode_;
}

void Grid::UserEditText(std::string_view text) {
  if (!edit_mode_) {
    Fail(err::kInvalidCall, "Grid '" + FullName() + "' is not editing a cell");
  }
  int32_t col = active_col_;
  int32_t row = active_row_;
  // Editability is checked again, since event handlers may have locked or hidden the cell after it
  // was entered.
  std::string reason = WhyNotEditable(col, row);
  if (!reason.empty()) FailCell(err::kInvalidCall, col, row, reason);
  int32_t error = 0;
  std::string why;
  std::optional<std::string> canonical =
      Normalize(formats_[FormatIdAt(col, row)], text, true, &error, &why);
  if (!canonical) FailCell(error, col, row, why);
  // Text equal to the stored value sends no change event and does not mark the edit as changed.
  if (*canonical == Value(col, row)) return;
  StoreCellText(col, row, std::move(*canonical));
  edit_changed_ = true;
  grid_events_.change.Emit(col, row);
}

void Grid::UserLeaveEdit() {
  if (!edit_mode_) return;
  // Captured before the reset so the event reports whether anything typed during this edit changed
  // the cell.
  bool changed = edit_changed_;
  edit_mode_ = false;
  edit_changed_ = false;
  Notify(prop::kEditMode);
  grid_events_.edit_mode.Emit(active_col_, active_row_, false, changed);
}

bool Grid::UserTypeCell(int32_t col, int32_t row, std::string_view text) {
  // The sequence is enter, type, then leave. A move cancelled by a leave_cell handler, or edit
  // mode switched off by an edit_mode handler, returns false without typing.
  if (!UserEnterCell(col, row) || !edit_mode_) return false;
  try {
    UserEditText(text);
  } catch (...) {
    SetEditMode(false);  // the entry was refused; the person gives up on the cell
    throw;
  }
  UserLeaveEdit();
  return true;
}

void Grid::UserClickCell(int32_t col, int32_t row) {
  CheckCell(col, row);
  // Header clicks only fire the click event; they never move the active cell.
  if (col == 0 || row == 0) {
    grid_events_.click.Emit(col, row);
    return;
  }
  bool moved = UserMoveTo(col, row);
  grid_events_.click.Emit(col, row);
  // No toggle if the move was cancelled or a click handler moved the active cell elsewhere.
  if (!moved || col != active_col_ || row != active_row_) return;
  // Only the grid lock and protected cell locks are checked, so a check box toggles without
  // entering edit mode.
  bool free = !locked() && !(protect_ && CellLocked(col, row));
  if (!free) return;
  CellType type = CellTypeAt(col, row);
  if (type == CellType::kCheckBox) {
    // A blank check box counts as unchecked and becomes "1".
    StoreCellText(col, row, IsChecked(col, row) ? "0" : "1");
    grid_events_.change.Emit(col, row);
    grid_events_.button_clicked.Emit(col, row);
  } else if (type == CellType::kButton) {
    grid_events_.button_clicked.Emit(col, row);
  }
}

void Grid::UserDblClickCell(int32_t col, int32_t row) {
  CheckCell(col, row);
  // The double-click event passes header coordinates through as well; the active cell does not
  // move.
  grid_events_.dbl_click.Emit(col, row);
}

void Grid::UserSetColWidth(int32_t col, int32_t twips) {
  if (col == kAll) {
    Fail(err::kInvalidCall, "Grid '" + FullName() + "': a user resizes one column at a time");
  }
  SetColWidth(col, twips);
  // The event carries the resized column as both ends of the range.
  grid_events_.col_width_change.Emit(col, col);
}

// Unlike SetLeftCol and SetTopRow, this also fires top_left_change with the old and new corners,
// and only when either one moved.
void Grid::UserScrollTo(int32_t left_col, int32_t top_row) {
  int32_t old_left = left_col_;
  int32_t old_top = top_row_;
  left_col_ = std::clamp(left_col, 1, std::max(1, max_cols()));
  top_row_ = std::clamp(top_row, 1, std::max(1, max_rows()));
  if (left_col_ == old_left && top_row_ == old_top) return;
  Notify(prop::kTopLeft);
  grid_events_.top_left_change.Emit(old_left, old_top, left_col_, top_row_);
}

void Grid::OnFocusLeaving() {
  if (edit_mode_) UserLeaveEdit();
  bool cancel = false;  // the focus leaves whatever the handler says
  // The target is reported as -1, -1, and whatever a handler writes to cancel is ignored.
  grid_events_.leave_cell.Emit(active_col_, active_row_, -1, -1, cancel);
}

}  // namespace pelmora::controls
