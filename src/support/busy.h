// The busy indicator: one nesting counter for the whole component shows the hourglass
// pointer while any long operation runs. BusyBegin raises the count and shows the hourglass
// on the way up from 0; BusyEnd lowers it and puts the normal pointer back on reaching 0.
// WaitCursor does both for one scope.
//
// The counter belongs to the component's environment, not to a process-wide variable: it is
// kept in the class registry of the Services it is reached through (class
// "Pelmora.BusyCounter", registered on first use), so every window and helper of one
// component shares it and every test world has its own.
#pragma once

#include <cstdint>

#include "platform/object.h"
#include "platform/ui_host.h"
#include "services/services.h"

namespace pelmora::support {

inline constexpr char kBusyCounterClass[] = "Pelmora.BusyCounter";
inline constexpr char kBusySource[] = "Pelmora.Busy";

// The counter itself: a plain nesting count around the UiHost's busy pointer.
class BusyCounter : public platform::Object {
 public:
  int32_t depth() const { return depth_; }
  // depth + 1; the hourglass shows when it was 0.
  void Begin(platform::UiHost& ui);
  // depth - 1; the normal pointer comes back when it reaches 0. Ending more often than
  // begun raises ComError 1 (no description) and leaves the count at 0 and the pointer as
  // it was, so the next Begin shows the hourglass again.
  void End(platform::UiHost& ui);

 private:
  int32_t depth_ = 0;
};

// The component's counter, registered in `services`' class registry on first use.
BusyCounter& BusyCounterOf(services::Services& services);

void BusyBegin(services::Services& services);
// Raises ComError 1 when nothing is busy (see BusyCounter::End).
void BusyEnd(services::Services& services);

// Shows the hourglass for as long as the object lives. Not copyable.
class WaitCursor {
 public:
  explicit WaitCursor(services::Services& services);
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  services::Services& services_;
};

}  // namespace pelmora::support
