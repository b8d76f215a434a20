// Errors raised by the controls layer: platform::ComError with source "Controls", with the
// host framework's numbers so that window code can tell them apart.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com_error.h"

namespace pelmora::controls {

namespace err {
inline constexpr int32_t kInvalidCall = 5;          // e.g. focus to a hidden or disabled control
inline constexpr int32_t kSubscriptOutOfRange = 9;  // grid cell outside the grid
inline constexpr int32_t kTypeMismatch = 13;        // text that is not a number or date
inline constexpr int32_t kInvalidPropertyValue = 380;
inline constexpr int32_t kInvalidArrayIndex = 381;  // combo entry outside the list
inline constexpr int32_t kTextReadOnly = 383;       // text of a drop-down list
inline constexpr int32_t kControlExists = 360;      // name and index already on the form
inline constexpr int32_t kControlNotFound = 730;
inline constexpr int32_t kIndexOutOfBounds = 35600;  // status bar panel
inline constexpr int32_t kElementNotFound = 35601;   // toolbar tool or band key
}  // namespace err

inline constexpr const char* kErrorSource = "Controls";

[[noreturn]] void Fail(int32_t number, std::string description);

}  // namespace pelmora::controls
