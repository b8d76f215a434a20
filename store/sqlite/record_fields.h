// Reading the fields of a bill record (Dictionary) as a save receives it: every value is
// checked and converted here, so a malformed number or date becomes a ComError naming the
// component and the field instead of a crash or a wrong row. `what` names the record in the
// message ("单据", "收付款计划第3行").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/currency.h"
#include "platform/date.h"
#include "platform/dictionary.h"
#include "platform/vector.h"

namespace pelmora::store {

class RecordReader {
 public:
  RecordReader(std::string_view source, const platform::Dictionary& record, std::string what)
      : source_(source), record_(record), what_(std::move(what)) {}

  bool Has(std::string_view key) const;
  // Missing, Empty or Null keys answer `fallback`; a value that does not convert raises.
  int32_t Int(std::string_view key, int32_t fallback = 0) const;
  double Double(std::string_view key, double fallback = 0) const;
  platform::Currency Money(std::string_view key) const;
  std::string Text(std::string_view key) const;
  // A Date, or text "yyyy-mm-dd"; a missing date raises when `required`.
  platform::Date Day(std::string_view key) const;
  bool HasDay(std::string_view key) const;

  const platform::Dictionary& record() const { return record_; }
  // The record as messages name it ("分录第3行").
  const std::string& what() const { return what_; }

 private:
  [[noreturn]] void Bad(std::string_view key, std::string_view why) const;
  std::string_view source_;
  const platform::Dictionary& record_;
  std::string what_;
};

// Each record of a collection handed in (lines, plan rows, exchange rows), in order: `read`
// gets its reader, which names it `label` + its number + "行"; an item that is no record
// fails with `bad`. A null collection has no records.
void ReadEachRecord(std::string_view source, const platform::VectorPtr& records,
                    std::string_view label, std::string_view bad,
                    const std::function<void(const RecordReader&)>& read);

}  // namespace pelmora::store
