// Environment: the world the component runs in, handed to Bill at construction. No hidden
// singletons: every test builds its own registry, UI, settings and clock.
#pragma once

#include "platform/class_registry.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "platform/ui_host.h"

namespace pelmora::services {

struct Environment {
  platform::ClassRegistry& registry;
  platform::UiHost& ui;
  platform::SettingsStore& settings;
  platform::Clock& clock;
};

}  // namespace pelmora::services
