// The other-bill window's tool states and control locks by the bill's state: every tool of
// the state table in each state, with and without the ledger subsystem and the ledger's
// "vouchers only of checked bills" option.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "controls/controls.h"
#include "store/sqlite/ledger_services.h"
#include "tests/bills/arp_bill_world.h"

namespace pelmora::bills {
namespace {

using testing::ARPBillWorld;
using testing::Robot;

// The tools UpdateMenu sets, in the order of MenuCase::tools.
constexpr const char* kMenuTools[] = {"Save",  "Check",        "New",     "FCopy",   "Next", "Last",
                                      "Print", "PrintPreview", "Refresh", "Voucher", "Code"};

struct MenuCase {
  std::string name;
  bool new_bill = false;
  bool locked = false;
  bool from_elsewhere = false;
  bool ledger = true;
  bool vouchers_need_check = true;
  // One character per tool of kMenuTools: '1' enabled, '0' disabled, '-' left as it was.
  std::string tools;
  bool fields_locked = false;
};

class ARPBillMenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(ARPBillMenuTest, ToolsAndLocksFollowTheBillsState) {
  const MenuCase& c = GetParam();
  ASSERT_EQ(c.tools.size(), std::size(kMenuTools));
  ARPBillWorld w;
  w.fx.ledger->Run("UPDATE t_option SET FValue = ? WHERE FKey = 'FARVoucherNeedAudit'",
                   {c.vouchers_need_check ? "1" : "0"});
  w.OnBill([&](ARPBill& win, Robot&) {
    if (!c.ledger) {
      std::string props = w.fx.props;
      props.replace(props.find("SubID=ar"), 8, "SubID=gl");
      w.fx.board->SetProperty(static_cast<uint32_t>(getpid()), "PropsString", props);
    }
    // Both starting states, so that a tool left as it was shows as such.
    for (bool before : {false, true}) {
      for (const char* key : kMenuTools) win.SetToolEnabled(key, before);
      win.UpdateMenu(c.new_bill, c.locked, c.from_elsewhere);
      for (size_t i = 0; i < std::size(kMenuTools); ++i) {
        const bool expected = c.tools[i] == '-' ? before : c.tools[i] == '1';
        EXPECT_EQ(win.ToolEnabled(kMenuTools[i]), expected)
            << kMenuTools[i] << ", enabled before: " << before;
      }
      EXPECT_EQ(win.fields_locked(), c.fields_locked);
      EXPECT_EQ(win.Get("FCustomer").locked(), c.fields_locked);
      EXPECT_EQ(win.Get("FDate").enabled(), !c.fields_locked);
    }
  });
  w.bill.Show("ARPBill", true, 0);
}

INSTANTIATE_TEST_SUITE_P(
    States, ARPBillMenuTest,
    ::testing::Values(
        //                                                  Save Check New FCopy Next Last
        //                                                  Print Preview Refresh Voucher Code
        MenuCase{.name = "ANewBillMayOnlyBeSaved", .new_bill = true, .tools = "10000000000"},
        MenuCase{.name = "ACheckedBillMakesItsVoucherButIsNeitherSavedNorCheckedAgain",
                 .locked = true,
                 .tools = "0011--11110",
                 .fields_locked = true},
        MenuCase{.name = "ACheckedBillMadeElsewhereCountsAsChecked",
                 .locked = true,
                 .from_elsewhere = true,
                 .tools = "0011--11110",
                 .fields_locked = true},
        MenuCase{.name = "ABillMadeElsewhereMayBeCheckedButNotSaved",
                 .from_elsewhere = true,
                 .tools = "0111--1110-",
                 .fields_locked = true},
        MenuCase{.name = "ABillMadeElsewhereMakesItsVoucherWhenUncheckedBillsMay",
                 .from_elsewhere = true,
                 .vouchers_need_check = false,
                 .tools = "0111--1111-",
                 .fields_locked = true},
        MenuCase{.name = "AnOpenBillWaitsForItsCheckBeforeItsVoucher", .tools = "1111--1110-"},
        MenuCase{.name = "AnOpenBillMakesItsVoucherWhenUncheckedBillsMay",
                 .vouchers_need_check = false,
                 .tools = "1111--1111-"},
        MenuCase{.name = "OutsideTheLedgerNoNewCopyOrVoucher",
                 .ledger = false,
                 .vouchers_need_check = false,
                 .tools = "1100--1110-"},
        MenuCase{.name = "OutsideTheLedgerACheckedBillMakesNoVoucher",
                 .locked = true,
                 .ledger = false,
                 .tools = "0000--11100",
                 .fields_locked = true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelmora::bills
