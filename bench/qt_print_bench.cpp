// Printing a long invoice: a 1,000-line sales invoice (the columns, texts and amounts of a
// printed invoice, with its plan and totals in words) rendered into a PDF file on A4, as
// archiving and "保存为PDF" write it. Counters: "pages" per invoice and "pages_per_s".
// Goal: well under a second per invoice.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <string>

#include "frontend/qt/bill_print.h"
#include "print/amount_words.h"
#include "print/print_format.h"

// LeakSanitizer reads this list at start and leaves out leaks reported inside the font, Qt, GLib,
// D-Bus and keyboard libraries, so only the benchmark's own leaks are reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\n"
         "leak:libglib\nleak:libdbus\nleak:libxkbcommon\n";
}

namespace {

using pelmora::platform::Currency;
using pelmora::print::Align;

// Every line carries the same amounts, so the totals are one line's amounts times `lines`; at
// 1,000 lines that is 306,000.00 net, 39,780.00 tax and 345,780.00 gross.
pelmora::print::PrintDocument LongInvoice(int lines) {
  pelmora::print::PrintDocument doc;
  doc.title = "销售普通发票";
  doc.file_kind = doc.title;
  doc.number = "XSFP001000";
  doc.company = "上海明远机械有限公司";
  doc.header = {
      {"发票号码", "XSFP001000"},   {"开票日期", "2024-03-10"}, {"财务日期", "2024-03-10"},
      {"客户", "华东商贸有限公司"}, {"部门", "销售一部"},       {"业务员", "张伟"},
      {"币别", "人民币"},           {"汇率", "1.0000"},         {"收款日期", "2024-04-10"},
      {"合同号", "XS-HT-001"},      {"摘要", "三月份货款"}};
  pelmora::print::PrintTable t;
  t.columns = {{"产品代码", 9, Align::kLeft, false, 2}, {"产品名称", 13, Align::kLeft, false, 2},
               {"规格型号", 9, Align::kLeft, false, 2}, {"单位", 6, Align::kLeft, false, 2},
               {"数量", 9, Align::kRight, false, 2},    {"单价", 9, Align::kRight, false, 2},
               {"税率(%)", 8, Align::kRight, false, 2}, {"金额", 12, Align::kRight, true, 2},
               {"税额", 11, Align::kRight, true, 2},    {"价税合计", 12, Align::kRight, true, 2},
               {"备注", 9, Align::kLeft, false, 2}};
  const Currency net = Currency::Parse("306.00"), tax = Currency::Parse("39.78");
  for (int i = 1; i <= lines; ++i) {
    // A row holds the eleven texts of the columns and, after them, the line's net, tax and gross
    // as numbers.
    t.rows.push_back(
        {{"P" + std::to_string(1000 + i % 97), "冷轧钢板", "SPCC 1.0", "千克", "12.00", "25.50",
          "13.00", pelmora::print::AmountText(net, 2), pelmora::print::AmountText(tax, 2),
          pelmora::print::AmountText(net + tax, 2), "第" + std::to_string(i) + "行"},
         {net, tax, net + tax}});
  }
  // The gross is worked out once and used both in the totals row and in the summary in words, so
  // the two always agree.
  const Currency gross = (net + tax) * static_cast<int64_t>(lines);
  t.totals = {"合计",
              "",
              "",
              "",
              "",
              "",
              "",
              pelmora::print::AmountText(net * static_cast<int64_t>(lines), 2),
              pelmora::print::AmountText(tax * static_cast<int64_t>(lines), 2),
              pelmora::print::AmountText(gross, 2),
              ""};
  doc.tables.push_back(std::move(t));
  doc.summary = {{"价税合计(大写)", pelmora::print::AmountInWords(gross)}};
  doc.footer = {{"审核", "李明"}, {"制单", "manager"}};
  return doc;
}

void BM_PrintLongInvoiceToPdf(benchmark::State& state) {
  // The document is built before the loop, so only its rendering into the PDF is timed.
  const pelmora::print::PrintDocument doc = LongInvoice(static_cast<int>(state.range(0)));
  // Every iteration writes the same path inside a temporary directory, which is removed with `dir`
  // when the benchmark ends.
  QTemporaryDir dir;
  const QString path = dir.filePath("invoice.pdf");
  int pages = 0;
  for (auto _ : state) {
    // Each iteration renders the same document, so the page count kept from the last one holds for
    // all of them.
    pages = pelmora::frontend::WriteBillPdf(doc, path, {});
  }
  state.counters["pages"] = pages;
  // This rate multiplies the pages by the iterations and divides by the total time: 10 pages over
  // 5 iterations in 2 s gives 25 pages per second.
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_PrintLongInvoiceToPdf)->Arg(1000)->ArgName("lines")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // An offscreen platform is set only when none is given, so the benchmark runs without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
