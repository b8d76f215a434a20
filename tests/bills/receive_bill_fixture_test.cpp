// Every stored receipt, payment, prepayment and refund bill of the fixture ledger, both
// sides, opened through Bill::Show on its list and stepped through with "Next": each shows
// exactly what the ledger's bill service holds for it - header, exchange rows, settlement
// lines and their totals, checker and preparer - and the steps reach every bill of the list.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "bills/receipt/new_receive_bill.h"
#include "platform/conversions.h"
#include "platform/text.h"
#include "services/gl_view.h"
#include "support/audit.h"
#include "tests/bills/receive_bill_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using platform::Variant;
using testing::ReceiveBillWorld;
using testing::Robot;

struct ListCase {
  const char* name;
  bool arp;
  int16_t pre;
};

// Absent columns read as "" and so do nulls, so a header that lacks a column still compares equal
// to an empty box.
std::string TextOf(const platform::Recordset& row, const char* field) {
  if (!row.HasField(field)) return "";
  return platform::NullTo(row.Field(field), Variant("")).ToString();
}
// Nulls count as 0, but unlike TextOf there is no HasField check, so the field must exist in the
// row.
double NumberOf(const platform::Recordset& row, const char* field) {
  return platform::NullTo(row.Field(field), 0).ToDouble();
}
// Formats through Currency so the stored value and the grid's parsed text are compared in the same
// text form.
std::string Money(const platform::Recordset& row, const char* field) {
  return platform::NullTo(row.Field(field), 0).ToCurrency().ToString();
}

// The currency names of the ledger by id.
std::map<int32_t, std::string> CurrencyNames(ReceiveBillWorld& w) {
  // Later lookups use names.at, so an exchange row whose currency id is missing from t_currency
  // throws and fails the test.
  std::map<int32_t, std::string> names;
  auto set = w.fx.ledger->Query("SELECT FCurrencyID, FName FROM t_currency", {});
  for (set->MoveFirst(); !set->Eof(); set->MoveNext()) {
    names[set->Field("FCurrencyID").ToInt32()] = set->Field("FName").ToString();
  }
  return names;
}

// The window shows bill `id` as the ledger holds it.
void ExpectShowsStoredBill(ReceiveBillWorld& w, const NewReceiveBill& win, int32_t id,
                           int16_t pre) {
  SCOPED_TRACE("bill " + std::to_string(id));
  auto info = w.BillInfo();
  // The filter is passed as a where fragment on the bill id; the header must come back as exactly
  // one row, or the rest of the checks would be meaningless.
  auto header = info->GetReceiveBill(w.fx.props, win.arp, " r.FBillID=" + std::to_string(id), pre);
  ASSERT_EQ(header->RecordCount(), 1);
  header->MoveFirst();
  const platform::Recordset& h = *header;
  auto text = [&](const char* name) { return win.Get<controls::TextBox>(name).text(); };
  EXPECT_EQ(win.BillID, id);
  EXPECT_EQ(text("FNumber"), TextOf(h, "FNumber"));
  const std::string customer = TextOf(h, "FCustomerName");
  // A stored customer name of "*" is expected to show as an empty box.
  EXPECT_EQ(text("FCustomer"), customer == "*" ? "" : customer);
  // The customer box's tag carries the customer id as decimal text, not the name.
  EXPECT_EQ(win.Get("FCustomer").tag(), std::to_string(h.Field("FCustomer").ToInt32()));
  // The checker name is compared after support::ShownCheckerName, not as stored.
  EXPECT_EQ(text("FChecker"), support::ShownCheckerName(TextOf(h, "FCheckerName")));
  EXPECT_EQ(text("FPreparer"), TextOf(h, "FPreparerName"));
  EXPECT_EQ(text("FExplanation"), TextOf(h, "FExplanation"));
  EXPECT_EQ(text("FSettleNo"), TextOf(h, "FSettleNo"));
  EXPECT_EQ(text("FBank"), TextOf(h, "FRPBank"));
  EXPECT_EQ(text("FBankAcct"), TextOf(h, "FBankAcct"));
  EXPECT_EQ(text("FARNumber"), TextOf(h, "FARNumber"));
  std::string contract = TextOf(h, "FContractNo");
  // A contract number that is blank after trimming falls back to FContractNo1.
  if (platform::Trim(contract).empty()) contract = TextOf(h, "FContractNo1");
  EXPECT_EQ(text("FContract"), contract);
  const platform::Date day = h.Field("FDate").ToDate();
  EXPECT_EQ(win.Get<controls::DatePicker>("FDate").value(), day);
  const Variant fin = h.Field("FFincdate");
  // A null financial date is expected to show the bill date instead.
  EXPECT_EQ(win.Get<controls::DatePicker>("FFincDate").value(), fin.IsNull() ? day : fin.ToDate());
  const bool multi = NumberOf(h, "FMulCy") != 0;
  EXPECT_EQ(win.Get<controls::CheckBox>("chkMulCy").value(), multi ? 1 : 0);
  // The template depends on the bill kind and the multi-currency flag; ReceiveKindOf is
  // dereferenced, so pre must be one of the listed kinds.
  EXPECT_EQ(win.current_template(), TemplateOf(*ReceiveKindOf(pre), multi));
  // Only single-currency bills show the amount box: it holds FSettleAmountFor, or FAmount when
  // that is 0, e.g. settle 0 and amount 500 shows 500.
  if (!multi) {
    double amount = NumberOf(h, "FSettleAmountFor");
    if (amount == 0) amount = NumberOf(h, "FAmount");
    EXPECT_NEAR(win.Get<controls::NumberBox>("FAmountFor").value(), amount, 1e-9);
    EXPECT_EQ(win.Get<controls::ComboBox>("FCurrency").SelectedItemData(),
              h.Field("FCurrencyID").ToInt32());
  }

  const auto names = CurrencyNames(w);
  auto exchange = info->GetExchange(w.fx.props, id);
  auto& grid = win.Get<controls::Grid>("grid");
  // The exchange grid has one row per stored exchange row; r counts rows from 1 in the recordset's
  // order.
  EXPECT_EQ(grid.max_rows(), exchange->RecordCount());
  int32_t r = 0;
  if (exchange->RecordCount() > 0) {
    for (exchange->MoveFirst(); !exchange->Eof(); exchange->MoveNext()) {
      ++r;
      // Both sides go through Currency text, so "1,000.5" and 1000.50 compare equal as long as
      // they are the same amount.
      EXPECT_EQ(Currency::Parse(grid.Value(xg::kSettleAmountFor, r)).ToString(),
                Money(*exchange, "FSettleAmountFor"));
      EXPECT_EQ(Currency::Parse(grid.Value(xg::kExchangeAmountFor, r)).ToString(),
                Money(*exchange, "FExchangeAmountFor"));
      EXPECT_EQ(Currency::Parse(grid.Value(xg::kExpenseFor, r)).ToString(),
                Money(*exchange, "FExchangeExpenseFor"));
      EXPECT_NEAR(grid.Number(xg::kRate, r), NumberOf(*exchange, "FExchangeRate"), 1e-6);
      EXPECT_EQ(grid.Value(xg::kSettleCy, r), names.at(exchange->Field("FSettleCyID").ToInt32()));
      EXPECT_EQ(grid.Value(xg::kExchangeCy, r),
                names.at(exchange->Field("FExchangeCyID").ToInt32()));
    }
  }

  // Settlement lines and totals belong to receipts and payments only (pre 0); prepayments and
  // refunds stop after the exchange rows.
  if (pre != 0) return;
  auto lines = info->GetARBillOfSH(w.fx.props, id);
  auto& ldg = win.Get<controls::Grid>("ldg");
  EXPECT_EQ(ldg.max_rows(), lines->RecordCount());
  // The sums stay unrounded and are compared with totals rounded to 2 places, e.g. lines of 1.234
  // and 2.345 give 3.579, shown as 3.58.
  Currency settled, received, discount;
  r = 0;
  if (lines->RecordCount() > 0) {
    for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext()) {
      ++r;
      EXPECT_EQ(ldg.Value(ldg::kNumber, r), TextOf(*lines, "FNumber"));
      EXPECT_EQ(Currency::Parse(ldg.Value(ldg::kSettleAmountFor, r)).ToString(),
                Money(*lines, "FSettleAmountFor"));
      EXPECT_EQ(Currency::Parse(ldg.Value(ldg::kDiscountFor, r)).ToString(),
                Money(*lines, "FDiscountFor"));
      EXPECT_EQ(Currency::Parse(ldg.Value(ldg::kReceiveAmountFor, r)).ToString(),
                Money(*lines, "FReceiveAmountFor"));
      EXPECT_EQ(ldg.Value(ldg::kBillId, r), std::to_string(lines->Field("FID").ToInt32()));
      settled += platform::NullTo(lines->Field("FSettleAmountFor"), 0).ToCurrency();
      received += platform::NullTo(lines->Field("FReceiveAmountFor"), 0).ToCurrency();
      discount += platform::NullTo(lines->Field("FDiscountFor"), 0).ToCurrency();
    }
  }
  auto& total = win.Get<controls::Grid>("spTotal");
  // The totals grid has a single row, row 1.
  EXPECT_EQ(Currency::Parse(total.Value(ldg::kTotalSettle, 1)), settled.Round(2));
  EXPECT_EQ(Currency::Parse(total.Value(ldg::kTotalReceive, 1)), received.Round(2));
  EXPECT_EQ(Currency::Parse(total.Value(ldg::kTotalDiscount, 1)), discount.Round(2));
}

class FixtureReceiptsTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(FixtureReceiptsTest, EveryStoredBillShowsWhatTheLedgerHoldsAndNextReachesEach) {
  const ListCase& c = GetParam();
  ReceiveBillWorld w;
  // An empty filter lists every bill of this side and kind; the ids are collected in list order
  // before the window is opened.
  platform::RecordsetPtr list = w.BillInfo()->GetReceiveBill(w.fx.props, c.arp, "", c.pre);
  ASSERT_GT(list->RecordCount(), 0) << "the fixture holds bills of this list";
  std::vector<int32_t> ids;
  for (list->MoveFirst(); !list->Eof(); list->MoveNext()) {
    ids.push_back(list->Field("FBillID").ToInt32());
  }
  // Rewinds so the window, which receives the list through options.rec, starts from its first row.
  list->MoveFirst();
  component::ShowOptions options;
  options.rec = &list;
  std::vector<int32_t> visited;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    while (true) {
      // Checks each bill the window reaches and stops when Next is disabled; the size guard stops
      // the loop if Next never disables, and the final comparison then fails.
      visited.push_back(win.BillID);
      ExpectShowsStoredBill(w, win, win.BillID, c.pre);
      // Showing or stepping to a stored bill must not mark the window as changed.
      EXPECT_FALSE(win.changed());
      if (!win.ToolEnabled("Next")) break;
      robot.ClickTool("Next");
      if (visited.size() > ids.size()) break;
    }
    // No message box may have been raised; gtest streams the message only on failure, so front()
    // is only read when the list is non-empty.
    EXPECT_TRUE(w.ui.boxes().empty()) << w.ui.boxes().front().text;
  });
  // Opens the list's first bill with the list attached; the registered handler runs against that
  // window.
  w.bill.Show("ReceiveBill", c.arp, 1, ids.front(), c.pre, "", options);
  // Every bill of the list is reached exactly once, in list order, with nothing skipped or
  // repeated.
  EXPECT_EQ(visited, ids);
}

INSTANTIATE_TEST_SUITE_P(SixLists, FixtureReceiptsTest,
                         ::testing::Values(ListCase{"Receipts", true, 0},
                                           ListCase{"Payments", false, 0},
                                           ListCase{"PrepaymentsReceived", true, 1},
                                           ListCase{"PrepaymentsPaid", false, 1},
                                           ListCase{"RefundsToCustomers", true, -1},
                                           ListCase{"RefundsFromSuppliers", false, -1}),
                         [](const ::testing::TestParamInfo<ListCase>& info) {
                           // The case name becomes the test's suffix.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelmora::bills
