// Everything a window needs from the controls layer, in one include.
#pragma once

#include "controls/control.h"
#include "controls/errors.h"
#include "controls/form.h"
#include "controls/grid.h"
#include "controls/key_codes.h"
#include "controls/simple_controls.h"
#include "controls/text_controls.h"
#include "controls/toolbar.h"
