// Checked reading of bill record fields.
#include "store/sqlite/record_fields.h"

#include "platform/com_error.h"
#include "platform/text.h"
#include "store/sqlite/ledger.h"

namespace pelmora::store {

namespace {

// Blank means no usable value: Empty, Null, or a string that is empty once trimmed. A number 0 or
// a false is not blank.
bool Blank(const platform::Variant& value) {
  return value.IsEmpty() || value.IsNull() ||
         (value.IsString() && platform::Trim(*value.StringIf()).empty());
}

}  // namespace

// The message joins the record's name, 的字段, the key and why with nothing between, and is raised as
// kTypeMismatch. Bad never returns, so the converters below need no return after calling it.
void RecordReader::Bad(std::string_view key, std::string_view why) const {
  Fail(source_, what_ + "的字段" + std::string(key) + std::string(why),
       platform::err::kTypeMismatch);
}

// A string of spaces counts as absent.
bool RecordReader::Has(std::string_view key) const { return !Blank(record_.GetValue(key)); }

// When the value fails to convert, the message quotes it only if it is a string; any other type
// shows as ?.
int32_t RecordReader::Int(std::string_view key, int32_t fallback) const {
  platform::Variant value = record_.GetValue(key);
  if (Blank(value)) return fallback;
  try {
    return value.ToInt32();
  } catch (const platform::ComError&) {
    Bad(key, "的值“" + (value.IsString() ? *value.StringIf() : std::string("?")) + "”不是整数");
  }
}

double RecordReader::Double(std::string_view key, double fallback) const {
  platform::Variant value = record_.GetValue(key);
  if (Blank(value)) return fallback;
  try {
    return value.ToDouble();
  } catch (const platform::ComError&) {
    Bad(key, "不是数字");
  }
}

// There is no fallback here: a blank amount reads as zero.
platform::Currency RecordReader::Money(std::string_view key) const {
  platform::Variant value = record_.GetValue(key);
  if (Blank(value)) return platform::Currency();
  try {
    return value.ToCurrency();
  } catch (const platform::ComError&) {
    Bad(key, "不是金额");
  }
}

// Only Empty and Null give an empty string. Text made of spaces comes back untrimmed, which
// differs from Has.
std::string RecordReader::Text(std::string_view key) const {
  platform::Variant value = record_.GetValue(key);
  if (value.IsEmpty() || value.IsNull()) return "";
  try {
    return value.ToString();
  } catch (const platform::ComError&) {
    Bad(key, "不是文本");
  }
}

bool RecordReader::HasDay(std::string_view key) const { return Has(key); }

// Checks run in this order: a blank value raises, a Date passes as is, a string must parse as
// yyyy-mm-dd after trimming or raise quoting its raw text, and any other type goes through ToDate.
platform::Date RecordReader::Day(std::string_view key) const {
  platform::Variant value = record_.GetValue(key);
  if (Blank(value)) Bad(key, "缺少日期");
  if (value.type() == platform::VarType::kDate) return value.ToDate();
  if (value.IsString()) {
    if (auto day = platform::Date::TryParseIso(platform::Trim(*value.StringIf()))) return *day;
    Bad(key, "的值“" + *value.StringIf() + "”不是日期(yyyy-mm-dd)");
  }
  try {
    return value.ToDate();
  } catch (const platform::ComError&) {
    Bad(key, "不是日期");
  }
}

void ReadEachRecord(std::string_view source, const platform::VectorPtr& records,
                    std::string_view label, std::string_view bad,
                    const std::function<void(const RecordReader&)>& read) {
  if (!records) return;
  for (size_t i = 1; i <= records->Count(); ++i) {
    auto record = records->Item(i).As<platform::Dictionary>();
    if (!record) Fail(source, std::string(bad));
    // Items are numbered from 1, so the third item is named label + "3行". The reader refers to
    // this item and to source, so read must not keep it after read returns.
    read(RecordReader(source, *record, std::string(label) + std::to_string(i) + "行"));
  }
}

}  // namespace pelmora::store
