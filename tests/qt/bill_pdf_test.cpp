// Printed bills read back from their PDF files with the poppler tools, as a person or an
// archive would read them: the texts and amounts as stored, the Chinese font embedded, a long
// invoice on the pages its lines need with the headings, the carried amounts and the page
// numbers on each, and the ledger's own totals at the end.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/bill_printer.h"
#include "app/host.h"
#include "app/list_pane.h"
#include "app/pdf_export.h"
#include "frontend/qt/bill_print.h"
#include "frontend/qt/qt_text.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "print/amount_words.h"
#include "print/bill_printer.h"
#include "print/invoice_print.h"
#include "print/print_format.h"
#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"
#include "testing/recording_printer.h"
#include "testing/scripted_ui.h"
#include "tests/qt/ledger_app_fixture.h"

namespace pelmora::app {
namespace {

// What `command` writes on its standard output. The paths in it are the test's own.
std::string RunTool(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buf;
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  return out;
}

// The path as one shell word, whatever it holds.
std::string Quoted(const std::filesystem::path& p) {
  std::string quoted = "'";
  for (char c : p.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int Pages(const std::filesystem::path& pdf) {
  const std::string info = RunTool("pdfinfo " + Quoted(pdf));
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The text of each page.
std::vector<std::string> PageTexts(const std::filesystem::path& pdf) {
  const std::string all = RunTool("pdftotext -layout " + Quoted(pdf) + " -");
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff = all.find('\f'); ff != std::string::npos; ff = all.find('\f', start)) {
    pages.push_back(all.substr(start, ff - start));
    start = ff + 1;
  }
  return pages;
}

// pdftotext drops the blanks around the page number's digits.
std::string PageNumber(int page, int pages) {
  return "第" + std::to_string(page) + "页/共" + std::to_string(pages) + "页";
}

std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Whether every font pdffonts lists is embedded: its "emb" column, the fifth from the end.
bool AllEmbedded(const std::string& listing) {
  std::istringstream lines(listing);
  std::string line;
  int fonts = 0;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 2 || line.empty()) continue;  // the headings and their rule
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    if (w.size() < 5 || w[w.size() - 5] != "yes") return false;
    ++fonts;
  }
  return fonts > 0;
}

void KeepPicture(const std::filesystem::path& pdf, const std::string& name) {
  const std::filesystem::path dir = PELMORA_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  RunTool("pdftoppm -png -r 60 -f 1 -l 1 -singlefile " + Quoted(pdf) + " " +
          Quoted(dir / ("print-" + name)));
}

TEST(BillPdfTest, ArchivingWritesEveryBillOfTheRange) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path root = frontend::S(dir.path());
  HostOptions options;
  options.ledger_path = root / "ledger.db";
  options.settings_folder = root / "config";
  options.strength = store::HashStrength::kFast;
  LedgerHost host(options);

  const std::vector<std::filesystem::path> all = ExportBillPdfs(host, root / "all", {});
  ASSERT_FALSE(all.empty());
  // Each kind once into the screenshots, with what its last page must say in words.
  // The local amount its words give is the ledger's own, read by the bill's number.
  struct Kind {
    const char* title_start;
    const char* picture;
    const char* words;
    const char* local_amount_sql;
    bool seen = false;
  };
  constexpr char kInvoiceLocal[] = "SELECT FAmountIncludeTax FROM t_rp_invoice WHERE FNumber = ?";
  constexpr char kOtherLocal[] = "SELECT FAmount FROM t_rp_bill WHERE FNumber = ?";
  constexpr char kReceiptLocal[] = "SELECT FReceiveAmount FROM t_rp_receive WHERE FNumber = ?";
  Kind kinds[] = {{"销售", "sales-invoice", "价税合计(大写)", kInvoiceLocal},
                  {"采购", "purchase-invoice", "价税合计(大写)", kInvoiceLocal},
                  {"其它应收单", "other-receivable", "金额(大写)", kOtherLocal},
                  {"其它应付单", "other-payable", "金额(大写)", kOtherLocal},
                  {"收款单", "receipt", "(大写)", kReceiptLocal},
                  {"付款单", "payment", "(大写)", kReceiptLocal}};
  for (const std::filesystem::path& file : all) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::vector<std::string> pages = PageTexts(file);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(static_cast<int>(pages.size()), Pages(file));
    // "销售普通发票-XSFP000001.pdf": the title and the number are on the first page.
    const std::string stem = file.stem().string();
    const std::string title = stem.substr(0, stem.find('-'));
    EXPECT_NE(pages[0].find(title), std::string::npos);
    EXPECT_NE(pages[0].find(stem.substr(stem.find('-') + 1)), std::string::npos);
    EXPECT_NE(WithoutBlanks(pages[0]).find(PageNumber(1, static_cast<int>(pages.size()))),
              std::string::npos);
    EXPECT_NE(pages.back().find("制单"), std::string::npos);
    EXPECT_EQ(pages.back().find("□"), std::string::npos) << pages.back();
    const std::string fonts = RunTool("pdffonts " + Quoted(file));
    EXPECT_NE(fonts.find("WenQuanYi"), std::string::npos) << fonts;
    EXPECT_TRUE(AllEmbedded(fonts)) << fonts;
    for (Kind& kind : kinds) {
      if (kind.seen || title.rfind(kind.title_start, 0) != 0) continue;
      kind.seen = true;
      KeepPicture(file, kind.picture);
      EXPECT_NE(pages.back().find(kind.words), std::string::npos) << pages.back();
      const platform::Currency local =
          host.ledger()
              ->Scalar(kind.local_amount_sql, {stem.substr(stem.find('-') + 1)})
              .ToCurrency();
      EXPECT_NE(pages.back().find(print::AmountInWords(local)), std::string::npos)
          << print::AmountInWords(local) << "\n"
          << pages.back();
    }
  }
  for (const Kind& kind : kinds) EXPECT_TRUE(kind.seen) << kind.title_start;

  // A range keeps to the bills dated within it: the day of the latest invoice.
  const std::string day =
      host.ledger()->Scalar("SELECT max(FDate) FROM t_rp_invoice", {}).ToDate().ToIso();
  const platform::Date date = platform::Date::ParseIso(day);
  const std::vector<std::filesystem::path> some =
      ExportBillPdfs(host, root / "day", ExportRange{date, date});
  EXPECT_FALSE(some.empty());
  EXPECT_LT(some.size(), all.size());
  for (const std::filesystem::path& file : some) {
    EXPECT_NE(PageTexts(file).at(0).find(day), std::string::npos) << file;
  }
}

TEST(BillPdfTest, ALongInvoiceRunsOverPagesWithItsAmountsCarried) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path root = frontend::S(dir.path());
  testing::FixtureLedger fx((root / "ledger.db").string());
  testing::ScriptedUi ui;
  platform::MemorySettingsStore settings;
  platform::FixedClock clock(platform::Date::FromYmd(2024, 3, 15));
  services::Services services({fx.registry, ui, settings, clock});

  // 1,000 lines of 12 kg at 25.50 and 13% tax: 345.78 each, 345,780.00 in all.
  constexpr int kLines = 1000;
  auto header = platform::Dictionary::Create();
  header->SetValue("FRP", true);
  header->SetValue("FImport", false);
  header->SetValue("FType", 1);
  header->SetValue("FInvoiceID", 0);
  header->SetValue("FCustomer", testing::FixtureLedger::kCustomer);
  header->SetValue("FItemClassID", 1);
  header->SetValue("FDate", platform::Date::FromYmd(2024, 3, 10));
  header->SetValue("FFincdate", platform::Date::FromYmd(2024, 3, 10));
  header->SetValue("FNumber", "CHANG-1000");
  header->SetValue("FCurrencyID", 1);
  header->SetValue("FExchangeRate", 1.0);
  header->SetValue("FPreparer", testing::FixtureLedger::kManager);
  header->SetValue("FChecker", -2);
  auto lines = platform::Vector::Create();
  for (int i = 1; i <= kLines; ++i) {
    auto line = platform::Dictionary::Create();
    line->SetValue("IsValid", true);
    line->SetValue("FProductID", testing::FixtureLedger::kProduct);
    line->SetValue("FUnitID", testing::FixtureLedger::kUnitKg);
    line->SetValue("FQuantity", 12.0);
    line->SetValue("FPriceFor", 25.5);
    line->SetValue("FTaxRate", 0.13);
    line->SetValue("FAmountFor", platform::Currency::Parse("306.00"));
    line->SetValue("FTaxFor", platform::Currency::Parse("39.78"));
    line->SetValue("FAmountIncludeTaxFor", platform::Currency::Parse("345.78"));
    char remark[16];
    std::snprintf(remark, sizeof remark, "L%04d", i);
    line->SetValue("FExplanation", std::string(remark));
    lines->Add(line);
  }
  auto plan = platform::Vector::Create();
  auto due = platform::Dictionary::Create();
  due->SetValue("FDate", platform::Date::FromYmd(2024, 4, 10));
  due->SetValue("FAmountFor", platform::Currency::Parse("345780.00"));
  plan->Add(due);
  auto result = platform::Dictionary::Create();
  auto saver = fx.Create<services::RPInvoice>(services::kRPInvoiceClass);
  const int32_t id = saver->Save(fx.props, header, lines, plan, result);
  ASSERT_GT(id, 0);

  const print::PrintDocument doc = print::InvoicePrintDocument(services, fx.props, true, id);
  const std::filesystem::path pdf = root / frontend::BillPdfFileName(doc).toStdString();
  const int written = frontend::WriteBillPdf(doc, QString::fromStdString(pdf.string()), {});
  KeepPicture(pdf, "long-invoice");
  ASSERT_EQ(Pages(pdf), written);
  const std::vector<std::string> pages = PageTexts(pdf);
  ASSERT_EQ(static_cast<int>(pages.size()), written);
  ASSERT_GT(written, 10);

  // Every line once, in order; on every page the title, the number, the headings and the
  // page's own number; amounts carried between the pages that the lines run over.
  int next = 1;
  for (int p = 0; p < written; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const std::string& text = pages[static_cast<size_t>(p)];
    EXPECT_NE(text.find("销售普通发票"), std::string::npos);
    EXPECT_NE(text.find("CHANG-1000"), std::string::npos);
    EXPECT_NE(WithoutBlanks(text).find(PageNumber(p + 1, written)), std::string::npos);
    const size_t rows_before = static_cast<size_t>(next);
    for (size_t at = text.find('L'); at != std::string::npos; at = text.find('L', at + 1)) {
      char expected[16];
      std::snprintf(expected, sizeof expected, "L%04d", next);
      if (text.compare(at, 5, expected) == 0) ++next;
    }
    const bool has_rows = static_cast<size_t>(next) > rows_before;
    if (has_rows) {
      EXPECT_NE(text.find("产品代码"), std::string::npos);
      EXPECT_EQ(text.find("承前页") != std::string::npos, p > 0);
      EXPECT_EQ(text.find("过次页") != std::string::npos, next <= kLines);
    }
  }
  EXPECT_EQ(next, kLines + 1);
  // What page 1 carries forward is what its lines add up to, and page 2 starts from it.
  const size_t first_page_rows = Count(pages[0], "345.78");
  EXPECT_GT(first_page_rows, 10u);
  const std::string carried = print::AmountText(
      platform::Currency::Parse("306.00") * static_cast<int64_t>(first_page_rows), 2);
  EXPECT_NE(pages[0].find(carried), std::string::npos) << carried;
  EXPECT_NE(pages[1].find(carried), std::string::npos) << carried;
  const std::string& last = pages.back();
  EXPECT_NE(last.find("345,780.00"), std::string::npos);
  EXPECT_NE(last.find("叁拾肆万伍仟柒佰捌拾元整"), std::string::npos);
}

}  // namespace
}  // namespace pelmora::app

namespace pelmora::app {
namespace {

using testing::RecordingPrinter;

class ListPrintTest : public LedgerAppFixture {};

// "打印" on a list: the list as shown, with its headings, its rows' texts, the amounts
// totalled, and a landscape page for its many columns.
TEST_F(ListPrintTest, PrintsTheListAsShown) {
  auto printer = std::make_shared<RecordingPrinter>();
  host->Environment().registry.RegisterInstance(print::kBillPrinterClass, printer);
  ListPane* pane = window->ShowList("sales-invoices");
  ASSERT_NE(pane->action(ListCommand::kPrint), nullptr);
  pane->action(ListCommand::kPrint)->trigger();
  ASSERT_EQ(printer->docs.size(), 1u);
  EXPECT_TRUE(printer->previews[0]);
  const print::PrintDocument& doc = printer->docs[0];
  EXPECT_EQ(doc.title, "销售发票");
  EXPECT_TRUE(doc.landscape);
  ASSERT_EQ(doc.tables.size(), 1u);
  const print::PrintTable& table = doc.tables[0];
  const int rows = pane->model()->rowCount();
  ASSERT_EQ(static_cast<int>(table.rows.size()), rows);
  ASSERT_GT(rows, 0);
  for (int c = 0; c < pane->model()->columnCount(); ++c) {
    EXPECT_EQ(
        table.columns[static_cast<size_t>(c)].caption,
        frontend::S(pane->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
    EXPECT_EQ(
        table.rows[0].cells[static_cast<size_t>(c)],
        frontend::S(pane->model()->data(pane->model()->index(0, c), Qt::DisplayRole).toString()));
  }
  // The local amounts of the rows shown, added up.
  platform::Currency local_total;
  for (int row = 0; row < rows; ++row) {
    local_total = local_total + pane->model()->Value(row, "FAmount").ToCurrency();
  }
  EXPECT_EQ(table.totals.front(), "合计");
  // The bills' own amounts are in several currencies: not added up.
  for (size_t c = 0; c < table.columns.size(); ++c) {
    if (table.columns[c].caption == "金额") {
      EXPECT_EQ(table.totals[c], "") << c;
    }
  }
  EXPECT_NE(std::find(table.totals.begin(), table.totals.end(), print::AmountText(local_total, 2)),
            table.totals.end());
}

}  // namespace
}  // namespace pelmora::app

namespace pelmora::app {
namespace {

// The paper a user chose comes back the next time; what was never chosen, or no longer
// names a paper, is A4 upright; a wide document goes across whatever the paper.
TEST(PaperSetupTest, KeptInTheUsersSettings) {
  platform::MemorySettingsStore settings;
  frontend::PaperSetup paper = LoadPaper(settings);
  EXPECT_EQ(paper.size, QPageSize::A4);
  EXPECT_EQ(paper.orientation, QPageLayout::Portrait);
  SavePaper(settings, {QPageSize::A5, QPageLayout::Landscape});
  paper = LoadPaper(settings);
  EXPECT_EQ(paper.size, QPageSize::A5);
  EXPECT_EQ(paper.orientation, QPageLayout::Landscape);
  settings.SaveSetting("pelmora-ledger", "Print", "PaperSize", "不是纸张");
  EXPECT_EQ(LoadPaper(settings).size, QPageSize::A4);

  print::PrintDocument wide;
  wide.landscape = true;
  // A wide list printed across the page leaves the user's upright paper upright.
  const frontend::PaperSetup kept = PaperToKeep(wide, {QPageSize::A4, QPageLayout::Landscape},
                                                {QPageSize::A4, QPageLayout::Portrait});
  EXPECT_EQ(kept.orientation, QPageLayout::Portrait);
  EXPECT_EQ(PaperToKeep(print::PrintDocument{}, {QPageSize::A5, QPageLayout::Landscape},
                        {QPageSize::A4, QPageLayout::Portrait})
                .orientation,
            QPageLayout::Landscape);
  EXPECT_EQ(frontend::BillPageLayout(wide, {QPageSize::A4, QPageLayout::Portrait}).orientation(),
            QPageLayout::Landscape);
  EXPECT_EQ(frontend::BillPageLayout(print::PrintDocument{}, {QPageSize::A5, QPageLayout::Portrait})
                .pageSize()
                .id(),
            QPageSize::A5);
}

}  // namespace
}  // namespace pelmora::app
