// Recordset: a tabular result set as the services hand it to the windows. Named columns
// (names compared without regard to letter case), rows of Variants and a cursor.
//
// Cursor: BOF is before the first visible row, EOF after the last. A fresh or refiltered
// recordset stands on its first visible row (or on EOF when there is none). AbsolutePosition
// counts visible rows from 1; it answers kPosBof/kPosEof when the cursor is off the rows.
//
// Filter and Find take the small expression language the windows use (see
// platform/filter_expr.h): `FHead = 1 and FShow = 1`, `FFieldName='FFreeItem1'`,
// ` FBillID = 42`. Anything outside it raises ComError 3001 with a description that quotes
// the criteria; a field the recordset lacks raises ComError 3265.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/variant.h"

namespace pelmora::platform {

class FilterExpr;

class Recordset : public Object {
 public:
  static constexpr long kPosBof = -2;
  static constexpr long kPosEof = -3;

  explicit Recordset(std::vector<std::string> columns);
  ~Recordset() override;
  static std::shared_ptr<Recordset> Create(std::vector<std::string> columns) {
    return std::make_shared<Recordset>(std::move(columns));
  }

  // Building (services, tests). A row must have one value per column (else ComError 5).
  // Adding rows leaves the cursor on the first visible row.
  void AddRow(std::vector<Variant> values);
  void Reserve(size_t rows) { rows_.reserve(rows); }

  const std::vector<std::string>& Columns() const { return columns_; }
  // Column position, or -1 when there is no such column.
  int FieldIndex(std::string_view name) const;
  bool HasField(std::string_view name) const { return FieldIndex(name) >= 0; }

  // Value of a field on the current row. No current row raises ComError 3021; an unknown
  // name raises ComError 3265.
  Variant Field(std::string_view name) const;
  void SetField(std::string_view name, Variant value);

  bool Bof() const;
  bool Eof() const;
  // On an empty recordset both leave the cursor where it is (BOF and EOF); not an error.
  void MoveFirst();
  void MoveLast();
  void MoveNext();      // from EOF raises ComError 3021
  void MovePrevious();  // from BOF raises ComError 3021
  // Moves by `offset` visible rows from the current one; past either end stops on BOF/EOF.
  void Move(long offset);

  long RecordCount() const;  // visible rows
  long AbsolutePosition() const;
  // 1..RecordCount; anything else raises ComError 3001.
  void SetAbsolutePosition(long position);

  // Criteria text; "" shows every row again. The cursor goes to the first visible row.
  void SetFilter(std::string_view criteria);
  const std::string& Filter() const { return filter_text_; }

  // Searches from the current row (moved by `skip` rows in the direction of the search
  // first; from BOF or EOF the search starts at the nearest row) forwards or backwards for
  // the first visible row that meets `criteria` (the host's Find takes one comparison; the
  // whole filter language is accepted). Found: the cursor stands on it and the answer is
  // true. Not found: the cursor is on EOF (forward) or BOF (backward) and the answer is
  // false. The last criteria text is kept parsed, so repeated Finds do not parse again.
  bool Find(std::string_view criteria, long skip = 0, bool forward = true);

  // Raw access to every stored row, ignoring filter and cursor (store, renderer).
  size_t StoredRowCount() const { return rows_.size(); }
  const Variant& StoredValue(size_t row, size_t column) const { return rows_[row][column]; }

 private:
  // A parsed criteria text with each term's field resolved to a column, so a scan over many
  // rows neither re-parses nor looks names up.
  struct BoundCriteria {
    std::unique_ptr<FilterExpr> expr;
    std::vector<int> columns;  // per term
  };
  BoundCriteria Bind(std::string_view criteria) const;
  bool RowMatches(const FilterExpr& expr, const std::vector<int>& columns, size_t row) const;

  int RequireField(std::string_view name) const;
  void RebuildVisible();
  size_t CurrentRow() const;  // index into rows_; requires a current row
  long VisibleCount() const;
  size_t RowAt(long position) const;  // index into rows_ of a visible position

  std::vector<std::string> columns_;
  std::unordered_map<std::string, int> column_index_;  // folded name -> position
  std::vector<std::vector<Variant>> rows_;
  std::vector<size_t> visible_;  // indices into rows_ that pass the filter
  bool filtered_ = false;
  long cursor_ = 0;  // 0..visible_.size()-1 = on a row, -1 = BOF, visible_.size() = EOF
  std::string filter_text_;
  std::unique_ptr<FilterExpr> filter_;
  std::vector<int> filter_columns_;  // per term of filter_
  std::string find_text_;            // criteria of the last Find, kept parsed
  BoundCriteria find_;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

}  // namespace pelmora::platform
