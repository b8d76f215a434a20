// ShowCalculator (see calculator.h).
#include "windows/calculator.h"

#include <cmath>

#include "platform/com_error.h"
#include "services/suite_windows.h"

namespace pelmora::windows {

double ShowCalculator(services::Services& services) {
  try {
    // A new calculator object is created for each call. A ComError from Create, Show or reading
    // the value makes the answer 0.
    auto calculator = services.Create<services::Calculator>(services::kCalculatorClass);
    calculator->Show();
    const double value = calculator->value();
    // NaN or infinity become 0, which RunKeyAction takes as nothing to write.
    return std::isfinite(value) ? value : 0;
  } catch (const platform::ComError&) {
    return 0;
  }
}

}  // namespace pelmora::windows
