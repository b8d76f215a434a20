// FormView with real widgets on the offscreen platform: user edits, focus and Validate, key
// preview, model changes coming back without echo, number formats, geometry, toolbars and
// closing.
#include "frontend/qt/form_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "controls/controls.h"
#include "frontend/qt/qt_text.h"
#include "frontend/qt/qt_ui.h"
#include "frontend/qt/toolbar_view.h"
#include "support/focus.h"

namespace pelmora::frontend {
namespace {

using controls::ControlKind;
using controls::LayoutRow;

// Positions and sizes are in twips, and the tests expect 15 twips to the pixel: txtName at 1500,
// 150, 3000, 300 shows at 100, 10, 200, 20. The tab_index values 0 to 5 set the Tab order txtName,
// fltAmount, txtNote, cmbKind, chkDone, cmdOK; lblName has none and is never a stop.
constexpr LayoutRow kLayout[] = {
    {.kind = ControlKind::kLabel,
     .name = "lblName",
     .caption = "名称(&N)",
     .left = 150,
     .top = 150,
     .width = 1200,
     .height = 300},
    {.kind = ControlKind::kTextBox,
     .name = "txtName",
     .left = 1500,
     .top = 150,
     .width = 3000,
     .height = 300,
     .tab_index = 0,
     .tooltip = "客户名称",
     .max_length = 6},
    {.kind = ControlKind::kNumberBox,
     .name = "fltAmount",
     .left = 1500,
     .top = 600,
     .width = 3000,
     .height = 300,
     .tab_index = 1},
    {.kind = ControlKind::kTextBox,
     .name = "txtNote",
     .left = 1500,
     .top = 1050,
     .width = 3000,
     .height = 300,
     .tab_index = 2},
    {.kind = ControlKind::kComboBox,
     .name = "cmbKind",
     .left = 1500,
     .top = 1500,
     .width = 3000,
     .height = 300,
     .tab_index = 3},
    {.kind = ControlKind::kCheckBox,
     .name = "chkDone",
     .caption = "完成",
     .left = 1500,
     .top = 1950,
     .width = 1500,
     .height = 300,
     .tab_index = 4},
    {.kind = ControlKind::kButton,
     .name = "cmdOK",
     .caption = "确定",
     .left = 1500,
     .top = 2400,
     .width = 1200,
     .height = 375,
     .tab_index = 5},
};

// Each test gets its own fixture, so every test builds a fresh form model and then wraps it in a
// FormView of its own.
class FormViewTest : public ::testing::Test {
 protected:
  // The model is fully set up and loaded before any view exists, so each view starts from a built,
  // loaded form.
  void SetUp() override {
    form.SetCaption("测试窗口");
    form.Move(0, 0, 6000, 4000);
    form.BuildLayout(kLayout);
    // The thousands separator and two decimals are what make 1234.5 show as "1,234.50" and 7 as
    // "7.00" in the number tests below.
    auto& amount = form.Get<controls::NumberBox>("fltAmount");
    amount.SetThousandsSeparator(true);
    amount.SetDecimalPlaces(2);
    auto& kind = form.Get<controls::ComboBox>("cmbKind");
    // Items are indexed from 0 in the order added, so list index 1 is the second item.
    kind.AddItem("服务费", 1);
    kind.AddItem("利息", 2);
    form.Load();
    // Focus is set after Load, so when a view is shown txtName is the form's active control.
    form.SetFocus(form.Get("txtName"));
  }

  // Shows the view and waits until it has the keyboard.
  void Show(FormView& view) {
    // ASSERT_TRUE inside this void helper only returns from the helper, so a test that calls it
    // goes on after a failed wait.
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  }

  QLineEdit* Line(FormView& view, std::string_view path) {
    // Returns null when the path has no widget or its widget is not a QLineEdit, since
    // qobject_cast of null gives null.
    return qobject_cast<QLineEdit*>(view.WidgetFor(path));
  }

  // The name given here is the form's own name, not a caption; the caption is set in SetUp.
  controls::Form form{"frmTest"};
};

// The window is 6000 by 4000 twips, so its size is 400 by 266 pixels: 4000 / 15 = 266.67, cut down
// to 266.
TEST_F(FormViewTest, PlacesEachControlAtItsTwipsGeometryWithItsTexts) {
  FormView view(form);
  EXPECT_EQ(view.windowTitle(), "测试窗口");
  QWidget* name = view.WidgetFor("txtName");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->geometry(), QRect(100, 10, 200, 20));
  EXPECT_EQ(name->toolTip(), "客户名称");
  EXPECT_EQ(Line(view, "txtName")->maxLength(), 6);
  auto* label = qobject_cast<QLabel*>(view.WidgetFor("lblName"));
  ASSERT_NE(label, nullptr);
  // The accelerator ampersand of "名称(&N)" is left out of the label's shown text.
  EXPECT_EQ(label->text(), "名称(N)");
  EXPECT_EQ(view.size(), QSize(400, 266));
}

// Eight letters are typed into a field with max_length 6, so only "abcdef" gets in. The change
// event fires once for each accepted character, six times in all.
TEST_F(FormViewTest, TypingIsTheUsersEditAndRespectsMaxLength) {
  int changes = 0;
  form.Get("txtName").events().change.Connect([&] { ++changes; });
  FormView view(form);
  Show(view);
  ASSERT_TRUE(view.WidgetFor("txtName")->hasFocus());
  QTest::keyClicks(view.WidgetFor("txtName"), "abcdefgh");
  EXPECT_EQ(form.Get<controls::TextBox>("txtName").text(), "abcdef");
  EXPECT_EQ(changes, 6);
}

// key_down gets the key by reference, and setting it to 0 swallows it. All three keys still reach
// the handler, but Z never reaches the line edit or the model.
TEST_F(FormViewTest, KeyPreviewSwallowsAKeyBeforeTheWidgetSeesIt) {
  form.SetKeyPreview(true);
  std::vector<int> seen;
  form.events().key_down.Connect([&](int& key, int) {
    seen.push_back(key);
    if (key == controls::kKeyZ) key = 0;
  });
  FormView view(form);
  Show(view);
  QTest::keyClicks(view.WidgetFor("txtName"), "azb");
  EXPECT_EQ(form.Get<controls::TextBox>("txtName").text(), "ab");
  EXPECT_EQ(Line(view, "txtName")->text(), "ab");
  EXPECT_EQ(seen, (std::vector<int>{controls::kKeyA, controls::kKeyZ, controls::KeyOf('b')}));
}

// Subtracting 32 turns an ASCII lowercase letter into its capital. The digit is out of range and
// passes unchanged, so "ab1" becomes "AB1".
TEST_F(FormViewTest, KeyPressMayReplaceTheTypedCharacter) {
  form.Get("txtName").events().key_press.Connect([](int& ascii) {
    if (ascii >= 'a' && ascii <= 'z') ascii -= 32;
  });
  FormView view(form);
  Show(view);
  QTest::keyClicks(view.WidgetFor("txtName"), "ab1");
  EXPECT_EQ(form.Get<controls::TextBox>("txtName").text(), "AB1");
}

// While validate sets cancel, focus may not leave txtName by Tab or by mouse. Once it stops
// refusing, Tab goes to tab_index 1, the amount.
TEST_F(FormViewTest, TabMovesTheFocusInTabOrderAndValidateCanKeepIt) {
  bool refuse = true;
  form.Get("txtName").events().validate.Connect([&](bool& cancel) { cancel = refuse; });
  FormView view(form);
  Show(view);
  QTest::keyClick(view.WidgetFor("txtName"), Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.Get("txtName"));
  EXPECT_TRUE(view.WidgetFor("txtName")->hasFocus());
  // A mouse click on another field is refused the same way.
  QTest::mouseClick(view.WidgetFor("txtNote"), Qt::LeftButton);
  // The short wait lets any focus change queued by the click run before the checks.
  QTest::qWait(20);
  EXPECT_EQ(form.ActiveControl(), &form.Get("txtName"));
  EXPECT_TRUE(view.WidgetFor("txtName")->hasFocus());

  refuse = false;
  QTest::keyClick(view.WidgetFor("txtName"), Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.Get("fltAmount"));
  EXPECT_TRUE(view.WidgetFor("fltAmount")->hasFocus());
}

// The number reaches the model only when focus leaves the box. The text is then shown again in the
// box's format: 1234.5 with separator and two decimals gives "1,234.50".
TEST_F(FormViewTest, NumberBoxTakesTheTypedNumberWhenTheUserLeavesIt) {
  FormView view(form);
  Show(view);
  QTest::keyClick(view.WidgetFor("txtName"), Qt::Key_Tab);
  QTest::keyClicks(view.WidgetFor("fltAmount"), "1234.5");
  QTest::keyClick(view.WidgetFor("fltAmount"), Qt::Key_Tab);
  auto& amount = form.Get<controls::NumberBox>("fltAmount");
  EXPECT_DOUBLE_EQ(amount.value(), 1234.5);
  EXPECT_EQ(Line(view, "fltAmount")->text(), "1,234.50");
}

// The QtUi passed in is what counts the beep. selectAll makes "abc" replace the shown "7.00". On
// leaving, the word is refused, the value stays 7, and the text is shown again as "7.00".
TEST_F(FormViewTest, NumberBoxRefusesAWordAndShowsItsValueAgain) {
  QtUi ui;
  form.Get<controls::NumberBox>("fltAmount").SetValue(7);
  FormView view(form, &ui);
  Show(view);
  QTest::keyClick(view.WidgetFor("txtName"), Qt::Key_Tab);
  Line(view, "fltAmount")->selectAll();
  QTest::keyClicks(view.WidgetFor("fltAmount"), "abc");
  QTest::keyClick(view.WidgetFor("fltAmount"), Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(form.Get<controls::NumberBox>("fltAmount").value(), 7);
  EXPECT_EQ(Line(view, "fltAmount")->text(), "7.00");
  EXPECT_EQ(ui.beeps(), 1);
}

// A model SetText shows in the widget but raises change once only, so the widget's own text change
// must not come back as a second edit.
TEST_F(FormViewTest, ModelChangesReachTheWidgetsWithoutEchoingBack) {
  int changes = 0;
  auto& name = form.Get<controls::TextBox>("txtName");
  name.events().change.Connect([&] { ++changes; });
  FormView view(form);
  Show(view);
  name.SetText("客户甲");
  EXPECT_EQ(Line(view, "txtName")->text(), "客户甲");
  EXPECT_EQ(changes, 1);

  name.SetVisible(false);
  EXPECT_FALSE(view.WidgetFor("txtName")->isVisible());
  name.SetVisible(true);
  form.Get("txtNote").SetEnabled(false);
  EXPECT_FALSE(view.WidgetFor("txtNote")->isEnabled());
  name.SetLocked(true);
  EXPECT_TRUE(Line(view, "txtName")->isReadOnly());
  // 150, 3000, 1500, 300 twips divided by 15 give 10, 200, 100, 20 pixels.
  form.Get("txtNote").Move(150, 3000, 1500, 300);
  EXPECT_EQ(view.WidgetFor("txtNote")->geometry(), QRect(10, 200, 100, 20));

  auto& kind = form.Get<controls::ComboBox>("cmbKind");
  kind.SetListIndex(1);
  EXPECT_EQ(qobject_cast<QComboBox*>(view.WidgetFor("cmbKind"))->currentText(), "利息");
  form.Get<controls::CheckBox>("chkDone").SetValue(1);
  EXPECT_TRUE(qobject_cast<QCheckBox*>(view.WidgetFor("chkDone"))->isChecked());
  // txtNote was disabled above, so this picks cmdOK, and the view follows the model's focus to it.
  form.SetFocus(form.Get("txtNote").enabled() ? form.Get("txtNote") : form.Get("cmdOK"));
  EXPECT_TRUE(view.WidgetFor("cmdOK")->hasFocus());
}

// exec runs the view's own loop. The zero-delay timer presses Return only once that loop is
// running, and the click handler's Close must end exec for the test to go on.
TEST_F(FormViewTest, EnterClicksTheDefaultButtonAndItsClickMayCloseTheWindow) {
  auto& ok = form.Get<controls::Button>("cmdOK");
  ok.SetDefault(true);
  int clicks = 0;
  ok.events().click.Connect([&] {
    ++clicks;
    form.Close();
  });
  FormView view(form);
  QTimer::singleShot(0, &view, [&] {
    QApplication::setActiveWindow(&view);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    // Return in a text field goes to the default button, so the click count comes from this key.
    QTest::keyClick(view.WidgetFor("txtName"), Qt::Key_Return);
  });
  view.exec();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(form.IsOpen());
}

// Closing the view raises query_unload with kControlMenu. While the handler cancels, both the form
// and the view stay open.
TEST_F(FormViewTest, TheCloseBoxAsksTheWindowWhichMayRefuse) {
  bool refuse = true;
  form.form_events().query_unload.Connect([&](bool& cancel, controls::UnloadMode mode) {
    EXPECT_EQ(mode, controls::UnloadMode::kControlMenu);
    cancel = refuse;
  });
  FormView view(form);
  Show(view);
  view.close();
  EXPECT_TRUE(form.IsOpen());
  EXPECT_TRUE(view.isVisible());
  refuse = false;
  view.close();
  EXPECT_FALSE(form.IsOpen());
  EXPECT_FALSE(view.isVisible());
}

// Tools are keyed by their second argument. The lookup with "save" still finds the "Save" tool's
// action, with its caption as text and its fourth argument as tool tip.
TEST_F(FormViewTest, ToolbarShowsBandsByTheirLookAndClicksReachTheWindow) {
  auto& toolbar = form.Add<controls::Toolbar>("tbrMain");
  toolbar.AddTool("Main", "Save", "保存", "保存单据");
  toolbar.AddTool("Main", "Exit", "退出");
  toolbar.Band("Main").SetLargeButtons(true);
  std::vector<std::string> clicked;
  toolbar.toolbar_events().tool_click.Connect(
      [&](controls::Tool& tool) { clicked.push_back(tool.key()); });
  FormView view(form);
  Show(view);
  ToolbarView* bar = view.FirstToolbar();
  ASSERT_NE(bar, nullptr);
  QAction* save = bar->ActionFor("save");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->text(), "保存");
  EXPECT_EQ(save->toolTip(), "保存单据");
  QToolBar* band = bar->findChild<QToolBar*>();
  ASSERT_NE(band, nullptr);
  // Large buttons show text under the icon and small ones the icon only; a change on the band's
  // model reaches the live QToolBar.
  EXPECT_EQ(band->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  toolbar.Band("Main").SetLargeButtons(false);
  EXPECT_EQ(band->toolButtonStyle(), Qt::ToolButtonIconOnly);

  toolbar.GetTool("Save").SetEnabled(false);
  EXPECT_FALSE(save->isEnabled());
  toolbar.GetTool("Save").SetEnabled(true);
  toolbar.GetTool("Exit").SetChecked(true);
  EXPECT_TRUE(bar->ActionFor("Exit")->isChecked());
  // A real click on the tool's button reaches tool_click with the tool's key.
  QTest::mouseClick(band->widgetForAction(save), Qt::LeftButton);
  EXPECT_EQ(clicked, std::vector<std::string>{"Save"});
}

TEST_F(FormViewTest, DockedToolbarShowsWholeCaptionsAndPushesTheControlsBelowIt) {
  // Docked as the bill windows dock theirs: across the top at the bands' twips height, every
  // other control moved down by it.
  auto& toolbar = form.Add<controls::Toolbar>("tbrMain");
  // Three large tools make the band taller than small ones would, which is what the shift checks
  // below need.
  toolbar.AddTool("Main", "Save", "保存");
  toolbar.AddTool("Main", "Print", "打印");
  toolbar.AddTool("Main", "Exit", "退出");
  toolbar.Band("Main").SetLargeButtons(true);
  // Every control but the toolbar is moved down by the band's twips height, and the form grows by
  // the same amount, as a docked toolbar needs.
  const int32_t band = toolbar.BandsHeightTwips();
  for (const auto& control : form.Controls()) {
    if (control.get() != &toolbar) control->SetTop(control->top() + band);
  }
  toolbar.Move(0, 0, form.width(), band);
  form.Move(0, 0, form.width(), form.height() + band);
  const int32_t form_height = form.height();
  FormView view(form);
  Show(view);
  QWidget* bar = view.WidgetFor("tbrMain");
  QWidget* name = view.WidgetFor("txtName");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(name, nullptr);
  // Each visible button must get at least its preferred height and end inside the bar.
  const auto buttons = bar->findChildren<QToolButton*>();
  ASSERT_FALSE(buttons.isEmpty());
  for (QToolButton* button : buttons) {
    if (!button->isVisible()) continue;
    EXPECT_GE(button->height(), button->sizeHint().height()) << S(button->text());
    // Mapping the button's bottom edge into bar coordinates checks that the bar does not clip it.
    EXPECT_LE(button->mapTo(bar, QPoint(0, button->height())).y(), bar->height());
  }
  EXPECT_LE(bar->geometry().bottom(), name->geometry().top());
  // Every image of the band is drawn at the band's size, so the captions line up.
  const QToolBar* band_bar = bar->findChild<QToolBar*>();
  // Comparing each action icon's actual size with the band's icon size checks that every icon is
  // drawn at that size.
  ASSERT_NE(band_bar, nullptr);
  for (QToolButton* button : buttons) {
    if (button->defaultAction() == nullptr) continue;
    EXPECT_EQ(button->defaultAction()->icon().actualSize(band_bar->iconSize()),
              band_bar->iconSize())
        << S(button->text());
  }
  // The shift is how many pixels the view pushed txtName below its twips place: its widget y minus
  // its model top divided by 15. It is 0 when the buttons fit the band's twips height.
  const int shift = name->y() - form.Get("txtName").top() / 15;
  EXPECT_GE(shift, 0);
  // The window's own size stays its twips size.
  EXPECT_EQ(form.height(), form_height);
  // The view grows by the same shift, while the model's height stays what the test set.
  EXPECT_EQ(view.height(), form_height / 15 + shift);

  // Small buttons fit the band: the controls go back to their twips places.
  toolbar.Band("Main").SetLargeButtons(false);
  // With small buttons the shift goes back to 0, and each control sits again at its twips top
  // divided by 15.
  EXPECT_EQ(name->y(), form.Get("txtName").top() / 15);
  EXPECT_LE(bar->geometry().bottom(), name->geometry().top());
}

// ---- keys of a window that moves the focus itself, as the bill windows do ----

// The test form with key preview and the bill windows' focus rules on every key.
class FocusRulesTest : public FormViewTest {
 protected:
  // Key preview makes every key reach the form's key_down first, where support::MoveFocus may move
  // the focus or change the key.
  void SetUp() override {
    FormViewTest::SetUp();
    form.SetKeyPreview(true);
    form.events().key_down.Connect(
        [this](int& key, int shift) { support::MoveFocus(form, key, shift); });
  }
  // Looked up again on every call, so it always goes through the view's current widget for
  // cmbKind.
  QComboBox* Combo(FormView& view) { return qobject_cast<QComboBox*>(view.WidgetFor("cmbKind")); }
};

// chkDone is the next field below cmbKind (top 1950 against 1500). Down must move the focus there
// without also stepping the list, so the entry stays at index 0 in both model and widget.
TEST_F(FocusRulesTest, DownInADropDownListMovesToTheFieldBelowAndLeavesItsEntry) {
  auto& kind = form.Get<controls::ComboBox>("cmbKind");
  kind.SetListIndex(0);
  form.SetFocus(kind);
  FormView view(form);
  Show(view);
  QTest::qWait(20);
  ASSERT_TRUE(Combo(view)->hasFocus());
  QTest::keyClick(Combo(view), Qt::Key_Down);
  EXPECT_EQ(form.ActiveControl(), &form.Get("chkDone"));
  EXPECT_TRUE(view.WidgetFor("chkDone")->hasFocus());
  EXPECT_EQ(kind.list_index(), 0) << "the window's key changed the entry";
  EXPECT_EQ(Combo(view)->currentIndex(), 0);
  QTest::keyClick(view.WidgetFor("chkDone"), Qt::Key_Up);
  EXPECT_EQ(form.ActiveControl(), &kind);
  EXPECT_EQ(kind.list_index(), 0);
}

// Alt+Down is left to the combo box, so the focus stays and the list drops down. hidePopup closes
// it before the view is destroyed.
TEST_F(FocusRulesTest, AltDownStillOpensTheDropDownList) {
  auto& kind = form.Get<controls::ComboBox>("cmbKind");
  form.SetFocus(kind);
  FormView view(form);
  Show(view);
  QTest::keyClick(Combo(view), Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(form.ActiveControl(), &kind);
  EXPECT_TRUE(Combo(view)->view()->isVisible()) << "the list did not drop down";
  Combo(view)->hidePopup();
}

// txtRight starts at 4800 twips, right of txtName's end at 4500. Right from Home only moves the
// caret to 1, while Right from End leaves the field.
TEST_F(FocusRulesTest, ArrowsSeeTheCaretWhereTheUserPutIt) {
  // A field to the right of the name: Right leaves the name only from the end of its text.
  form.Add<controls::TextBox>("txtRight").Move(4800, 150, 1000, 300);
  FormView view(form);
  Show(view);
  QLineEdit* name = Line(view, "txtName");
  QTest::keyClicks(name, "abc");
  QTest::keyClick(name, Qt::Key_Home);
  QTest::keyClick(name, Qt::Key_Right);
  EXPECT_EQ(form.ActiveControl(), &form.Get("txtName")) << "the caret was at the start";
  EXPECT_EQ(name->cursorPosition(), 1);
  QTest::keyClick(name, Qt::Key_End);
  QTest::keyClick(name, Qt::Key_Right);
  EXPECT_EQ(form.ActiveControl(), &form.Get("txtRight"));
}

// F2 is swallowed by setting key to 0. The message box runs its own modal loop, and the zero-delay
// timer answers it with Return from inside that loop. After it closes, the handler's SetFocus must
// land on the amount.
TEST_F(FocusRulesTest, AFieldTheWindowFocusesAfterAMessageHasItsTextSelected) {
  // The window answers Enter in the amount with a message and the focus back on the amount,
  // as a validation does; the user then types the right value.
  QtUi ui;
  auto& amount = form.Get<controls::NumberBox>("fltAmount");
  form.Get("txtNote").events().key_down.Connect([&](int& key, int) {
    if (key != controls::kKeyF2) return;
    key = 0;
    ui.MessageBox("请输入金额!", "系统提示", platform::MsgIcon::kExclamation,
                  platform::MsgButtons::kOk);
    form.SetFocus(amount);
  });
  form.SetFocus(form.Get("txtNote"));
  FormView view(form, &ui);
  ui.set_main_window(&view);  // the box opens over the window, as over a bill
  Show(view);
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box != nullptr) QTest::keyClick(box, Qt::Key_Return);
  });
  QTest::keyClick(view.WidgetFor("txtNote"), Qt::Key_F2);
  ASSERT_EQ(ui.messages().size(), 1u);
  ASSERT_EQ(form.ActiveControl(), &amount);
  // The wait lets the focus change queued after the box closed run before the focus widget is
  // checked.
  QTest::qWait(20);
  ASSERT_EQ(QApplication::focusWidget(), view.WidgetFor("fltAmount"));
  // The value comes out as 500 only if the amount's shown text was selected and "500" replaced it.
  QTest::keyClicks(QApplication::focusWidget(), "500");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(amount.value(), 500) << S(Line(view, "fltAmount")->text());
}

// Column 2 is a two-decimal number column with 5000 in row 1. Typing 6000 goes over the limit, so
// the change handler shows one message and sets the cell back to 0.
TEST_F(FormViewTest, AfterTheMessageOfARefusedCellTheKeysGoOnInThatCell) {
  // A grid whose window refuses an amount above 5,000 with a message and puts 0 in its
  // place, as a settlement line refuses more than the bill's balance.
  QtUi ui;
  auto& grid = form.Add<controls::Grid>("spLines");
  grid.Move(1500, 2850, 4000, 900);
  grid.SetMaxCols(2);
  grid.SetMaxRows(2);
  grid.SetCellFormat(2, controls::Grid::kAll, controls::CellFormat::Float(2));
  grid.SetNumber(2, 1, 5000);
  grid.grid_events().change.Connect([&](int32_t col, int32_t row) {
    if (grid.Number(col, row) <= 5000) return;
    ui.MessageBox("该应收单据结算金额应小于等于该单据余额!", "系统提示",
                  platform::MsgIcon::kExclamation, platform::MsgButtons::kOk);
    grid.SetNumber(col, row, 0);
  });
  auto& done = form.Get<controls::CheckBox>("chkDone");
  form.SetFocus(grid);
  FormView view(form, &ui);
  ui.set_main_window(&view);
  Show(view);
  auto* table = qobject_cast<QAbstractItemView*>(view.WidgetFor("spLines"));
  ASSERT_NE(table, nullptr);
  // View index row 0, column 1 is the grid's 1-based column 2, row 1.
  table->setCurrentIndex(table->model()->index(0, 1));
  // The first key opens the cell's editor with that key in it, and the rest are typed into the
  // editor, which then has the focus.
  QTest::keyClick(table->viewport(), '6');
  QTest::keyClicks(QApplication::focusWidget(), "000");
  // The view hands the cell over after Enter, from its event loop: the box is answered OK
  // once it is up.
  QTimer answer;
  // The timer polls every 5 ms until the box is up, answers it and stops, so a stopped timer
  // together with a message shows the box was answered.
  QObject::connect(&answer, &QTimer::timeout, [&answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    answer.stop();
    QTest::keyClick(box, Qt::Key_Return);
  });
  answer.start(5);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.messages().empty() && !answer.isActive(); }));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  QCoreApplication::processEvents();
  // processEvents alone does not carry out deleteLater deletions, so the closed editor is deleted
  // here, before focus is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
  QCoreApplication::processEvents();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(grid.Number(2, 1), 0);
  EXPECT_EQ(form.ActiveControl(), &grid);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  // Focus may be on the table or on a child such as a new editor, but never on another control.
  EXPECT_TRUE(focused == table || table->isAncestorOf(focused))
      << "the keys went to " << focused->metaObject()->className();
  // Space typed now is the cell's, not a click of the check box.
  QTest::keyClick(focused, Qt::Key_Space);
  // chkDone's value staying 0 shows the Space went to the grid and not to the check box.
  EXPECT_EQ(done.value(), 0);
}

// Return moves on to the next field, the amount, with its 12 selected, so "34" replaces it and the
// value is 34.
TEST_F(FocusRulesTest, EnterIntoANumberSelectsItsValue) {
  form.Get<controls::NumberBox>("fltAmount").SetValue(12);
  FormView view(form);
  Show(view);
  QTest::keyClick(view.WidgetFor("txtName"), Qt::Key_Return);
  ASSERT_TRUE(view.WidgetFor("fltAmount")->hasFocus());
  QTest::keyClicks(view.WidgetFor("fltAmount"), "34");
  QTest::keyClick(view.WidgetFor("fltAmount"), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(form.Get<controls::NumberBox>("fltAmount").value(), 34);
}

// With no SetFocus before showing, the form has no active control, and showing the view gives the
// focus to the first field in tab order, txtName.
TEST_F(FormViewTest, AWindowShownWithoutAFocusedFieldFocusesItsFirstField) {
  controls::Form bare("frmBare");
  bare.Move(0, 0, 6000, 4000);
  bare.BuildLayout(kLayout);
  bare.Load();
  ASSERT_EQ(bare.ActiveControl(), nullptr);
  FormView view(bare);
  Show(view);
  EXPECT_EQ(bare.ActiveControl(), &bare.Get("txtName"));
  EXPECT_TRUE(view.WidgetFor("txtName")->hasFocus());
}

// A locked field takes the style's Disabled base colour in both Active and Inactive groups and
// gets the open colour back when unlocked. The ASSERT stops the test where the style uses one
// colour for both, since the checks would then prove nothing.
TEST_F(FormViewTest, LockedFieldsAreDrawnAsFieldsOneCannotTypeInto) {
  FormView view(form);
  Show(view);
  const QPalette standard = QApplication::palette(view.WidgetFor("txtName"));
  const QColor open = standard.color(QPalette::Active, QPalette::Base);
  const QColor shut = standard.color(QPalette::Disabled, QPalette::Base);
  ASSERT_NE(open, shut) << "the style draws every field alike";
  for (const char* name : {"txtName", "fltAmount", "cmbKind"}) {
    QWidget* widget = view.WidgetFor(name);
    EXPECT_EQ(widget->palette().color(QPalette::Active, QPalette::Base), open) << name;
    form.Get(name).SetLocked(true);
    EXPECT_EQ(widget->palette().color(QPalette::Active, QPalette::Base), shut) << name;
    EXPECT_EQ(widget->palette().color(QPalette::Inactive, QPalette::Base), shut) << name;
    form.Get(name).SetLocked(false);
    EXPECT_EQ(widget->palette().color(QPalette::Active, QPalette::Base), open) << name;
  }
}

// A caption in a box of a given width: kept, drawn smaller, or drawn smaller and cut short.
struct LabelFitCase {
  // Used both as the parameter's test name and in failure output.
  const char* name;
  const char* caption;
  double box_in_caption_widths;  // the box's width as a share of the caption's plain width
  // True when the caption must be drawn in a smaller font to fit.
  bool smaller;
  // True when even the smaller font does not fit, so the shown text ends in an ellipsis.
  bool cut;
};

// Runs one test per LabelFitCase with a standalone FittedLabel, not inside a form.
class FittedLabelTest : public ::testing::TestWithParam<LabelFitCase> {};

TEST_P(FittedLabelTest, CaptionStaysInsideItsBox) {
  const LabelFitCase& c = GetParam();
  FittedLabel label;
  label.setText(QString::fromUtf8(c.caption));
  const qreal plain = QFontMetricsF(label.font()).horizontalAdvance(label.text());
  // The box width is the caption's plain width times the share, cut to whole pixels: a share of
  // 0.9 gives 90 percent of it.
  label.setGeometry(0, 0, static_cast<int>(plain * c.box_in_caption_widths), 20);
  const QFont shown = label.ShownFont();
  const QString text = label.ShownText();
  // The label keeps its full text; only ShownText and ShownFont change.
  EXPECT_EQ(label.text(), QString::fromUtf8(c.caption));
  EXPECT_LE(QFontMetricsF(shown).horizontalAdvance(text), label.width());
  // The scale is the shown point size over the label's point size; when it is smaller it may not
  // go below kMinScale, within 0.01.
  const qreal scale = shown.pointSizeF() / label.font().pointSizeF();
  if (c.smaller) {
    EXPECT_LT(scale, 1.0);
    EXPECT_GE(scale, FittedLabel::kMinScale - 0.01);
  } else {
    EXPECT_EQ(shown, label.font());
  }
  EXPECT_EQ(text != label.text(), c.cut) << S(text);
  if (c.cut) {
    // U+2026 is the horizontal ellipsis character.
    EXPECT_TRUE(text.endsWith(QChar(0x2026))) << S(text);
  }
}

// The lambda returns each case's name, so the tests are named fits, a_little_too_wide and
// far_too_wide.
INSTANTIATE_TEST_SUITE_P(
    Captions, FittedLabelTest,
    ::testing::Values(LabelFitCase{"fits", "核算项目代码", 1.2, false, false},
                      LabelFitCase{"a_little_too_wide", "核算项目代码", 0.9, true, false},
                      LabelFitCase{"far_too_wide", "核算项目类别名称与代码", 0.5, true, true}),
    [](const ::testing::TestParamInfo<LabelFitCase>& info) { return info.param.name; });

// Panels are numbered from 1, and the second one starts empty. Text set later, and a panel added
// after the view exists, both show in the bar.
TEST_F(FormViewTest, StatusBarShowsItsPanels) {
  auto& status = form.Add<controls::StatusBar>("sbrMain");
  status.AddPanel("就绪", 1500);
  status.AddPanel("");
  FormView view(form);
  auto* bar = dynamic_cast<StatusBarView*>(view.WidgetFor("sbrMain"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->PanelText(1), "就绪");
  status.SetPanelText(2, "请输入客户");
  EXPECT_EQ(bar->PanelText(2), "请输入客户");
  status.AddPanel("第三栏");
  EXPECT_EQ(bar->PanelText(3), "第三栏");
}

// The handler reads the amount while "88" is still being typed. Seeing 88 shows the view hands the
// typed number to the model before raising tool_click.
TEST_F(FormViewTest, ToolClickHandsOverTheNumberBeingTyped) {
  auto& toolbar = form.Add<controls::Toolbar>("tbrMain");
  toolbar.AddTool("Main", "Save", "保存");
  double seen = -1;
  toolbar.toolbar_events().tool_click.Connect(
      [&](controls::Tool&) { seen = form.Get<controls::NumberBox>("fltAmount").value(); });
  FormView view(form);
  Show(view);
  QTest::keyClick(view.WidgetFor("txtName"), Qt::Key_Tab);
  QTest::keyClicks(view.WidgetFor("fltAmount"), "88");
  // trigger fires the action directly, without a click or a focus change.
  view.FirstToolbar()->ActionFor("Save")->trigger();
  EXPECT_DOUBLE_EQ(seen, 88);
}

// SetContainer puts mnuExit under mnuFile, so the bar holds one top-level action whose menu has
// Exit as its first entry.
TEST_F(FormViewTest, MenusFollowTheirEntries) {
  auto& file = form.Add<controls::MenuItem>("mnuFile");
  file.SetCaption("文件(&F)");
  auto& exit = form.Add<controls::MenuItem>("mnuExit");
  exit.SetCaption("退出(&X)");
  exit.SetContainer("mnuFile");
  int clicks = 0;
  exit.events().click.Connect([&] { ++clicks; });
  FormView view(form);
  Show(view);
  auto* bar = view.findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  // The action text keeps the ampersand of the caption.
  EXPECT_EQ(bar->actions()[0]->text(), "文件(&F)");
  QMenu* menu = bar->actions()[0]->menu();
  ASSERT_NE(menu, nullptr);
  exit.SetEnabled(false);
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  exit.SetEnabled(true);
  menu->actions()[0]->trigger();
  EXPECT_EQ(clicks, 1);
}

// Added with index 1, the control gets the path "txtItem(1)". Its widget is made while the view is
// already shown, and Remove deletes the widgets again.
TEST_F(FormViewTest, ControlsAddedAndRemovedAtRunTimeGetAndLoseTheirWidgets) {
  FormView view(form);
  Show(view);
  auto& extra = form.Add<controls::TextBox>("txtItem", 1);
  extra.Move(150, 3000, 1500, 300);
  QWidget* widget = view.WidgetFor("txtItem(1)");
  ASSERT_NE(widget, nullptr);
  // 150, 3000, 1500, 300 twips give 10, 200, 100, 20 pixels.
  EXPECT_EQ(widget->geometry(), QRect(10, 200, 100, 20));
  auto& grid = form.Add<controls::Grid>("spExtra");
  grid.SetMaxCols(2);
  grid.SetMaxRows(3);
  ASSERT_NE(view.WidgetFor("spExtra"), nullptr);
  form.Remove(grid);
  form.Remove(extra);
  EXPECT_EQ(view.WidgetFor("txtItem(1)"), nullptr);
  // findChild by object name shows the grid widget is gone from the view, not just out of
  // WidgetFor's map.
  EXPECT_EQ(view.findChild<QWidget*>("spExtra"), nullptr);
}

// ---- QtUi ----

TEST(QtUiTest, MessageBoxHasExactlyTheTitleIconAndButtonsAskedFor) {
  // The zero-delay timer runs inside the message box's modal loop, records what the box shows and
  // clicks No, which ends the loop and gives MessageBox its answer.
  QtUi ui;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A failing ASSERT here only returns from the lambda.
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    icon = box->icon();
    buttons = box->standardButtons();
    box->button(QMessageBox::No)->click();
  });
  auto answer = ui.MessageBox("确定删除该张单据吗?", "系统提示", platform::MsgIcon::kQuestion,
                              platform::MsgButtons::kYesNoCancel);
  EXPECT_EQ(answer, platform::MsgAnswer::kNo);
  EXPECT_EQ(title, "系统提示");
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TEST(QtUiTest, AShortMessageGetsABoxWideEnoughForItsTitle) {
  QtUi ui;
  int width = 0;
  int title_width = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // The title is measured in bold, and its width plus 140 pixels for the title bar's icon and
    // buttons is the least box width the test accepts.
    QFont bold = box->font();
    bold.setBold(true);
    title_width = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
    width = box->width();
    box->button(QMessageBox::Ok)->click();
  });
  ui.MessageBox("好", "系统提示", platform::MsgIcon::kInformation, platform::MsgButtons::kOk);
  // The title, and beside it the title bar's icon and buttons.
  EXPECT_GE(width, title_width + 140);
}

TEST(QtUiTest, BusyCursorNestsAndComputerNameIsThisHost) {
  QtUi ui;
  // Two calls with true need two with false: after the first false the override cursor is still
  // set, and only the second removes it.
  ui.SetBusyCursor(true);
  ui.SetBusyCursor(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ui.SetBusyCursor(false);
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  ui.SetBusyCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // value_or("") makes a missing name compare as an empty string against the host name.
  EXPECT_EQ(ui.ComputerName().value_or(""), S(QSysInfo::machineHostName()));
  EXPECT_EQ(ui.ProcessId(), static_cast<uint32_t>(QCoreApplication::applicationPid()));
}

// filter holds description and pattern pairs split by '|'. Each pair becomes "description
// (patterns)", with ';' between patterns turned into spaces and pairs joined by ";;"; text with no
// '|' passes unchanged.
struct FilterCase {
  const char* name;
  const char* filter;
  const char* expected;
};

class QtNameFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(QtNameFilterTest, BecomesQtNameFilters) {
  // QtNameFilter is static, so no QtUi object is needed.
  EXPECT_EQ(QtUi::QtNameFilter(GetParam().filter), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, QtNameFilterTest,
    ::testing::Values(FilterCase{"one_pair", "Excel 文件|*.xls", "Excel 文件 (*.xls)"},
                      FilterCase{"two_pairs", "Text|*.txt|All|*.*", "Text (*.txt);;All (*.*)"},
                      FilterCase{"several_patterns", "Images|*.png;*.jpg", "Images (*.png *.jpg)"},
                      FilterCase{"no_pattern_part", "*.txt", "*.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::frontend
