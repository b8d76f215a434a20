#include "app/bill_printer.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>
#include <string>

#include "platform/com_error.h"

namespace pelmora::app {

namespace {

constexpr char kApp[] = "pelmora-ledger";
constexpr char kSection[] = "Print";

void Draw(QPrinter& printer, const print::PrintDocument& doc) {
  QPainter painter;
  if (!painter.begin(&printer)) return;  // the printer refused; Qt has told the user
  frontend::RenderBill(painter, printer, doc);
  painter.end();
}

frontend::PaperSetup PaperOf(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  return {layout.pageSize().id(), layout.orientation()};
}

// "保存为PDF": the bill into a file the user names; answers whether it was written. A file
// that cannot be written is said in a message over `parent`.
bool SaveAsPdf(QWidget* parent, const print::PrintDocument& doc,
               const frontend::PaperSetup& paper) {
  const QString path = QFileDialog::getSaveFileName(
      parent, "保存为PDF", frontend::BillPdfFileName(doc), "PDF 文件 (*.pdf)");
  if (path.isEmpty()) return false;
  try {
    frontend::WriteBillPdf(doc, path.endsWith(".pdf", Qt::CaseInsensitive) ? path : path + ".pdf",
                           paper);
  } catch (const platform::ComError& error) {
    QMessageBox::warning(parent, "保存为PDF", QString::fromStdString(error.description()));
    return false;
  }
  return true;
}

}  // namespace

frontend::PaperSetup LoadPaper(platform::SettingsStore& settings) {
  frontend::PaperSetup paper;
  const QString size = QString::fromStdString(settings.GetSetting(kApp, kSection, "PaperSize", ""));
  for (int i = 0; i <= QPageSize::LastPageSize; ++i) {
    const auto candidate = static_cast<QPageSize::PageSizeId>(i);
    if (QPageSize::key(candidate) == size) paper.size = candidate;
  }
  if (settings.GetSetting(kApp, kSection, "Orientation", "") == "Landscape") {
    paper.orientation = QPageLayout::Landscape;
  }
  return paper;
}

void SavePaper(platform::SettingsStore& settings, const frontend::PaperSetup& paper) {
  settings.SaveSetting(kApp, kSection, "PaperSize", QPageSize::key(paper.size).toStdString());
  settings.SaveSetting(kApp, kSection, "Orientation",
                       paper.orientation == QPageLayout::Landscape ? "Landscape" : "Portrait");
}

void QtBillPrinter::Print(const print::PrintDocument& doc, bool preview) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(doc.title + " " + doc.number));
  printer.setPageLayout(frontend::BillPageLayout(doc, LoadPaper(settings_)));
  QWidget* parent = QApplication::activeWindow();
  if (preview) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle("打印预览 - " + QString::fromStdString(doc.title + " " + doc.number));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&doc](QPrinter* p) { Draw(*p, doc); });
    if (auto* bar = dialog.findChild<QToolBar*>()) {
      bar->addSeparator();
      QAction* pdf = bar->addAction("保存为PDF");
      QObject::connect(pdf, &QAction::triggered, &dialog,
                       [&] { SaveAsPdf(&dialog, doc, PaperOf(printer)); });
    }
    dialog.exec();
    SavePaper(settings_, PaperOf(printer));
    return;
  }
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle("打印 - " + QString::fromStdString(doc.title + " " + doc.number));
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    QPushButton* pdf = buttons->addButton("保存为PDF", QDialogButtonBox::ActionRole);
    QObject::connect(pdf, &QPushButton::clicked, &dialog, [&] {
      if (SaveAsPdf(&dialog, doc, PaperOf(printer))) dialog.reject();
    });
  }
  if (dialog.exec() != QDialog::Accepted) return;
  SavePaper(settings_, PaperOf(printer));
  Draw(printer, doc);
}

}  // namespace pelmora::app
