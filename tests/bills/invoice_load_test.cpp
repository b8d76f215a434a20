// Stored invoices opened into the window: header, lines, plan and totals as the ledger holds
// them, the mode a checked invoice takes, an invoice deleted meanwhile, and a stored invoice
// saved again whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/currency.h"
#include "services/lgsar_bill.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using testing::FixtureLedger;
using testing::InvoiceWorld;
using testing::Robot;

// Reads a cell as in the detail checks: empty text is zero and the sign from CellSign is applied,
// here for any of the window's grids.
Currency Money(InvoiceWindow& win, controls::Grid& grid, int32_t col, int32_t row) {
  const std::string& text = grid.Value(col, row);
  const Currency value = text.empty() ? Currency() : Currency::Parse(text);
  return win.CellSign(grid, col, row) < 0 ? -value : value;
}

// Opens typed-in receivable invoice `id` of the ordinary kind for editing.
void OpenStored(InvoiceWorld& w, int32_t id) {
  // bImport is set to false explicitly before the stored invoice is opened.
  component::ShowOptions options;
  options.bImport = platform::Variant(false);
  // Passing the stored id opens that invoice instead of a new one, and the registered callback
  // runs while the window is open.
  w.bill.Show("Invoice", true, 1, id, 0, "", options);
}

// The fixture's open invoice has one line of 40 with net 2000, tax 260 and gross 2260, and one
// plan row carrying the full 2260.
TEST(InvoiceLoad, StoredInvoiceFillsHeaderLinesPlanAndTotals) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    ran = true;
    // Mode 1 is editing a stored invoice; as the other tests show, 0 is a new invoice and 2 is
    // read only.
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_EQ(win.InvoiceID, FixtureLedger::kOpenInvoice);
    EXPECT_EQ(win.Get<controls::TextBox>("txtInvNum").text(), "XSFP000001");
    EXPECT_EQ(win.Get<controls::TextBox>("txtItem", 0).text(), "华东商贸");
    EXPECT_EQ(win.Get("lblItemID", 0).caption(), "C001");
    EXPECT_EQ(win.Get("lblItemID", 1).caption(), "D01");
    EXPECT_EQ(win.Get("lblItemID", 2).caption(), "E01");
    EXPECT_EQ(win.Get<controls::DatePicker>("dtInvoice").value(),
              platform::Date::FromYmd(2024, 3, 8));
    const DetailColumns& c = win.design().columns;
    auto& g = win.Get<controls::Grid>("spDetail");
    // The ASSERT keeps the row-1 reads below from running on an empty grid.
    ASSERT_EQ(win.DetailRowCount(), 1);
    EXPECT_EQ(g.Value(c.code, 1), "P001");
    EXPECT_EQ(g.Value(c.product, 1), "钢板");
    EXPECT_EQ(g.RowData(1), 1);
    EXPECT_EQ(Money(win, g, c.quantity, 1), Currency::FromInt(40));
    EXPECT_EQ(Money(win, g, c.net, 1), Currency::FromInt(2000));
    EXPECT_EQ(Money(win, g, c.tax, 1), Currency::FromInt(260));
    EXPECT_EQ(Money(win, g, c.gross, 1), Currency::FromInt(2260));
    auto& totals = win.Get<controls::Grid>("spTotal");
    EXPECT_EQ(Money(win, totals, c.gross, 1), Currency::FromInt(2260));
    auto& plan = win.Get<controls::Grid>("spGather");
    ASSERT_EQ(win.PlanRowCount(), 1);
    EXPECT_EQ(plan.CellDate(1, 1), platform::Date::FromYmd(2024, 4, 7));
    EXPECT_EQ(Money(win, plan, 2, 1), Currency::FromInt(2260));
    // Loading does not count as a change, and the plan is not marked settled.
    EXPECT_FALSE(win.changed());
    EXPECT_FALSE(win.plan_settled());
    EXPECT_TRUE(win.ToolEnabled("Save"));
    EXPECT_NE(win.caption().find("<编辑>"), std::string::npos);
    // Editing holds exactly one AR0202 task.
    EXPECT_EQ(w.TaskCount("AR0202"), 1);
    // As read, the invoice passes its own checks.
    EXPECT_EQ(win.ValidateInvoice(false), "");
  });
  OpenStored(w, FixtureLedger::kOpenInvoice);
  EXPECT_TRUE(ran);
}

// The voucher invoice opens read only: mode 2, Save disabled and no AR0202 task taken.
TEST(InvoiceLoad, CheckedInvoiceIsReadOnlyWithoutAnEditTask) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    ran = true;
    EXPECT_EQ(win.EditMode, 2);
    EXPECT_TRUE(win.checked());
    EXPECT_EQ(win.voucher_id(), 1);
    EXPECT_FALSE(win.ToolEnabled("Save"));
    EXPECT_NE(win.caption().find("<只读>"), std::string::npos);
    EXPECT_EQ(w.TaskCount("AR0202"), 0);
    EXPECT_EQ(win.DetailRowCount(), 1);
  });
  OpenStored(w, FixtureLedger::kVoucherInvoice);
  EXPECT_TRUE(ran);
}

// ID 999 is not in the ledger. The window reports it, then falls back to a new invoice with a
// fresh number and the AR0201 task instead of AR0202.
TEST(InvoiceLoad, InvoiceDeletedMeanwhileBecomesANewInvoice) {
  InvoiceWorld w;
  bool ran = false;
  // Queued before opening because the message box appears during Show.
  w.ui.Answer(platform::MsgAnswer::kOk);
  w.OnInvoice([&](InvoiceWindow& win, Robot&) {
    ran = true;
    EXPECT_EQ(win.EditMode, 0);
    EXPECT_EQ(win.InvoiceID, 0);
    EXPECT_FALSE(win.Get<controls::TextBox>("txtInvNum").text().empty());
    EXPECT_EQ(w.TaskCount("AR0201"), 1);
    EXPECT_EQ(w.TaskCount("AR0202"), 0);
  });
  OpenStored(w, 999);
  EXPECT_TRUE(ran);
  ASSERT_FALSE(w.ui.boxes().empty());
  // front() is used because the message is the first box shown.
  EXPECT_EQ(w.ui.boxes().front().text, "该发票可能已被其他用户删除,无法浏览或修改!");
}

// An invoice service that keeps what Save receives and returns the header's FInvoiceID as the
// saved id, storing nothing; Delete does nothing.
class KeepingInvoices : public services::RPInvoice {
 public:
  int32_t Save(const std::string&, platform::DictionaryPtr& header, platform::VectorPtr& details,
               platform::VectorPtr& plan, platform::DictionaryPtr&) override {
    this->header = header;
    this->details = details;
    this->plan = plan;
    return header->GetValue("FInvoiceID").ToInt32();
  }
  void Delete(const std::string&, int32_t, bool) override {}
  platform::DictionaryPtr header;
  platform::VectorPtr details;
  platform::VectorPtr plan;
};

TEST(InvoiceLoad, StoredInvoiceSavedAgainSendsWhatWasRead) {
  InvoiceWorld w;
  auto invoices = std::make_shared<KeepingInvoices>();
  // Registered before the window opens, so the window's saves reach this instance.
  w.fx.registry.RegisterInstance(services::kRPInvoiceClass, invoices);
  w.fx.ledger->Run("UPDATE t_profile SET FValue = '0' WHERE FKey = 'CMNeeded'", {});
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    // A changed explanation gives the save something to send.
    robot.Type("txtExp", "改过");
    robot.ClickTool("Save");
    ASSERT_NE(invoices->header, nullptr);
    const platform::Dictionary& h = *invoices->header;
    EXPECT_EQ(h.GetValue("FInvoiceID").ToInt32(), FixtureLedger::kOpenInvoice);
    EXPECT_EQ(h.GetValue("FNumber").ToString(), "XSFP000001");
    EXPECT_EQ(h.GetValue("FCustomer").ToInt32(), 101);
    EXPECT_EQ(h.GetValue("FAmountFor").ToCurrency(), Currency::FromInt(2000));
    EXPECT_EQ(h.GetValue("FAmountIncludeTaxFor").ToCurrency(), Currency::FromInt(2260));
    EXPECT_EQ(h.GetValue("FExplanation").ToString(), "改过");
    // A stored invoice saved again sends no FPreparer.
    EXPECT_FALSE(h.Exists("FPreparer"));
    ASSERT_EQ(invoices->details->Count(), 1u);
    // The vectors are indexed from 1.
    const auto line =
        std::dynamic_pointer_cast<platform::Dictionary>(invoices->details->Item(1).ToObject());
    EXPECT_EQ(line->GetValue("FProductID").ToInt32(), 501);
    EXPECT_EQ(line->GetValue("FQuantity").ToDouble(), 40);
    EXPECT_EQ(line->GetValue("FTaxFor").ToCurrency(), Currency::FromInt(260));
    ASSERT_EQ(invoices->plan->Count(), 1u);
    const auto row =
        std::dynamic_pointer_cast<platform::Dictionary>(invoices->plan->Item(1).ToObject());
    EXPECT_EQ(row->GetValue("FDate").ToDate(), platform::Date::FromYmd(2024, 4, 7));
    EXPECT_EQ(row->GetValue("FAmountFor").ToCurrency(), Currency::FromInt(2260));
    EXPECT_EQ(win.EditMode, 1);
    // After a successful save the window is unchanged and stays in edit mode with its task.
    EXPECT_FALSE(win.changed());
    EXPECT_EQ(w.TaskCount("AR0202"), 1);
  });
  OpenStored(w, FixtureLedger::kOpenInvoice);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace pelmora::bills

namespace pelmora::bills {
namespace {

// Counts ledger rows with that ID: 1 while the invoice is stored, 0 once it is deleted.
int32_t StoredInvoices(InvoiceWorld& w, int32_t id) {
  return w.fx.ledger->Scalar("SELECT count(*) FROM t_rp_invoice WHERE FInvoiceID = ?", {id})
      .ToInt32();
}

// Check sets FChecker, makes the invoice read only and releases AR0202. A second click unchecks it
// and gives back edit mode and the task.
TEST(InvoiceCommands, CheckMakesItReadOnlyAndUncheckGivesTheEditTaskBack) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    ASSERT_TRUE(win.ToolEnabled("Check"));
    EXPECT_TRUE(win.ToolEnabled("Delete"));
    robot.ClickTool("Check");
    EXPECT_TRUE(win.checked());
    EXPECT_EQ(win.EditMode, 2);
    EXPECT_FALSE(win.ToolEnabled("Save"));
    EXPECT_FALSE(win.ToolEnabled("Delete"));
    EXPECT_TRUE(win.ToolChecked("Check"));
    EXPECT_NE(win.caption().find("<只读>"), std::string::npos);
    EXPECT_EQ(w.TaskCount("AR0202"), 0);
    EXPECT_GT(w.fx.ledger
                  ->Scalar("SELECT FChecker FROM t_rp_invoice WHERE FInvoiceID = ?",
                           {FixtureLedger::kOpenInvoice})
                  .ToInt32(),
              0);
    // The same tool button toggles, so clicking it on a checked invoice unchecks it.
    robot.ClickTool("Check");
    EXPECT_FALSE(win.checked());
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_TRUE(win.ToolEnabled("Save"));
    EXPECT_EQ(w.TaskCount("AR0202"), 1);
    EXPECT_EQ(win.Get("lblChecker").caption(), "");
  });
  OpenStored(w, FixtureLedger::kOpenInvoice);
  EXPECT_TRUE(ran);
}

// The voucher invoice is already checked, so clicking Check asks to uncheck it. With a voucher,
// this is refused with a message and the invoice stays read only.
TEST(InvoiceCommands, InvoiceWithAVoucherIsNotUnchecked) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    // The OK answer is queued for the refusal box.
    w.ui.Answer(platform::MsgAnswer::kOk);
    robot.ClickTool("Check");
    EXPECT_TRUE(win.checked());
    EXPECT_EQ(win.EditMode, 2);
    ASSERT_FALSE(w.ui.boxes().empty());
    EXPECT_EQ(w.ui.boxes().back().text, "该发票已生成凭证,不能取消审核!");
  });
  OpenStored(w, FixtureLedger::kVoucherInvoice);
  EXPECT_TRUE(ran);
}

// The first confirmation is answered No and nothing changes. The second, Yes, deletes the row and
// resets the window to a new invoice with AR0201 and no AR0202 or AR0203 task.
TEST(InvoiceCommands, DeleteRemovesTheInvoiceAndGoesOnWithANewOne) {
  InvoiceWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    w.ui.Answer(platform::MsgAnswer::kNo);
    robot.ClickTool("Delete");
    EXPECT_EQ(StoredInvoices(w, FixtureLedger::kOpenInvoice), 1);
    EXPECT_EQ(win.EditMode, 1);
    w.ui.Answer(platform::MsgAnswer::kYes);
    robot.ClickTool("Delete");
    EXPECT_EQ(StoredInvoices(w, FixtureLedger::kOpenInvoice), 0);
    EXPECT_EQ(win.EditMode, 0);
    EXPECT_EQ(win.InvoiceID, 0);
    EXPECT_EQ(win.DetailRowCount(), 0);
    EXPECT_EQ(w.TaskCount("AR0201"), 1);
    EXPECT_EQ(w.TaskCount("AR0202"), 0);
    EXPECT_EQ(w.TaskCount("AR0203"), 0);
    EXPECT_NE(win.caption().find("<新增>"), std::string::npos);
  });
  OpenStored(w, FixtureLedger::kOpenInvoice);
  EXPECT_TRUE(ran);
}

// Setting the stored row's status to 3 makes the ledger refuse the delete, so the window keeps the
// invoice and its edit task.
TEST(InvoiceCommands, RefusedDeleteKeepsTheInvoiceWithItsEditTask) {
  InvoiceWorld w;
  // The ledger refuses: the invoice was checked by someone else meanwhile.
  w.fx.ledger->Run("UPDATE t_rp_invoice SET FStatus = 3 WHERE FInvoiceID = ?",
                   {FixtureLedger::kOpenInvoice});
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    // Answers are used in order: Yes for the delete question, then OK for the refusal message.
    w.ui.Answer(platform::MsgAnswer::kYes);
    w.ui.Answer(platform::MsgAnswer::kOk);
    robot.ClickTool("Delete");
    EXPECT_EQ(StoredInvoices(w, FixtureLedger::kOpenInvoice), 1);
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_EQ(win.InvoiceID, FixtureLedger::kOpenInvoice);
    EXPECT_EQ(w.TaskCount("AR0202"), 1);
    EXPECT_EQ(w.TaskCount("AR0203"), 0);
  });
  OpenStored(w, FixtureLedger::kOpenInvoice);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace pelmora::bills
