// PrintFixture: the fixture ledger with the services a bill's printed form is read through,
// and readers of the form's header items.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/settings.h"
#include "print/print_document.h"
#include "services/services.h"
#include "testing/fixture_ledger.h"
#include "testing/scripted_ui.h"

namespace pelmora::print {

class PrintFixture : public ::testing::Test {
 protected:
  // The value of header item `caption`; a failure when the form has none.
  static std::string Header(const PrintDocument& doc, const std::string& caption) {
    for (const PrintField& f : doc.header) {
      if (f.caption == caption) return f.value;
    }
    ADD_FAILURE() << "no header item " << caption;
    return "";
  }
  static bool HasHeader(const PrintDocument& doc, const std::string& caption) {
    for (const PrintField& f : doc.header) {
      if (f.caption == caption) return true;
    }
    return false;
  }

  testing::ScriptedUi ui;
  testing::FixtureLedger fx;
  platform::MemorySettingsStore settings;
  platform::FixedClock clock{platform::Date::FromYmd(2024, 3, 15)};
  services::Services services{{fx.registry, ui, settings, clock}};
};

}  // namespace pelmora::print
