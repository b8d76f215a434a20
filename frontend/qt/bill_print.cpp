/*
 * Draws a print document (company line, title, header fields, tables, summary and footer) page by
 * page with a QPainter, and writes it as a PDF. PageMetrics measures the page from the device and
 * its fonts, Paginate uses the lines-per-page figure to split tables into page slices, and
 * BillPainter draws each slice on a grid of equal lines that starts below the page head.
 * RenderBill draws, for each page, the head, its slices in order, the tail only on the page marked
 * for the summary, and then the page number. WriteBillPdf sets up a 300 dpi PDF writer and hands
 * it to RenderBill.
 */
#include "frontend/qt/bill_print.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <deque>
#include <numeric>
#include <utility>

#include "platform/com_error.h"
#include "print/pagination.h"
#include "print/print_format.h"

namespace pelmora::frontend {

namespace {

// The face the desktop ships (fonts-wqy-microhei): every Chinese text has its glyphs, and a
// PDF embeds it.
constexpr char kFontFamily[] = "WenQuanYi Micro Hei";

QString Q(const std::string& s) { return QString::fromStdString(s); }

QFont Font(qreal points, bool bold = false) {
  QFont font(kFontFamily);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

Qt::Alignment AlignOf(print::Align align) {
  switch (align) {
    case print::Align::kRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    case print::Align::kCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case print::Align::kLeft:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Measures of one page, in the device's pixels.
class PageMetrics {
 public:
  // The head height must add up to what PageHead draws: the company line (1.4 font heights, only
  // when there is a company), the title (1.6), one line per header row, and half a line of gap.
  // Header rows round up, e.g. 5 fields at 2 per row give (5+1)/2 = 3 rows. Clamping per_row to 1
  // keeps a zero or negative header_columns from dividing by zero.
  PageMetrics(QPainter& painter, const print::PrintDocument& doc)
      : body_(Font(9)), device_(painter.device()) {
    const QFontMetricsF body(body_, device_);
    line_ = body.height() * 1.6;
    pad_ = body.averageCharWidth() * 0.5;
    width_ = device_->width();
    height_ = device_->height();
    const QFontMetricsF company(Font(10), device_);
    const QFontMetricsF title(Font(15, true), device_);
    const int32_t per_row = std::max(1, doc.header_columns);
    const auto header_rows =
        static_cast<int32_t>((doc.header.size() + static_cast<size_t>(per_row) - 1) / per_row);
    head_ = (doc.company.empty() ? 0 : company.height() * 1.4) + title.height() * 1.6 +
            header_rows * line_ + line_ * 0.5;
    foot_ = line_ * 1.5;  // the page number
  }

  const QFont& body() const { return body_; }
  qreal line() const { return line_; }
  qreal pad() const { return pad_; }
  qreal width() const { return width_; }
  qreal height() const { return height_; }
  qreal head() const { return head_; }
  // Grid lines a page holds between its header and its page number.
  int32_t lines_per_page() const {
    // The floor of 4 lines means Paginate always gets a usable figure, even when the head fills
    // almost the whole page.
    return std::max(4, static_cast<int32_t>((height_ - head_ - foot_) / line_));
  }

 private:
  QFont body_;
  QPaintDevice* device_;
  qreal line_ = 0, pad_ = 0, width_ = 0, height_ = 0, head_ = 0, foot_ = 0;
};

class BillPainter {
 public:
  BillPainter(QPainter& painter, const print::PrintDocument& doc)
      : p_(painter), doc_(doc), m_(painter, doc) {}

  // Y() places the grid at head(), so any change to the fonts or multipliers here must also be
  // made in the PageMetrics constructor. Otherwise the first table overlaps the header or leaves a
  // gap.
  void PageHead() {
    qreal y = 0;
    if (!doc_.company.empty()) {
      p_.setFont(Font(10));
      const qreal h = QFontMetricsF(Font(10), p_.device()).height() * 1.4;
      p_.drawText(QRectF(0, y, m_.width(), h), Qt::AlignCenter, Q(doc_.company));
      y += h;
    }
    const QFont title = Font(15, true);
    p_.setFont(title);
    const qreal th = QFontMetricsF(title, p_.device()).height() * 1.6;
    p_.drawText(QRectF(0, y, m_.width(), th), Qt::AlignCenter, Q(doc_.title));
    y += th;
    p_.setFont(m_.body());
    const int32_t per_row = std::max(1, doc_.header_columns);
    const qreal cell = m_.width() / per_row;
    for (size_t i = 0; i < doc_.header.size(); ++i) {
      const auto col = static_cast<int32_t>(i % static_cast<size_t>(per_row));
      const auto row = static_cast<int32_t>(i / static_cast<size_t>(per_row));
      const QRectF r(col * cell, y + row * m_.line(), cell - m_.pad(), m_.line());
      Text(r, Q(doc_.header[i].caption + "：" + doc_.header[i].value), Qt::AlignLeft);
    }
  }

  // Draws on the last line of the page, inside the 1.5-line foot that lines_per_page keeps free.
  void PageFoot(int page, int pages) {
    p_.setFont(m_.body());
    p_.drawText(QRectF(0, m_.height() - m_.line(), m_.width(), m_.line()), Qt::AlignCenter,
                QString("第 %1 页 / 共 %2 页").arg(page).arg(pages));
  }

  // Draws the slice at grid line `slot`; answers the line after it.
  int32_t Slice(const print::PageSlice& slice, int32_t slot) {
    // Widths is recomputed for every slice because a page can hold slices of different tables. The
    // title, headings, carried rows, data rows and totals each take exactly one grid line.
    const print::PrintTable& table = doc_.tables[static_cast<size_t>(slice.table)];
    Widths(table);
    p_.setFont(m_.body());
    if (slice.title) {
      QFont bold = m_.body();
      bold.setBold(true);
      p_.setFont(bold);
      Text(QRectF(0, Y(slot), m_.width(), m_.line()), Q(table.title), Qt::AlignLeft);
      p_.setFont(m_.body());
      ++slot;
    }
    std::vector<QString> headings;
    for (const print::PrintColumn& c : table.columns) headings.push_back(Q(c.caption));
    Row(slot++, headings, nullptr, true);
    // Passes first_row as the row end, so the carried-in sums cover the rows before this slice.
    // The carried-out line passes the row after the slice's last row.
    if (slice.carried_in) Carried(table, slot++, "承前页", slice.first_row);
    for (int32_t r = slice.first_row; r < slice.first_row + slice.row_count; ++r) {
      const print::PrintRow& row = table.rows[static_cast<size_t>(r)];
      std::vector<QString> cells;
      for (const std::string& s : row.cells) cells.push_back(Q(s));
      Row(slot++, cells, &table, false);
    }
    if (slice.carried_out) {
      Carried(table, slot++, "过次页", slice.first_row + slice.row_count);
    }
    if (slice.totals) {
      std::vector<QString> cells;
      for (const std::string& s : table.totals) cells.push_back(Q(s));
      Row(slot++, cells, &table, true);
    }
    return slot;
  }

  void Tail(int32_t slot) {
    p_.setFont(m_.body());
    // One blank line separates the last table from the summary fields. The footer fields then
    // share a single line, split evenly across the page width.
    ++slot;
    for (const print::PrintField& f : doc_.summary) {
      Text(QRectF(0, Y(slot++), m_.width(), m_.line()), Q(f.caption + "：" + f.value),
           Qt::AlignLeft);
    }
    if (doc_.footer.empty()) return;
    const qreal cell = m_.width() / static_cast<qreal>(doc_.footer.size());
    for (size_t i = 0; i < doc_.footer.size(); ++i) {
      Text(QRectF(static_cast<qreal>(i) * cell, Y(slot), cell - m_.pad(), m_.line()),
           Q(doc_.footer[i].caption + "：" + doc_.footer[i].value), Qt::AlignLeft);
    }
  }

  const PageMetrics& metrics() const { return m_; }

 private:
  qreal Y(int32_t slot) const { return m_.head() + slot * m_.line(); }

  // A text wider than its cell is drawn smaller (down to two thirds of its size), and cut
  // with "…" only when even that does not fit. Most texts fit: they are measured with the
  // metrics kept for the font, not new ones per cell.
  void Text(const QRectF& r, const QString& text, Qt::Alignment align) {
    // Shrinking scales the font by the ratio of cell width to needed width, less 2%, but never
    // below two thirds. For example, at 9 pt a text needing 120 px in a 100 px cell gets max(6,
    // 9·100/120·0.98 = 7.35) = 7.35 pt. A text needing 200 px stops at 6 pt and is elided. The
    // caller's font is restored afterwards.
    const QFont font = p_.font();
    const QFontMetricsF& metrics = MetricsOf(font);
    const qreal need = metrics.horizontalAdvance(text);
    if (need <= r.width()) {
      p_.drawText(r, static_cast<int>(align | Qt::AlignVCenter), text);
      return;
    }
    QFont fitted = font;
    fitted.setPointSizeF(
        std::max(font.pointSizeF() * 2 / 3, font.pointSizeF() * r.width() / need * 0.98));
    p_.setFont(fitted);
    const QString shown =
        QFontMetricsF(fitted, p_.device()).elidedText(text, Qt::ElideRight, r.width());
    p_.drawText(r, static_cast<int>(align | Qt::AlignVCenter), shown);
    p_.setFont(font);
  }

  // Lookup is a linear search by font equality. Entries live in a deque, so references already
  // handed out stay valid when a new font is appended.
  const QFontMetricsF& MetricsOf(const QFont& font) {
    for (const auto& [f, m] : metrics_) {
      if (f == font) return m;
    }
    metrics_.emplace_back(font, QFontMetricsF(font, p_.device()));
    return metrics_.back().second;
  }

  // Column widths act as weights, each at least 1, and lefts_ holds one more edge than there are
  // columns. For example, weights 2, 1, 1 across 400 px give edges 0, 200, 300, 400.
  void Widths(const print::PrintTable& table) {
    const int32_t total = std::accumulate(
        table.columns.begin(), table.columns.end(), 0,
        [](int32_t sum, const print::PrintColumn& c) { return sum + std::max(1, c.width); });
    lefts_.assign(1, 0);
    for (const print::PrintColumn& c : table.columns) {
      lefts_.push_back(lefts_.back() + m_.width() * std::max(1, c.width) / std::max(1, total));
    }
  }

  void Row(int32_t slot, const std::vector<QString>& cells, const print::PrintTable* table,
           bool emphasised) {
    const qreal y = Y(slot);
    QFont font = m_.body();
    font.setBold(emphasised);
    p_.setFont(font);
    // Every column gets a bordered cell, even when the row has fewer cells than columns. Heading
    // rows pass no table, so their text is centred.
    for (size_t c = 0; c + 1 < lefts_.size(); ++c) {
      const QRectF cell(lefts_[c], y, lefts_[c + 1] - lefts_[c], m_.line());
      p_.drawRect(cell);
      if (c >= cells.size()) continue;
      const Qt::Alignment align = table ? AlignOf(table->columns[c].align) : Qt::AlignCenter;
      Text(cell.adjusted(m_.pad(), 0, -m_.pad(), 0), cells[c], align);
    }
    p_.setFont(m_.body());
  }

  // The caption goes into the first column's cell. Sums are taken in order of the carried columns,
  // so k advances only on columns marked carried.
  void Carried(const print::PrintTable& table, int32_t slot, const char* caption, int32_t row_end) {
    const std::vector<platform::Currency> sums = print::CarriedSums(table, row_end);
    std::vector<QString> cells(table.columns.size());
    cells[0] = caption;
    size_t k = 0;
    for (size_t c = 0; c < table.columns.size(); ++c) {
      if (!table.columns[c].carried) continue;
      cells[c] = Q(print::AmountText(sums[k++], table.columns[c].decimals));
    }
    Row(slot, cells, &table, true);
  }

  QPainter& p_;
  const print::PrintDocument& doc_;
  PageMetrics m_;
  std::vector<qreal> lefts_;
  std::deque<std::pair<QFont, QFontMetricsF>> metrics_;  // stable addresses
};

}  // namespace

// A landscape document overrides the paper setup's orientation. Margins are 15 mm left and right
// and 12 mm top and bottom.
QPageLayout BillPageLayout(const print::PrintDocument& doc, const PaperSetup& paper) {
  const QPageLayout::Orientation orientation =
      doc.landscape ? QPageLayout::Landscape : paper.orientation;
  return QPageLayout(QPageSize(paper.size), orientation, QMarginsF(15, 12, 15, 12),
                     QPageLayout::Millimeter);
}

// The tail is the summary fields plus one line when there is a footer. Paginate reserves these
// lines on the page that gets the summary. Returns the number of pages drawn.
int RenderBill(QPainter& painter, QPagedPaintDevice& device, const print::PrintDocument& doc) {
  BillPainter bill(painter, doc);
  const int32_t tail = static_cast<int32_t>(doc.summary.size()) + (doc.footer.empty() ? 0 : 1);
  const std::vector<print::PagePlan> pages =
      print::Paginate(doc, bill.metrics().lines_per_page(), tail);
  const int count = static_cast<int>(pages.size());
  for (int n = 0; n < count; ++n) {
    if (n > 0) device.newPage();
    bill.PageHead();
    int32_t slot = 0;
    for (size_t s = 0; s < pages[static_cast<size_t>(n)].slices.size(); ++s) {
      const print::PageSlice& slice = pages[static_cast<size_t>(n)].slices[s];
      if (s > 0) ++slot;  // the blank line between tables
      slot = bill.Slice(slice, slot);
    }
    if (pages[static_cast<size_t>(n)].summary) bill.Tail(slot);
    bill.PageFoot(n + 1, count);
  }
  return count;
}

int WriteBillPdf(const print::PrintDocument& doc, const QString& path, const PaperSetup& paper) {
  QPdfWriter writer(path);
  // PageMetrics measures in device pixels, so this resolution fixes the pixel scale of the whole
  // layout.
  writer.setResolution(300);
  writer.setCreator("pelmora-ledger");
  writer.setTitle(QString::fromStdString(doc.title + " " + doc.number));
  writer.setPageLayout(BillPageLayout(doc, paper));
  QPainter painter;
  // If the painter cannot begin on the file, a ComError naming the path is thrown before anything
  // is drawn.
  if (!painter.begin(&writer)) {
    throw platform::ComError(platform::err::kPathFileAccess, "Print",
                             "无法写入PDF文件:" + path.toStdString());
  }
  const int pages = RenderBill(painter, writer, doc);
  painter.end();
  return pages;
}

// Any character other than a letter, digit, '-' or '_' becomes '_', e.g. "X-A/01 2" gives
// "X-A_01_2.pdf". CJK letters count as letters and are kept.
QString BillPdfFileName(const print::PrintDocument& doc) {
  QString name = QString::fromStdString(doc.file_kind + "-" + doc.number);
  for (QChar& c : name) {
    const bool safe = c.isLetterOrNumber() || c == '-' || c == '_';
    if (!safe) c = '_';
  }
  return name + ".pdf";
}

}  // namespace pelmora::frontend
