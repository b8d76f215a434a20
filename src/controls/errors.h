// Errors raised by the controls layer: platform::ComError with source "Controls", with the
// host framework's numbers (platform::err) so that window code can tell them apart.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com_error.h"

namespace pelmora::controls {

// The numbers are named with every other error number of the product.
namespace err = platform::err;

inline constexpr const char* kErrorSource = "Controls";

[[noreturn]] void Fail(int32_t number, std::string description);

}  // namespace pelmora::controls
