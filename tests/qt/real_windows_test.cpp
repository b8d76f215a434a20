// The component's finished dialogs rendered by QtUi with real widgets, offscreen: each is
// saved as a screenshot into the build tree and used the way a person would, with keys and
// clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "bills/receipt/dlg_pick_cal.h"
#include "credit/frm_pw.h"
#include "frontend/qt/form_view.h"
#include "frontend/qt/qt_text.h"
#include "frontend/qt/qt_ui.h"

namespace pelmora::frontend {
namespace {

// Saves the dialog's grab as a PNG under a "dialogs" folder of the screenshot directory, creating
// the folder if needed; a failed save fails the calling test.
void SaveShot(FormView& view, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(PELMORA_SCREENSHOT_DIR) / "dialogs";
  std::filesystem::create_directories(dir);
  // Pending events are handled first so the grab shows the latest layout and values.
  QCoreApplication::processEvents();
  ASSERT_TRUE(view.grab().save(Q((dir / (name + ".png")).string()), "PNG"));
}

// Makes the view the active window and waits for it, so the key clicks that follow reach its
// widgets.
void Activate(FormView& view) {
  QApplication::setActiveWindow(&view);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
}

// ShowPickCal blocks while the dialog is up, so the whole script runs inside on_window_shown and
// only copies the result out for the check after the call returns.
TEST(RealWindowsTest, CommissionCalculatorComputesFromTypedNumbers) {
  QtUi ui;
  std::string result;
  ui.on_window_shown = [&](FormView& view) {
    SaveShot(view, "dlgPickCal");
    Activate(view);
    EXPECT_EQ(view.windowTitle(), "计算提成");
    const std::pair<const char*, const char*> inputs[] = {{"txtX", "100"}, {"txtY", "20"},
                                                          {"txtZ", "0.5"}, {"txtA", "10"},
                                                          {"txtB", "4"},   {"txtC", "2"}};
    for (const auto& [name, typed] : inputs) {
      QWidget* box = view.WidgetFor(name);
      ASSERT_NE(box, nullptr) << name;
      QTest::mouseClick(box, Qt::LeftButton);
      // Selecting first makes the typed text replace whatever the box starts with.
      qobject_cast<QLineEdit*>(box)->selectAll();
      QTest::keyClicks(box, typed);
    }
    QTest::mouseClick(view.WidgetFor("cmdCalc"), Qt::LeftButton);
    result = S(qobject_cast<QLineEdit*>(view.WidgetFor("txtR"))->text());
    SaveShot(view, "dlgPickCal-result");
    QTest::mouseClick(view.WidgetFor("cmdClose"), Qt::LeftButton);
    // If the close button left the form open, done(0) ends the dialog so ShowPickCal can return.
    if (view.form().IsOpen()) view.done(0);
  };
  bills::ShowPickCal(ui);
  // {(100 - 20) * 0.5 + (10 - 4)} * 2
  EXPECT_EQ(result, "92");
}

TEST(RealWindowsTest, CreditPasswordPromptTakesTheTypedPassword) {
  QtUi ui;
  // Any message box would be answered OK, and the correct password should raise none; the check on
  // ui.messages() below confirms it.
  ui.answer_message = [](const ShownMessage&) { return platform::MsgAnswer::kOk; };
  std::vector<std::string> entries;
  ui.on_window_shown = [&](FormView& view) {
    SaveShot(view, "frmPW");
    Activate(view);
    QWidget* password = view.WidgetFor("txtPW");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(password)->echoMode(), QLineEdit::Password);
    QTest::mouseClick(password, Qt::LeftButton);
    // The prompt takes six characters at most; the seventh is not typed.
    QTest::keyClicks(password, "pw1234x");
    QTest::mouseClick(view.WidgetFor("cmdOK"), Qt::LeftButton);
    if (view.form().IsOpen()) view.done(0);
  };
  // The checker records every entry it is given. A single entry of "pw1234" shows the seventh
  // character was cut off and no second attempt was asked for.
  const bool passed = credit::AskCreditPassword(ui, [&](const std::string& entry) {
    entries.push_back(entry);
    return entry == "pw1234";
  });
  EXPECT_TRUE(passed);
  // The text of the first message is printed only when the expectation fails, which happens only
  // when there is a message to print.
  EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text;
  EXPECT_EQ(entries, std::vector<std::string>{"pw1234"});
}

}  // namespace
}  // namespace pelmora::frontend
