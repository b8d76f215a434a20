// The ledger application on a fresh demo ledger, offscreen: its lists show the ledger's
// bills, its buttons reach the component (Z7ListInPut with the selected row counted from 3,
// Show with the list's filter), every window that exists renders into a screenshot, and a
// new other receivable bill typed through the real widgets lands in the list and the ledger;
// F7 in its customer field opens the suite's item pick list as a real dialog on top of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "app/host.h"
#include "app/main_window.h"
#include "app/screenshots.h"
#include "controls/controls.h"
#include "frontend/qt/form_view.h"
#include "frontend/qt/grid_view.h"
#include "frontend/qt/qt_text.h"
#include "tests/qt/ledger_app_fixture.h"

namespace pelmora::app {
namespace {

using frontend::ShownMessage;
using platform::MsgAnswer;
using platform::MsgButtons;

class LedgerAppTest : public LedgerAppFixture {
 protected:
  // Other bills of one side in the ledger (the demo company's data is made as of today).
  int32_t OtherBillCount(bool arp) {
    return host->ledger()
        ->Scalar("SELECT count(*) FROM t_rp_bill WHERE FRP = ?", {arp ? 1 : 0}, 0)
        .ToInt32();
  }
};

TEST_F(LedgerAppTest, FirstRunCreatesTheDemoLedgerAndTheListsShowItsBills) {
  EXPECT_TRUE(host->created());
  EXPECT_TRUE(std::filesystem::exists(host->ledger_path()));
  EXPECT_NE(host->props().find("SubID=ar"), std::string::npos);
  ListPane* other = window->ShowList("other-receivables");
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->model()->rowCount(), OtherBillCount(true));
  // The demo's bill 5 (1,200 RMB) is shown with its number and a grouped amount.
  ASSERT_TRUE(other->SelectBill(5));
  const int row = other->table()->currentIndex().row();
  EXPECT_EQ(other->model()->index(row, 0).data().toString(), "QTYS000005");
  EXPECT_EQ(other->model()->index(row, 3).data().toString(), "1,200.00");
  const auto invoices_of = [&](int32_t rp) {
    return host->ledger()
        ->Scalar("SELECT count(*) FROM t_rp_invoice WHERE FRP = ?", {rp}, 0)
        .ToInt32();
  };
  EXPECT_EQ(window->ShowList("sales-invoices")->model()->rowCount(), invoices_of(1));
  EXPECT_EQ(window->ShowList("purchase-invoices")->model()->rowCount(), invoices_of(0));
  // The payable side logs in with its own SubID.
  host->LoginFor(false);
  EXPECT_NE(host->props().find("SubID=ap"), std::string::npos);
}

TEST_F(LedgerAppTest, ListOfListsAndTheListShownLeaveNoBlankStripBetweenThem) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  auto* splitter = window->findChild<QSplitter*>();
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->count(), 2);
  const QWidget* lists = splitter->widget(0);
  const QWidget* shown = splitter->widget(1);
  EXPECT_LE(shown->x() - (lists->x() + lists->width()), splitter->handleWidth());
  EXPECT_GT(shown->width(), lists->width());
}

TEST_F(LedgerAppTest, TypedNumberFilterIsBoundNotPasted) {
  ListPane* other = window->ShowList("other-receivables");
  other->number_filter()->setText("0002");
  QTest::keyClick(other->number_filter(), Qt::Key_Return);
  ASSERT_EQ(other->model()->rowCount(), 1);
  EXPECT_EQ(other->model()->index(0, 0).data().toString(), "QTYS000002");
  other->number_filter()->setText("' OR 1=1 --");
  QTest::keyClick(other->number_filter(), Qt::Key_Return);
  EXPECT_EQ(other->model()->rowCount(), 0);
}

TEST_F(LedgerAppTest, CheckUncheckAndDeleteActOnTheSelectedRowCountedFromThree) {
  ListPane* other = window->ShowList("other-receivables");
  const int32_t rows = OtherBillCount(true);
  // Bill 2, checked in the demo data: uncheck it.
  ASSERT_TRUE(other->SelectBill(2));
  other->action(ListCommand::kUncheck)->trigger();
  EXPECT_EQ(other->last_answer(), 0);
  EXPECT_EQ(Status(2) & 1, 0);
  EXPECT_EQ(Status(1) & 1, 0);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "该单据反审核成功!");

  // Bill 1, open: check it; then its delete is refused.
  ASSERT_TRUE(other->SelectBill(1));
  other->action(ListCommand::kCheck)->trigger();
  EXPECT_EQ(other->last_answer(), 0);
  EXPECT_EQ(Status(1) & 1, 1);
  EXPECT_EQ(messages.back(), "该单据审核成功!");
  other->action(ListCommand::kDelete)->trigger();
  EXPECT_EQ(other->last_answer(), -1);
  EXPECT_EQ(messages.back(), "该单据已经审核，不能删除!");
  EXPECT_EQ(other->model()->rowCount(), rows);

  // The unchecked bill 2 is deleted after the confirmation; the list loses it.
  ASSERT_TRUE(other->SelectBill(2));
  other->action(ListCommand::kDelete)->trigger();
  EXPECT_EQ(other->last_answer(), 0);
  EXPECT_EQ(
      host->ledger()->Scalar("SELECT count(*) FROM t_rp_bill WHERE FBillID = 2", {}, 0).ToInt32(),
      0);
  EXPECT_EQ(other->model()->rowCount(), rows - 1);
}

TEST_F(LedgerAppTest, ScreenshotOfEveryWindowThatExists) {
  const std::filesystem::path shots = std::filesystem::path(PELMORA_SCREENSHOT_DIR) / "app";
  std::filesystem::remove_all(shots);
  const int32_t bills_before = AllBills();
  answer_yes_no = MsgAnswer::kNo;
  const auto files = TakeScreenshots(*host, *window, shots);
  // The main window with each list, and a new bill window of each list.
  const auto lists = LedgerLists();
  EXPECT_GE(files.size(), lists.size() * 2);
  for (const ListDef& list : lists) {
    for (const std::string prefix : {"list-", "new-"}) {
      const auto file = shots / (prefix + std::string(list.key) + ".png");
      EXPECT_TRUE(std::filesystem::exists(file)) << file;
      if (std::filesystem::exists(file)) {
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
      }
    }
  }
  // A window opened on a stored bill, too.
  EXPECT_TRUE(std::filesystem::exists(shots / "open-other-receivables.png"));
  // Nothing was left open or half-saved.
  EXPECT_EQ(host->ui().TopWindow(), nullptr);
  EXPECT_EQ(AllBills(), bills_before);
}

TEST_F(LedgerAppTest, NewOtherReceivableBillTypedThroughTheWidgetsIsSavedAndListed) {
  ListPane* other = window->ShowList("other-receivables");
  const int32_t rows = other->model()->rowCount();
  const int32_t last_id =
      host->ledger()->Scalar("SELECT max(FBillID) FROM t_rp_bill", {}, 0).ToInt32();
  window->show();
  bool has_fields = false;
  std::string failure;
  int shown = 0;
  host->ui().on_window_shown = [&](frontend::FormView& view) {
    controls::Form& form = view.form();
    if (++shown > 1) {
      // Any window after the bill (a new bill after saving, a dialog): leave it unsaved.
      answer_yes_no = MsgAnswer::kNo;
      form.Close(controls::UnloadMode::kControlMenu);
      if (form.IsOpen()) view.done(0);
      return;
    }
    QWidget* customer = view.WidgetFor("FCustomer");
    QWidget* amount = view.WidgetFor("FAmountFor");
    has_fields = customer != nullptr && amount != nullptr;
    if (has_fields) {
      QApplication::setActiveWindow(&view);
      if (!QTest::qWaitForWindowActive(&view)) failure = "the bill window did not get the keys";
      QTest::mouseClick(customer, Qt::LeftButton);
      QTest::keyClicks(customer, "C001");
      QTest::keyClick(customer, Qt::Key_Return);
      QTest::mouseClick(amount, Qt::LeftButton);
      if (auto* line = qobject_cast<QLineEdit*>(amount)) line->selectAll();
      QTest::keyClicks(amount, "1234.5");
      QTest::keyClick(amount, Qt::Key_S, Qt::ControlModifier);
    }
    // Whatever the window asks while closing (save the next new bill?) is answered No.
    answer_yes_no = MsgAnswer::kNo;
    if (form.IsOpen()) form.Close(controls::UnloadMode::kControlMenu);
    if (form.IsOpen()) view.done(0);
  };
  other->action(ListCommand::kNew)->trigger();
  host->ui().on_window_shown = nullptr;
  ASSERT_TRUE(has_fields) << "the other bill window has no customer or amount field";
  ASSERT_TRUE(failure.empty()) << failure;
  const int32_t new_id =
      host->ledger()
          ->Scalar(
              "SELECT max(FBillID) FROM t_rp_bill WHERE FRP = 1 AND FCustomer = 101 AND "
              "FAmountFor = ?",
              {platform::Currency::FromDouble(1234.5)}, 0)
          .ToInt32();
  ASSERT_GT(new_id, last_id) << "messages: " << ::testing::PrintToString(messages);
  EXPECT_EQ(other->filter().refresh_from_ids, std::vector<int32_t>{new_id});
  EXPECT_TRUE(other->SelectBill(new_id));
  EXPECT_EQ(other->model()->rowCount(), rows + 1);
}

TEST_F(LedgerAppTest, F7InTheCustomerFieldPicksACustomerFromTheSuitesPickList) {
  ListPane* other = window->ShowList("other-receivables");
  const int32_t bills_before = AllBills();
  // What the pick list must show: the ledger's customers, then those found by "C002" (number
  // beginning with it or name containing it).
  const auto customers = [&](const char* find) {
    return host->ledger()
        ->Scalar(
            "SELECT count(*) FROM t_item WHERE FItemClassID = 1 AND FDeleted = 0 AND (FNumber "
            "LIKE ? || '%' OR FName LIKE '%' || ? || '%')",
            {std::string(find), std::string(find)}, 0)
        .ToInt32();
  };
  const int32_t all_customers = customers("");
  const int32_t found = customers("C002");
  ASSERT_GT(all_customers, found);
  ASSERT_EQ(found, 1) << "the demo company has one customer C002";
  const std::string picked_name =
      host->ledger()
          ->Scalar("SELECT FName FROM t_item WHERE FItemClassID = 1 AND FNumber = 'C002'", {}, "")
          .ToString();
  window->show();

  std::string failure;
  std::string pick_form;
  int rows_before = -1;
  int rows_after = -1;
  QString shown_after_pick;
  std::string model_after_pick;
  bool pick_list_closed = false;
  std::vector<std::string> shown_forms;
  host->ui().on_window_shown = [&](frontend::FormView& view) {
    controls::Form& form = view.form();
    shown_forms.push_back(form.name());
    QApplication::setActiveWindow(&view);
    if (!QTest::qWaitForWindowActive(&view)) failure += form.name() + " never got the keys; ";
    if (shown_forms.size() == 2) {
      // The pick list, modal over the bill: a real dialog with its own widgets.
      pick_form = form.name();
      auto* grid = dynamic_cast<frontend::GridView*>(view.WidgetFor("spList"));
      QWidget* find = view.WidgetFor("txtFind");
      if (grid == nullptr || find == nullptr) {
        failure += "the pick list has no grid or find box; ";
        view.done(0);
        return;
      }
      rows_before = grid->model()->rowCount();
      if (QApplication::focusWidget() != find) failure += "the find box has no focus; ";
      QTest::keyClicks(QApplication::focusWidget(), "C002");
      rows_after = grid->model()->rowCount();
      // The list as it looks narrowed, for whoever reviews the window.
      const auto shots = std::filesystem::path(PELMORA_SCREENSHOT_DIR) / "suite";
      std::filesystem::create_directories(shots);
      view.grab().save(frontend::Q((shots / "pick-list-customer.png").string()), "PNG");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      pick_list_closed = !form.IsOpen();
      if (form.IsOpen()) view.done(0);
      return;
    }
    if (shown_forms.size() > 2) {
      // Nothing else should open; leave it unsaved.
      answer_yes_no = MsgAnswer::kNo;
      form.Close(controls::UnloadMode::kControlMenu);
      if (form.IsOpen()) view.done(0);
      return;
    }
    QWidget* customer = view.WidgetFor("FCustomer");
    if (customer == nullptr) {
      failure += "the bill has no customer field; ";
    } else {
      QTest::mouseClick(customer, Qt::LeftButton);
      if (QApplication::focusWidget() != customer) failure += "the customer field has no focus; ";
      QTest::keyClick(customer, Qt::Key_F7);
      // Back on the bill, the keys go to the customer field again.
      QCoreApplication::processEvents();
      if (QApplication::activeWindow() != &view) failure += "the bill is not active again; ";
      if (QApplication::focusWidget() != customer) failure += "the customer field lost the focus; ";
      if (auto* line = qobject_cast<QLineEdit*>(customer)) shown_after_pick = line->text();
      if (controls::Control* control = form.Find("FCustomer")) {
        if (auto* box = dynamic_cast<controls::TextEntry*>(control)) model_after_pick = box->text();
      }
    }
    answer_yes_no = MsgAnswer::kNo;
    if (form.IsOpen()) form.Close(controls::UnloadMode::kControlMenu);
    if (form.IsOpen()) view.done(0);
  };
  other->action(ListCommand::kNew)->trigger();
  host->ui().on_window_shown = nullptr;
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_GE(shown_forms.size(), 2u) << "F7 opened no window over the bill";
  EXPECT_EQ(shown_forms.size(), 2u) << ::testing::PrintToString(shown_forms);
  EXPECT_EQ(pick_form, "frmItemLookup");
  EXPECT_EQ(rows_before, all_customers);
  EXPECT_EQ(rows_after, found);
  EXPECT_TRUE(pick_list_closed) << "Enter did not pick";
  EXPECT_EQ(frontend::S(shown_after_pick), picked_name);
  EXPECT_EQ(model_after_pick, picked_name);
  // Closed without saving.
  EXPECT_EQ(host->ui().TopWindow(), nullptr);
  EXPECT_EQ(AllBills(), bills_before);
}

}  // namespace
}  // namespace pelmora::app
