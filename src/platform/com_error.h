// ComError: the one exception type of the product. A failure anywhere (platform, services,
// windows) is raised as a number, a source naming the component and a description a
// bookkeeper can act on.
//
// Every error number the product raises or recognises is named once, below, in `err`; code
// and tests use these names, never the bare numbers. The numbers are the host framework's
// and the services' own, so that a window can tell a refused task or a duplicate bill number
// from any other failure. Numbers a window acts on:
//   kTaskRefused      16390        refused network task (source "MNetControl")
//   kDuplicateKey     -2147217900  duplicate key from a save (0x80040E14)
//   kIgnoredByVoucher 364          ignored by the voucher commands
//   kCannotCreateObject 429        a class that cannot be created
//   kTypeMismatch     13           a failed conversion
//   kBusyBelowZero    1            busy counter below zero
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pelmora::platform {

namespace err {
// ---- the host framework's run-time errors ----
inline constexpr int32_t kBusyBelowZero = 1;
inline constexpr int32_t kInvalidCall = 5;  // invalid procedure call or argument
inline constexpr int32_t kOverflow = 6;
inline constexpr int32_t kSubscriptOutOfRange = 9;
inline constexpr int32_t kDivisionByZero = 11;
inline constexpr int32_t kTypeMismatch = 13;
inline constexpr int32_t kFileNotFound = 53;
inline constexpr int32_t kDeviceIo = 57;        // a read or write failed part way
inline constexpr int32_t kPathFileAccess = 75;  // a file or folder that cannot be opened
inline constexpr int32_t kInvalidUseOfNull = 94;
inline constexpr int32_t kIgnoredByVoucher = 364;
inline constexpr int32_t kObjectRequired = 424;
inline constexpr int32_t kCannotCreateObject = 429;
inline constexpr int32_t kNoSuchMember = 438;  // object does not support the method
inline constexpr int32_t kActionNotSupported = 445;
inline constexpr int32_t kKeyExists = 457;
// ---- the controls' errors ----
inline constexpr int32_t kControlExists = 360;  // name and index already on the form
inline constexpr int32_t kInvalidPropertyValue = 380;
inline constexpr int32_t kInvalidArrayIndex = 381;  // combo entry outside the list
inline constexpr int32_t kTextReadOnly = 383;       // text of a drop-down list
inline constexpr int32_t kControlNotFound = 730;
inline constexpr int32_t kIndexOutOfBounds = 35600;  // status bar panel
inline constexpr int32_t kElementNotFound = 35601;   // toolbar tool or band key
// ---- record sets ----
inline constexpr int32_t kBadFilter = 3001;     // filter or find criteria not understood
inline constexpr int32_t kBofOrEof = 3021;      // no current row
inline constexpr int32_t kItemNotFound = 3265;  // name not found in a result set
// ---- the services and the ledger ----
inline constexpr int32_t kTaskRefused = 16390;            // the network task control said no
inline constexpr int32_t kDuplicateKey = -2147217900;     // 0x80040E14, from a save
inline constexpr int32_t kLedgerRule = -2147220991;       // 0x80040201, a ledger rule refused
inline constexpr int32_t kDatabaseFailed = -2147467259;   // 0x80004005, a failed statement
inline constexpr int32_t kInjectedFailure = -2147467260;  // a test's injected write failure
// The connection to a ledger server was lost: the work under way was not done, and the
// workstation's tasks went with its session; the window offers to open its bill again.
inline constexpr int32_t kConnectionLost = -2147467257;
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
