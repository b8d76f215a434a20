// Recordset: rows of Variants under named columns, a visible subset chosen by the filter and a
// cursor over the visible rows. Without a filter the visible rows are the stored rows and no
// index list is kept; with one, `visible_` lists the stored row numbers that pass it.
#include "platform/recordset.h"

#include <cassert>
#include <string>

#include "platform/com_error.h"
#include "platform/dictionary.h"
#include "platform/filter_expr.h"

namespace pelmora::platform {

namespace {

[[noreturn]] void RaiseNoCurrentRow() {
  Raise(err::kBofOrEof,
        "Either BOF or EOF is True, or the current record has been deleted; the operation "
        "requires a current record");
}

[[noreturn]] void RaiseBadArgument(const std::string& what) {
  Raise(err::kBadFilter,
        "Arguments are of the wrong type, are out of acceptable range, or are in conflict with "
        "one another: " +
            what);
}

}  // namespace

Recordset::Recordset(std::vector<std::string> columns) : columns_(std::move(columns)) {
  for (size_t i = 0; i < columns_.size(); ++i) {
    column_index_.try_emplace(FoldKey(columns_[i]), static_cast<int>(i));
  }
}

Recordset::~Recordset() = default;

void Recordset::AddRow(std::vector<Variant> values) {
  if (values.size() != columns_.size()) {
    Raise(err::kInvalidCall, "Invalid procedure call: a row of " + std::to_string(values.size()) +
                                 " values for a result set of " + std::to_string(columns_.size()) +
                                 " columns");
  }
  rows_.push_back(std::move(values));
  if (filtered_ && RowMatches(*filter_, filter_columns_, rows_.size() - 1)) {
    visible_.push_back(rows_.size() - 1);
  }
  cursor_ = 0;
}

int Recordset::FieldIndex(std::string_view name) const {
  // A window reads a handful of named fields per row of a long result: comparing the few
  // column names in place costs less than folding and hashing a copy of the name each time.
  constexpr size_t kScanUpTo = 48;
  if (columns_.size() <= kScanUpTo) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (SameKey(columns_[i], name)) return static_cast<int>(i);
    }
    return -1;
  }
  auto it = column_index_.find(FoldKey(name));
  return it == column_index_.end() ? -1 : it->second;
}

int Recordset::RequireField(std::string_view name) const {
  int index = FieldIndex(name);
  if (index < 0) {
    Raise(err::kItemNotFound,
          "Item cannot be found in the collection corresponding to the requested name or "
          "ordinal: " +
              std::string(name));
  }
  return index;
}

long Recordset::VisibleCount() const {
  return static_cast<long>(filtered_ ? visible_.size() : rows_.size());
}

size_t Recordset::RowAt(long position) const {
  assert(position >= 0 && position < VisibleCount());
  return filtered_ ? visible_[static_cast<size_t>(position)] : static_cast<size_t>(position);
}

size_t Recordset::CurrentRow() const {
  if (cursor_ < 0 || cursor_ >= VisibleCount()) RaiseNoCurrentRow();
  return RowAt(cursor_);
}

Variant Recordset::Field(std::string_view name) const {
  int column = RequireField(name);
  return rows_[CurrentRow()][static_cast<size_t>(column)];
}

void Recordset::SetField(std::string_view name, Variant value) {
  int column = RequireField(name);
  rows_[CurrentRow()][static_cast<size_t>(column)] = std::move(value);
}

bool Recordset::Bof() const { return cursor_ < 0 || VisibleCount() == 0; }
bool Recordset::Eof() const { return cursor_ >= VisibleCount(); }

void Recordset::MoveFirst() { cursor_ = 0; }

void Recordset::MoveLast() {
  long count = VisibleCount();
  cursor_ = count == 0 ? 0 : count - 1;
}

void Recordset::MoveNext() {
  if (Eof()) RaiseNoCurrentRow();
  ++cursor_;
}

void Recordset::MovePrevious() {
  if (Bof()) RaiseNoCurrentRow();
  --cursor_;
}

void Recordset::Move(long offset) {
  long count = VisibleCount();
  long target = 0;
  if (__builtin_add_overflow(cursor_, offset, &target)) target = offset > 0 ? count : -1;
  if (target < 0) target = count == 0 ? 0 : -1;
  if (target > count) target = count;
  cursor_ = target;
}

long Recordset::RecordCount() const { return VisibleCount(); }

long Recordset::AbsolutePosition() const {
  if (Eof()) return kPosEof;
  if (Bof()) return kPosBof;
  return cursor_ + 1;
}

void Recordset::SetAbsolutePosition(long position) {
  if (position < 1 || position > VisibleCount()) {
    RaiseBadArgument("position " + std::to_string(position) + " of " +
                     std::to_string(VisibleCount()) + " rows");
  }
  cursor_ = position - 1;
}

Recordset::BoundCriteria Recordset::Bind(std::string_view criteria) const {
  BoundCriteria bound;
  bound.expr = std::make_unique<FilterExpr>(FilterExpr::Parse(criteria));
  for (const FilterTerm& term : bound.expr->terms()) {
    // "r.FInterID" names the column FInterID of the result set: the qualifier is the alias the
    // query gave the table. A column whose own name carries the qualifier wins.
    int column = FieldIndex(term.field);
    if (column < 0) column = FieldIndex(term.name);
    if (column < 0) {
      Raise(err::kItemNotFound,
            "Item cannot be found in the collection corresponding to the requested name or "
            "ordinal: " +
                term.field + " (in the criteria \"" + std::string(criteria) + "\")");
    }
    bound.columns.push_back(column);
  }
  return bound;
}

bool Recordset::RowMatches(const FilterExpr& expr, const std::vector<int>& columns,
                           size_t row) const {
  const std::vector<Variant>& values = rows_[row];
  return expr.Matches(
      [&](size_t term) -> const Variant& { return values[static_cast<size_t>(columns[term])]; });
}

void Recordset::RebuildVisible() {
  visible_.clear();
  if (!filtered_) return;
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (RowMatches(*filter_, filter_columns_, row)) visible_.push_back(row);
  }
}

void Recordset::SetFilter(std::string_view criteria) {
  if (criteria.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    filtered_ = false;
    filter_.reset();
    filter_columns_.clear();
    filter_text_.clear();
    visible_.clear();
    visible_.shrink_to_fit();
  } else {
    // Parse and resolve first: a criteria text that fails leaves the old filter in place.
    BoundCriteria bound = Bind(criteria);
    filter_ = std::move(bound.expr);
    filter_columns_ = std::move(bound.columns);
    filter_text_ = std::string(criteria);
    filtered_ = true;
    RebuildVisible();
  }
  cursor_ = 0;
}

bool Recordset::Find(std::string_view criteria, long skip, bool forward) {
  if (!find_.expr || criteria != find_text_) {
    BoundCriteria bound = Bind(criteria);
    find_ = std::move(bound);
    find_text_ = std::string(criteria);
  }
  long count = VisibleCount();
  long step = forward ? 1 : -1;
  // `skip` counts rows in the direction of the search; far-off starts are clamped.
  __int128 start = static_cast<__int128>(cursor_) + static_cast<__int128>(step) * skip;
  long position = start < -1 ? -1 : start > count ? count : static_cast<long>(start);
  if (forward) {
    if (position < 0) position = 0;
    for (; position < count; ++position) {
      if (RowMatches(*find_.expr, find_.columns, RowAt(position))) {
        cursor_ = position;
        return true;
      }
    }
    cursor_ = count;
  } else {
    if (position >= count) position = count - 1;
    for (; position >= 0; --position) {
      if (RowMatches(*find_.expr, find_.columns, RowAt(position))) {
        cursor_ = position;
        return true;
      }
    }
    cursor_ = count == 0 ? 0 : -1;
  }
  return false;
}

}  // namespace pelmora::platform
