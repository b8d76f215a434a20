// The receipt window's controls and its six layout templates as data.
//
// ReceiveBillLayout is the one control table of the window: every control with its kind,
// caption (receivable side), length, lock and tab index, as a form designer would hold it.
// Each control starts parked below the window's bottom edge; a template then lends the
// positions. A template (IReceiveBill, IReceiveBillMul, IPreBill, IPreBillMul, IBackBill,
// IBackBillMul) is position-only: for each control it places, its left, top and width in
// twips (heights are the control table's). Applying a template moves exactly the controls it
// names; the others keep their place (they are hidden in that layout, or stay parked). The
// window's height is the template's height plus 700 twips (plus the toolbar, docked above).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "bills/receipt/receive_kind.h"
#include "controls/controls.h"
#include "controls/grid_columns.h"

namespace pelmora::bills {

inline constexpr int32_t kReceiveBillWidth = 10800;
// Added to a template's height for the window's own frame and title.
inline constexpr int32_t kTemplateFrameHeight = 700;
// Where controls stand that no template placed yet.
inline constexpr int32_t kParkedTop = 9000;

std::span<const controls::LayoutRow> ReceiveBillLayout();

// One control's place in a template.
struct TemplatePosition {
  std::string_view name;
  int32_t index = -1;  // element of a control array (cmdHelp), -1 otherwise
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
};

// The template's control positions, in no particular order.
std::span<const TemplatePosition> TemplatePositions(ReceiveTemplate t);
// The template's height in twips.
int32_t TemplateHeight(ReceiveTemplate t);

// Moves the controls of `form` that the template places (the toolbar excepted), `top_offset`
// twips lower (the docked toolbar's height), and sets the form's height to the template's
// height plus kTemplateFrameHeight plus `top_offset`. Controls the form lacks are passed over.
void ApplyTemplate(controls::Form& form, ReceiveTemplate t, int32_t top_offset);

}  // namespace pelmora::bills
