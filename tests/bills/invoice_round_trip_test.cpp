// Round trip on the fixture ledger, every window and variant: an invoice typed with the robot
// (customer or supplier, two lines with their free items, a header free item), saved, closed
// and opened again shows the same header, lines, plan and free items; the ledger holds its
// amounts exact to the cent, its tax rates as fractions, and a plan that adds up to it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "component/bill.h"
#include "controls/controls.h"
#include "platform/currency.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using testing::InvoiceWorld;
using testing::Robot;

struct TripCase {
  const char* name;
  const char* kind;
  bool arp;
  const char* customer;
  const char* currency = "";  // "" the local currency
};

// Header item 1 (text, required) and line item 1 (decimal, 2 places) on both sides.
void DefineFreeItems(InvoiceWorld& w) {
  w.fx.ledger->Run("DELETE FROM t_freeitem", {});
  for (int32_t type : {1, 3}) {
    w.fx.ledger->Run(
        "INSERT INTO t_freeitem (FBillType, FFieldName, FCaption, FHead, FShow, FDataType, "
        "FLength, FDecimal, FMustInput, FOrder) VALUES (?, 'FFreeItem1', ?, 1, 1, 8, 20, 0, 1, "
        "1), (?, 'FFreeItem1', ?, 0, 1, 14, 0, 2, 0, 2)",
        {type, "运输方式", type, "重量"});
  }
}

// What the window shows of an invoice: header fields, every detail cell of its lines, the
// totals row, the plan and the header free item.
std::map<std::string, std::string> Shown(InvoiceWindow& win) {
  std::map<std::string, std::string> shown;
  for (const char* name : {"txtInvNum", "txtExp", "txtContractNo", "txtCyType"}) {
    shown[name] = win.Get<controls::TextBox>(name).text();
  }
  for (const char* label : {"lblItemName", "lblItemID"}) {
    for (int32_t i = 0; i < 3; ++i)
      shown[std::string(label) + std::to_string(i)] = win.Get(label, i).caption();
  }
  shown["rate"] = std::to_string(win.Get<controls::NumberBox>("fltExchRate").value());
  shown["date"] = win.Get<controls::DatePicker>("dtInvoice").value()->ToIso();
  shown["free"] = win.Get<controls::Grid>("vaFreeItem", 0).Value(1, 1);
  shown["lines"] = std::to_string(win.DetailRowCount());
  shown["plan rows"] = std::to_string(win.PlanRowCount());
  auto& detail = win.Get<controls::Grid>("spDetail");
  for (int32_t row = 1; row <= win.DetailRowCount(); ++row) {
    for (int32_t col = 1; col <= detail.max_cols(); ++col) {
      shown["line " + std::to_string(row) + " col " + std::to_string(col)] = detail.Value(col, row);
    }
  }
  auto& totals = win.Get<controls::Grid>("spTotal");
  for (int32_t col = 1; col <= totals.max_cols(); ++col) {
    shown["total col " + std::to_string(col)] = totals.Value(col, 1);
  }
  auto& plan = win.Get<controls::Grid>("spGather");
  for (int32_t row = 1; row <= win.PlanRowCount(); ++row) {
    shown["plan " + std::to_string(row)] = plan.Value(1, row) + " " + plan.Value(2, row);
  }
  return shown;
}

Currency Money(InvoiceWorld& w, const std::string& sql, int32_t id) {
  return platform::NullTo(w.fx.ledger->Scalar(sql, {id}), 0).ToCurrency();
}
// A sum of a money column: the ledger's fixed-point units, added up by the database.
Currency Sum(InvoiceWorld& w, const std::string& sql, int32_t id) {
  return Currency::FromRaw(
      static_cast<int64_t>(platform::NullTo(w.fx.ledger->Scalar(sql, {id}), 0).ToDouble()));
}

class InvoiceRoundTrip : public ::testing::TestWithParam<TripCase> {};

TEST_P(InvoiceRoundTrip, SavedClosedAndOpenedAgainShowsTheSameInvoice) {
  const TripCase& c = GetParam();
  InvoiceWorld w;
  DefineFreeItems(w);
  int32_t id = 0;
  std::map<std::string, std::string> before;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    robot.Type("txtItem(0)", c.customer);
    robot.Focus("txtInvNum");
    if (*c.currency != '\0') {
      robot.Type("txtCyType", c.currency);
      robot.Focus("txtInvNum");
    }
    robot.Type("txtExp", "往返测试");
    auto& detail = win.Get<controls::Grid>("spDetail");
    const char* codes[] = {"P001", "W02"};
    const char* quantities[] = {"2.5", "3"};
    const char* weights[] = {"12.5", "7"};
    const int32_t weight_col = win.design().columns.free_item1;
    for (int32_t row = 1; row <= 2; ++row) {
      ASSERT_TRUE(robot.TypeCell(detail, 1, row, codes[row - 1]));
      ASSERT_TRUE(robot.TypeCell(detail, 5, row, quantities[row - 1]));
      ASSERT_TRUE(robot.TypeCell(detail, weight_col, row, weights[row - 1]));
      ASSERT_TRUE(robot.MoveToCell(detail, 1, row + 1));
    }
    ASSERT_TRUE(robot.TypeCell(win.Get<controls::Grid>("vaFreeItem", 0), 1, 1, "汽运"));
    w.ui.Answer(platform::MsgAnswer::kYes);  // no department or salesman: save anyway
    robot.ClickTool("Save");
    ASSERT_EQ(win.EditMode, 1) << win.Get<controls::StatusBar>("staBar").PanelText(2);
    id = win.InvoiceID;
    before = Shown(win);
  });
  w.ShowNew(c.kind, c.arp);
  ASSERT_GT(id, 0);

  bool reopened = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    reopened = true;
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_FALSE(win.changed());
    const std::map<std::string, std::string> after = Shown(win);
    for (const auto& [key, value] : before) {
      // A number cell left empty is stored as 0 and shown as such.
      const std::string& shown = after.at(key);
      if (value.empty() && !shown.empty() && Currency::Parse(shown) == Currency()) continue;
      EXPECT_EQ(shown, value) << key;
    }
    EXPECT_EQ(after.at("free"), "汽运");
    EXPECT_EQ(after.at("lines"), "2");
  });
  component::ShowOptions options;
  options.bImport = platform::Variant(false);
  w.bill.Show(c.kind, c.arp, 1, id, 0, "", options);
  EXPECT_TRUE(reopened);

  // The ledger: lines add up to the header to the cent, tax rates as fractions, the plan adds
  // up to the invoice, in the invoice's currency and in local currency.
  const std::string gross_key = c.arp ? "FAmountIncludeTax" : "FTotalAmount";
  const Currency net = Money(w, "SELECT FAmountFor FROM t_rp_invoice WHERE FInvoiceID = ?", id);
  const Currency tax = Money(w, "SELECT FTaxFor FROM t_rp_invoice WHERE FInvoiceID = ?", id);
  const Currency gross =
      Money(w, "SELECT " + gross_key + "For FROM t_rp_invoice WHERE FInvoiceID = ?", id);
  const Currency gross_local =
      Money(w, "SELECT " + gross_key + " FROM t_rp_invoice WHERE FInvoiceID = ?", id);
  const Currency net_local = Money(w, "SELECT FAmount FROM t_rp_invoice WHERE FInvoiceID = ?", id);
  EXPECT_EQ(net, Sum(w, "SELECT sum(FAmountFor) FROM t_rp_invoice_entry WHERE FInvoiceID = ?", id));
  EXPECT_EQ(tax, Sum(w, "SELECT sum(FTaxFor) FROM t_rp_invoice_entry WHERE FInvoiceID = ?", id));
  EXPECT_EQ(gross,
            Sum(w, "SELECT sum(FAmountFor) FROM t_rp_invoice_plan WHERE FInvoiceID = ?", id));
  EXPECT_EQ(gross_local,
            Sum(w, "SELECT sum(FAmount) FROM t_rp_invoice_plan WHERE FInvoiceID = ?", id));
  if (*c.currency == '\0') {
    EXPECT_EQ(net, net_local);
    EXPECT_EQ(gross, gross_local);
  } else {
    // The fixture's USD rate, 6.8: local amounts to the cent of the converted ones.
    EXPECT_EQ(net_local, (net * Currency::FromDouble(6.8)).Round(2));
    EXPECT_EQ(gross_local, (gross * Currency::FromDouble(6.8)).Round(2));
    EXPECT_EQ(w.fx.ledger->Scalar("SELECT FCurrencyID FROM t_rp_invoice WHERE FInvoiceID = ?", {id})
                  .ToInt32(),
              2);
  }
  EXPECT_EQ(net.Round(2), net);
  EXPECT_EQ(tax.Round(2), tax);
  EXPECT_GT(net, Currency());
  auto rates = w.fx.ledger->Query(
      "SELECT FTaxRate, FFreeItem1 FROM t_rp_invoice_entry WHERE FInvoiceID = ? ORDER BY FEntryID",
      {id});
  ASSERT_EQ(rates->RecordCount(), 2);
  rates->MoveFirst();
  EXPECT_LT(rates->Field("FTaxRate").ToDouble(), 1) << "a fraction, not a percentage";
  EXPECT_DOUBLE_EQ(rates->Field("FFreeItem1").ToDouble(), 12.5);
  EXPECT_EQ(w.fx.ledger->Scalar("SELECT FFreeItem1 FROM t_rp_invoice WHERE FInvoiceID = ?", {id})
                .ToString(),
            "汽运");
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindowAndVariant, InvoiceRoundTrip,
    ::testing::Values(TripCase{"OrdinarySales", "Invoice", true, "C002"},
                      TripCase{"OrdinaryPurchase", "Invoice", false, "S001"},
                      TripCase{"Agricultural", "InvoiceNL", false, "S001"},
                      TripCase{"Freight", "InvoiceYF", false, "S001"},
                      TripCase{"VATSales", "InvoiceTax", true, "C002"},
                      TripCase{"VATPurchase", "InvoiceTax", false, "S001"},
                      TripCase{"UsdSales", "Invoice", true, "C002", "USD"},
                      TripCase{"UsdVATPurchase", "InvoiceTax", false, "S001", "USD"}),
    [](const ::testing::TestParamInfo<TripCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::bills
