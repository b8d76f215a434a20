// An invoice typed through real widgets, offscreen, on the demo ledger: a VAT sales invoice
// opened through Bill::Show, the customer typed into its field, one line typed into the
// detail grid's cells with the keyboard (product code, quantity, price), and the totals row
// and the plan's first row on screen following once the cursor leaves the line.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "app/host.h"
#include "bills/invoice/invoice_window.h"
#include "controls/controls.h"
#include "frontend/qt/form_view.h"
#include "frontend/qt/grid_view.h"
#include "frontend/qt/qt_text.h"

namespace pelmora::app {
namespace {

using frontend::FormView;
using frontend::GridView;
using frontend::S;

class InvoiceWindowWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    HostOptions options;
    options.ledger_path = std::filesystem::path(S(dir.path())) / "ledger.db";
    options.settings_folder = std::filesystem::path(S(dir.path())) / "config";
    options.strength = store::HashStrength::kFast;
    host = std::make_unique<LedgerHost>(options);
    // Leaving the window: no to the question whether to save.
    host->ui().answer_message = [](const frontend::ShownMessage& m) {
      return m.buttons == platform::MsgButtons::kOk ? platform::MsgAnswer::kOk
                                                    : platform::MsgAnswer::kNo;
    };
  }

  void OnNewInvoice(const std::string& kind, bool arp, std::function<void(FormView&)> script) {
    bool ran = false;
    host->ui().on_window_shown = [&](FormView& view) {
      if (ran) return;
      ran = true;
      QApplication::setActiveWindow(&view);
      EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
      script(view);
      if (view.form().IsOpen()) view.form().Close(controls::UnloadMode::kControlMenu);
      if (view.form().IsOpen()) view.done(0);
    };
    host->bill().Show(kind, arp, 0);
    host->ui().on_window_shown = nullptr;
    EXPECT_TRUE(ran) << "no invoice window came up";
  }

  // Clicks a cell of `view`'s grid and types `text` into it, then Tab.
  static void TypeIntoCell(GridView& grid, int32_t col, int32_t row, const std::string& text) {
    const QModelIndex cell = grid.model()->index(row - 1, col - 1);
    grid.scrollTo(cell);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    // A click on the cell that is current already opens its editor once the double-click
    // time has passed; wait for it, so that the keys go where a person's would.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    for (const char key : text) QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }

  static QString Shown(GridView& grid, int32_t col, int32_t row) {
    return grid.model()->index(row - 1, col - 1).data(Qt::DisplayRole).toString();
  }

  QTemporaryDir dir;
  std::unique_ptr<LedgerHost> host;
};

TEST_F(InvoiceWindowWidgetsTest, ALineTypedIntoTheGridMovesTheTotalsRowOnScreen) {
  OnNewInvoice("InvoiceTax", true, [&](FormView& view) {
    auto& win = dynamic_cast<bills::InvoiceWindow&>(view.form());
    auto* customer = qobject_cast<QLineEdit*>(view.WidgetFor("txtItem(0)"));
    ASSERT_NE(customer, nullptr);
    QTest::mouseClick(customer, Qt::LeftButton);
    QTest::keyClicks(customer, "C001");
    QTest::keyClick(customer, Qt::Key_Tab);
    EXPECT_EQ(win.Get("lblItemID", 0).caption(), "C001");

    auto* detail = dynamic_cast<GridView*>(view.WidgetFor("spDetail"));
    auto* totals = dynamic_cast<GridView*>(view.WidgetFor("spTotal"));
    auto* plan = dynamic_cast<GridView*>(view.WidgetFor("spGather"));
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(totals, nullptr);
    ASSERT_NE(plan, nullptr);
    TypeIntoCell(*detail, 1, 1, "P001");
    EXPECT_EQ(win.Get<controls::Grid>("spDetail").Value(18, 1), "P001");
    EXPECT_FALSE(Shown(*detail, 2, 1).isEmpty()) << "the product's name on screen";
    TypeIntoCell(*detail, 5, 1, "10");
    TypeIntoCell(*detail, 6, 1, "100");
    EXPECT_EQ(Shown(*detail, 9, 1), "1000.00");
    EXPECT_EQ(Shown(*detail, 12, 1), "1170.00") << "the remembered rate of 17 %";
    // Leaving the line makes it the invoice's: the totals row and the plan follow.
    const QModelIndex next = detail->model()->index(1, 0);
    QTest::mouseClick(detail->viewport(), Qt::LeftButton, {}, detail->visualRect(next).center());
    EXPECT_EQ(win.DetailRowCount(), 1);
    QApplication::processEvents();
    EXPECT_EQ(Shown(*totals, 9, 1), "1000.00");
    EXPECT_EQ(Shown(*totals, 11, 1), "170.00");
    EXPECT_EQ(Shown(*totals, 12, 1), "1170.00");
    EXPECT_EQ(Shown(*plan, 2, 1), "1170.00");
    // Another quantity on the line: the totals on screen follow at once.
    TypeIntoCell(*detail, 5, 1, "20");
    QApplication::processEvents();
    EXPECT_EQ(Shown(*totals, 12, 1), "2340.00");
    EXPECT_EQ(Shown(*plan, 2, 1), "2340.00");
  });
}

}  // namespace
}  // namespace pelmora::app
