// The receipt window's header entry, driven with the Robot on the fixture ledger: the
// accounting item by number, by its name list and by its pick list, the defaults that follow
// the customer, the supplier's prepayment balance, the item class, the multi-currency switch
// both ways, the exchange-adjustment bill type and a contract number the ledger does not know.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bills/receipt/new_receive_bill.h"
#include "services/lgsar_customer.h"
#include "services/lgsar_system.h"
#include "testing/receipt_book.h"
#include "testing/recording_doubles.h"
#include "testing/recording_lookups.h"
#include "tests/bills/receive_bill_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using platform::MsgAnswer;
using testing::ReceiveBillWorld;
using testing::Robot;

// The prepayment balances of the ledger's items, as the item service answers them.
class BalanceBook : public services::ItemInfo, public testing::Recording {
 public:
  // Logs every call and answers the same balance whatever the item or side. A test changes balance
  // before registering the book to see another value formatted.
  Currency GetPro(const std::string& props, bool arp, int32_t item_class_id,
                  const std::string& item_id) override {
    log_.Record("GetPro", {props, arp, item_class_id, item_id});
    return balance;
  }
  // The default 1234.5 is expected to show as "1234.50", with two decimals.
  Currency balance = Currency::Parse("1234.5");
};

// Contracts by number.
class ContractBook : public services::RPContractInfo, public testing::Recording {
 public:
  // Answers the id stored for exactly this number, or 0 when it is unknown. The window is expected
  // to send the number already trimmed, because the contract test types it with spaces around it.
  int32_t ExistenceCheck(const std::string& props, const std::string& contract_no,
                         bool arp) override {
    log_.Record("ExistenceCheck", {props, contract_no, arp});
    auto it = known.find(contract_no);
    return it != known.end() ? it->second : 0;
  }
  // Answers nullptr.
  platform::RecordsetPtr GetList(const std::string&, platform::DictionaryPtr&) override {
    return nullptr;  // the receipt window does not list contracts
  }
  // Answers nullptr, like GetList.
  platform::VectorPtr GetContract(const std::string&, int32_t, bool) override { return nullptr; }
  std::map<std::string, int32_t> known = {{"HT-2024-001", 7}};
};

// The bills a refund may refund, as the AR/AP pick list answers the ones chosen.
class RefundPicker : public services::ARView, public testing::Recording {
 public:
  // Answers nullptr.
  platform::VectorPtr LookupContract(platform::DictionaryPtr&) override { return nullptr; }
  // Logs its arguments and answers one dictionary per entry of bills, in order, whatever the
  // arguments. An absent refund flag is logged as false, the same as an explicit false. The two
  // default bills total -500.5, so the window is expected to show both numbers joined by ";", a
  // tag of -500.5 and an amount of 500.5.
  platform::VectorPtr LookUpARBillForRP(bool arp, int32_t item_id, int32_t currency_id,
                                        std::optional<bool> refund) override {
    log_.Record("LookUpARBillForRP", {arp, item_id, currency_id, refund.value_or(false)});
    auto chosen = platform::Vector::Create();
    for (const auto& [number, balance] : bills) {
      auto bill = platform::Dictionary::Create();
      bill->SetValue("FNumber", number);
      bill->SetValue("FRemainAmountFor", Currency::Parse(balance));
      chosen->Add(platform::Variant(bill));
    }
    return chosen;
  }
  // Answers nullptr.
  platform::DictionaryPtr Lookup(int16_t, bool, int32_t) override { return nullptr; }
  std::vector<std::pair<std::string, std::string>> bills = {{"XSFP000001", "-300"},
                                                            {"QT-0001", "-200.5"}};
};

// The ledger's bills by number for a typed refund, the rest from the fixture.
class RefundedBillBook : public testing::ReceiptBook {
 public:
  using ReceiptBook::ReceiptBook;
  // Only XSFP000001 is found, with a balance of -800. Any other number gets an empty recordset
  // with the same two columns, and the window then empties the field.
  platform::RecordsetPtr GetARBillForRP(const std::string& props, bool arp, int32_t currency_id,
                                        int32_t item_id, bool flag,
                                        const std::string& bill_number) override {
    log().Record("GetARBillForRP", {props, arp, currency_id, item_id, flag, bill_number});
    auto rows = platform::Recordset::Create({"FNumber", "FRemainAmountFor"});
    if (bill_number == "XSFP000001") {
      rows->AddRow({platform::Variant(bill_number), platform::Variant(Currency::FromInt(-800))});
    }
    return rows;
  }
};

// The text of a named text box.
std::string Text(const NewReceiveBill& win, const char* name) {
  return win.Get<controls::TextBox>(name).text();
}

// ---- the accounting item ----

TEST(ReceiveEntry, CustomerByNumberTakesNameAndDefaultsAndKeepsItsNumber) {
  // The typed number, C001, resolves on leaving the field. The field shows the name, its tag holds
  // the id 101 and lblCustomer keeps the number. The customer's department and salesman are filled
  // in as defaults. Entering the field again shows the number, and leaving it resolves the same
  // customer once more, without a message.
  ReceiveBillWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FCustomer", "C001");
    robot.Focus("FExplanation");
    EXPECT_EQ(Text(win, "FCustomer"), "华东商贸");
    EXPECT_EQ(win.Get("FCustomer").tag(), "101");
    EXPECT_EQ(win.Get("lblCustomer").tag(), "C001");
    EXPECT_EQ(Text(win, "FDepartment"), "销售部");
    EXPECT_EQ(Text(win, "FEmployee"), "张三");
    EXPECT_TRUE(win.changed());
    // Entering shows the number, leaving resolves it to the same customer.
    robot.Focus("FCustomer");
    EXPECT_EQ(Text(win, "FCustomer"), "C001");
    robot.Focus("FExplanation");
    EXPECT_EQ(Text(win, "FCustomer"), "华东商贸");
    EXPECT_EQ(win.Get("FCustomer").tag(), "101");
    EXPECT_TRUE(w.ui.boxes().empty());
    // The bill was changed, so closing asks. No closes without saving.
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// Both a partial number and an unknown one leave the field and its tag empty, and neither shows a
// message box.
TEST(ReceiveEntry, AGroupOrUnknownNumberEmptiesTheFieldWithoutAMessage) {
  ReceiveBillWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    for (const char* typed : {"C0", "NOPE"}) {
      robot.Type("FCustomer", typed);
      robot.Focus("FExplanation");
      EXPECT_EQ(Text(win, "FCustomer"), "") << typed;
      EXPECT_EQ(win.Get("FCustomer").tag(), "") << typed;
    }
    EXPECT_TRUE(w.ui.boxes().empty());
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// The name list follows the focus. It is attached to the field entered, with the item class of
// that field: 8 for the supplier on the payable side, 2 for the department. It is detached when
// the focus moves to a field without a lookup. The Code tool is enabled only while such a field
// has the focus.
TEST(ReceiveEntry, TheNameListFollowsTheItemClassAndTheFieldEntered) {
  ReceiveBillWorld w;
  auto names = std::make_shared<testing::RecordingNameRoll>();
  w.fx.registry.RegisterInstance(services::kNameRollClass, names);
  // On the payable side a resolved supplier asks for its prepayment balance, so an item-info
  // service is given here.
  w.fx.registry.RegisterInstance(services::kItemInfoClass, std::make_shared<BalanceBook>());
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Focus("FCustomer");
    EXPECT_EQ(names->attached_to(), "FCustomer");
    EXPECT_EQ(names->ItemClassID(), 8) << "the supplier class on the payable side";
    EXPECT_TRUE(win.ToolEnabled("Code"));
    // The list puts the chosen supplier's number into the field; leaving resolves it.
    win.Get<controls::TextBox>("FCustomer").SetText("S001");
    robot.Focus("FDepartment");
    EXPECT_EQ(names->attached_to(), "FDepartment");
    EXPECT_EQ(names->ItemClassID(), 2);
    EXPECT_EQ(Text(win, "FCustomer"), "江南材料");
    EXPECT_EQ(win.Get("FCustomer").tag(), "201");
    robot.Focus("FExplanation");
    EXPECT_EQ(names->attached_to(), "") << "detached on leaving";
    EXPECT_FALSE(win.ToolEnabled("Code"));
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", false, 0, 0, 0);
}

// Two lookups are queued and used in order: the first by F7, the second by the Code tool. The
// second item has no defaults, so the department filled from the first stays.
TEST(ReceiveEntry, PickListByF7AndCodeToolFillsItemAndDefaults) {
  ReceiveBillWorld w;
  auto view = std::make_shared<testing::RecordingGLView>();
  w.fx.registry.RegisterInstance(services::kGLViewClass, view);
  view->QueueItemLookup(testing::PickedItem(101, "C001", "华东商贸"));
  view->QueueItemLookup(testing::PickedItem(102, "C002", "北方实业"));
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Focus("FCustomer");
    robot.PressKey(controls::kKeyF7);
    EXPECT_EQ(win.Get("FCustomer").tag(), "101");
    EXPECT_EQ(Text(win, "FDepartment"), "销售部");
    robot.ClickTool("Code");
    EXPECT_EQ(win.Get("FCustomer").tag(), "102");
    EXPECT_EQ(Text(win, "FDepartment"), "销售部") << "C002 has no defaults: they stay";
    ASSERT_EQ(view->log().CountOf("itemlookup"), 2u);
    // The class passed to the lookup is 1, the same as Header's receivable FItemClassID.
    EXPECT_EQ(view->log().LastCall("itemlookup").args.at(0).ToInt32(), 1);
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// Choosing the department as the item class empties the item and the department. It also disables
// the department field and its help button, cmdHelp index 1. The item field then resolves a
// department number, D01, to the department's name.
TEST(ReceiveEntry, ChoosingTheDepartmentClassDisablesTheDepartmentField) {
  ReceiveBillWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FCustomer", "C001");
    robot.Focus("FExplanation");
    ASSERT_EQ(Text(win, "FDepartment"), "销售部");
    robot.SelectEntry(win.Get<controls::ComboBox>("cmbItemClass"), "部门");
    EXPECT_EQ(Text(win, "FCustomer"), "") << "the item of the other class is emptied";
    EXPECT_EQ(Text(win, "FDepartment"), "");
    EXPECT_FALSE(win.Get("FDepartment").enabled());
    EXPECT_FALSE(win.Get("cmdHelp", 1).enabled());
    EXPECT_TRUE(win.Get("FEmployee").enabled());
    robot.Type("FCustomer", "D01");
    robot.Focus("FExplanation");
    EXPECT_EQ(Text(win, "FCustomer"), "销售部");
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// ---- prepayment balance ----

struct BalanceCase {
  // The instance suffix.
  const char* name;
  // The side passed to Show.
  bool arp;
  // The last argument of Show, the new bill's sub-kind.
  int16_t bill_type;
  // Whether Label1 and TxtPro are expected to be visible.
  bool shown;
};

class PrepaymentBalanceTest : public ::testing::TestWithParam<BalanceCase> {};

// Only the two payable cases with sub-kind 0 or 1 show the balance and call GetPro. They call it
// once, for the payable side, class 8 and item "201". An unknown supplier empties the balance. The
// other cases never call the service.
TEST_P(PrepaymentBalanceTest, ShownOnlyForANewPaymentOrPrepaymentOfASupplier) {
  const BalanceCase& c = GetParam();
  ReceiveBillWorld w;
  auto balances = std::make_shared<BalanceBook>();
  w.fx.registry.RegisterInstance(services::kItemInfoClass, balances);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    EXPECT_EQ(win.Get("Label1").visible(), c.shown);
    EXPECT_EQ(win.Get("TxtPro").visible(), c.shown);
    robot.Type("FCustomer", c.arp ? "C001" : "S001");
    robot.Focus("FExplanation");
    if (c.shown) {
      EXPECT_EQ(Text(win, "TxtPro"), "1234.50");
      ASSERT_EQ(balances->log().CountOf("GetPro"), 1u);
      const auto& args = balances->log().LastCall("GetPro").args;
      EXPECT_FALSE(args.at(1).ToBool());
      EXPECT_EQ(args.at(2).ToInt32(), 8);
      EXPECT_EQ(args.at(3).ToString(), "201");
      // An unknown supplier empties the balance.
      robot.Type("FCustomer", "S999");
      robot.Focus("FExplanation");
      EXPECT_EQ(Text(win, "TxtPro"), "");
    } else {
      EXPECT_EQ(balances->log().CountOf("GetPro"), 0u);
    }
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", c.arp, 0, 0, c.bill_type);
}

// Instances are named after their case, as in
// BySideAndKind/PrepaymentBalanceTest.RefundFromSupplier.
INSTANTIATE_TEST_SUITE_P(BySideAndKind, PrepaymentBalanceTest,
                         ::testing::Values(BalanceCase{"Payment", false, 0, true},
                                           BalanceCase{"PrepaymentPaid", false, 1, true},
                                           BalanceCase{"RefundFromSupplier", false, -1, false},
                                           BalanceCase{"Receipt", true, 0, false},
                                           BalanceCase{"PrepaymentReceived", true, 1, false}),
                         [](const ::testing::TestParamInfo<BalanceCase>& info) {
                           return std::string(info.param.name);
                         });

// With a balance of 0.5, the two ways of filling the supplier format it differently. The pick
// list, through cmdHelp index 0, shows "0.50". Typing the number and leaving the field shows
// ".50".
TEST(ReceiveEntry, ThePrepaymentBalanceAfterThePickListHasALeadingZero) {
  ReceiveBillWorld w;
  auto balances = std::make_shared<BalanceBook>();
  balances->balance = Currency::Parse("0.5");
  w.fx.registry.RegisterInstance(services::kItemInfoClass, balances);
  auto view = std::make_shared<testing::RecordingGLView>();
  w.fx.registry.RegisterInstance(services::kGLViewClass, view);
  view->QueueItemLookup(testing::PickedItem(201, "S001", "江南材料"));
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Click(win.Get("cmdHelp", 0));
    EXPECT_EQ(Text(win, "TxtPro"), "0.50");
    robot.Type("FCustomer", "S001");
    robot.Focus("FExplanation");
    EXPECT_EQ(Text(win, "TxtPro"), ".50") << "leaving the field shows it without";
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", false, 0, 0, 0);
}

// Creating the item-info service throws every time. After the pick list the error leaves no box.
// After typing the number and leaving the field, one error box appears, which the queued Ok
// answers.
TEST(ReceiveEntry, ABalanceServiceErrorIsPassedOverAfterTheLookupButShownAfterLeaving) {
  ReceiveBillWorld w;
  auto view = std::make_shared<testing::RecordingGLView>();
  w.fx.registry.RegisterInstance(services::kGLViewClass, view);
  view->QueueItemLookup(testing::PickedItem(201, "S001", "江南材料"));
  // No balance service at all.
  w.fx.registry.Register(services::kItemInfoClass, []() -> platform::ObjectPtr {
    throw platform::ComError(429, "test", "no balance service");
  });
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Click(win.Get("cmdHelp", 0));
    EXPECT_EQ(win.Get("FCustomer").tag(), "201");
    EXPECT_TRUE(w.ui.boxes().empty());
    w.ui.Answer(MsgAnswer::kOk);
    robot.Type("FCustomer", "S001");
    robot.Focus("FExplanation");
    ASSERT_EQ(w.ui.boxes().size(), 1u);
    EXPECT_EQ(w.ui.boxes()[0].title, "错误");
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", false, 0, 0, 0);
}

// ---- multi-currency switch ----

TEST(ReceiveEntry, MultiCurrencySwitchBothWaysOnAReceipt) {
  // Switching to multi-currency after typing 500 changes the bill. It moves to the multi template,
  // shows both grids, hides the single currency and sets the header amount to 0, locked. The
  // grid's first row has order 1. Switching back restores the single template, the currency and
  // the unlocked amount, and hides the receive columns again.
  ReceiveBillWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FAmountFor", "500");
    auto& ldg = win.Get<controls::Grid>("ldg");
    robot.Click("chkMulCy");
    EXPECT_TRUE(win.changed());
    EXPECT_EQ(win.current_template(), ReceiveTemplate::kIReceiveBillMul);
    EXPECT_TRUE(win.Get("grid").visible());
    EXPECT_TRUE(win.Get("ldg").visible());
    EXPECT_FALSE(win.Get("FCurrency").visible());
    EXPECT_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 0);
    EXPECT_TRUE(win.Get("FAmountFor").locked());
    EXPECT_FALSE(ldg.ColHidden(ldg::kReceiveAmountFor));
    EXPECT_FALSE(ldg.ColHidden(ldg::kSettleRate));
    EXPECT_EQ(win.Get<controls::Grid>("grid").Value(xg::kOrder, 1), "1");
    robot.Click("chkMulCy");
    EXPECT_EQ(win.current_template(), ReceiveTemplate::kIReceiveBill);
    EXPECT_FALSE(win.Get("grid").visible());
    EXPECT_TRUE(win.Get("FCurrency").visible());
    EXPECT_FALSE(win.Get("FAmountFor").locked());
    EXPECT_TRUE(ldg.ColHidden(ldg::kReceiveAmountFor));
    EXPECT_TRUE(win.Get<controls::Grid>("spTotal").ColHidden(ldg::kTotalReceive));
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

TEST(ReceiveEntry, MultiCurrencyPrepaymentShowsNoSettlementAndTogglesTheRowTools) {
  // A multi-currency prepayment (sub-kind 1) hides the settlement grid and the bill type. The row
  // tools are enabled only while multi-currency is on.
  ReceiveBillWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Click("chkMulCy");
    EXPECT_FALSE(win.Get("ldg").visible());
    EXPECT_FALSE(win.Get("cmbBillType").visible());
    EXPECT_TRUE(win.Get("grid").visible());
    EXPECT_TRUE(win.ToolEnabled("InsertRecord"));
    robot.Click("chkMulCy");
    EXPECT_FALSE(win.ToolEnabled("InsertRecord"));
    EXPECT_FALSE(win.ToolEnabled("DeleteRecord"));
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 1);
}

TEST(ReceiveEntry, ExchangeAdjustmentTypeClearsCurrencyAndBarsMultiCurrency) {
  // The default type answers 1000. Choosing the adjustment type while multi-currency is on does
  // several things: it clears the currency choice to -1, unchecks and disables the switch, and
  // returns the bill to the single template. Choosing the receipt type again restores currency
  // index 0 and enables the switch.
  ReceiveBillWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    auto& types = win.Get<controls::ComboBox>("cmbBillType");
    EXPECT_EQ(types.SelectedItemData(), 1000);
    robot.Click("chkMulCy");
    robot.SelectEntry(types, "期末调汇");
    EXPECT_TRUE(win.adjustment());
    EXPECT_EQ(win.Get("lblAmount").caption(), "调汇金额：");
    EXPECT_EQ(win.Get<controls::ComboBox>("FCurrency").list_index(), -1);
    EXPECT_EQ(win.Get<controls::CheckBox>("chkMulCy").value(), 0);
    EXPECT_FALSE(win.Get("chkMulCy").enabled());
    EXPECT_EQ(win.current_template(), ReceiveTemplate::kIReceiveBill)
        << "clearing the box went back to one currency";
    robot.SelectEntry(types, "收款单");
    EXPECT_FALSE(win.adjustment());
    EXPECT_EQ(win.Get("lblAmount").caption(), "金额：");
    EXPECT_EQ(win.Get<controls::ComboBox>("FCurrency").list_index(), 0);
    EXPECT_TRUE(win.Get("chkMulCy").enabled());
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

TEST(ReceiveEntry, CurrencyChoiceSetsRateAndDecimals) {
  // The new bill starts on currency 1 at rate 1. Choosing the other currency takes the rate 6.8
  // and marks the bill changed.
  ReceiveBillWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    EXPECT_EQ(win.Get<controls::ComboBox>("FCurrency").SelectedItemData(), 1);
    EXPECT_EQ(win.Get<controls::NumberBox>("FExchangeRate").value(), 1);
    robot.SelectEntry(win.Get<controls::ComboBox>("FCurrency"), "美元");
    EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("FExchangeRate").value(), 6.8);
    EXPECT_TRUE(win.changed());
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

TEST(ReceiveEntry, TheBankFieldLooksUpBanksByF7AndTheCodeTool) {
  // F7 and the Code tool each make one SubMesLookup call. The Code tool is enabled only while the
  // bank field has the focus.
  ReceiveBillWorld w;
  auto view = std::make_shared<testing::RecordingGLView>();
  w.fx.registry.RegisterInstance(services::kGLViewClass, view);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Focus("FBank");
    EXPECT_TRUE(win.ToolEnabled("Code"));
    robot.PressKey(controls::kKeyF7);
    robot.ClickTool("Code");
    ASSERT_EQ(view->log().CountOf("SubMesLookup"), 2u);
    EXPECT_EQ(view->log().LastCall("SubMesLookup").args.at(0).ToInt32(), 110)
        << "the bank list of an account set of type GY, as the fixture's is";
    robot.Focus("FExplanation");
    EXPECT_FALSE(win.ToolEnabled("Code"));
    EXPECT_TRUE(w.ui.boxes().empty());
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// ---- refunded bills ----

TEST(ReceiveEntry, RefundedBillsChosenInTheLookupFillNumbersBalanceAndAmount) {
  // On a refund, the last Show argument being -1, F7 asks the picker only once a customer is set.
  // It then asks for customer 101, currency 1 and the refund flag. The chosen bills fill the
  // numbers, their summed balance as the tag, and its negation, 500.5, as the amount. lblRPBillNo
  // stays empty because nothing was typed.
  ReceiveBillWorld w;
  auto picker = std::make_shared<RefundPicker>();
  w.fx.registry.RegisterInstance(services::kARViewClass, picker);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Focus("FARNumber");
    robot.PressKey(controls::kKeyF7);
    EXPECT_EQ(picker->log().CountOf("LookUpARBillForRP"), 0u) << "no customer chosen yet";
    robot.Type("FCustomer", "C001");
    robot.Focus("FARNumber");
    robot.PressKey(controls::kKeyF7);
    ASSERT_EQ(picker->log().CountOf("LookUpARBillForRP"), 1u);
    const auto& args = picker->log().LastCall("LookUpARBillForRP").args;
    EXPECT_EQ(args.at(1).ToInt32(), 101);
    EXPECT_EQ(args.at(2).ToInt32(), 1) << "the chosen currency";
    EXPECT_TRUE(args.at(3).ToBool());
    EXPECT_EQ(Text(win, "FARNumber"), "XSFP000001;QT-0001");
    EXPECT_EQ(win.Get("FARNumber").tag(), Currency::Parse("-500.5").ToString());
    EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 500.5);
    EXPECT_EQ(win.Get("lblRPBillNo").tag(), "") << "chosen, not typed";
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, -1);
}

TEST(ReceiveEntry, ATypedRefundedBillNumberIsResolvedOnLeavingOrEmptied) {
  // A typed number is looked up only when there is a customer. Without one the field is emptied
  // and no call is made, which is why the count below is 1. Typing marks lblRPBillNo "Change". A
  // found bill fills its balance and the amount, 800. An unknown number is looked up and emptied.
  // "A;B" is kept as typed without a second lookup, so the count stays 2.
  ReceiveBillWorld w;
  auto book = std::make_shared<RefundedBillBook>(w.BillInfo());
  w.fx.registry.RegisterInstance(services::kNewBillInfoClass, book);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FARNumber", "XSFP000001");
    robot.Focus("FExplanation");
    EXPECT_EQ(Text(win, "FARNumber"), "") << "no customer: emptied";
    robot.Type("FCustomer", "C001");
    robot.Type("FARNumber", "XSFP000001");
    EXPECT_EQ(win.Get("lblRPBillNo").tag(), "Change");
    robot.Focus("FExplanation");
    EXPECT_EQ(Text(win, "FARNumber"), "XSFP000001");
    EXPECT_EQ(win.Get("FARNumber").tag(), Currency::FromInt(-800).ToString());
    EXPECT_DOUBLE_EQ(win.Get<controls::NumberBox>("FAmountFor").value(), 800);
    EXPECT_EQ(win.Get("lblRPBillNo").tag(), "");
    ASSERT_EQ(book->log().CountOf("GetARBillForRP"), 1u);
    EXPECT_EQ(book->log().LastCall("GetARBillForRP").args.at(3).ToInt32(), 101);
    robot.Type("FARNumber", "NO-SUCH");
    robot.Focus("FExplanation");
    EXPECT_EQ(Text(win, "FARNumber"), "");
    robot.Type("FARNumber", "A;B");
    robot.Focus("FExplanation");
    EXPECT_EQ(Text(win, "FARNumber"), "A;B") << "several numbers are taken as typed";
    EXPECT_EQ(book->log().CountOf("GetARBillForRP"), 2u);
    EXPECT_TRUE(w.ui.boxes().empty());
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, -1);
}

// ---- contract ----

TEST(ReceiveEntry, AContractNumberTheLedgerDoesNotKnowKeepsItsTextWithoutAnId) {
  // An unknown number keeps its text with an empty tag and no box. The padded known number is sent
  // trimmed, with the receivable side, and its tag becomes 7. Typing again clears the tag even
  // before the field is left.
  ReceiveBillWorld w;
  auto contracts = std::make_shared<ContractBook>();
  w.fx.registry.RegisterInstance(services::kRPContractInfoClass, contracts);
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FContract", "HT-9999");
    robot.Focus("FExplanation");
    EXPECT_EQ(Text(win, "FContract"), "HT-9999");
    EXPECT_EQ(win.Get("FContract").tag(), "");
    EXPECT_TRUE(w.ui.boxes().empty());
    robot.Type("FContract", " HT-2024-001 ");
    robot.Focus("FExplanation");
    EXPECT_EQ(win.Get("FContract").tag(), "7");
    ASSERT_EQ(contracts->log().CountOf("ExistenceCheck"), 2u);
    EXPECT_EQ(contracts->log().LastCall("ExistenceCheck").args.at(1).ToString(), "HT-2024-001");
    EXPECT_TRUE(contracts->log().LastCall("ExistenceCheck").args.at(2).ToBool());
    // Typing again forgets the contract found.
    robot.Type("FContract", "HT-2024-00");
    EXPECT_EQ(win.Get("FContract").tag(), "");
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", true, 0, 0, 0);
}

// ---- the same rules on the ledger's own services ----

TEST(ReceiveEntryOnLedger, ANewPaymentShowsTheSupplierPrepaymentBalanceTheLedgerHolds) {
  // With no doubles registered, the balance shown for a payable supplier is the fixture ledger's.
  // It is compared as Currency, so formatting such as a missing leading zero does not matter.
  ReceiveBillWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FCustomer", "S001");
    robot.Focus("FExplanation");
    EXPECT_EQ(Currency::Parse(Text(win, "TxtPro")),
              Currency::Parse(testing::FixtureLedger::kSupplierPrepaymentBalance));
    EXPECT_TRUE(w.ui.boxes().empty());
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", false, 0, 0, 0);
}

// One contract number typed on one side of a new bill.
struct LedgerContractCase {
  const char* name;
  bool arp;
  const char* typed;
  const char* id;  // "" when the ledger has no such contract of that side
};

class LedgerContractTest : public ::testing::TestWithParam<LedgerContractCase> {};

// The fixture's services are used, so the tag is the id of the ledger's contract only when that
// contract belongs to the bill's side. The text stays as typed either way, and no box is shown.
TEST_P(LedgerContractTest, TheContractIdIsTheLedgersContractOfTheSideOnly) {
  const LedgerContractCase& c = GetParam();
  ReceiveBillWorld w;
  w.OnBill([&](NewReceiveBill& win, Robot& robot) {
    robot.Type("FContract", c.typed);
    robot.Focus("FExplanation");
    EXPECT_EQ(Text(win, "FContract"), c.typed);
    EXPECT_EQ(win.Get("FContract").tag(), c.id);
    EXPECT_TRUE(w.ui.boxes().empty());
    w.ui.Answer(MsgAnswer::kNo);
  });
  w.bill.Show("ReceiveBill", c.arp, 0, 0, 0);
}

// A sales contract is found on a receipt (id 1) and a purchase contract on a payment (id 2). A
// sales contract typed on a payment, like an unknown number, leaves the tag empty.
INSTANTIATE_TEST_SUITE_P(
    FixtureContracts, LedgerContractTest,
    ::testing::Values(LedgerContractCase{"SalesContractOnAReceipt", true, "XS-HT-001", "1"},
                      LedgerContractCase{"PurchaseContractOnAPayment", false, "CG-HT-001", "2"},
                      LedgerContractCase{"SalesContractOnAPayment", false, "XS-HT-001", ""},
                      LedgerContractCase{"UnknownNumber", true, "HT-9999", ""}),
    [](const ::testing::TestParamInfo<LedgerContractCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace pelmora::bills
