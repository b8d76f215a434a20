// Variant: the host framework's dynamic value, as bills, options and service results carry
// it. A Variant is Empty (never set), Null (a database null), a Bool, an Int32, a Double, a
// Currency, a Date, a String (UTF-8) or an Object (a shared Dictionary, Vector, Recordset or
// service object; an Object variant holding no object is "Nothing").
//
// Conversions follow the host framework: Empty reads as 0, "" or false; numeric text
// converts; True reads as -1; a failed conversion raises ComError 13. Null does not convert:
// reading a Null as a number or text raises ComError 94, so every call site that accepts a
// null says so with NullTo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/com_error.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/object.h"

namespace pelmora::platform {

enum class VarType { kEmpty, kNull, kBool, kInt32, kDouble, kCurrency, kDate, kString, kObject };

struct NullValue {
  friend bool operator==(NullValue, NullValue) = default;
};
inline constexpr NullValue kNull{};

class Variant {
 public:
  Variant() = default;
  Variant(NullValue) : value_(NullValue{}) {}
  Variant(bool v) : value_(v) {}
  Variant(short v) : value_(static_cast<int32_t>(v)) {}
  Variant(int v) : value_(static_cast<int32_t>(v)) {}
  // Wider integers stay Int32 when they fit, otherwise Double.
  Variant(long v);
  Variant(long long v);
  Variant(double v) : value_(v) {}
  Variant(Currency v) : value_(v) {}
  Variant(Date v) : value_(v) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(std::string_view v) : value_(std::string(v)) {}
  Variant(const char* v) : value_(std::string(v)) {}
  Variant(ObjectPtr v) : value_(std::move(v)) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Variant(std::shared_ptr<T> v) : value_(ObjectPtr(std::move(v))) {}

  VarType type() const { return static_cast<VarType>(value_.index()); }
  bool IsEmpty() const { return type() == VarType::kEmpty; }
  bool IsNull() const { return type() == VarType::kNull; }
  bool IsObject() const { return type() == VarType::kObject; }
  // An Object variant that holds no object.
  bool IsNothing() const;
  bool IsString() const { return type() == VarType::kString; }
  // The text held without a copy, or nullptr when the value is not a String (row scans).
  const std::string* StringIf() const { return std::get_if<std::string>(&value_); }
  // True for numbers, Bool, Empty and text that converts to a number (the host's IsNumeric).
  bool IsNumeric() const;

  bool ToBool() const;
  // Rounded half to even, as the host's integer conversions; out of range raises ComError 6.
  int32_t ToInt32() const;
  int16_t ToInt16() const;
  double ToDouble() const;
  Currency ToCurrency() const;
  Date ToDate() const;
  std::string ToString() const;

  // The object held, or nullptr for Nothing; a non-object raises ComError 13.
  ObjectPtr ToObject() const;
  // The object held as T; nullptr for Nothing; a non-object or an object of another kind
  // raises ComError 13.
  template <class T>
  std::shared_ptr<T> As() const {
    ObjectPtr obj = ToObject();
    if (!obj) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(obj);
    if (!typed) Raise(err::kTypeMismatch, "Type mismatch: the object is not of the kind asked for");
    return typed;
  }

  // Same kind and same value (objects: same instance). Used by change detection and tests;
  // not the host's loose comparison.
  friend bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }

 private:
  std::variant<std::monostate, NullValue, bool, int32_t, double, Currency, Date, std::string,
               ObjectPtr>
      value_;
};

// The value, or `fallback` when the value is Null (Empty is kept: it converts by itself).
inline Variant NullTo(const Variant& value, const Variant& fallback) {
  return value.IsNull() ? fallback : value;
}

const char* VarTypeName(VarType type);

}  // namespace pelmora::platform
