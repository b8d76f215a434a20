// Raising the controls layer's errors.
#include "controls/errors.h"

namespace pelmora::controls {

void Fail(int32_t number, std::string description) {
  throw platform::ComError(number, kErrorSource, std::move(description));
}

}  // namespace pelmora::controls
