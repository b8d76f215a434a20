// The busy indicator's nesting counter and WaitCursor (see busy.h).
#include "support/busy.h"

#include <memory>

#include "platform/com_error.h"

namespace pelmora::support {

void BusyCounter::Begin(platform::UiHost& ui) {
  if (depth_++ == 0) ui.SetBusyCursor(true);
}

void BusyCounter::End(platform::UiHost& ui) {
  if (depth_ <= 0) {
    depth_ = 0;
    throw platform::ComError(platform::err::kBusyBelowZero, kBusySource, "");
  }
  if (--depth_ == 0) ui.SetBusyCursor(false);
}

BusyCounter& BusyCounterOf(services::Services& services) {
  platform::ClassRegistry& registry = services.registry();
  if (registry.IsRegistered(kBusyCounterClass)) {
    // Registered as one shared instance, so every creation answers the same counter.
    return *registry.CreateObject<BusyCounter>(kBusyCounterClass);
  }
  auto counter = std::make_shared<BusyCounter>();
  registry.RegisterInstance(kBusyCounterClass, counter);
  return *counter;
}

void BusyBegin(services::Services& services) { BusyCounterOf(services).Begin(services.ui()); }

void BusyEnd(services::Services& services) { BusyCounterOf(services).End(services.ui()); }

WaitCursor::WaitCursor(services::Services& services) : services_(services) { BusyBegin(services_); }

WaitCursor::~WaitCursor() {
  try {
    BusyEnd(services_);
  } catch (const platform::ComError&) {
    // Only when someone ended this scope's count already; a destructor must not raise.
  }
}

}  // namespace pelmora::support
