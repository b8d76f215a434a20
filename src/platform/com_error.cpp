/*
 * Raises the platform's own failures as ComError with source "Pelmora".
 */
#include "platform/com_error.h"

namespace pelmora::platform {

void Raise(int32_t number, std::string description) {
  throw ComError(number, "Pelmora", std::move(description));
}

}  // namespace pelmora::platform
