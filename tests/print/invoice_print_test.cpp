// A stored invoice as it is printed: read through the invoice services, every text as the
// windows show it, amounts carried page to page and totalled, the total in words of the
// local amount.
#include "print/invoice_print.h"

#include <gtest/gtest.h>

#include "platform/com_error.h"
#include "tests/print/print_fixture.h"

namespace pelmora::print {
namespace {

class InvoicePrintTest : public PrintFixture {};

TEST_F(InvoicePrintTest, SalesInvoiceInLocalCurrency) {
  // true selects the sales side, as InvoiceTitle shows; 1 identifies a stored invoice. Every value
  // arrives as display text.
  const PrintDocument doc = InvoicePrintDocument(services, fx.props, true, 1);
  EXPECT_EQ(doc.title, "销售普通发票");
  EXPECT_EQ(doc.number, "XSFP000001");
  EXPECT_EQ(Header(doc, "发票号码"), "XSFP000001");
  EXPECT_EQ(Header(doc, "开票日期"), "2024-03-08");
  EXPECT_EQ(Header(doc, "客户"), "华东商贸");
  EXPECT_EQ(Header(doc, "收款日期"), "2024-04-07");
  // Two tables are expected: the invoice lines, then the collection plan.
  ASSERT_EQ(doc.tables.size(), 2u);
  const PrintTable& lines = doc.tables[0];
  ASSERT_EQ(lines.rows.size(), 1u);
  std::vector<std::string> captions;
  for (const PrintColumn& c : lines.columns) captions.push_back(c.caption);
  EXPECT_EQ(captions,
            (std::vector<std::string>{"产品代码", "产品名称", "规格型号", "单位", "数量", "单价",
                                      "税率(%)", "金额", "税额", "价税合计", "备注"}));
  const std::vector<std::string>& row = lines.rows[0].cells;
  // Cells are already formatted: the tax rate with two decimals and amounts with thousands
  // separators. 2,000.00 plus tax of 260.00 at 13% gives 2,260.00.
  EXPECT_EQ(row[6], "13.00");
  EXPECT_EQ(row[7], "2,000.00");
  EXPECT_EQ(row[8], "260.00");
  EXPECT_EQ(row[9], "2,260.00");
  // Each row carries three values from page to page.
  EXPECT_EQ(lines.rows[0].carried.size(), 3u);
  EXPECT_EQ(lines.totals.front(), "合计");
  // The first totals cell holds the caption. Column 9 carries 2,260.00, which the summary writes
  // as 贰仟贰佰陆拾元整.
  EXPECT_EQ(lines.totals[9], "2,260.00");
  const PrintTable& plan = doc.tables[1];
  EXPECT_EQ(plan.title, "收款计划");
  ASSERT_EQ(plan.rows.size(), 1u);
  EXPECT_EQ(plan.rows[0].cells, (std::vector<std::string>{"1", "2024-04-07", "2,260.00"}));
  ASSERT_EQ(doc.summary.size(), 1u);
  EXPECT_EQ(doc.summary[0].caption, "价税合计(大写)");
  EXPECT_EQ(doc.summary[0].value, "贰仟贰佰陆拾元整");
  ASSERT_EQ(doc.footer.size(), 2u);
  EXPECT_EQ(doc.footer[0].value, "");  // not checked
}

TEST_F(InvoicePrintTest, ForeignPurchaseInvoiceGivesTheLocalTotalInWords) {
  // false selects the purchase side. In foreign currency the header adds the currency name and a
  // four-decimal rate.
  const PrintDocument doc = InvoicePrintDocument(services, fx.props, false, 31);
  EXPECT_EQ(doc.title, "采购普通发票");
  EXPECT_EQ(Header(doc, "供应商"), "江南材料");
  EXPECT_EQ(Header(doc, "币别"), "美元");
  EXPECT_EQ(Header(doc, "汇率"), "6.8000");
  EXPECT_EQ(Header(doc, "付款日期"), "2024-03-15");
  const PrintTable& lines = doc.tables[0];
  EXPECT_EQ(lines.columns[9].caption, "费用");  // the purchase side's expense column
  EXPECT_EQ(lines.totals[10], "500.00");
  // Two summary entries appear: the local total, 500.00 × 6.8000 = 3,400.00, then that local total
  // in words.
  ASSERT_EQ(doc.summary.size(), 2u);
  EXPECT_EQ(doc.summary[0].value, "3,400.00");
  EXPECT_EQ(doc.summary[1].value, "叁仟肆佰元整");
}

// A missing invoice surfaces as the read's kBofOrEof ComError rather than as an empty document.
TEST_F(InvoicePrintTest, AnInvoiceThatIsGoneIsSaid) {
  try {
    InvoicePrintDocument(services, fx.props, true, 999);
    FAIL() << "no error";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.number(), platform::err::kBofOrEof);
  }
}

// The title joins the sales or purchase prefix with the name chosen by the kind number.
TEST(InvoiceTitleTest, SideAndKind) {
  EXPECT_EQ(InvoiceTitle(true, 3), "销售增值税发票");
  EXPECT_EQ(InvoiceTitle(false, 4), "采购增值税发票");
  EXPECT_EQ(InvoiceTitle(false, 6), "采购农林计税发票");
  EXPECT_EQ(InvoiceTitle(false, 8), "采购运费发票");
}

}  // namespace
}  // namespace pelmora::print
