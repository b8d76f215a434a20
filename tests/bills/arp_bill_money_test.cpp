// Money end to end: a foreign-currency other bill typed into the window, sent to the ledger,
// stored, given its voucher and shown again. The window's local amounts, the ledger's and the
// voucher's agree to the cent, and the plan's local amounts add up to the bill's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "services/lgsar_bill.h"
#include "services/voucher.h"
#include "store/sqlite/book.h"
#include "tests/bills/arp_bill_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using testing::ARPBillWorld;
using testing::Robot;

// Passes every save on to the ledger's own service and keeps what the window sent.
class SentBills : public services::NewBillUpdate {
 public:
  // Forwards every call to the ledger's own service, so the save behaves as without the wrapper.
  explicit SentBills(std::shared_ptr<services::NewBillUpdate> ledger)
      : ledger_(std::move(ledger)) {}
  // Records the bill's FAmount and each plan row's FAmount before forwarding, so the test can
  // compare what the window sent with what the ledger stored.
  int32_t SaveRPBill(const std::string& props, platform::DictionaryPtr& bill,
                     platform::VectorPtr& plan, platform::DictionaryPtr& result) override {
    sent_amount = bill->GetValue("FAmount").ToCurrency();
    // Cleared first so that a later save replaces the record instead of appending to it.
    sent_plan.clear();
    // The plan vector is indexed from 1 to Count().
    for (size_t i = 1; i <= plan->Count(); ++i) {
      sent_plan.push_back(
          plan->Item(i).As<platform::Dictionary>()->GetValue("FAmount").ToCurrency());
    }
    return ledger_->SaveRPBill(props, bill, plan, result);
  }
  int32_t SaveReceiveBill(const std::string& props, platform::DictionaryPtr& header,
                          platform::VectorPtr& exchange_rows, platform::VectorPtr& lines,
                          platform::DictionaryPtr& result) override {
    return ledger_->SaveReceiveBill(props, header, exchange_rows, lines, result);
  }
  void DeleteRPBill(const std::string& props, int32_t bill_id, bool arp) override {
    ledger_->DeleteRPBill(props, bill_id, arp);
  }

  Currency sent_amount;
  std::vector<Currency> sent_plan;

 private:
  std::shared_ptr<services::NewBillUpdate> ledger_;
};

// One rate case: the currency is the combo entry's text, rate and amount_for are typed, and local
// and plan_local are the expected local amounts of the bill and of each plan row.
struct MoneyCase {
  std::string name;
  const char* currency;
  const char* rate;
  const char* amount_for;
  // The foreign amounts typed per plan row.
  std::vector<const char*> plan_for;  // empty: the one row the window proposes
  const char* local;
  std::vector<const char*> plan_local;
};

class ARPBillMoney : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(ARPBillMoney, WindowLedgerAndVoucherAgreeToTheCent) {
  const MoneyCase& c = GetParam();
  ARPBillWorld w;
  // Built on the ledger's service first, then registered under the same class name, so the window
  // is given the wrapper.
  auto sent = std::make_shared<SentBills>(
      w.fx.Create<services::NewBillUpdate>(services::kNewBillUpdateClass));
  w.fx.registry.RegisterInstance(services::kNewBillUpdateClass, sent);
  const Currency local = Currency::Parse(c.local);
  std::vector<Currency> plan_local;
  // Expected values are parsed from text once, so the comparisons below are exact Currency
  // equality.
  for (const char* p : c.plan_local) plan_local.push_back(Currency::Parse(p));

  int32_t saved_id = 0;
  w.OnBill([&](ARPBill& win, Robot& robot) {
    auto& grid = win.Get<controls::Grid>("FGrid");
    robot.Type("FCustomer", "S001");
    robot.SelectEntry(win.Get<controls::ComboBox>("FCurrency"), c.currency);
    robot.Type("FExchangeRate", c.rate);
    robot.Type("FAmountFor", c.amount_for);
    // Row i gets the date 2024-04-i, so every row's date differs; a repeated date would raise the
    // duplicate-date warning.
    for (size_t i = 0; i < c.plan_for.size(); ++i) {
      const int32_t row = static_cast<int32_t>(i) + 1;
      robot.TypeCell(grid, 1, row, platform::Date::FromYmd(2024, 4, row).ToIso());
      robot.TypeCell(grid, 2, row, c.plan_for[i]);
    }
    robot.Type("FExplanation", "汇率");
    w.ui.Answer(platform::MsgAnswer::kYes);  // no department or salesman: save all the same
    robot.ClickTool("Save");
    // Read inside the script, since the window is gone once Show returns.
    saved_id = win.BillID;
    // Shown again as stored.
    EXPECT_EQ(Currency::FromDouble(win.Get<controls::NumberBox>("FAmountFor").value()),
              Currency::Parse(c.amount_for));
    for (size_t i = 0; i < c.plan_for.size(); ++i) {
      EXPECT_EQ(Currency::FromDouble(grid.Number(2, static_cast<int32_t>(i) + 1)),
                Currency::Parse(c.plan_for[i]));
    }
  });
  // Show returns only after the script has run and the window has closed.
  w.bill.Show("ARPBill", false, 0);
  ASSERT_GT(saved_id, 0);

  // FAmount carries the local amount, the foreign amount times the rate, rounded to the cent.
  EXPECT_EQ(sent->sent_amount, local) << "the window sent " << sent->sent_amount.ToString();
  EXPECT_EQ(sent->sent_plan, plan_local);
  // The stored bill is read back to check the ledger kept the window's local amount unchanged.
  auto row = w.StoredBill(saved_id, false);
  ASSERT_EQ(row->RecordCount(), 1);
  EXPECT_EQ(row->Field("FAmount").ToCurrency(), local)
      << "the ledger stored " << row->Field("FAmount").ToCurrency().ToString();
  auto plan = w.StoredPlan(saved_id);
  std::vector<Currency> stored_plan;
  for (plan->MoveFirst(); !plan->Eof(); plan->MoveNext()) {
    stored_plan.push_back(plan->Field("FAmount").ToCurrency());
  }
  EXPECT_EQ(stored_plan, plan_local);

  // The bill stays unchecked, so the payable side's option that vouchers need checked bills is
  // turned off before one is made.
  w.fx.ledger->SetOption("FAPVoucherNeedAudit", "0");
  store::VoucherBook book(w.fx.ledger);
  // The voucher is made on the payable side (false) from the saved other bill.
  const int32_t voucher = book.Make(false, services::kVoucherSourceOtherBill, saved_id, 1);
  auto entries = w.fx.ledger->Query(
      "SELECT FDebit, FCredit FROM t_voucher_entry WHERE FVoucherID = ?", {voucher});
  // Sums every entry of the voucher; each side must come to the bill's local amount.
  Currency debit, credit;
  for (entries->MoveFirst(); !entries->Eof(); entries->MoveNext()) {
    debit += entries->Field("FDebit").ToCurrency();
    credit += entries->Field("FCredit").ToCurrency();
  }
  EXPECT_EQ(debit, local) << "the voucher debits " << debit.ToString();
  EXPECT_EQ(credit, local) << "the voucher credits " << credit.ToString();
}

// 1.01 × 2.5 = 2.525 rounds up to 2.53. 52838.30 × 202.9926 = 10725783.89658 gives 10725783.90. In
// the last case, 0.33, 0.34 and 0.33 at 1.5 give 0.495, 0.51 and 0.495. Rounding down gives 1.49,
// one cent short of 1.50; the two rows with the tied remainder of 0.005 compete for it, and the
// expected values give it to the first.
INSTANTIATE_TEST_SUITE_P(
    Rates, ARPBillMoney,
    ::testing::Values(
        // 1.01 × 2.3213 = 2.344513, below the half.
        MoneyCase{"ProductJustBelowTheHalf", "美元", "2.3213", "1.01", {}, "2.34", {"2.34"}},
        MoneyCase{"ProductOnTheHalf", "美元", "2.5", "1.01", {}, "2.53", {"2.53"}},
        MoneyCase{"LargeAmountKeepsEveryDigit",
                  "美元",
                  "202.9926",
                  "52838.30",
                  {},
                  "10725783.90",
                  {"10725783.90"}},
        // 10 ÷ 60 over ten rows of 1: seven rows of 0.02 and three of 0.01, none negative.
        MoneyCase{"DividedOverTenRows",
                  "日元",
                  "60",
                  "10",
                  {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"},
                  "0.17",
                  {"0.02", "0.02", "0.02", "0.02", "0.02", "0.02", "0.02", "0.01", "0.01", "0.01"}},
        MoneyCase{"LargestRemaindersTakeTheMissingCent",
                  "美元",
                  "1.5",
                  "1",
                  {"0.33", "0.34", "0.33"},
                  "1.50",
                  {"0.50", "0.51", "0.49"}}),
    [](const ::testing::TestParamInfo<MoneyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelmora::bills
