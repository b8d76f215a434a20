// SuiteWorld: the fixture ledger with the suite's windows registered over the store's
// services, and a ScriptedUi that shows them. Each test builds its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/controls.h"
#include "suite/registration.h"
#include "suite/store_books.h"
#include "testing/fixture_ledger.h"
#include "testing/scripted_ui.h"

namespace pelmora::suite::test_support {

struct SuiteWorld {
  SuiteWorld() {
    // The windows read the session string of the UI's process, as the host's login left it.
    fx.board->SetProperty(ui.ProcessId(), "PropsString", fx.props);
    RegisterSuiteWindows(fx.registry, ui, StoreBooks(fx.ledger));
  }

  template <class T>
  std::shared_ptr<T> Create(std::string_view class_id) {
    return fx.registry.CreateObject<T>(class_id);
  }

  testing::FixtureLedger fx;
  testing::ScriptedUi ui;
};

// The texts of column `col` of a grid's data rows.
inline std::vector<std::string> Column(const controls::Grid& grid, int32_t col) {
  std::vector<std::string> texts;
  for (int32_t row = 1; row <= grid.max_rows(); ++row) texts.push_back(grid.Text(col, row));
  return texts;
}

}  // namespace pelmora::suite::test_support
