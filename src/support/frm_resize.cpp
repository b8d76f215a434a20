// clsFrmResize: proportional geometry of a resizable window (see frm_resize.h).
#include "support/frm_resize.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/com_error.h"

namespace pelmora::support {

namespace {

constexpr char kHeight[] = "Height";
constexpr char kWidth[] = "Width";
constexpr char kTop[] = "Top";
constexpr char kLeft[] = "Left";

// `fraction` thousandths of `size` twips, rounded to whole twips and kept in range.
int32_t Scaled(double fraction, int32_t size) {
  double twips = std::round(fraction * static_cast<double>(size) / kResizeScale);
  if (!std::isfinite(twips)) return 0;
  if (twips > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (twips < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(twips);
}

}  // namespace

clsFrmResize::~clsFrmResize() { Detach(); }

std::string clsFrmResize::KeyOf(const controls::Control& control) {
  if (control.index() < 0) return control.name();
  return control.name() + std::to_string(control.index());
}

void clsFrmResize::Detach() {
  if (form_ == nullptr) return;
  resize_.Disconnect();
  form_ = nullptr;
}

void clsFrmResize::InitCtlInfo(controls::Form& form) {
  Detach();
  form_ = &form;
  resize_ = form.form_events().resize.Connect([this] { ApplyRecordedGeometry(); });
  recorded_.Clear();
  owners_.clear();
  const double width = form.width();
  const double height = form.height();
  if (width <= 0 || height <= 0) return;
  for (const auto& control : form.Controls()) {
    // A menu entry has no place on the window, so there is nothing to keep in proportion.
    if (control->kind() == controls::ControlKind::kMenu) continue;
    auto entry = platform::Dictionary::Create();
    entry->SetValue(kHeight, control->height() * kResizeScale / height);
    entry->SetValue(kWidth, control->width() * kResizeScale / width);
    entry->SetValue(kTop, control->top() * kResizeScale / height);
    entry->SetValue(kLeft, control->left() * kResizeScale / width);
    try {
      const std::string key = KeyOf(*control);
      recorded_.Add(key, platform::Variant(entry));
      owners_[platform::FoldKey(key)] = control.get();
    } catch (const platform::ComError&) {
      // Two controls with one key ("txtItem3" as a name and as txtItem(3)): the first keeps it.
    }
  }
}

void clsFrmResize::ApplyRecordedGeometry() {
  if (form_ == nullptr) return;
  const int32_t width = form_->width();
  const int32_t height = form_->height();
  for (const auto& control : form_->Controls()) {
    const std::string key = KeyOf(*control);
    auto owner = owners_.find(platform::FoldKey(key));
    if (owner == owners_.end() || owner->second != control.get()) continue;
    platform::Variant entry = recorded_.GetValue(key);
    if (!entry.IsObject()) continue;
    try {
      auto geometry = entry.As<platform::Dictionary>();
      if (!geometry) continue;
      control->Move(Scaled(geometry->GetValue(kLeft).ToDouble(), width),
                    Scaled(geometry->GetValue(kTop).ToDouble(), height),
                    Scaled(geometry->GetValue(kWidth).ToDouble(), width),
                    Scaled(geometry->GetValue(kHeight).ToDouble(), height));
    } catch (const platform::ComError&) {
      // A control that refuses its geometry keeps its own.
    }
  }
}

}  // namespace pelmora::support
