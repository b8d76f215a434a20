/*
 * Prints bills through Qt. Print sets up a high-resolution QPrinter with a page layout built from
 * the paper kept in settings, then runs either the preview dialog or the printer dialog. Each
 * dialog gets an extra 保存为PDF entry. Both paths draw through Draw and write files through
 * SaveAsPdf. When a dialog ends, KeepPaper stores the paper the user ended on, passed through
 * PaperToKeep, under the Print section of the pelmora-ledger settings, and LoadPaper reads it back
 * for the next Print.
 */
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

// The application and section names under which both paper settings are read and written.
constexpr char kApp[] = "pelmora-ledger";
constexpr char kSection[] = "Print";

// Answers false when the printer (or the file Qt's PDF printer writes) refused the job.
bool Draw(QPrinter& printer, const print::PrintDocument& doc) {
  QPainter painter;
  // begin fails when the printer cannot start the job. The renderer is then never called, and the
  // caller shows the warning.
  if (!painter.begin(&printer)) return false;
  frontend::RenderBill(painter, printer, doc);
  painter.end();
  return true;
}

frontend::PaperSetup PaperOf(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  // Only the page size id and the orientation are taken; the layout's margins are not kept.
  return {layout.pageSize().id(), layout.orientation()};
}

// "保存为PDF": the bill into a file the user names; answers whether it was written. A file
// that cannot be written is said in a message over `parent`.
bool SaveAsPdf(QWidget* parent, const print::PrintDocument& doc,
               const frontend::PaperSetup& paper) {
  // The dialog adds ".pdf" itself, so it asks before replacing the file that will be written.
  QFileDialog files(parent, "保存为PDF", frontend::BillPdfFileName(doc), "PDF 文件 (*.pdf)");
  files.setAcceptMode(QFileDialog::AcceptSave);
  files.setDefaultSuffix("pdf");
  // A cancelled dialog, or one that returns no file, writes nothing and answers false without a
  // message.
  if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return false;
  try {
    frontend::WriteBillPdf(doc, files.selectedFiles().first(), paper);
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
  // Every page size id is tried against the stored key, and the last match wins. An unknown or
  // absent key matches none and leaves the size PaperSetup starts with.
  for (int i = 0; i <= QPageSize::LastPageSize; ++i) {
    const auto candidate = static_cast<QPageSize::PageSizeId>(i);
    if (QPageSize::key(candidate) == size) paper.size = candidate;
  }
  // Only the exact text Landscape turns the page; any other text keeps the default orientation.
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

frontend::PaperSetup PaperToKeep(const print::PrintDocument& doc,
                                 const frontend::PaperSetup& printed,
                                 const frontend::PaperSetup& kept) {
  frontend::PaperSetup chosen = printed;
  // Example: a landscape list printed on A3 landscape while A4 portrait was kept stores A3
  // portrait. The size is the user's, and the orientation the list forced is dropped.
  if (doc.landscape) chosen.orientation = kept.orientation;
  return chosen;
}

void QtBillPrinter::KeepPaper(const print::PrintDocument& doc, const QPrinter& printer) {
  // The kept paper is read before it is overwritten, because PaperToKeep needs the previous
  // orientation.
  SavePaper(settings_, PaperToKeep(doc, PaperOf(printer), LoadPaper(settings_)));
}

void QtBillPrinter::Print(const print::PrintDocument& doc, bool preview) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(doc.title + " " + doc.number));
  // The layout starts from the kept paper, so both dialogs open on the user's last choice.
  printer.setPageLayout(frontend::BillPageLayout(doc, LoadPaper(settings_)));
  QWidget* parent = QApplication::activeWindow();
  if (preview) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle("打印预览 - " + QString::fromStdString(doc.title + " " + doc.number));
    // The preview calls this whenever it needs its pages, so a refused job can warn more than
    // once.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) {
      if (!Draw(*p, doc)) {
        QMessageBox::warning(&dialog, "打印", "打印机拒绝了打印任务,单据没有打印。");
      }
    });
    // The PDF entry goes on the first toolbar found in the dialog. PaperOf is read at click time,
    // so the file takes the paper currently chosen in the preview.
    if (auto* bar = dialog.findChild<QToolBar*>()) {
      bar->addSeparator();
      QAction* pdf = bar->addAction("保存为PDF");
      QObject::connect(pdf, &QAction::triggered, &dialog,
                       [&] { SaveAsPdf(&dialog, doc, PaperOf(printer)); });
    }
    dialog.exec();
    // The paper is kept however the preview was closed.
    KeepPaper(doc, printer);
    return;
  }
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle("打印 - " + QString::fromStdString(doc.title + " " + doc.number));
  // "保存为PDF" closes the dialog as accepted, so the paper chosen in it reaches the printer,
  // and writes the file instead of printing.
  bool to_pdf = false;
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    QPushButton* pdf = buttons->addButton("保存为PDF", QDialogButtonBox::ActionRole);
    QObject::connect(pdf, &QPushButton::clicked, &dialog, [&] {
      to_pdf = true;
      dialog.accept();
    });
  }
  // A cancelled dialog keeps no paper and prints nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  KeepPaper(doc, printer);
  if (to_pdf) {
    SaveAsPdf(parent, doc, PaperOf(printer));
  } else if (!Draw(printer, doc)) {
    QMessageBox::warning(parent, "打印", "打印机拒绝了打印任务,单据没有打印。");
  }
}

}  // namespace pelmora::app
