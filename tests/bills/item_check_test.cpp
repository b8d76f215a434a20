// Write-off by goods: the rules as a table, and the dialog driven with the Robot over the
// fixture ledger with the invoice services replaced by doubles - filling, open balances,
// the cell rules with their messages, 确定 and 取消, the entries it hands back (converted
// for a foreign invoice shown in local currency), and the entries it takes back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "bills/receipt/dlg_item_check.h"
#include "bills/receipt/item_check.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_check.h"
#include "services/services.h"
#include "testing/fixture_ledger.h"
#include "testing/receipt_book.h"
#include "testing/recording_doubles.h"
#include "testing/robot.h"
#include "testing/scripted_ui.h"
#include "tests/bills/item_check_doubles.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using platform::MsgAnswer;
using platform::Variant;
namespace g = item_grid;
using testing::InvoiceLines;
using testing::WrittenOff;

// Parses decimal text into a Currency, so table cases and expected values can be written as plain
// strings.
Currency C(const char* text) { return Currency::Parse(text); }

// ---- the rules ----

struct RuleCase {
  // Becomes the generated test name through the lambda given to INSTANTIATE_TEST_SUITE_P.
  const char* name;
  // What is still open on the line; the line's amount including tax is fixed at 113 in the test
  // body.
  const char* open_amount;
  const char* this_amount;
  const char* quantity;
  const char* open_quantity;
  const char* this_quantity;
  // The fault CheckAndTotal must report; kNone means the row passes and its amount is added to the
  // total.
  ItemCheckFault fault;
};

class ItemRuleTest : public ::testing::TestWithParam<RuleCase> {};

// Puts a valid first row (10 of 10 open) before the case's row, so a passing case must total 10
// plus this amount, and a failing one must be reported on the second row rather than the first.
TEST_P(ItemRuleTest, AWriteOffStaysWithinWhatIsOpenAndGoesTheSameWay) {
  const RuleCase& c = GetParam();
  ItemCheckRow first;  // a valid first row, so a fault is reported on row 2
  first.amount_incl_tax = first.open_amount = C("10");
  first.this_amount = C("10");
  ItemCheckRow row;
  row.amount_incl_tax = C("113");
  row.open_amount = C(c.open_amount);
  row.this_amount = C(c.this_amount);
  row.quantity = C(c.quantity);
  row.open_quantity = C(c.open_quantity);
  row.this_quantity = C(c.this_quantity);
  const std::vector<ItemCheckRow> rows = {first, row};
  // CheckAndTotal walks the rows in order and returns the fault, the 1-based row it was found on,
  // and the sum of the rows' amounts written off.
  const ItemCheckTotal check = CheckAndTotal(rows);
  EXPECT_EQ(check.fault, c.fault);
  if (c.fault == ItemCheckFault::kNone) {
    // For PartOfWhatIsStillOpen: 10 from the first row plus 40 gives 50.
    EXPECT_EQ(check.total, C("10") + C(c.this_amount));
  } else {
    EXPECT_EQ(check.row, 2);
    // A fault leaves the total empty instead of the sum of the rows checked before it.
    EXPECT_EQ(check.total, Currency());
  }
}

// Taken together the cases show the rule: the amount must match the sign of the open amount and
// stay within it (100.01 against 100 fails, -1 against 100 fails), the same holds for quantities
// (5 against 4 open fails), and a row whose quantity and open quantity are both zero is checked on
// its amount only, so a quantity of 7 is accepted there.
INSTANTIATE_TEST_SUITE_P(
    Rules, ItemRuleTest,
    ::testing::Values(
        RuleCase{"TheWholeOpenBalance", "113", "113", "5", "5", "5", ItemCheckFault::kNone},
        RuleCase{"PartOfWhatIsStillOpen", "100", "40", "5", "4", "2", ItemCheckFault::kNone},
        RuleCase{"ARefundLineTheNegativeWay", "-113", "-50", "-5", "-5", "-2",
                 ItemCheckFault::kNone},
        RuleCase{"MoreThanIsOpen", "100", "100.01", "5", "4", "1", ItemCheckFault::kAmount},
        RuleCase{"TheOppositeWay", "100", "-1", "5", "4", "0", ItemCheckFault::kAmount},
        RuleCase{"MoreGoodsThanAreOpen", "100", "50", "5", "4", "5", ItemCheckFault::kQuantity},
        RuleCase{"GoodsTheOppositeWay", "100", "50", "5", "4", "-1", ItemCheckFault::kQuantity},
        RuleCase{"ALineWithoutQuantityChecksTheAmountOnly", "100", "50", "0", "0", "7",
                 ItemCheckFault::kNone}),
    [](const auto& info) { return std::string(info.param.name); });

// The row number in the message is the 1-based row that the check reported.
TEST(ItemRule, FaultMessagesNameTheRow) {
  EXPECT_EQ(FaultMessage({.fault = ItemCheckFault::kAmount, .row = 2}), "第2条存货核销金额不合法!");
  EXPECT_EQ(FaultMessage({.fault = ItemCheckFault::kQuantity, .row = 1}),
            "第1条存货核销数量不合法!");
}

// ---- the dialog ----

// What a stored receipt bill wrote off on the invoice.
class StoredWriteOff : public testing::ReceiptBook {
 public:
  using ReceiptBook::ReceiptBook;
  platform::RecordsetPtr GetARBillCheckItem(const std::string& props, int32_t bill_id,
                                            int16_t invoice_type, int32_t invoice_id) override {
    log().Record("GetARBillCheckItem",
                 {props, bill_id, static_cast<int32_t>(invoice_type), invoice_id});
    auto rows = platform::Recordset::Create(
        {"FItemEntryID", "FCheckAmountFor", "FCheckAmount", "FCheckQuantity"});
    rows->AddRow({Variant(1), Variant(C("16")), Variant(C("16")), Variant(C("2"))});
    return rows;
  }
};

// The doubles are registered in the constructor body, which runs after every member is built, so
// they are in the registry before Open creates any dialog.
class ItemCheckDialogTest : public ::testing::Test {
 protected:
  ItemCheckDialogTest() {
    ui.set_process_id(static_cast<uint32_t>(getpid()));
    fx.registry.RegisterInstance(services::kRPInvoiceInfoClass, invoice);
    fx.registry.RegisterInstance(services::kCheckInfosClass, written_off);
  }

  // A dialog for the receivable invoice 77 in local currency, written off by goods.
  std::unique_ptr<DlgItemCheck> Open(int32_t currency_id = 1, int16_t currency_type = 0,
                                     int16_t invoice_type = 1) {
    // The dialog's public fields are set before Load and Init, which read them to fetch the
    // invoice's lines and what was already written off.
    auto dialog = std::make_unique<DlgItemCheck>(services);
    dialog->InvoiceID = 77;
    dialog->InvoiceType = invoice_type;
    dialog->InvoiceNo = "XSFP000007";
    dialog->CheckType = 2;
    dialog->CurrencyID = currency_id;
    dialog->CurrencyType = currency_type;
    dialog->Load();
    dialog->Init();
    return dialog;
  }
  // Reads a cell's text from the dialog's grid, so expected values include the grid's formatting
  // (two decimals for money, four for quantities).
  std::string Cell(DlgItemCheck& d, int32_t col, int32_t row) {
    return d.Get<controls::Grid>("grid").Value(col, row);
  }
  // Message box texts in the order they were shown, so a test can check both which messages
  // appeared and how many.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& box : ui.boxes()) out.push_back(box.text);
    return out;
  }

  testing::ScriptedUi ui;
  testing::FixtureLedger fx;
  platform::MemorySettingsStore settings;
  platform::FixedClock clock{platform::Date::FromYmd(2024, 3, 15)};
  // Built from the registry, ui, settings and clock, so it must be declared after all four;
  // members are initialized in declaration order.
  services::Services services{{fx.registry, ui, settings, clock}};
  std::shared_ptr<InvoiceLines> invoice = std::make_shared<InvoiceLines>();
  std::shared_ptr<WrittenOff> written_off = std::make_shared<WrittenOff>();
};

// The caption's 203.40 is the two lines including tax, 90.40 + 113.00; the mouse line still has 5
// - 1 = 4 pieces open.
TEST_F(ItemCheckDialogTest, ShowsTheInvoiceLinesWithWhatIsStillOpen) {
  auto d = Open();
  EXPECT_EQ(d->caption(), "按货物核销");
  EXPECT_EQ(d->Get("lblCap").caption(), "发票号:XSFP000007 发票金额:203.40");
  auto& grid = d->Get<controls::Grid>("grid");
  ASSERT_EQ(grid.max_rows(), 2);
  EXPECT_EQ(grid.Text(g::kThisAmount, 0), "本次核销金额");
  EXPECT_EQ(Cell(*d, g::kProduct, 2), "鼠标");
  EXPECT_EQ(Cell(*d, g::kDiscount, 2), "10.00");
  EXPECT_EQ(Cell(*d, g::kOpenAmount, 1), "90.40");
  EXPECT_EQ(Cell(*d, g::kOpenQuantity, 1), "10.0000");
  EXPECT_EQ(Cell(*d, g::kOpenAmount, 2), "100.00") << "113 less the 13 written off";
  EXPECT_EQ(Cell(*d, g::kOpenQuantity, 2), "4.0000");
  EXPECT_TRUE(grid.CellLocked(g::kOpenAmount, 1));
  EXPECT_TRUE(invoice->log().LastCall("GetDetail").args.at(1).ToBool()) << "receivable";
  EXPECT_FALSE(invoice->log().LastCall("GetDetail").args.at(3).ToBool()) << "not imported";
  // The invoice type passed to Open (1 by default) is handed on unchanged to the written-off
  // service.
  EXPECT_EQ(written_off->log().LastCall("GetItemBalList").args.at(1).ToInt32(), 1);
  EXPECT_EQ(invoice->log().CountOf("GetList"), 0u) << "only a payable invoice shows its expense";
}

// The notebook line's price is 8.00, so typing 3 pieces fills in 3 × 8 = 24.00 without any message
// box.
TEST_F(ItemCheckDialogTest, AQuantityOnALineWithAPriceGivesTheAmount) {
  auto d = Open();
  testing::Robot robot(*d);
  robot.TypeCell(d->Get<controls::Grid>("grid"), g::kThisQuantity, 1, "3");
  EXPECT_EQ(Cell(*d, g::kThisAmount, 1), "24.00");
  EXPECT_TRUE(ui.boxes().empty());
}

// Each refused entry shows a message, answered by the Ok queued just before it, and the cell goes
// back to zero: -5 runs opposite to the 100.00 still open, and 5 pieces exceed the 4 still open.
TEST_F(ItemCheckDialogTest, EntriesBeyondWhatIsOpenOrTheOtherWayAreRefused) {
  auto d = Open();
  testing::Robot robot(*d);
  auto& grid = d->Get<controls::Grid>("grid");
  ui.Answer(MsgAnswer::kOk);
  robot.TypeCell(grid, g::kThisAmount, 2, "-5");
  EXPECT_EQ(Cell(*d, g::kThisAmount, 2), "0.00");
  ui.Answer(MsgAnswer::kOk);
  robot.TypeCell(grid, g::kThisQuantity, 2, "5");
  EXPECT_EQ(Cell(*d, g::kThisQuantity, 2), "0.0000") << "only 4 are still open";
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"核销金额不合法!", "核销数量不合法!"}));
}

// 确定 with every amount at zero neither closes the dialog nor shows a message; only 取消 closes it,
// with the result "Cancel".
TEST_F(ItemCheckDialogTest, OkWithNothingWrittenOffStaysOpenSilently) {
  auto d = Open();
  testing::Robot robot(*d);
  robot.Click("cmdOK");
  EXPECT_TRUE(d->IsOpen());
  EXPECT_EQ(d->result(), "");
  EXPECT_TRUE(ui.boxes().empty());
  robot.Click("cmdCancel");
  EXPECT_FALSE(d->IsOpen());
  EXPECT_EQ(d->result(), "Cancel");
}

TEST_F(ItemCheckDialogTest, TheWholeOpenBalanceIsAValidWriteOff) {
  auto d = Open();
  testing::Robot robot(*d);
  auto& grid = d->Get<controls::Grid>("grid");
  robot.TypeCell(grid, g::kThisQuantity, 1, "3");
  robot.TypeCell(grid, g::kThisAmount, 2, "100");
  robot.Click("cmdOK");
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_EQ(d->result(), "Ok");
  EXPECT_EQ(d->total(), 124);
  platform::VectorPtr entries = d->GetItemCheck();
  ASSERT_EQ(entries->Count(), 2u);
  auto second = entries->Item(2).As<platform::Dictionary>();
  EXPECT_EQ(second->GetValue("FType").ToInt32(), 1);
  EXPECT_EQ(second->GetValue("FInvoiceID").ToInt32(), 77);
  EXPECT_EQ(second->GetValue("FEntryID").ToInt32(), 2);
  EXPECT_EQ(second->GetValue("FCheckAmountFor").ToCurrency(), C("100"));
  EXPECT_EQ(second->GetValue("FCheckAmount").ToCurrency(), C("100"));
  EXPECT_EQ(second->GetValue("FCheckQuantity").ToCurrency(), Currency());
  auto first = entries->Item(1).As<platform::Dictionary>();
  EXPECT_EQ(first->GetValue("FCheckQuantity").ToCurrency(), C("3"));
}

TEST_F(ItemCheckDialogTest, ASecondLineBeyondWhatIsOpenStopsTheTotalThere) {
  // An earlier entry for line 2 of 101.00, where only 100.00 is still open.
  auto earlier = platform::Vector::Create();
  auto mine = platform::Vector::Create();
  for (auto [line, amount] : {std::pair{1, "10"}, std::pair{2, "101"}}) {
    auto e = platform::Dictionary::Create();
    e->SetValue("FType", 1);
    e->SetValue("FInvoiceID", 77);
    e->SetValue("FEntryID", line);
    e->SetValue("FCheckAmountFor", C(amount));
    e->SetValue("FCheckQuantity", C("0"));
    mine->Add(Variant(e));
  }
  earlier->Add(Variant(mine));
  auto d = Open();
  ui.Answer(MsgAnswer::kOk);
  EXPECT_TRUE(d->SetCheckInfo(earlier));
  EXPECT_EQ(d->total(), 0);
  ui.Answer(MsgAnswer::kOk);
  testing::Robot robot(*d);
  // 确定 runs the same check again, so the same message appears a second time and the dialog stays
  // open with no result.
  robot.Click("cmdOK");
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"第2条存货核销金额不合法!", "第2条存货核销金额不合法!"}));
  EXPECT_TRUE(d->IsOpen());
  EXPECT_EQ(d->result(), "");
}

TEST_F(ItemCheckDialogTest, AForeignInvoiceShownInLocalCurrencyConvertsBothWays) {
  auto d = Open(/*currency_id=*/2, /*currency_type=*/0);
  EXPECT_EQ(Cell(*d, g::kAmountInclTax, 2), "768.40") << "113 dollars at 6.8";
  EXPECT_EQ(Cell(*d, g::kOpenAmount, 2), "680.00") << "768.40 less 88.40 written off";
  testing::Robot robot(*d);
  robot.TypeCell(d->Get<controls::Grid>("grid"), g::kThisAmount, 2, "68");
  platform::VectorPtr entries = d->GetItemCheck();
  ASSERT_EQ(entries->Count(), 1u);
  auto entry = entries->Item(1).As<platform::Dictionary>();
  EXPECT_EQ(entry->GetValue("FCheckAmount").ToCurrency(), C("68"));
  EXPECT_EQ(entry->GetValue("FCheckAmountFor").ToCurrency(), C("10"));
}

// Invoice type 2 is payable, so the invoice header is fetched and its 30.00 expense is added as a
// third row that cannot be edited.
TEST_F(ItemCheckDialogTest, APayableInvoiceShowsItsExpenseOnALockedRow) {
  invoice->expense = C("30");
  auto d = Open(1, 0, /*invoice_type=*/2);
  auto& grid = d->Get<controls::Grid>("grid");
  ASSERT_EQ(grid.max_rows(), 3);
  EXPECT_EQ(Cell(*d, g::kProduct, 3), "费用总额");
  EXPECT_EQ(Cell(*d, g::kAmountInclTax, 3), "30.00");
  EXPECT_FALSE(grid.IsCellEditable(g::kThisAmount, 3));
  EXPECT_FALSE(invoice->log().LastCall("GetList").args.at(1).ToBool());
}

TEST_F(ItemCheckDialogTest, TakesBackAnEarlierEntryOrTheStoredWriteOff) {
  auto earlier = platform::Vector::Create();
  auto other = platform::Vector::Create();
  auto mine = platform::Vector::Create();
  auto entry = [](int32_t type, int32_t invoice, int32_t line, const char* amount) {
    auto e = platform::Dictionary::Create();
    e->SetValue("FType", type);
    e->SetValue("FInvoiceID", invoice);
    e->SetValue("FEntryID", line);
    e->SetValue("FCheckAmountFor", C(amount));
    e->SetValue("FCheckAmount", C(amount));
    e->SetValue("FCheckQuantity", C("1"));
    return Variant(e);
  };
  other->Add(entry(1, 78, 2, "50"));
  mine->Add(entry(1, 77, 2, "40"));
  earlier->Add(Variant(other));
  earlier->Add(Variant(mine));
  auto d = Open();
  EXPECT_TRUE(d->SetCheckInfo(earlier));
  EXPECT_EQ(Cell(*d, g::kThisAmount, 2), "40.00");
  EXPECT_EQ(d->total(), 40);

  // A StoredWriteOff replaces the registered bill service, so the next dialog reads its write-off
  // from this double.
  auto book = std::make_shared<StoredWriteOff>(
      fx.Create<services::NewBillInfo>(services::kNewBillInfoClass));
  fx.registry.RegisterInstance(services::kNewBillInfoClass, book);
  auto stored = Open();
  EXPECT_TRUE(stored->FillShICItem(501));
  EXPECT_EQ(Cell(*stored, g::kThisAmount, 1), "16.00");
  EXPECT_EQ(Cell(*stored, g::kThisQuantity, 1), "2.0000");
  EXPECT_EQ(book->log().LastCall("GetARBillCheckItem").args.at(1).ToInt32(), 501);
}

}  // namespace
}  // namespace pelmora::bills
