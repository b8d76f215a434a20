// Bill::Show and the receipt window: the properties Show gives it before it loads (side,
// sub-kind, mode, bill), the read-only flag taken from the passed dictionary, and the
// refresh filter the window leaves.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "bills/receipt/new_receive_bill.h"
#include "platform/dictionary.h"
#include "testing/receipt_book.h"
#include "tests/bills/receive_bill_world.h"

namespace pelmora::bills {
namespace {

using platform::Variant;
using testing::ReceiveBillWorld;
using testing::Robot;

// Show's positional arguments land on the window's fields before its script runs: the side flag on
// arp, the kind on BillType, the mode number on WorkMode, the bill id on BillID and the filter
// text on SQL.
TEST(ReceiveShow, GivesTheWindowSideSubKindModeAndBill) {
  ReceiveBillWorld w;
  // A ReceiptBook built on the ledger's own bill info is registered under the bill info class, so
  // the window loads the stored bill from it.
  auto book = std::make_shared<testing::ReceiptBook>(w.BillInfo());
  w.fx.registry.RegisterInstance(services::kNewBillInfoClass, book);
  const int32_t id = book->AddBill({{"FRP", 0},
                                    {"FPre", -1},
                                    {"FNumber", "TF-8"},
                                    {"FCustomer", 201},
                                    {"FDate", platform::Date::FromYmd(2024, 3, 1)}});
  w.OnBill([&](NewReceiveBill& win, Robot&) {
    // Each expectation matches an argument of the Show call below: false, 1 as "Edit", id, -1 and
    // the filter text. No options are passed, so OnlyView stays false.
    EXPECT_FALSE(win.arp);
    EXPECT_EQ(win.BillType, -1);
    EXPECT_EQ(win.WorkMode, "Edit");
    EXPECT_EQ(win.BillID, id);
    EXPECT_EQ(win.SQL, "r.FPre=-1");
    EXPECT_FALSE(win.OnlyView);
  });
  w.bill.Show("ReceiveBill", false, 1, id, -1, "r.FPre=-1");
}

// Show returns whatever NewFilter holds once the window closes; the script writes it and then
// closes the window.
TEST(ReceiveShow, AnswersTheFilterTheWindowLeft) {
  ReceiveBillWorld w;
  w.OnBill([](NewReceiveBill& win, Robot& robot) {
    EXPECT_EQ(win.NewFilter, "") << "nothing saved yet";
    win.NewFilter = " or r.fbillid>=31";
    robot.Close();
  });
  EXPECT_EQ(w.bill.Show("ReceiveBill", true, 0), " or r.fbillid>=31");
}

// dict is a factory so each run builds its own value; nullopt leaves ShowOptions::dict unset.
struct ReadOnlyCase {
  std::string name;
  std::function<std::optional<Variant>()> dict;
  bool expected;
};

class ReceiveShowReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReceiveShowReadOnlyTest, ReadsFReadOnlyFromThePassedDictionary) {
  ReceiveBillWorld w;
  const bool expected = GetParam().expected;
  // expected is captured by value because the script runs later, inside Show.
  w.OnBill([expected](NewReceiveBill& win, Robot&) { EXPECT_EQ(win.OnlyView, expected); });
  component::ShowOptions options;
  options.dict = GetParam().dict();
  w.bill.Show("ReceiveBill", true, 0, 0, 0, "", options);
}

platform::DictionaryPtr ReadOnly(Variant value) {
  auto d = platform::Dictionary::Create();
  d->SetValue("FReadOnly", std::move(value));
  return d;
}

// Only a true FReadOnly, given as a bool or as the text "1", makes the window read-only. False, an
// empty dictionary, a null object, a bare string and no dict at all leave it editable. Each case's
// name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveShowReadOnlyTest,
    ::testing::Values(ReadOnlyCase{"NotPassed", [] { return std::nullopt; }, false},
                      ReadOnlyCase{"True", [] { return Variant(ReadOnly(true)); }, true},
                      ReadOnlyCase{"NumericText", [] { return Variant(ReadOnly("1")); }, true},
                      ReadOnlyCase{"False", [] { return Variant(ReadOnly(false)); }, false},
                      ReadOnlyCase{"EmptyDictionary",
                                   [] { return Variant(platform::Dictionary::Create()); }, false},
                      ReadOnlyCase{"NothingPassed", [] { return Variant(platform::ObjectPtr()); },
                                   false},
                      ReadOnlyCase{"NotAnObject", [] { return Variant("FReadOnly"); }, false}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelmora::bills
