// ShowCalculator: the suite's calculator (class "qxcalc.calc"), created for each use, shown
// modally; the number on it when it closes is the answer. F11 in every bill window and the
// invoice grids use it; a window writes a non-zero answer into the focused amount field.
#pragma once

#include "services/services.h"

namespace pelmora::windows {

// The calculator's value when it closed; 0 when anything fails (the class cannot be
// created, showing or reading raises) or the value is not a finite number. 0 changes
// nothing in a window.
double ShowCalculator(services::Services& services);

}  // namespace pelmora::windows
