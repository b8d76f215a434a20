// The six receipt lists of the ledger application open the real receipt window through
// Bill::Show, offscreen: a new bill of each list shows its title and single-currency layout,
// the multi-currency box switches the real widgets to the other template, and every stored
// receipt of the list opens with the widgets showing its number.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "app/list_commands.h"
#include "app/list_pane.h"
#include "bills/receipt/new_receive_bill.h"
#include "platform/format.h"
#include "tests/qt/ledger_app_fixture.h"

namespace pelmora::app {
namespace {

// One receipt list: its pane key, the window title its new bill shows, and the layout template
// expected without and with multiple currencies.
struct ReceiptList {
  const char* key;
  const char* title;
  bills::ReceiveTemplate single;
  bills::ReceiveTemplate multi;
};

class ReceiptListTest : public LedgerAppFixture,
                        public ::testing::WithParamInterface<ReceiptList> {};

// New on the pane must open a NewReceiveBill with the list's title, the single-currency template,
// a generated number mirrored in the widget, and a hidden grid. Checking chkMulCy must then switch
// to the multi template, show the grid, hide FAmountFor and make the window taller.
TEST_P(ReceiptListTest, NewBillOpensTheReceiptWindowInBothLayouts) {
  const ReceiptList& c = GetParam();
  ListPane* pane = window->ShowList(c.key);
  ASSERT_NE(pane, nullptr);
  window->show();
  std::vector<std::string> seen;
  host->ui().on_window_shown = [&](frontend::FormView& view) {
    auto* bill = dynamic_cast<bills::NewReceiveBill*>(&view.form());
    if (bill == nullptr) {
      // Any other form is a failure, but it is still closed below so Run returns.
      ADD_FAILURE() << "opened " << view.form().name();
    } else {
      // Captions are collected so the test can confirm afterwards that exactly one window, with
      // the list's title, came up.
      seen.push_back(bill->caption());
      EXPECT_EQ(frontend::S(view.windowTitle()), c.title);
      EXPECT_EQ(bill->current_template(), c.single);
      auto* number = qobject_cast<QLineEdit*>(view.WidgetFor("FNumber"));
      ASSERT_NE(number, nullptr);
      EXPECT_EQ(frontend::S(number->text()), bill->Get<controls::TextBox>("FNumber").text());
      EXPECT_FALSE(number->text().isEmpty()) << "a generated number";
      QWidget* grid = view.WidgetFor("grid");
      ASSERT_NE(grid, nullptr);
      EXPECT_FALSE(grid->isVisible());
      const int view_before = view.height();
      const int32_t model_before = bill->height();
      // The value is set on the model, and processing events lets the real widgets follow the
      // template change.
      bill->Get<controls::CheckBox>("chkMulCy").SetValue(1);
      QApplication::processEvents();
      EXPECT_EQ(bill->current_template(), c.multi);
      EXPECT_TRUE(grid->isVisible());
      EXPECT_FALSE(view.WidgetFor("FAmountFor")->isVisible());
      // The model's growth divided by 15 must match the pixel growth within one. For example, a
      // model growing by 1500 should make the view about 100 pixels taller.
      EXPECT_NEAR(view.height() - view_before, (bill->height() - model_before) / 15, 1)
          << "the window grows with the template";
      EXPECT_GT(bill->height(), model_before);
    }
    // A yes/no question raised while closing is answered No, so the new bill is not kept.
    answer_yes_no = platform::MsgAnswer::kNo;
    if (view.form().IsOpen()) view.form().Close(controls::UnloadMode::kControlMenu);
    // If Close left the form open, done(0) ends the dialog so the pane's Run can return.
    if (view.form().IsOpen()) view.done(0);
  };
  pane->Run(ListCommand::kNew);
  EXPECT_EQ(seen, std::vector<std::string>{c.title});
}

TEST_P(ReceiptListTest, EveryStoredBillOfTheListOpensWithItsNumber) {
  const ReceiptList& c = GetParam();
  ListPane* pane = window->ShowList(c.key);
  ASSERT_NE(pane, nullptr);
  window->show();
  const int rows = pane->model()->rowCount();
  for (int row = 0; row < rows; ++row) {
    const std::string number = pane->model()->Value(row, "FNumber").ToString();
    std::string shown_number;
    // The handler is replaced for each row, so the lambda captures this row's shown_number.
    host->ui().on_window_shown = [&](frontend::FormView& view) {
      auto* number_box = qobject_cast<QLineEdit*>(view.WidgetFor("FNumber"));
      // Without an FNumber widget, shown_number stays empty and the check below fails.
      if (number_box != nullptr) shown_number = frontend::S(number_box->text());
      answer_yes_no = platform::MsgAnswer::kNo;
      if (view.form().IsOpen()) view.form().Close(controls::UnloadMode::kControlMenu);
      if (view.form().IsOpen()) view.done(0);
    };
    // The current index decides which row the Open command acts on.
    pane->table()->setCurrentIndex(pane->model()->index(row, 0));
    pane->Run(ListCommand::kOpen);
    EXPECT_EQ(shown_number, number) << c.key << " row " << row;
  }
}

// The list's 金额 is the amount the bill's window shows under that name, discount or refund
// alike; an exchange adjustment, which carries local money only, shows it as the local one.
TEST_P(ReceiptListTest, EveryStoredBillShowsTheListsAmountInItsAmountField) {
  const ReceiptList& c = GetParam();
  ListPane* pane = window->ShowList(c.key);
  ASSERT_NE(pane, nullptr);
  window->show();
  // Finds a column by its display header. A missing header is reported as a failure and falls back
  // to column 0.
  auto column_of = [&](const char* header) {
    for (int col = 0; col < pane->model()->columnCount(); ++col) {
      if (frontend::S(pane->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString()) ==
          header) {
        return col;
      }
    }
    ADD_FAILURE() << c.key << " has no column " << header;
    return 0;
  };
  const int amount_col = column_of("金额");
  const int local_col = column_of("金额(本位币)");
  const int rows = pane->model()->rowCount();
  // An empty list would let the loop pass without checking anything.
  ASSERT_GT(rows, 0);
  for (int row = 0; row < rows; ++row) {
    double shown = 0;
    bool adjustment = false;
    host->ui().on_window_shown = [&](frontend::FormView& view) {
      if (auto* bill = dynamic_cast<bills::NewReceiveBill*>(&view.form())) {
        shown = bill->Get<controls::NumberBox>("FAmountFor").value();
        // The opened bill decides whether the list's plain amount or its local-currency amount is
        // the one to compare.
        adjustment = bill->adjustment();
      }
      answer_yes_no = platform::MsgAnswer::kNo;
      if (view.form().IsOpen()) view.form().Close(controls::UnloadMode::kControlMenu);
      if (view.form().IsOpen()) view.done(0);
    };
    pane->table()->setCurrentIndex(pane->model()->index(row, 0));
    pane->Run(ListCommand::kOpen);
    const QString listed =
        pane->model()->index(row, adjustment ? local_col : amount_col).data().toString();
    // The window's value is formatted with "#,##0.00", so 1234.5 becomes "1,234.50"; it must equal
    // the list cell's text exactly.
    EXPECT_EQ(frontend::S(listed), platform::Format(platform::Variant(shown), "#,##0.00"))
        << c.key << " row " << row;
  }
}

// Each pair of lists shares one window layout. Both refund lists also share the title 退款单, so only
// their keys tell them apart.
INSTANTIATE_TEST_SUITE_P(
    SixLists, ReceiptListTest,
    ::testing::Values(ReceiptList{"receipts", "收款单", bills::ReceiveTemplate::kIReceiveBill,
                                  bills::ReceiveTemplate::kIReceiveBillMul},
                      ReceiptList{"payments", "付款单", bills::ReceiveTemplate::kIReceiveBill,
                                  bills::ReceiveTemplate::kIReceiveBillMul},
                      ReceiptList{"prereceipts", "预收款", bills::ReceiveTemplate::kIPreBill,
                                  bills::ReceiveTemplate::kIPreBillMul},
                      ReceiptList{"prepayments", "预付款", bills::ReceiveTemplate::kIPreBill,
                                  bills::ReceiveTemplate::kIPreBillMul},
                      ReceiptList{"receipt-refunds", "退款单", bills::ReceiveTemplate::kIBackBill,
                                  bills::ReceiveTemplate::kIBackBillMul},
                      ReceiptList{"payment-refunds", "退款单", bills::ReceiveTemplate::kIBackBill,
                                  bills::ReceiveTemplate::kIBackBillMul}),
    [](const ::testing::TestParamInfo<ReceiptList>& info) {
      // Hyphens become underscores because test names allow only letters, digits and underscores;
      // "receipt-refunds" becomes "receipt_refunds".
      std::string name = info.param.key;
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace pelmora::app
