// The main window's lists by keyboard, through the real widgets: Enter opens the selected
// bill, Ins and Ctrl+N make a new one, Del asks to delete, F9 / Shift+F9 check and uncheck,
// F8 shows the voucher, F5 reads the list again; Enter and Del in the search box edit and
// search instead. Ctrl+1 .. Ctrl+0 switch lists and the 单据 menu follows the list shown;
// Ctrl+F and Tab reach the search box and lead back to the table. A refused action tells
// why and the list's status line keeps it; the user and ledger stay in the status bar while
// the mouse passes over the toolbar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/list_commands.h"
#include "services/lgsar_bill.h"
#include "tests/qt/ledger_app_fixture.h"

namespace pelmora::app {
namespace {

using platform::MsgAnswer;

// The delete confirmation's text; the key cases answer it No, so `AllBills` stays the same after
// Del.
constexpr char kDeleteQuestion[] = "确定删除该张单据吗?";

// Where the key lands before it is sent: the list's table or its number filter, which must handle
// Enter and Del itself.
enum class Focus { kTable, kSearchBox };

// What a key case expects; each value has its own branch in the switch of
// `KeyRunsItsCommandWhereItWorks`.
enum class Outcome {
  kOpensTheBill,     // the bill window on the selected bill
  kOpensANewBill,    // the bill window on a new bill
  kAsksToDelete,     // the delete question (answered No)
  kChecks,           // "该单据审核成功!"
  kUnchecks,         // "该单据反审核成功!"
  kShowsTheVoucher,  // the voucher viewer
  kNothing,          // no window, no message
};

// One row of the key table: `name` becomes the test's name, `bill` is selected before the key and
// `focus` picks the widget that receives it.
struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  Focus focus;
  int32_t bill;
  Outcome outcome;
};

// gtest prints parameters with this, so a failing case shows its name instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ListKeysTest : public LedgerAppFixture, public ::testing::WithParamInterface<KeyCase> {};

// Runs one key case: the bill is selected before any window records, `RecordWindows` is installed
// before the key so every window the key opens is recorded and closed unsaved, and Yes/No is
// answered No so the delete question keeps the bill and closing saves nothing.
TEST_P(ListKeysTest, KeyRunsItsCommandWhereItWorks) {
  const KeyCase& c = GetParam();
  ListPane* other = window->ShowList("other-receivables");
  ASSERT_TRUE(other->SelectBill(c.bill));
  RecordWindows();
  answer_yes_no = MsgAnswer::kNo;
  ASSERT_NO_FATAL_FAILURE(Activate());
  // Both branches are cast to `QWidget*` so the conditional has one type.
  QWidget* target = c.focus == Focus::kTable ? static_cast<QWidget*>(other->table())
                                             : static_cast<QWidget*>(other->number_filter());
  // Focus is set only after `Activate`, because `focusWidget` reports nothing for a window that is
  // not active, and the assert would fail.
  target->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), target);
  // Taken before the key, so the checks after it can tell whether the key changed the bill's whole
  // status or the bill count.
  const int32_t status_before = Status(c.bill);
  const int32_t bills_before = AllBills();

  QTest::keyClick(target, c.key, c.modifiers);

  // Cleared right after the key so that windows opened later by the fixture's teardown are not
  // recorded.
  host->ui().on_window_shown = nullptr;
  // An ASSERT inside a lambda only returns from the lambda, so the cases below test `shown.size()
  // == 1` again before reading `shown[0]`.
  const auto only_window = [&](const std::string& form) {
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    ASSERT_EQ(shown.size(), 1u) << "windows opened";
    EXPECT_EQ(shown[0].form, form);
  };
  switch (c.outcome) {
    case Outcome::kOpensTheBill:
      only_window("ARPBill");
      if (shown.size() == 1) {
        EXPECT_FALSE(shown[0].new_bill);
        EXPECT_EQ(shown[0].bill_id, c.bill);
      }
      break;
    case Outcome::kOpensANewBill:
      only_window("ARPBill");
      if (shown.size() == 1) {
        EXPECT_TRUE(shown[0].new_bill);
      }
      break;
    case Outcome::kAsksToDelete:
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(messages, std::vector<std::string>{kDeleteQuestion});
      break;
    case Outcome::kChecks:
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(messages, std::vector<std::string>{"该单据审核成功!"});
      EXPECT_EQ(Status(c.bill) & 1, 1);
      break;
    case Outcome::kUnchecks:
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(messages, std::vector<std::string>{"该单据反审核成功!"});
      EXPECT_EQ(Status(c.bill) & 1, 0);
      break;
    case Outcome::kShowsTheVoucher:
      only_window("frmVoucherView");
      break;
    case Outcome::kNothing:
      EXPECT_TRUE(shown.empty());
      EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
      break;
  }
  // Only F9 and Shift+F9 may change the status; every other case must leave the full value as it
  // was, not just bit 0.
  if (c.outcome != Outcome::kChecks && c.outcome != Outcome::kUnchecks) {
    EXPECT_EQ(Status(c.bill), status_before);
  }
  // New bill windows are closed unsaved and the delete question is answered No, so the count must
  // not move in any case.
  EXPECT_EQ(AllBills(), bills_before) << "nothing saved or deleted";
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// The name lambda turns `KeyCase::name` into the test's name, so each name must be unique and a
// valid identifier. Enter and Shift+F9 use the checked bill, F9 the open one and F8 the bill with
// a voucher, as their outcomes need.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListKeysTest,
    ::testing::Values(KeyCase{"EnterOpensTheSelectedBill", Qt::Key_Return, kNone, Focus::kTable,
                              kCheckedBill, Outcome::kOpensTheBill},
                      KeyCase{"KeypadEnterOpensTheSelectedBill", Qt::Key_Enter, Qt::KeypadModifier,
                              Focus::kTable, kOpenBill, Outcome::kOpensTheBill},
                      KeyCase{"InsMakesANewBill", Qt::Key_Insert, kNone, Focus::kTable, kOpenBill,
                              Outcome::kOpensANewBill},
                      KeyCase{"CtrlNMakesANewBill", Qt::Key_N, Qt::ControlModifier, Focus::kTable,
                              kOpenBill, Outcome::kOpensANewBill},
                      KeyCase{"CtrlNWorksFromTheSearchBoxToo", Qt::Key_N, Qt::ControlModifier,
                              Focus::kSearchBox, kOpenBill, Outcome::kOpensANewBill},
                      KeyCase{"DelAsksToDeleteTheSelectedBill", Qt::Key_Delete, kNone,
                              Focus::kTable, kOpenBill, Outcome::kAsksToDelete},
                      KeyCase{"F9ChecksTheSelectedBill", Qt::Key_F9, kNone, Focus::kTable,
                              kOpenBill, Outcome::kChecks},
                      KeyCase{"ShiftF9UnchecksTheSelectedBill", Qt::Key_F9, Qt::ShiftModifier,
                              Focus::kTable, kCheckedBill, Outcome::kUnchecks},
                      KeyCase{"F8ShowsTheVoucherOfTheSelectedBill", Qt::Key_F8, kNone,
                              Focus::kTable, kVoucherBill, Outcome::kShowsTheVoucher},
                      KeyCase{"EnterInTheSearchBoxSearchesAndOpensNothing", Qt::Key_Return, kNone,
                              Focus::kSearchBox, kOpenBill, Outcome::kNothing},
                      KeyCase{"DelInTheSearchBoxDeletesNoBill", Qt::Key_Delete, kNone,
                              Focus::kSearchBox, kOpenBill, Outcome::kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

class ListWindowTest : public LedgerAppFixture {};

// The ledger is changed behind the list's back, so the table still shows the old status until F5
// reads it again.
TEST_F(ListWindowTest, F5ReadsTheListAgain) {
  ListPane* other = window->ShowList("other-receivables");
  ASSERT_TRUE(other->SelectBill(kOpenBill));
  const int row = other->table()->currentIndex().row();
  // The column index is checked against its header first, so a moved column fails here instead of
  // at the status text below.
  const int status_column = 5;
  ASSERT_EQ(other->model()->headerData(status_column, Qt::Horizontal, Qt::DisplayRole), "状态");
  EXPECT_EQ(other->model()->index(row, status_column).data().toString(), "未审核");
  // Checked at another workstation meanwhile.
  host->ledger()->Run("UPDATE t_rp_bill SET FStatus = 1, FChecker = 1 WHERE FBillID = ?",
                      {kOpenBill});
  ASSERT_NO_FATAL_FAILURE(Activate());
  QTest::keyClick(other->table(), Qt::Key_F5);
  // `SelectBill` after the refresh finds the bill's new row; the status is then read from the
  // current row.
  ASSERT_TRUE(other->SelectBill(kOpenBill)) << "the refresh keeps the bill selected";
  EXPECT_EQ(
      other->model()->index(other->table()->currentIndex().row(), status_column).data().toString(),
      "已审核");
}

// Ctrl+5 must show the receipts list, Ctrl+3 the other receivables and Ctrl+0 the tenth list; each
// switch also moves the keys to the new list's table.
TEST_F(ListWindowTest, CtrlDigitsSwitchListsAndTheBillMenuFollowsTheListShown) {
  ASSERT_NO_FATAL_FAILURE(Activate());
  // Separators have no text, so they are skipped; the captions are compared as std::string through
  // `frontend::S`.
  const auto menu_texts = [&] {
    std::vector<std::string> texts;
    for (QAction* action : window->bill_menu()->actions()) {
      if (!action->isSeparator()) texts.push_back(frontend::S(action->text()));
    }
    return texts;
  };
  const auto has = [](const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_5, Qt::ControlModifier);
  ASSERT_EQ(window->CurrentPane()->list().key, "receipts");
  EXPECT_EQ(QApplication::focusWidget(), window->CurrentPane()->table());
  std::vector<std::string> texts = menu_texts();
  EXPECT_TRUE(has(texts, "新增(&N)"));
  EXPECT_TRUE(has(texts, "查找单据号(&S)"));
  // Receipt lists must offer check, uncheck, delete and the voucher, not just new and search.
  for (const char* text : {"审核(&C)", "反审核(&U)", "删除(&D)", "查看凭证(&V)"}) {
    EXPECT_TRUE(has(texts, text)) << "receipt lists take back their bills: " << text;
  }

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::ControlModifier);
  ListPane* other = window->CurrentPane();
  ASSERT_EQ(other->list().key, "other-receivables");
  EXPECT_EQ(QApplication::focusWidget(), other->table());
  texts = menu_texts();
  for (const char* text :
       {"新增(&N)", "修改(&O)", "审核(&C)", "反审核(&U)", "删除(&D)", "查看凭证(&V)", "刷新(&R)"}) {
    EXPECT_TRUE(has(texts, text)) << text;
  }
  // The menu's entries are the list's own: their keys are shown beside them.
  EXPECT_EQ(other->action(ListCommand::kDelete)->shortcut(), QKeySequence(Qt::Key_Delete));
  EXPECT_EQ(other->action(ListCommand::kRefresh)->shortcut(), QKeySequence(Qt::Key_F5));

  // Ctrl+0 is the tenth list.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(window->CurrentPane()->list().key, "payment-refunds");
}

// "QTYS" is typed in before Ctrl+F so the test can see that Ctrl+F selects it and "0002" replaces
// it, leaving only QTYS000002 after Return.
TEST_F(ListWindowTest, SearchBoxIsReachedByKeyboardAndTabLeadsBackToTheTable) {
  ListPane* other = window->ShowList("other-receivables");
  ASSERT_NO_FATAL_FAILURE(Activate());
  other->table()->setFocus(Qt::OtherFocusReason);
  other->number_filter()->setText("QTYS");
  QTest::keyClick(other->table(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(QApplication::focusWidget(), other->number_filter());
  EXPECT_EQ(other->number_filter()->selectedText(), "QTYS") << "typing replaces the old text";
  QTest::keyClicks(other->number_filter(), "0002");
  QTest::keyClick(other->number_filter(), Qt::Key_Return);
  ASSERT_EQ(other->model()->rowCount(), 1);
  EXPECT_EQ(other->model()->index(0, 0).data().toString(), "QTYS000002");

  // The Tab order checked here runs from the search box to 查询, then to the table, then to the list
  // of lists (object name "lists"), and then back to the search box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  auto* search = qobject_cast<QPushButton*>(QApplication::focusWidget());
  ASSERT_NE(search, nullptr) << "Tab from the search box goes to 查询";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), other->table());

  // On from the table: the list of lists, then the search box again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "lists");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), other->number_filter())
      << QApplication::focusWidget()->metaObject()->className() << " "
      << frontend::S(QApplication::focusWidget()->objectName());
  // The focus goes back to the table so that Alt+S is shown to reach the search box from
  // elsewhere.
  other->table()->setFocus(Qt::OtherFocusReason);

  // Alt+S, the label's access key, goes to the search box as well.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), other->number_filter());
}

// When the window becomes active the keys must start in the first pane's table; toolbar buttons
// must have `Qt::NoFocus`.
TEST_F(ListWindowTest, TheKeysStartInTheFirstListsTable) {
  ASSERT_NO_FATAL_FAILURE(Activate());
  EXPECT_EQ(QApplication::focusWidget(), window->panes().front()->table());
  // The toolbar's buttons take no focus: Tab never stops on them.
  for (QToolButton* button : window->findChildren<QToolButton*>()) {
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << frontend::S(button->text());
  }
}

// ---- refused actions ----

enum class Reason { kLedger, kList };

// One refused action: `command` names the caption expected in the status line, and `key` with
// `modifiers` triggers it.
struct RefusalCase {
  const char* name;
  int32_t bill;
  ListCommand command;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  Reason reason;     // raised by the ledger, or told by the list action itself
  const char* text;  // kList: the list action's own text
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public LedgerAppFixture, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  // What the ledger says when asked the same (it refuses, so asking changes nothing).
  std::string LedgerReason(int32_t bill, bool uncheck) {
    // Asks the audit service directly for the same check or uncheck and returns the `ComError`
    // description it throws.
    auto audit = host->bill().services().Create<services::RPAudit>(services::kRPAuditClass);
    try {
      audit->CheckBill(host->props(), 6, bill, 1, true, uncheck, std::nullopt);
    } catch (const platform::ComError& e) {
      return e.description();
    }
    // A non-fatal failure plus an empty string; the `ASSERT_FALSE(reason.empty())` in the test
    // then stops it.
    ADD_FAILURE() << "the ledger did not refuse";
    return "";
  }
};

TEST_P(RefusalTest, RefusedActionTellsWhyAndTheStatusLineKeepsIt) {
  const RefusalCase& c = GetParam();
  ListPane* other = window->ShowList("other-receivables");
  ASSERT_TRUE(other->SelectBill(c.bill));
  const int32_t status_before = Status(c.bill);
  const int32_t bills_before = AllBills();
  ASSERT_NO_FATAL_FAILURE(Activate());
  other->table()->setFocus(Qt::OtherFocusReason);
  // Yes/No is answered Yes, so a refusal cannot come from the user declining; `messages.size() ==
  // 1` then also shows that no confirmation was asked first.
  answer_yes_no = MsgAnswer::kYes;

  QTest::keyClick(other->table(), c.key, c.modifiers);

  // -1 is the list's mark for a refused action, as in the check and delete test in
  // ledger_app_test.
  EXPECT_EQ(other->last_answer(), -1);
  EXPECT_EQ(Status(c.bill), status_before);
  EXPECT_EQ(AllBills(), bills_before);
  // The ledger's reason is fetched after the key press, from the same unchanged state the list
  // saw.
  const std::string reason = c.reason == Reason::kLedger
                                 ? LedgerReason(c.bill, c.command == ListCommand::kUncheck)
                                 : c.text;
  ASSERT_FALSE(reason.empty());
  ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
  EXPECT_EQ(messages[0], reason);
  // The list was read again after the action, and its status line still says why.
  const std::string status = frontend::S(other->status_text());
  // "共 " comes from the row count that is written when the list is read again, so finding it shows
  // a refresh happened after the refusal.
  EXPECT_NE(status.find("共 "), std::string::npos) << status;
  EXPECT_NE(status.find(std::string(CommandDef(c.command).caption) + "未执行"), std::string::npos)
      << status;
  EXPECT_NE(status.find(reason), std::string::npos) << status;

  // The next action that runs clears it.
  QTest::keyClick(other->table(), Qt::Key_F5);
  EXPECT_EQ(frontend::S(other->status_text()).find("未执行"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(RefusalCase{"UncheckOfABillWithAVoucher", kVoucherBill, ListCommand::kUncheck,
                                  Qt::Key_F9, Qt::ShiftModifier, Reason::kLedger, ""},
                      RefusalCase{"CheckOfACheckedBill", kCheckedBill, ListCommand::kCheck,
                                  Qt::Key_F9, Qt::NoModifier, Reason::kLedger, ""},
                      RefusalCase{"DeleteOfACheckedBill", kCheckedBill, ListCommand::kDelete,
                                  Qt::Key_Delete, Qt::NoModifier, Reason::kList,
                                  "该单据已经审核，不能删除!"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- status bar ----

TEST_F(ListWindowTest, UserAndLedgerStayInTheStatusBarWhileTheMousePassesOverTheToolbar) {
  // The window is activated before the list is shown, so the session labels are already laid out
  // when `session_shown` first looks.
  ASSERT_NO_FATAL_FAILURE(Activate());
  ListPane* other = window->ShowList("other-receivables");
  QAction* check = other->action(ListCommand::kCheck);
  QToolButton* button = nullptr;
  // Finds the toolbar button whose default action is the list's check action; the last match wins,
  // though one is expected.
  for (QToolButton* candidate : other->findChildren<QToolButton*>()) {
    if (candidate->defaultAction() == check) button = candidate;
  }
  ASSERT_NE(button, nullptr);
  // True while any visible status-bar label starts with the user's name, whatever temporary
  // message the bar shows beside it.
  const auto session_shown = [&] {
    for (QLabel* label : window->statusBar()->findChildren<QLabel*>()) {
      if (label->isVisible() && label->text().startsWith("用户: manager")) return true;
    }
    return false;
  };
  ASSERT_TRUE(session_shown());
  // The mouse enters the button (its tip goes to the status bar) and leaves it again (the
  // tip is cleared).
  const QPointF inside(button->width() / 2.0, button->height() / 2.0);
  // The enter event is built by hand with local, window and global positions and sent
  // synchronously, so the status tip is already shown by the next line.
  QEnterEvent enter(inside, button->mapTo(window.get(), inside), button->mapToGlobal(inside));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(window->statusBar()->currentMessage(), check->statusTip());
  EXPECT_TRUE(session_shown());
  // A Leave event followed by a real mouse move onto the table clears the tip; the session label
  // must still be visible afterwards.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  QTest::mouseMove(other->table()->viewport());
  EXPECT_TRUE(session_shown());
}

}  // namespace
}  // namespace pelmora::app
