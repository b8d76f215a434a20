// A stored other receivable/payable bill as it is printed: read through the bill services,
// every text as the other-bill window shows it, the plan's amounts carried page to page and
// totalled, the total in words of the local amount.
#include "print/other_bill_print.h"

#include <gtest/gtest.h>

#include "platform/com_error.h"
#include "services/lgsar_bill.h"
#include "tests/print/print_fixture.h"

namespace pelmora::print {
namespace {

using platform::Currency;

class OtherBillPrintTest : public PrintFixture {};

TEST_F(OtherBillPrintTest, ReceivableBillWithItsPlan) {
  // The flag true asks for the receivable side, and id 1 is a stored receivable, so both the title
  // and the file kind read 其它应收单.
  const PrintDocument doc = OtherBillPrintDocument(services, fx.props, true, 1);
  EXPECT_EQ(doc.title, "其它应收单");
  EXPECT_EQ(doc.file_kind, "其它应收单");
  EXPECT_EQ(doc.number, "QT-0001");
  const std::pair<const char*, const char*> items[] = {
      {"单据类型", "其它应收单"}, {"单据号", "QT-0001"}, {"单据日期", "2024-03-05"},
      {"财务日期", "2024-03-05"}, {"客户", "华东商贸"},  {"部门", "销售部"},
      {"业务员", "张三"},         {"币别", "人民币"},    {"汇率", "1.0000"},
      {"金额", "1,000.00"},       {"摘要", "服务费"},
  };
  // Each item is found by its caption, so the header's order is not checked; the caption streamed
  // after a mismatch names the item that differs.
  for (const auto& [caption, value] : items) EXPECT_EQ(Header(doc, caption), value) << caption;

  ASSERT_EQ(doc.tables.size(), 1u);
  const PrintTable& plan = doc.tables[0];
  ASSERT_EQ(plan.columns.size(), 3u);
  EXPECT_EQ(plan.columns[1].caption, "应收日期");
  EXPECT_EQ(plan.columns[2].caption, "收款金额");
  EXPECT_TRUE(plan.columns[2].carried);
  ASSERT_EQ(plan.rows.size(), 2u);
  EXPECT_EQ(plan.rows[0].cells, (std::vector<std::string>{"1", "2024-03-31", "600.00"}));
  EXPECT_EQ(plan.rows[1].cells, (std::vector<std::string>{"2", "2024-04-30", "400.00"}));
  // Only the amount column is carried, so each row holds one raw value at four decimal places:
  // 6000000 is 600.0000, the same amount as the cell text 600.00.
  EXPECT_EQ(plan.rows[0].carried, (std::vector<Currency>{Currency::FromRaw(6000000)}));
  EXPECT_EQ(plan.rows[1].carried, (std::vector<Currency>{Currency::FromRaw(4000000)}));
  // Totals go column by column: the caption under the number column, a blank under the dates, and
  // 600.00 + 400.00 = 1,000.00 under the amounts.
  EXPECT_EQ(plan.totals, (std::vector<std::string>{"合计", "", "1,000.00"}));

  ASSERT_EQ(doc.summary.size(), 1u);
  EXPECT_EQ(doc.summary[0].caption, "金额(大写)");
  EXPECT_EQ(doc.summary[0].value, "壹仟元整");
  ASSERT_EQ(doc.footer.size(), 2u);
  // Bill 1 has no checker, so the first footer item is empty; the checked bill 2 shows manager
  // there.
  EXPECT_EQ(doc.footer[0].value, "");  // not checked
  EXPECT_EQ(doc.footer[1].caption, "制单");
  EXPECT_EQ(doc.footer[1].value, "manager");
}

TEST_F(OtherBillPrintTest, CheckedBillWithoutDepartmentOrSalesman) {
  const PrintDocument doc = OtherBillPrintDocument(services, fx.props, true, 2);
  EXPECT_EQ(doc.number, "QT-0002");
  EXPECT_EQ(Header(doc, "客户"), "北方实业");
  // Bill 2 has no department or salesman, yet both items are still printed, empty, because Header
  // records a failure when a caption is missing.
  EXPECT_EQ(Header(doc, "部门"), "");
  EXPECT_EQ(Header(doc, "业务员"), "");
  EXPECT_EQ(Header(doc, "摘要"), "利息");
  ASSERT_EQ(doc.tables[0].rows.size(), 1u);
  EXPECT_EQ(doc.tables[0].rows[0].cells, (std::vector<std::string>{"1", "2024-03-06", "500.00"}));
  EXPECT_EQ(doc.tables[0].totals.back(), "500.00");
  EXPECT_EQ(doc.summary[0].value, "伍佰元整");
  EXPECT_EQ(doc.footer[0].value, "manager");
}

TEST_F(OtherBillPrintTest, ForeignPayableBillGivesTheLocalAmountInWords) {
  auto bill = fx.NewOtherBill("QT-USD-1");
  // FRP 0 stores the bill on the payable side, which is why it is printed below with the side flag
  // false.
  bill->SetValue("FRP", 0);
  bill->SetValue("FBillType", 992);
  bill->SetValue("FItemClassID", 8);
  bill->SetValue("FCustomer", 201);
  bill->SetValue("FCurrencyID", 2);
  bill->SetValue("FExchangeRate", 6.8);
  bill->SetValue("FAmountFor", Currency::FromInt(100));
  auto plan = fx.PlanOf({{"2024-03-20", 60}, {"2024-04-20", 40}});
  auto result = platform::Dictionary::Create();
  // SaveRPBill stores the bill with its plan and returns the new id that the print then reads
  // back.
  const int32_t id = fx.Create<services::NewBillUpdate>(services::kNewBillUpdateClass)
                         ->SaveRPBill(fx.props, bill, plan, result);

  const PrintDocument doc = OtherBillPrintDocument(services, fx.props, false, id);
  EXPECT_EQ(doc.title, "其它应付单");
  EXPECT_EQ(Header(doc, "供应商"), "江南材料");
  EXPECT_EQ(Header(doc, "币别"), "美元");
  EXPECT_EQ(Header(doc, "汇率"), "6.8000");
  EXPECT_EQ(Header(doc, "金额"), "100.00");
  const PrintTable& table = doc.tables[0];
  EXPECT_EQ(table.columns[1].caption, "应付日期");
  EXPECT_EQ(table.columns[2].caption, "付款金额");
  EXPECT_EQ(table.totals.back(), "100.00");
  // A foreign bill gets its local amount ahead of the words: 100.00 at 6.8000 is 680.00, spoken as
  // 陆佰捌拾元整.
  ASSERT_EQ(doc.summary.size(), 2u);
  EXPECT_EQ(doc.summary[0].caption, "本位币金额");
  EXPECT_EQ(doc.summary[0].value, "680.00");
  EXPECT_EQ(doc.summary[1].value, "陆佰捌拾元整");
}

TEST_F(OtherBillPrintTest, ABillThatIsGoneOrOfTheOtherSideIsSaid) {
  // Bill 999 does not exist, and bill 1 is a receivable, so asking the payable side for it finds
  // nothing.
  const std::pair<bool, int32_t> cases[] = {{true, 999}, {false, 1}};
  for (const auto& [arp, id] : cases) {
    try {
      OtherBillPrintDocument(services, fx.props, arp, id);
      // Reached only when the call returns; a ComError with any other number fails the check in
      // the catch.
      ADD_FAILURE() << "no error for " << id;
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.number(), platform::err::kBofOrEof);
    }
  }
}

}  // namespace
}  // namespace pelmora::print
