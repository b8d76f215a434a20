// clsFrmResize: keeps every control of a resizable window in proportion to the window. When
// attached it records each control's geometry as fractions of the window's client area in a
// 1000 x 1000 scale (a control 600 twips from the left of a 6000-twip wide window has Left
// 100); on every resize of the window it puts each recorded control back at the same
// fractions of the new size. Text sizes do not change.
//
// The record is a keyed collection (keys without regard to letter case): the control's name,
// or for a member of a control array its name followed by its index ("txtItem3"), to a
// Dictionary with the entries "Height", "Width", "Top" and "Left" (doubles in the 1000
// scale). Menu entries, which have no place on the window, get no entry; neither does a
// control added after attaching, which keeps its own geometry. The object
// must not outlive the window it is attached to (a window keeps it as a member).
#pragma once

#include <map>
#include <string>

#include "controls/form.h"
#include "platform/dictionary.h"

namespace pelmora::support {

inline constexpr double kResizeScale = 1000.0;

class clsFrmResize {
 public:
  clsFrmResize() = default;
  // Stops following the window's resizes.
  ~clsFrmResize();
  clsFrmResize(const clsFrmResize&) = delete;
  clsFrmResize& operator=(const clsFrmResize&) = delete;

  // Attaches to `form` (the resize handlers connected before run first on every resize)
  // and records the geometry of all its controls. A window whose client area is
  // empty (width or height 0) gives no fractions, so nothing is recorded. Never raises.
  void InitCtlInfo(controls::Form& form);

  // Re-applies the recorded geometry to the window's current size (what a resize does).
  void ApplyRecordedGeometry();

  // The recorded collection (control key -> Dictionary of the four entries).
  const platform::Dictionary& recorded() const { return recorded_; }

  // The key of a control in the record: "name" or "name" followed by its index.
  static std::string KeyOf(const controls::Control& control);

 private:
  void Detach();

  controls::Form* form_ = nullptr;
  controls::Connection resize_;
  platform::Dictionary recorded_;
  // The control each entry was recorded from (folded key), so that a control skipped for a
  // taken key, or added later under a recorded key, keeps its own geometry.
  std::map<std::string, const controls::Control*> owners_;
};

}  // namespace pelmora::support
