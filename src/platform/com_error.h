// ComError: the one exception type of the product. A failure anywhere (platform, services,
// windows) is raised as a number, a source naming the component and a description a
// bookkeeper can act on.
//
// Numbers the product relies on:
//   13           type mismatch (a failed conversion)
//   1            busy counter below zero
//   364          ignored by the voucher commands
//   429          a class that cannot be created
//   16390        refused network task (source "MNetControl")
//   -2147217900  duplicate key from a save (0x80040E14)
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pelmora::platform {

namespace err {
inline constexpr int32_t kBusyBelowZero = 1;
inline constexpr int32_t kOverflow = 6;
inline constexpr int32_t kDivisionByZero = 11;
inline constexpr int32_t kSubscriptOutOfRange = 9;
inline constexpr int32_t kTypeMismatch = 13;
inline constexpr int32_t kInvalidCall = 5;
inline constexpr int32_t kIgnoredByVoucher = 364;
inline constexpr int32_t kCannotCreateObject = 429;
inline constexpr int32_t kObjectRequired = 424;
inline constexpr int32_t kKeyExists = 457;
inline constexpr int32_t kTaskRefused = 16390;
inline constexpr int32_t kDuplicateKey = -2147217900;  // 0x80040E14
inline constexpr int32_t kItemNotFound = 3265;         // name not found in a result set
inline constexpr int32_t kBofOrEof = 3021;             // no current row
inline constexpr int32_t kBadFilter = 3001;            // filter or find criteria not understood
}  // namespace err

class ComError : public std::runtime_error {
 public:
  ComError(int32_t number, std::string source, std::string description)
      : std::runtime_error(description),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)) {}

  int32_t number() const { return number_; }
  const std::string& source() const { return source_; }
  const std::string& description() const { return description_; }

 private:
  int32_t number_;
  std::string source_;
  std::string description_;
};

// Raised by the platform's own types; source "Pelmora".
[[noreturn]] void Raise(int32_t number, std::string description);

}  // namespace pelmora::platform
