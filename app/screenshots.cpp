// Screenshots of the main window and of each bill window, rendered without a person.
#include "app/screenshots.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <iostream>

#include "app/host.h"
#include "app/main_window.h"
#include "controls/form.h"
#include "controls/simple_controls.h"
#include "frontend/qt/form_view.h"
#include "frontend/qt/qt_text.h"

namespace pelmora::app {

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
  if (!shot.save(frontend::Q(file.string()), "PNG")) {
    std::cerr << "pelmora-ledger: could not write " << file << "\n";
  }
  return file;
}

std::vector<std::filesystem::path> TakeScreenshots(LedgerHost& host, MainWindow& window,
                                                   const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::vector<std::filesystem::path> files;
  frontend::QtUi& ui = host.ui();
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
    return platform::MsgAnswer::kOk;
  };
  std::string current;
  ui.on_window_shown = [&](frontend::FormView& view) {
    files.push_back(SaveScreenshot(view, dir / (current + ".png")));
    // The receipt window has a second layout: the same bill in the other currency mode.
    auto* multi = dynamic_cast<controls::CheckBox*>(view.form().Find("chkMulCy"));
    if (multi != nullptr && multi->visible() && multi->enabled()) {
      const bool was_multi = multi->value() == 1;
      multi->SetValue(was_multi ? 0 : 1);
      files.push_back(
          SaveScreenshot(view, dir / (current + (was_multi ? "-single.png" : "-mul.png"))));
    }
    if (!view.form().Close(controls::UnloadMode::kControlMenu)) {
      view.form().Close(controls::UnloadMode::kCode);
    }
    if (view.form().IsOpen()) view.done(0);
  };

  window.show();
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
