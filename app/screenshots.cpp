// Screenshots of the main window and of each bill window, rendered without a person.
#include "app/screenshots.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <iostream>

#include "app/host.h"
#include "app/main_window.h"
#include "controls/form.h"
#include "controls/grid.h"
#include "controls/simple_controls.h"
#include "frontend/qt/form_view.h"
#include "frontend/qt/qt_text.h"
#include "platform/com_error.h"
#include "platform/recordset.h"

namespace pelmora::app {

// processEvents lets pending layout and paints run before the grab. The result is the client image
// under a 24-pixel strip holding the title, inset 8 pixels on each side.
std::filesystem::path SaveScreenshot(QWidget& widget, const std::filesystem::path& file) {
  QCoreApplication::processEvents();
  const QPixmap client = widget.grab();
  const int strip = 24;
  QPixmap shot(client.width(), client.height() + strip);
  shot.fill(QColor(0x3A, 0x5F, 0x9F));
  QPainter painter(&shot);
  painter.setPen(Qt::white);
  painter.drawText(QRect(8, 0, client.width() - 16, strip), Qt::AlignVCenter | Qt::AlignLeft,
                   widget.windowTitle());
  painter.drawPixmap(0, strip, client);
  painter.end();
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path());
  // A failed save is only reported; the path is returned either way, so callers list it whether or
  // not the file was written.
  if (!shot.save(frontend::Q(file.string()), "PNG")) {
    std::cerr << "pelmora-ledger: could not write " << file << "\n";
  }
  return file;
}

namespace {

// An invoice window is shown with a few lines typed, as a person would type them: the code
// of each of the ledger's first three products and a quantity, then on to the next row.
void TypeSampleLines(LedgerHost& host, controls::Form& form) {
  // A form without that grid gets nothing typed but is still captured.
  auto* grid = dynamic_cast<controls::Grid*>(form.Find("spDetail"));
  if (grid == nullptr) return;
  platform::RecordsetPtr products = host.ledger()->Query(
      "SELECT FNumber FROM t_item WHERE FItemClassID = 4 AND FDetail = 1 AND FDeleted = 0 "
      "ORDER BY FNumber LIMIT 3",
      {});
  const char* quantities[] = {"10", "2", "5"};
  int32_t row = 1;
  try {
    // Stops after three rows, when products run out, or at the first typing or move the grid
    // refuses. Row r gets quantity quantities[r - 1].
    for (; !products->Eof() && row <= 3; products->MoveNext(), ++row) {
      if (!grid->UserTypeCell(1, row, products->Field("FNumber").ToString())) break;
      if (!grid->UserTypeCell(5, row, quantities[row - 1])) break;
      if (!grid->UserMoveTo(1, row + 1)) break;
    }
  } catch (const platform::ComError& e) {
    std::cerr << "pelmora-ledger: typing sample lines: " << e.description() << "\n";
  }
}

}  // namespace

std::vector<std::filesystem::path> TakeScreenshots(LedgerHost& host, MainWindow& window,
                                                   const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::vector<std::filesystem::path> files;
  frontend::QtUi& ui = host.ui();
  // The hook below captures `files` and `current` by reference, so both handlers are put back
  // before returning.
  auto saved_answer = ui.answer_message;
  auto saved_shown = ui.on_window_shown;
  // Nobody is there to answer: Yes/No questions get No (do not save, do not delete), the
  // others their first button.
  ui.answer_message = [](const frontend::ShownMessage& m) {
    std::cerr << "[" << m.title << "] " << m.text << "\n";
    switch (m.buttons) {
      case platform::MsgButtons::kYesNo:
      case platform::MsgButtons::kYesNoCancel:
        return platform::MsgAnswer::kNo;
      case platform::MsgButtons::kOk:
      case platform::MsgButtons::kOkCancel:
        return platform::MsgAnswer::kOk;
    }
    // Reached only for button kinds not listed above.
    return platform::MsgAnswer::kOk;
  };
  // Names the window about to be shown; it is set before each Run so the hook knows which PNG to
  // write.
  std::string current;
  ui.on_window_shown = [&](frontend::FormView& view) {
    // Prefix test: "new-tax-…", "new-agricultural-…" and "new-freight-…" windows also get sample
    // lines.
    if (current.rfind("new", 0) == 0) TypeSampleLines(host, view.form());
    files.push_back(SaveScreenshot(view, dir / (current + ".png")));
    // The receipt window has a second layout: the same bill in the other currency mode.
    auto* multi = dynamic_cast<controls::CheckBox*>(view.form().Find("chkMulCy"));
    if (multi != nullptr && multi->visible() && multi->enabled()) {
      const bool was_multi = multi->value() == 1;
      // The checkbox is flipped and the shot is named for the new mode, so a bill shown in multi
      // mode yields "-single.png".
      multi->SetValue(was_multi ? 0 : 1);
      files.push_back(
          SaveScreenshot(view, dir / (current + (was_multi ? "-single.png" : "-mul.png"))));
    }
    // Closes as from the control menu first. If the form refuses, a code close follows. If it is
    // still open, done(0) ends the view.
    if (!view.form().Close(controls::UnloadMode::kControlMenu)) {
      view.form().Close(controls::UnloadMode::kCode);
    }
    if (view.form().IsOpen()) view.done(0);
  };

  window.show();
  // For each pane: the list, then the new window, the new-tax window if that action exists, and
  // the agricultural and freight windows only when the agricultural action exists.
  for (ListPane* pane : window.panes()) {
    window.ShowList(pane->list().key);
    files.push_back(
        SaveScreenshot(window, dir / ("list-" + std::string(pane->list().key) + ".png")));
    current = "new-" + std::string(pane->list().key);
    pane->Run(ListCommand::kNew);
    if (pane->action(ListCommand::kNewTax) != nullptr) {
      current = "new-tax-" + std::string(pane->list().key);
      pane->Run(ListCommand::kNewTax);
    }
    if (pane->action(ListCommand::kNewAgricultural) != nullptr) {
      current = "new-agricultural-" + std::string(pane->list().key);
      pane->Run(ListCommand::kNewAgricultural);
      current = "new-freight-" + std::string(pane->list().key);
      pane->Run(ListCommand::kNewFreight);
    }
    // The open window is taken only when the list has rows; selecting row 0 gives kOpen its bill.
    if (pane->model()->rowCount() > 0) {
      pane->table()->setCurrentIndex(pane->model()->index(0, 0));
      current = "open-" + std::string(pane->list().key);
      pane->Run(ListCommand::kOpen);
    }
  }
  ui.answer_message = saved_answer;
  ui.on_window_shown = saved_shown;
  return files;
}

}  // namespace pelmora::app
