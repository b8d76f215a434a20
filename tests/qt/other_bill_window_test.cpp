// The other receivable bill window of the ledger application through real widgets,
// offscreen, used keyboard first: where the focus is when a new bill opens, what the arrows
// do in a drop-down list, typing after a validation message (shown as a real message box
// and answered with a key), and leaving the plan grid by keyboard; and how it looks: every
// caption in the window's font, locked fields of a checked bill drawn as such.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/host.h"
#include "controls/controls.h"
#include "frontend/qt/form_view.h"
#include "frontend/qt/grid_view.h"
#include "frontend/qt/qt_text.h"

namespace pelmora::app {
namespace {

using frontend::FormView;
using frontend::Q;
using frontend::S;

// Answers the real message boxes that come up while it lives, as a person would with the
// keyboard: Enter on an OK box, N on the close prompt (leave without saving), Y elsewhere.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible() || box == last_) return;
      last_ = box;
      texts_.push_back(S(box->text()));
      QAbstractButton* button = box->button(QMessageBox::Ok);
      if (button == nullptr) {
        button =
            box->button(S(box->text()).find("是否存盘") != std::string::npos ? QMessageBox::No
                                                                             : QMessageBox::Yes);
      }
      if (button != nullptr) button->click();
    });
    timer_.start();
  }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  QTimer timer_;
  QMessageBox* last_ = nullptr;
  std::vector<std::string> texts_;
};

class BillWindowKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    HostOptions options;
    options.ledger_path = std::filesystem::path(S(dir.path())) / "ledger.db";
    options.settings_folder = std::filesystem::path(S(dir.path())) / "config";
    options.strength = store::HashStrength::kFast;
    host = std::make_unique<LedgerHost>(options);
  }

  // Opens a new other receivable bill and runs `script` on its view, then closes it unsaved.
  void OnNewBill(std::function<void(FormView&)> script) {
    bool ran = false;
    host->ui().on_window_shown = [&](FormView& view) {
      if (ran) return;  // a window opened over the bill is the script's business
      ran = true;
      QApplication::setActiveWindow(&view);
      EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
      script(view);
      if (view.form().IsOpen()) view.form().Close(controls::UnloadMode::kControlMenu);
      if (view.form().IsOpen()) view.done(0);
    };
    host->bill().Show("ARPBill", true, 0);
    host->ui().on_window_shown = nullptr;
    EXPECT_TRUE(ran) << "no bill window came up";
  }

  static QWidget* Focused() { return QApplication::focusWidget(); }
  static std::string FocusedName(FormView& view) {
    for (const auto& control : view.form().Controls()) {
      QWidget* widget = view.WidgetFor(*control);
      if (widget != nullptr && (widget == Focused() || widget->isAncestorOf(Focused()))) {
        return control->FullName();
      }
    }
    return "(none)";
  }

  QTemporaryDir dir;
  std::unique_ptr<LedgerHost> host;
  BoxAnswerer boxes;
};

TEST_F(BillWindowKeysTest, ANewBillOpensOnItsFirstFieldAndTheArrowsMoveBetweenFields) {
  OnNewBill([&](FormView& view) {
    controls::Form& form = view.form();
    auto& bill_type = form.Get<controls::ComboBox>("cmbBillType");
    const int32_t type = bill_type.list_index();
    ASSERT_NE(form.ActiveControl(), nullptr) << "no field has the focus";
    EXPECT_EQ(form.ActiveControl()->FullName(), "cmbBillType");
    EXPECT_EQ(FocusedName(view), "cmbBillType");
    // Down goes to the field below; the bill type stays what it was.
    QTest::keyClick(Focused(), Qt::Key_Down);
    EXPECT_EQ(FocusedName(view), "cmbItemClass");
    EXPECT_EQ(form.ActiveControl()->FullName(), "cmbItemClass");
    EXPECT_EQ(bill_type.list_index(), type);
    auto* item_class = qobject_cast<QComboBox*>(view.WidgetFor("cmbItemClass"));
    const int32_t item_class_index = item_class->currentIndex();
    // Alt+Down opens the list instead.
    QTest::keyClick(Focused(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(item_class->view()->isVisible());
    item_class->hidePopup();
    EXPECT_EQ(item_class->currentIndex(), item_class_index);
    // Enter walks the tab order: the customer comes next.
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(FocusedName(view), "FCustomer");
  });
}

// A field whose validation message puts the focus back into it; the user types the value
// right away.
struct RetypeCase {
  const char* name;
  const char* field;
  const char* wrong;  // typed first ("" = the field is left as the new bill has it)
  const char* message;
  const char* right;
  double value;
  friend void PrintTo(const RetypeCase& c, std::ostream* os) { *os << c.name; }
};

class RetypeAfterMessageTest : public BillWindowKeysTest,
                               public ::testing::WithParamInterface<RetypeCase> {};

TEST_P(RetypeAfterMessageTest, TypingReplacesTheValueTheMessageWasAbout) {
  const RetypeCase& c = GetParam();
  OnNewBill([&](FormView& view) {
    controls::Form& form = view.form();
    QWidget* customer = view.WidgetFor("FCustomer");
    QTest::mouseClick(customer, Qt::LeftButton);
    QTest::keyClicks(customer, "C001");
    QTest::keyClick(customer, Qt::Key_Tab);
    if (*c.wrong != '\0') {
      QWidget* field = view.WidgetFor(c.field);
      QTest::mouseClick(field, Qt::LeftButton);
      qobject_cast<QLineEdit*>(field)->selectAll();
      QTest::keyClicks(field, c.wrong);
      QTest::keyClick(field, Qt::Key_Tab);
    }
    QTest::keyClick(Focused(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_EQ(boxes.texts().back(), c.message);
    QTest::qWait(50);
    ASSERT_EQ(form.ActiveControl()->FullName(), c.field);
    ASSERT_EQ(FocusedName(view), c.field);
    QTest::keyClicks(Focused(), c.right);
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(form.Get<controls::NumberBox>(c.field).value(), c.value)
        << S(qobject_cast<QLineEdit*>(view.WidgetFor(c.field))->text());
  });
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RetypeAfterMessageTest,
    ::testing::Values(RetypeCase{"Amount", "FAmountFor", "", "请输入金额!", "500", 500},
                      RetypeCase{"InterestRate", "FRate", "-1", "计息利率应大于零!", "3", 3}),
    [](const ::testing::TestParamInfo<RetypeCase>& info) { return std::string(info.param.name); });

TEST_F(BillWindowKeysTest, ThePlanGridIsLeftByCtrlTabAndByTabFromItsLastCell) {
  OnNewBill([&](FormView& view) {
    controls::Form& form = view.form();
    auto* grid = dynamic_cast<frontend::GridView*>(view.WidgetFor("FGrid"));
    ASSERT_NE(grid, nullptr);
    controls::Grid& plan = grid->grid();
    const auto click_cell = [&](int32_t col, int32_t row) {
      const QModelIndex cell = grid->model()->index(row - 1, col - 1);
      grid->scrollTo(cell);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
      ASSERT_EQ(form.ActiveControl(), &plan);
      ASSERT_EQ(plan.active_col(), col);
      ASSERT_EQ(plan.active_row(), row);
    };
    // Tab inside the grid goes from cell to cell.
    click_cell(1, 1);
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(form.ActiveControl(), &plan);
    EXPECT_EQ(plan.active_col(), 2);
    // Ctrl+Tab leaves it, with what was typed in the cell kept.
    // The first key opens the cell's editor, which has the keys after it.
    for (const char key : std::string("100")) QTest::keyClick(Focused(), key);
    QTest::keyClick(Focused(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form.ActiveControl()->FullName(), "FChecker");
    EXPECT_EQ(FocusedName(view), "FChecker");
    EXPECT_EQ(plan.Text(2, 1), "100.00");
    // Tab from the last cell leaves it too; Shift+Tab from the first goes back before it.
    click_cell(2, plan.max_rows());
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(form.ActiveControl()->FullName(), "FChecker");
    click_cell(1, 1);
    QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form.ActiveControl()->FullName(), "FEmployee");
  });
}

TEST_F(BillWindowKeysTest, EveryCaptionIsDrawnInTheWindowsFont) {
  OnNewBill([&](FormView& view) {
    for (const auto& control : view.form().Controls()) {
      auto* label = dynamic_cast<frontend::FittedLabel*>(view.WidgetFor(*control));
      if (label == nullptr || !label->isVisible() || label->text().isEmpty()) continue;
      EXPECT_EQ(label->ShownFont(), label->font())
          << control->FullName() << " " << S(label->text());
      EXPECT_EQ(label->ShownText(), label->text()) << control->FullName();
    }
  });
}

}  // namespace
}  // namespace pelmora::app
