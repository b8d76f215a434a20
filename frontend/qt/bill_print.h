// Draws a bill's printed form on any paged device: the print preview, a printer or a PDF
// writer get the same pages from the same code. Every page repeats the bill's title and
// header and the table's column headings, carries the amounts forward ("过次页" at its foot,
// "承前页" at the head of the next) and is numbered "第 n 页 / 共 m 页"; the totals, the
// total in words and who checked and prepared the bill close the last page.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include "print/print_document.h"

class QPagedPaintDevice;
class QPainter;

namespace pelmora::frontend {

// The paper a user chose; a document that asks for landscape (a wide list) gets it.
struct PaperSetup {
  QPageSize::PageSizeId size = QPageSize::A4;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The page layout `doc` is printed with on `paper`.
QPageLayout BillPageLayout(const print::PrintDocument& doc, const PaperSetup& paper);

// Draws every page of `doc` with `painter` (active on `device`, whose page layout is set),
// starting each page after the first with device.newPage(); answers the page count.
int RenderBill(QPainter& painter, QPagedPaintDevice& device, const print::PrintDocument& doc);

// Writes `doc` into the PDF file `path`; answers the page count. A file that cannot be
// written raises ComError 75 naming it.
int WriteBillPdf(const print::PrintDocument& doc, const QString& path, const PaperSetup& paper);

// The file name of a bill's PDF: "销售普通发票-XSFP000001.pdf", the number kept to characters
// that are safe in a file name (a "/" or ".." in a number cannot leave the folder).
QString BillPdfFileName(const print::PrintDocument& doc);

}  // namespace pelmora::frontend
