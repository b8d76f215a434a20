// What a user sees in the ledger application, through real widgets: message boxes and the
// file dialog speak Chinese (Qt's own translations), a refusal by another workstation says
// why, the voucher windows and the attachment manager show every column whole with grouped
// amounts, and the print and preview tools have images of their own. Each window is also
// written into build/test/screenshots/ for whoever reviews it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/screenshots.h"
#include "frontend/qt/grid_view.h"
#include "frontend/qt/toolbar_view.h"
#include "platform/com_error.h"
#include "session/network_task.h"
#include "suite/store_books.h"
#include "tests/qt/ledger_app_fixture.h"

namespace pelmora::app {
namespace {

using platform::MsgAnswer;

constexpr int32_t kAttachmentScreen = 2902;

std::filesystem::path Shot(const std::string& name) {
  return std::filesystem::path(PELMORA_SCREENSHOT_DIR) / name;
}

// Runs `act` on the next modal dialog of type T once it is on screen (inside its own event
// loop); gives up after five seconds.
template <class T>
void OnNextModal(std::function<void(T&)> act) {
  auto* timer = new QTimer;
  auto ticks = std::make_shared<int>(0);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if ((dialog == nullptr || !dialog->isVisible()) && ++*ticks < 250) return;
    timer->stop();
    timer->deleteLater();
    if (dialog != nullptr) act(*dialog);
  });
  timer->start();
}

// Every column of the grid is as wide as its header and its cells need, and the last one
// ends inside the grid: nothing is cut, nothing needs scrolling sideways.
void ExpectWholeColumns(frontend::GridView& grid) {
  QHeaderView* header = grid.horizontalHeader();
  int right = 0;
  for (int col = 0; col < grid.model()->columnCount(); ++col) {
    if (grid.isColumnHidden(col)) continue;
    const QString title = grid.model()->headerData(col, Qt::Horizontal).toString();
    EXPECT_GE(header->sectionSize(col), header->sectionSizeHint(col))
        << "header cut: " << frontend::S(title);
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
      const QModelIndex cell = grid.model()->index(row, col);
      EXPECT_GE(grid.columnWidth(col), grid.sizeHintForIndex(cell).width())
          << "cell cut: " << frontend::S(cell.data().toString());
    }
    right = std::max(right, grid.columnViewportPosition(col) + grid.columnWidth(col));
  }
  EXPECT_LE(right, grid.viewport()->width()) << "the last column ends beyond the grid";
  EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
}

std::vector<std::string> ColumnTexts(frontend::GridView& grid, int col) {
  std::vector<std::string> texts;
  for (int row = 0; row < grid.model()->rowCount(); ++row) {
    texts.push_back(frontend::S(grid.model()->index(row, col).data().toString()));
  }
  return texts;
}

class ScreensTest : public LedgerAppFixture {
 protected:
  // Opens `bill` from the other receivable list with Enter and runs `in_bill` in its window,
  // which is then closed unsaved.
  void InBill(int32_t bill, const std::function<void(frontend::FormView&)>& in_bill) {
    ListPane* other = window->ShowList("other-receivables");
    ASSERT_TRUE(other->SelectBill(bill));
    ASSERT_NO_FATAL_FAILURE(Activate());
    other->table()->setFocus(Qt::OtherFocusReason);
    int windows = 0;
    host->ui().on_window_shown = [&](frontend::FormView& view) {
      if (++windows > 1) {
        nested(view);
        return;
      }
      in_bill(view);
      answer_yes_no = MsgAnswer::kNo;
      controls::Form& form = view.form();
      if (form.IsOpen()) form.Close(controls::UnloadMode::kControlMenu);
      if (form.IsOpen()) view.done(0);
    };
    QTest::keyClick(other->table(), Qt::Key_Return);
    host->ui().on_window_shown = nullptr;
    EXPECT_EQ(windows >= 1, true) << "Enter opened no bill window";
  }

  // Clicks a tool of the bill window as the user would.
  static void ClickTool(frontend::FormView& view, const char* key) {
    QAction* action =
        view.FirstToolbar() != nullptr ? view.FirstToolbar()->ActionFor(key) : nullptr;
    ASSERT_NE(action, nullptr) << key;
    ASSERT_TRUE(action->isEnabled()) << key;
    action->trigger();
  }

  // What runs in a window opened over the bill (set by the test before it opens).
  std::function<void(frontend::FormView&)> nested = [](frontend::FormView& view) { view.done(0); };
};

TEST_F(ScreensTest, YesNoQuestionShowsChineseButtons) {
  ListPane* other = window->ShowList("other-receivables");
  ASSERT_TRUE(other->SelectBill(kOpenBill));
  ASSERT_NO_FATAL_FAILURE(Activate());
  other->table()->setFocus(Qt::OtherFocusReason);
  host->ui().answer_message = nullptr;  // the real box
  std::string text;
  QString yes;
  QString no;
  OnNextModal<QMessageBox>([&](QMessageBox& box) {
    text = frontend::S(box.text());
    yes = box.button(QMessageBox::Yes) != nullptr ? box.button(QMessageBox::Yes)->text() : "";
    no = box.button(QMessageBox::No) != nullptr ? box.button(QMessageBox::No)->text() : "";
    SaveScreenshot(box, Shot("messages/question-yes-no.png"));
    if (QAbstractButton* button = box.button(QMessageBox::No)) button->click();
  });
  QTest::keyClick(other->table(), Qt::Key_Delete);
  EXPECT_EQ(text, "确定删除该张单据吗?");
  EXPECT_TRUE(yes.startsWith("是")) << frontend::S(yes);
  EXPECT_TRUE(no.startsWith("否")) << frontend::S(no);
  EXPECT_TRUE(other->SelectBill(kOpenBill)) << "No keeps the bill";
}

TEST_F(ScreensTest, FileDialogSpeaksChinese) {
  ASSERT_NO_FATAL_FAILURE(Activate());
  std::vector<std::string> buttons;
  OnNextModal<QFileDialog>([&](QFileDialog& dialog) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
      if (qobject_cast<QDialogButtonBox*>(button->parentWidget()) != nullptr) {
        buttons.push_back(frontend::S(button->text()));
      }
    }
    SaveScreenshot(dialog, Shot("messages/file-dialog.png"));
    dialog.reject();
  });
  EXPECT_EQ(host->ui().PickOpenFile("添加附件", "所有文件|*"), std::nullopt);
  const auto has = [&](const char* prefix) {
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const std::string& b) { return b.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(has("打开")) << ::testing::PrintToString(buttons);
  EXPECT_TRUE(has("取消")) << ::testing::PrintToString(buttons);
}

TEST_F(ScreensTest, RefusalByAnotherWorkstationSaysWhy) {
  // Another workstation has bill 1 open for editing.
  host->ledger()->Run(
      "INSERT INTO t_task (FSystem, FTaskCode, FComputer, FHost, FPid, FYear, FPeriod, FBillID, "
      "FUserID) VALUES (5, 'AR0208', '财务二号机', 'ws-02.example', 4242, 2026, 1, ?, 1)",
      {kOpenBill});
  // What the task service says to this workstation when it asks for the bill.
  std::string said;
  try {
    const int32_t handle = session::RegisterTaskFor(host->bill().services(), true,
                                                    session::TaskOp::kCheckOtherBill, kOpenBill);
    session::ReleaseTask(host->bill().services(), handle);
    FAIL() << "the other workstation's task did not refuse";
  } catch (const platform::ComError& e) {
    ASSERT_EQ(e.number(), platform::err::kTaskRefused);
    // Without words of its own, a refused task means the bill is in use elsewhere.
    said = e.description().empty() ? "该单据正在被其他工作站使用，请稍后再试!" : e.description();
  }

  ListPane* other = window->ShowList("other-receivables");
  ASSERT_TRUE(other->SelectBill(kOpenBill));
  ASSERT_NO_FATAL_FAILURE(Activate());
  other->table()->setFocus(Qt::OtherFocusReason);
  host->ui().answer_message = nullptr;  // the real box
  std::string text;
  OnNextModal<QMessageBox>([&](QMessageBox& box) {
    text = frontend::S(box.text());
    SaveScreenshot(box, Shot("messages/refusal-other-workstation.png"));
    box.accept();
  });
  QTest::keyClick(other->table(), Qt::Key_F9);
  EXPECT_EQ(text, said);
  EXPECT_EQ(Status(kOpenBill) & 1, 0) << "not checked";
  EXPECT_NE(frontend::S(other->status_text()).find(said), std::string::npos);
}

TEST_F(ScreensTest, VoucherViewerShowsWholeColumnsAndGroupedAmounts) {
  ListPane* other = window->ShowList("other-receivables");
  ASSERT_TRUE(other->SelectBill(kVoucherBill));
  ASSERT_NO_FATAL_FAILURE(Activate());
  other->table()->setFocus(Qt::OtherFocusReason);
  bool seen = false;
  host->ui().on_window_shown = [&](frontend::FormView& view) {
    seen = view.form().name() == "frmVoucherView";
    auto* grid = dynamic_cast<frontend::GridView*>(view.WidgetFor("spEntries"));
    if (grid != nullptr) {
      ExpectWholeColumns(*grid);
      // The bill's 3,200 RMB on the debit side.
      const auto debit = ColumnTexts(*grid, 3);
      EXPECT_NE(std::find(debit.begin(), debit.end(), "3,200.00"), debit.end())
          << ::testing::PrintToString(debit);
    } else {
      ADD_FAILURE() << "the voucher window has no entries grid";
    }
    SaveScreenshot(view, Shot("suite/voucher-view.png"));
    view.done(0);
  };
  QTest::keyClick(other->table(), Qt::Key_F8);
  host->ui().on_window_shown = nullptr;
  EXPECT_TRUE(seen);
}

TEST_F(ScreensTest, VoucherMakerShowsWholeColumns) {
  bool seen = false;
  nested = [&](frontend::FormView& view) {
    seen = view.form().name() == "frmVoucherMake";
    if (auto* grid = dynamic_cast<frontend::GridView*>(view.WidgetFor("spEntries"))) {
      ExpectWholeColumns(*grid);
    } else {
      ADD_FAILURE() << "the voucher window has no entries grid";
    }
    SaveScreenshot(view, Shot("suite/voucher-make.png"));
    view.done(0);  // cancelled: no voucher
  };
  InBill(kCheckedBill, [](frontend::FormView& view) { ClickTool(view, "Voucher"); });
  EXPECT_TRUE(seen);
  EXPECT_EQ(Status(kCheckedBill) & 2, 0);
}

TEST_F(ScreensTest, AttachmentManagerShowsTheWholeDate) {
  suite::StoreBooks(host->ledger())
      .attachments->Add(kAttachmentScreen, kOpenBill, "合同扫描件.pdf", {'%', 'P', 'D', 'F'});
  bool seen = false;
  nested = [&](frontend::FormView& view) {
    seen = view.form().name() == "frmAccessory";
    if (auto* grid = dynamic_cast<frontend::GridView*>(view.WidgetFor("spFiles"))) {
      ExpectWholeColumns(*grid);
      EXPECT_EQ(ColumnTexts(*grid, 0), std::vector<std::string>{"合同扫描件.pdf"});
    } else {
      ADD_FAILURE() << "the attachment window has no file list";
    }
    SaveScreenshot(view, Shot("suite/attachments.png"));
    view.done(0);
  };
  InBill(kOpenBill, [](frontend::FormView& view) { ClickTool(view, "Accessory"); });
  EXPECT_TRUE(seen);
}

TEST_F(ScreensTest, PrintAndPreviewToolsHaveImagesOfTheirOwn) {
  InBill(kOpenBill, [](frontend::FormView& view) {
    frontend::ToolbarView* bar = view.FirstToolbar();
    ASSERT_NE(bar, nullptr);
    const auto image = [&](const char* key) {
      QAction* action = bar->ActionFor(key);
      return action != nullptr ? action->icon().pixmap(24, 24).toImage() : QImage();
    };
    const auto standard = [](QStyle::StandardPixmap pixmap) {
      return QApplication::style()->standardIcon(pixmap).pixmap(24, 24).toImage();
    };
    const QImage print = image("Print");
    const QImage preview = image("PrintPreview");
    ASSERT_FALSE(print.isNull());
    ASSERT_FALSE(preview.isNull());
    EXPECT_NE(preview, image("Previous")) << "预览 looks like 前条";
    EXPECT_NE(print, image("Save")) << "打印 looks like 存盘";
    EXPECT_NE(print, standard(QStyle::SP_DriveFDIcon)) << "打印 shows a diskette";
    EXPECT_NE(print, preview);
  });
}

}  // namespace
}  // namespace pelmora::app
