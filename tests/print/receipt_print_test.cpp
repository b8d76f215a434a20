// A stored receipt bill as it is printed, whichever its sub-kind: read through the bill
// services, every text as the receipt window shows it, the settled amounts carried page to
// page and totalled, the exchange chain of a multi-currency bill, the amount received in
// words of its local amount.
#include "print/receipt_print.h"

#include <gtest/gtest.h>

#include "platform/com_error.h"
#include "tests/print/print_fixture.h"

namespace pelmora::print {
namespace {

using platform::Currency;
using Cells = std::vector<std::string>;

class ReceiptPrintTest : public PrintFixture {};

TEST_F(ReceiptPrintTest, ReceiptWithItsSettlementLines) {
  // The fixture keeps no settlement methods; a ledger is set up with its list.
  fx.ledger->Run(
      "INSERT INTO t_settletype (FSettleID, FNumber, FName) VALUES (1, '01', '现金'), "
      "(3, '03', '转账支票')",
      {});
  // Bill 11's settlement method prints as 转账支票, the name the insert above gives FSettleID 3.
  const PrintDocument doc = ReceiptPrintDocument(services, fx.props, true, 11);
  EXPECT_EQ(doc.title, "收款单");
  EXPECT_EQ(doc.number, "SK000001");
  const std::pair<const char*, const char*> items[] = {
      {"单据号", "SK000001"}, {"单据日期", "2024-03-12"},
      {"客户", "北方实业"},   {"部门", "销售部"},
      {"业务员", "张三"},     {"收款类型", "收款单"},
      {"币别", "人民币"},     {"结算方式", "转账支票"},
      {"结算号", "ZP-01"},    {"收款银行", "工行"},
      {"账号", "123"},        {"实收金额", "1,000.00"},
      {"折扣金额", "10.00"},  {"摘要", "货款"},
  };
  // Items are matched by caption, so their order is not checked; the streamed caption names any
  // item that differs.
  for (const auto& [caption, value] : items) EXPECT_EQ(Header(doc, caption), value) << caption;
  // HasHeader is used where an item must be absent, because Header records a failure whenever a
  // caption is missing.
  EXPECT_FALSE(HasHeader(doc, "应收单号"));  // a refund's item

  ASSERT_EQ(doc.tables.size(), 1u);
  const PrintTable& lines = doc.tables[0];
  Cells captions;
  for (const PrintColumn& c : lines.columns) captions.push_back(c.caption);
  // The receivable side heads its first column 应收单类型; the payable side uses 应付单类型, as the payment
  // test checks.
  EXPECT_EQ(captions, (Cells{"应收单类型", "单据号", "单据日期", "结算金额", "折扣金额"}));
  ASSERT_EQ(lines.rows.size(), 2u);
  EXPECT_EQ(lines.rows[0].cells, (Cells{"其它应收单", "QT-0002", "2024-03-06", "300.00", "0.00"}));
  EXPECT_EQ(lines.rows[1].cells, (Cells{"销售发票", "XS-0003", "2024-03-09", "700.00", "10.00"}));
  // Both the settled and the discount columns are carried, so each row holds two raw amounts at
  // four decimal places: 7000000 is 700.00 and 100000 is 10.00.
  EXPECT_EQ(lines.rows[1].carried,
            (std::vector<Currency>{Currency::FromRaw(7000000), Currency::FromRaw(100000)}));
  // Settled 300.00 + 700.00 = 1,000.00 and discounts 0.00 + 10.00 = 10.00; the three text columns
  // stay blank.
  EXPECT_EQ(lines.totals, (Cells{"合计", "", "", "1,000.00", "10.00"}));

  ASSERT_EQ(doc.summary.size(), 1u);
  EXPECT_EQ(doc.summary[0].caption, "收款金额(大写)");
  EXPECT_EQ(doc.summary[0].value, "壹仟元整");
  ASSERT_EQ(doc.footer.size(), 2u);
  EXPECT_EQ(doc.footer[0].value, "");  // not checked
  EXPECT_EQ(doc.footer[1].value, "manager");
}

TEST_F(ReceiptPrintTest, MultiCurrencyReceiptPrintsItsExchangeChain) {
  const PrintDocument doc = ReceiptPrintDocument(services, fx.props, true, 12);
  EXPECT_EQ(doc.number, "SK000002");
  // The chain, not one currency, says what was received.
  for (const char* caption : {"币别", "汇率", "实收金额", "折扣金额"}) {
    // A multi-currency receipt leaves these single-currency items out of its header entirely, so
    // each must be absent, not merely empty.
    EXPECT_FALSE(HasHeader(doc, caption)) << caption;
  }
  ASSERT_EQ(doc.tables.size(), 2u);
  const PrintTable& lines = doc.tables[0];
  ASSERT_EQ(lines.rows.size(), 1u);
  // The row gives the bill's currency with 4,100, printed without decimals for yen, then 人民币 with
  // 200.00, then the discount.
  EXPECT_EQ(lines.rows[0].cells, (Cells{"其它应收单", "QT-0002", "2024-03-06", "日元", "4,100",
                                        "人民币", "200.00", "0.00"}));
  // Three carried columns: 4,100, 200.00 and a zero discount given as a default Currency.
  EXPECT_EQ(lines.rows[0].carried, (std::vector<Currency>{Currency::FromRaw(41000000),
                                                          Currency::FromRaw(2000000), Currency()}));
  EXPECT_EQ(lines.totals, (Cells{"合计", "", "", "", "4,100", "", "200.00", "0.00"}));

  const PrintTable& exchange = doc.tables[1];
  EXPECT_EQ(exchange.title, "汇兑");
  ASSERT_EQ(exchange.rows.size(), 2u);
  // Row 1 turns 200.00 at 0.147000 into 29.40, and 29.40 plus the last column's 0.60 make the
  // 30.00 that row 2 starts from; row 2 turns 30.00 at 136.000000 into 4,080, and with 20 reaches
  // the line's 4,100 yen.
  EXPECT_EQ(exchange.rows[0].cells,
            (Cells{"1", "人民币", "200.00", "美元", "0.147000", "29.40", "0.60"}));
  EXPECT_EQ(exchange.rows[1].cells,
            (Cells{"2", "美元", "30.00", "日元", "136.000000", "4,080", "20"}));

  ASSERT_EQ(doc.summary.size(), 2u);
  EXPECT_EQ(doc.summary[0].caption, "本位币收款金额");
  EXPECT_EQ(doc.summary[0].value, "205.00");
  // The words spell the summary's local amount of 205.00, not the 200.00 settled in the line.
  EXPECT_EQ(doc.summary[1].value, "贰佰零伍元整");
  EXPECT_EQ(doc.footer[0].value, "manager");
}

TEST_F(ReceiptPrintTest, EachSubKindHasTheWindowsTitle) {
  struct Case {
    bool arp;
    int32_t id;
    const char* title;
    const char* number;
    size_t tables;  // only a receipt or payment settles bills
  };
  // Receipts and payments both print 退款单 as the refund title, and in every case the file kind must
  // equal the title.
  const Case cases[] = {
      {true, 11, "收款单", "SK000001", 1},  {true, 15, "预收款", "YS000001", 0},
      {true, 16, "退款单", "TK000001", 0},  {false, 18, "付款单", "FK000001", 1},
      {false, 13, "预付款", "YF000001", 0}, {false, 19, "退款单", "TF000001", 0},
  };
  for (const Case& c : cases) {
    const PrintDocument doc = ReceiptPrintDocument(services, fx.props, c.arp, c.id);
    EXPECT_EQ(doc.title, c.title) << c.id;
    EXPECT_EQ(doc.file_kind, c.title) << c.id;
    EXPECT_EQ(doc.number, c.number) << c.id;
    // Prepayments 15 and 13 are the bills that refunds 16 and 19 name in the refund test.
    EXPECT_EQ(doc.tables.size(), c.tables) << c.id;
  }
}

TEST_F(ReceiptPrintTest, PaymentOfThePayableSide) {
  const PrintDocument doc = ReceiptPrintDocument(services, fx.props, false, 18);
  EXPECT_EQ(Header(doc, "供应商"), "江南材料");
  EXPECT_EQ(Header(doc, "付款银行"), "建行");
  EXPECT_EQ(Header(doc, "实付金额"), "500.00");
  const PrintTable& lines = doc.tables.at(0);
  EXPECT_EQ(lines.columns[0].caption, "应付单类型");
  // Payment 18 settles no bills, yet its table still prints, with a totals row of zeros.
  EXPECT_TRUE(lines.rows.empty());
  EXPECT_EQ(lines.totals, (Cells{"合计", "", "", "0.00", "0.00"}));
  EXPECT_EQ(doc.summary.at(0).caption, "付款金额(大写)");
  // The words match the header's 实付金额 of 500.00.
  EXPECT_EQ(doc.summary.at(0).value, "伍佰元整");
  EXPECT_EQ(doc.footer[0].value, "manager");
}

TEST_F(ReceiptPrintTest, RefundNamesTheBillItRefunds) {
  const PrintDocument doc = ReceiptPrintDocument(services, fx.props, true, 16);
  // Refund 16 names YS000001, the number of prepayment 15, and prints it in place of 收款类型.
  EXPECT_EQ(Header(doc, "应收单号"), "YS000001");
  EXPECT_EQ(Header(doc, "实退金额"), "-200.00");
  EXPECT_FALSE(HasHeader(doc, "收款类型"));
  ASSERT_EQ(doc.summary.size(), 1u);
  EXPECT_EQ(doc.summary[0].caption, "退款金额(大写)");
  // A negative amount is spoken with 负 in front: -200.00 gives 负贰佰元整.
  EXPECT_EQ(doc.summary[0].value, "负贰佰元整");
  // The payable refund 19 names YF000001, the number of the payable prepayment 13.
  EXPECT_EQ(Header(ReceiptPrintDocument(services, fx.props, false, 19), "应付单号"), "YF000001");
}

TEST_F(ReceiptPrintTest, ForeignBillsGiveTheLocalAmountInWords) {
  struct Case {
    bool arp;
    int32_t id;
    const char* amount_caption;
    const char* amount;
    const char* local;
    const char* words;
  };
  const Case cases[] = {
      // A prepayment of USD 100 at 6.8.
      {false, 14, "金额", "100.00", "680.00", "陆佰捌拾元整"},
      // An exchange adjustment keeps its local amount only.
      {true, 17, "调汇金额", "35.00", "35.00", "叁拾伍元整"},
  };
  for (const Case& c : cases) {
    const PrintDocument doc = ReceiptPrintDocument(services, fx.props, c.arp, c.id);
    EXPECT_EQ(Header(doc, "币别"), "美元") << c.id;
    EXPECT_EQ(Header(doc, c.amount_caption), c.amount) << c.id;
    // Each foreign bill gets a local amount item ahead of its words, so the summary holds two
    // items, and the words spell that local amount.
    ASSERT_EQ(doc.summary.size(), 2u) << c.id;
    EXPECT_EQ(doc.summary[0].value, c.local) << c.id;
    EXPECT_EQ(doc.summary[1].value, c.words) << c.id;
  }
}

TEST_F(ReceiptPrintTest, ABillThatIsGoneOrOfTheOtherSideIsSaid) {
  // Bill 999 does not exist, receipt 11 belongs to the receivable side and prepayment 13 to the
  // payable side, so asking the other side for either finds nothing.
  const std::pair<bool, int32_t> cases[] = {{true, 999}, {false, 11}, {true, 13}};
  for (const auto& [arp, id] : cases) {
    try {
      ReceiptPrintDocument(services, fx.props, arp, id);
      // Reached only when the call returns; a ComError with another number fails the check below,
      // and the streamed id names the case.
      ADD_FAILURE() << "no error for " << id;
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.number(), platform::err::kBofOrEof) << id;
    }
  }
}

}  // namespace
}  // namespace pelmora::print
