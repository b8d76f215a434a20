// Whole invoices typed with the robot in every window and variant: a customer (supplier),
// three lines and the plan that follows; and many random lines whose money adds up on every
// line and on the totals row.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "controls/controls.h"
#include "platform/currency.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using testing::InvoiceWorld;
using testing::Robot;

struct WindowCase {
  const char* name;
  const char* kind;
  bool arp;
};

const WindowCase kWindows[] = {
    {"OrdinarySales", "Invoice", true},   {"OrdinaryPurchase", "Invoice", false},
    {"Agricultural", "InvoiceNL", false}, {"Freight", "InvoiceYF", false},
    {"VATSales", "InvoiceTax", true},     {"VATPurchase", "InvoiceTax", false},
};

std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

// The signed value of a cell as the window reads it.
Currency Signed(InvoiceWindow& win, controls::Grid& grid, int32_t col, int32_t row) {
  const std::string& text = grid.Value(col, row);
  const Currency value = text.empty() ? Currency() : Currency::Parse(text);
  return win.CellSign(grid, col, row) < 0 ? -value : value;
}

// Every line and the totals row add up: excluding tax + tax (+ surcharge) = including tax;
// each total is the sum of its column over the invoice's lines.
void ExpectMoneyAddsUp(InvoiceWindow& win) {
  const InvoiceDesign d = win.design();
  const DetailColumns& c = d.columns;
  auto& g = win.Get<controls::Grid>("spDetail");
  auto& t = win.Get<controls::Grid>("spTotal");
  Currency net, tax, gross, surcharge;
  for (int32_t row = 1; row <= win.DetailRowCount(); ++row) {
    const Currency s = d.surcharge() ? Signed(win, g, c.surcharge, row) : Currency();
    EXPECT_EQ(Signed(win, g, c.net, row) + Signed(win, g, c.tax, row) + s,
              Signed(win, g, c.gross, row))
        << "line " << row;
    net += Signed(win, g, c.net, row);
    tax += Signed(win, g, c.tax, row);
    gross += Signed(win, g, c.gross, row);
    surcharge += s;
  }
  EXPECT_EQ(Signed(win, t, c.net, 1), net);
  EXPECT_EQ(Signed(win, t, c.tax, 1), tax);
  EXPECT_EQ(Signed(win, t, c.gross, 1), gross);
  EXPECT_EQ(Signed(win, t, c.net, 1) + Signed(win, t, c.tax, 1) + surcharge,
            Signed(win, t, c.gross, 1));
}

class WholeInvoice : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WholeInvoice, CustomerThreeLinesAndThePlanFollowing) {
  const WindowCase& wc = GetParam();
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    robot.Type("txtItem(0)", wc.arp ? "C001" : "S001");
    robot.Focus("txtInvNum");
    EXPECT_EQ(win.Get("lblItemName", 0).caption(), wc.arp ? "华东商贸" : "江南材料");
    auto& plan = win.Get<controls::Grid>("spGather");
    // The customer's 30 or the supplier's 45 credit days after 2024-03-15.
    EXPECT_EQ(plan.Value(1, 1), wc.arp ? "2024-04-14" : "2024-04-29");
    if (wc.arp) {
      EXPECT_EQ(win.Get("lblItemName", 1).caption(), "销售部");
      EXPECT_EQ(win.Get("lblItemName", 2).caption(), "张三");
    }
    auto& g = win.Get<controls::Grid>("spDetail");
    const char* codes[] = {"W02", "W05", "W06"};
    const char* quantities[] = {"10", "2", "3"};
    for (int32_t row = 1; row <= 3; ++row) {
      ASSERT_TRUE(robot.TypeCell(g, 1, row, codes[row - 1]));
      ASSERT_TRUE(robot.TypeCell(g, 5, row, quantities[row - 1]));
      ASSERT_TRUE(robot.MoveToCell(g, 1, row + 1));
      EXPECT_EQ(win.DetailRowCount(), row);
    }
    ExpectMoneyAddsUp(win);
    const DetailColumns& c = win.design().columns;
    const Currency gross = Signed(win, win.Get<controls::Grid>("spTotal"), c.gross, 1);
    EXPECT_GT(gross, Currency::FromInt(1000));
    if (win.traits().has_cost_fields) {
      robot.Type("fltTotalExpense", "50");
      robot.Focus("txtInvNum");
      EXPECT_EQ(Currency::FromDouble(win.Get<controls::NumberBox>("fltTotalCost").value()),
                gross + Currency::FromInt(50));
      EXPECT_EQ(Currency::Parse(plan.Value(2, 1)), gross + Currency::FromInt(50));
    } else {
      EXPECT_EQ(Currency::Parse(plan.Value(2, 1)), gross);
    }
    EXPECT_EQ(win.PlanRowCount(), 1);
    // A second plan row stops the plan following the invoice.
    ASSERT_TRUE(robot.TypeCell(plan, 1, 2, "2024-05-31"));
    ASSERT_TRUE(robot.TypeCell(plan, 2, 2, "10"));
    ASSERT_TRUE(robot.MoveToCell(plan, 1, 3));
    EXPECT_EQ(win.PlanRowCount(), 2);
    const std::string first = plan.Value(2, 1);
    ASSERT_TRUE(robot.TypeCell(g, 5, 1, "20"));
    EXPECT_EQ(plan.Value(2, 1), first);
    ExpectMoneyAddsUp(win);
    EXPECT_TRUE(win.changed());
  });
  w.ShowNew(wc.kind, wc.arp);
  EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WholeInvoice, ::testing::ValuesIn(kWindows), CaseName);

TEST(WholeInvoiceAr, ThreeLinesGiveTheKnownTotals) {
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    auto& g = win.Get<controls::Grid>("spDetail");
    const char* codes[] = {"W02", "W05", "W06"};
    const char* quantities[] = {"10", "2", "3"};
    for (int32_t row = 1; row <= 3; ++row) {
      ASSERT_TRUE(robot.TypeCell(g, 1, row, codes[row - 1]));
      ASSERT_TRUE(robot.TypeCell(g, 5, row, quantities[row - 1]));
      ASSERT_TRUE(robot.MoveToCell(g, 1, row + 1));
    }
    // 24.99 including tax at 20 %: 20.83 excluding, 4.16 tax per piece; three pieces 74.97.
    EXPECT_EQ(g.Value(9, 3), "74.97");
    EXPECT_EQ(g.Value(12, 3), "62.48");
    EXPECT_EQ(g.Value(11, 3), "12.49");
    auto& t = win.Get<controls::Grid>("spTotal");
    EXPECT_EQ(t.Value(9, 1), "1304.97");
    EXPECT_EQ(t.Value(12, 1), "1122.48");
    EXPECT_EQ(t.Value(11, 1), "182.49");
    EXPECT_EQ(win.Get<controls::Grid>("spGather").Value(2, 1), "1304.97");
  });
  w.ShowNew("Invoice", true);
}

// Random lines: products, quantities (some negative), prices and discounts typed in every
// window; every line and the totals add up after each one.
class RandomLines : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RandomLines, AddUpOnEveryLineAndTheTotals) {
  const WindowCase& wc = GetParam();
  InvoiceWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    std::mt19937 random(20240315);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const DetailColumns& c = win.design().columns;
    auto& g = win.Get<controls::Grid>("spDetail");
    const char* codes[] = {"P001", "W02", "W03", "W04", "W05", "W06"};
    constexpr int32_t kLines = 25;
    for (int32_t row = 1; row <= kLines; ++row) {
      ASSERT_TRUE(robot.TypeCell(g, 1, row, codes[pick(0, 5)]));
      ASSERT_TRUE(robot.TypeCell(
          g, c.price, row, std::to_string(pick(1, 99999)) + "." + std::to_string(pick(10, 99))));
      ASSERT_TRUE(robot.TypeCell(g, c.discount, row, std::to_string(pick(0, 3) * 5)));
      // Freight lines stay positive: a surcharge above the amount is refused.
      const bool negative = pick(0, 9) == 0 && !win.design().surcharge();
      const int quantity = pick(1, 50) * (negative ? -1 : 1);
      ASSERT_TRUE(robot.TypeCell(g, c.quantity, row, std::to_string(quantity)));
      if (win.design().surcharge()) {
        ASSERT_TRUE(robot.TypeCell(g, c.surcharge, row, "1.23"));
      }
      if (pick(0, 3) == 0) {
        ASSERT_TRUE(robot.TypeCell(g, c.gross, row, std::to_string(pick(1, 900000)) + ".37"));
      }
      ASSERT_TRUE(robot.MoveToCell(g, 1, row + 1)) << win.ValidateDetailRow(row, false);
      ExpectMoneyAddsUp(win);
    }
    EXPECT_EQ(win.DetailRowCount(), kLines);
  });
  w.ShowNew(wc.kind, wc.arp);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, RandomLines, ::testing::ValuesIn(kWindows), CaseName);

}  // namespace
}  // namespace pelmora::bills
