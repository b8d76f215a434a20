// Saving invoices: the record each window hands to the invoice service (header, lines and
// plan), the whole-invoice checks as a table, the number the service replaces, the refresh
// filter and the edit task on every way out of a save.
//
// The service is a recording one in the registry: it keeps what it was given and answers an
// id (or an error), so that the window's side of saving is seen whole.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com_error.h"
#include "platform/currency.h"
#include "services/lgsar_bill.h"
#include "tests/bills/invoice_world.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using testing::InvoiceWorld;
using testing::Robot;

// Records each Save call instead of storing anything: it counts the call, throws the configured
// error if one is set, keeps the header, lines and plan, and can put a replacement number into the
// result.
class RecordingInvoices : public services::RPInvoice {
 public:
  int32_t Save(const std::string&, platform::DictionaryPtr& header, platform::VectorPtr& details,
               platform::VectorPtr& plan, platform::DictionaryPtr& result) override {
    ++calls;
    // The error is thrown before anything is recorded, so a failed call still raises calls but
    // adds no header, lines or plan.
    if (error) throw *error;
    headers.push_back(header);
    this->details.push_back(details);
    plans.push_back(plan);
    if (!new_number.empty()) result->SetValue("NewBillNo", new_number);
    // Positive answers go up by one per save: the first save gets 70 and the next gets 71. An
    // answer of 0 or less is returned unchanged every time, and the window treats that as a save
    // that gave no id.
    return answer > 0 ? answer++ : answer;
  }
  void Delete(const std::string&, int32_t, bool) override {}

  int calls = 0;
  int32_t answer = 70;
  std::string new_number;
  std::optional<platform::ComError> error;
  std::vector<platform::DictionaryPtr> headers;
  std::vector<platform::VectorPtr> details;
  std::vector<platform::VectorPtr> plans;
};

struct WindowCase {
  const char* name;
  const char* kind;
  bool arp;
  int32_t type;  // FType of a positive invoice
};

// The six windows, each paired with the FType its header must carry; sales and purchase share a
// window kind and differ only in arp.
const WindowCase kWindows[] = {
    {"OrdinarySales", "Invoice", true, 1},   {"OrdinaryPurchase", "Invoice", false, 1},
    {"Agricultural", "InvoiceNL", false, 5}, {"Freight", "InvoiceYF", false, 7},
    {"VATSales", "InvoiceTax", true, 3},     {"VATPurchase", "InvoiceTax", false, 3},
};

std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

// Credit management is off unless a test turns it on: the fixture's customer C001 has an
// invoice past its term, which the credit manager would refuse.
struct SaveWorld : InvoiceWorld {
  // Registering in the constructor means every window shown in this world saves through the
  // recording service instead of the ledger.
  SaveWorld() {
    fx.registry.RegisterInstance(services::kRPInvoiceClass, invoices);
    SetCreditManagement(false);
  }
  void SetCreditManagement(bool on) {
    // The CMNeeded profile value is "1" for on and "0" for off, and the window reads it when it
    // saves.
    fx.ledger->Run("UPDATE t_profile SET FValue = ? WHERE FKey = 'CMNeeded'", {on ? "1" : "0"});
  }
  std::shared_ptr<RecordingInvoices> invoices = std::make_shared<RecordingInvoices>();
};

// A customer (supplier) with department and salesman, and two lines; the plan follows.
void TypeInvoice(InvoiceWindow& win, Robot& robot, bool arp) {
  // Focus moves to txtInvNum after each code so the window looks the code up before the next field
  // is typed; the save test expects C001 as 101, S001 as 201, D01 as 301 and E01 as 401.
  robot.Type("txtItem(0)", arp ? "C001" : "S001");
  robot.Focus("txtInvNum");
  robot.Type("txtItem(1)", "D01");
  robot.Focus("txtInvNum");
  robot.Type("txtItem(2)", "E01");
  robot.Focus("txtInvNum");
  auto& g = win.Get<controls::Grid>("spDetail");
  ASSERT_TRUE(robot.TypeCell(g, 1, 1, "W02"));
  ASSERT_TRUE(robot.TypeCell(g, 5, 1, "10"));
  // Moving to the first cell of the next row finishes the line being edited; the count of 2 shows
  // that the empty third row is not counted as a line.
  ASSERT_TRUE(robot.MoveToCell(g, 1, 2));
  ASSERT_TRUE(robot.TypeCell(g, 1, 2, "W05"));
  ASSERT_TRUE(robot.TypeCell(g, 5, 2, "3"));
  ASSERT_TRUE(robot.MoveToCell(g, 1, 3));
  ASSERT_EQ(win.DetailRowCount(), 2);
  // Focus leaves the grid so the last cell edit is taken in before the test saves or validates.
  robot.Focus("txtExp");
}

Currency CellMoney(InvoiceWindow& win, controls::Grid& grid, int32_t col, int32_t row) {
  const std::string& text = grid.Value(col, row);
  // An empty cell counts as zero, and the window's sign for the cell is applied, so a cell that
  // reads positive can still stand for a negative amount.
  const Currency value = text.empty() ? Currency() : Currency::Parse(text);
  return win.CellSign(grid, col, row) < 0 ? -value : value;
}

class InvoiceSave : public ::testing::TestWithParam<WindowCase> {};

TEST_P(InvoiceSave, TypedInvoiceReachesTheServiceWholeAndTheWindowHoldsIt) {
  const WindowCase& wc = GetParam();
  SaveWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    TypeInvoice(win, robot, wc.arp);
    const std::string number = win.Get<controls::TextBox>("txtInvNum").text();
    ASSERT_FALSE(number.empty());
    robot.ClickTool("Save");
    ASSERT_EQ(w.invoices->calls, 1);
    const platform::Dictionary& h = *w.invoices->headers[0];
    const InvoiceDesign d = win.design();
    const DetailColumns& c = d.columns;
    auto& totals = win.Get<controls::Grid>("spTotal");
    const Currency net = CellMoney(win, totals, c.net, 1);
    const Currency tax = CellMoney(win, totals, c.tax, 1);
    const Currency gross = CellMoney(win, totals, c.gross, 1);
    EXPECT_EQ(h.GetValue("FRP").ToBool(), wc.arp);
    // An id of 0 on the first save marks the invoice as new for the service.
    EXPECT_EQ(h.GetValue("FInvoiceID").ToInt32(), 0);
    EXPECT_EQ(h.GetValue("FNumber").ToString(), number);
    // The header also carries the old number, which is "old" followed by the number typed in.
    EXPECT_EQ(h.GetValue("OldInvoiceNo").ToString(), "old" + number);
    EXPECT_EQ(h.GetValue("FType").ToInt32(), wc.type);
    EXPECT_EQ(h.GetValue(wc.arp ? "FCustomer" : "FVendor").ToInt32(), wc.arp ? 101 : 201);
    EXPECT_EQ(h.GetValue("FDepartment").ToInt32(), 301);
    EXPECT_EQ(h.GetValue(wc.arp ? "FSalerGroup" : "FEmployee").ToInt32(), 401);
    // The bank and invoicer fields appear only on the receivable side, and the total cost only on
    // the payable side.
    EXPECT_EQ(h.Exists("FBank"), wc.arp);
    EXPECT_EQ(h.Exists("FInvoicer"), wc.arp);
    EXPECT_EQ(h.Exists("FTotalCostFor"), !wc.arp);
    EXPECT_EQ(h.GetValue("FAmountFor").ToCurrency(), net);
    EXPECT_EQ(h.GetValue("FTaxFor").ToCurrency(), tax);
    const std::string gross_key = wc.arp ? "FAmountIncludeTax" : "FTotalAmount";
    EXPECT_EQ(h.GetValue(gross_key + "For").ToCurrency(), gross);
    // The local currency: local amounts are the amounts.
    EXPECT_EQ(h.GetValue("FAmount").ToCurrency(), net);
    EXPECT_EQ(h.GetValue(gross_key).ToCurrency(), gross);
    EXPECT_TRUE(h.Exists("FPreparer"));
    // A new invoice sends a preparer and a checker of -2; the second save below sends neither.
    EXPECT_EQ(h.GetValue("FChecker").ToInt32(), -2);
    // The due date differs by side, following the customer or supplier typed by TypeInvoice.
    EXPECT_EQ(h.GetValue("FRPDate").ToDate(),
              wc.arp ? platform::Date::FromYmd(2024, 4, 14) : platform::Date::FromYmd(2024, 4, 29));
    // Lines: each adds up, and together they are the header.
    const platform::Vector& lines = *w.invoices->details[0];
    ASSERT_EQ(lines.Count(), 2u);
    Currency line_net, line_gross;
    for (size_t i = 0; i < lines.Count(); ++i) {
      const auto line =
          std::dynamic_pointer_cast<platform::Dictionary>(lines.Item(i + 1).ToObject());
      ASSERT_NE(line, nullptr);
      EXPECT_GT(line->GetValue("FProductID").ToInt32(), 0);
      EXPECT_GT(line->GetValue("FUnitID").ToInt32(), 0);
      line_net += line->GetValue("FAmountFor").ToCurrency();
      line_gross += line->GetValue("FAmountIncludeTaxFor").ToCurrency();
      // The invoice is in local currency, so each line's local amount equals its amount in the
      // invoice's currency.
      EXPECT_EQ(line->GetValue("FAmount").ToCurrency(), line->GetValue("FAmountFor").ToCurrency());
      // A line carries FAddCostFor only when the window's design has a surcharge column.
      EXPECT_EQ(line->Exists("FAddCostFor"), d.surcharge());
    }
    EXPECT_EQ(line_net, net);
    EXPECT_EQ(line_gross, gross);
    // The plan adds up to the invoice (the total cost on the payable side).
    const platform::Vector& plan = *w.invoices->plans[0];
    ASSERT_EQ(plan.Count(), 1u);
    const auto row = std::dynamic_pointer_cast<platform::Dictionary>(plan.Item(1).ToObject());
    // A receivable plan must add up to the gross total, while a payable plan must add up to the
    // header's total cost, which can differ from the gross.
    const Currency expected = wc.arp ? gross : h.GetValue("FTotalCostFor").ToCurrency();
    EXPECT_EQ(row->GetValue("FAmountFor").ToCurrency(), expected);
    EXPECT_EQ(row->GetValue("FRemainAmount").ToCurrency(), expected);
    // The window now holds the stored invoice, with its edit task.
    EXPECT_EQ(win.InvoiceID, 70);
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_FALSE(win.changed());
    // The refresh filter takes in the window's own imports from the new id onward, so the invoice
    // list picks up the saved invoice.
    EXPECT_EQ(win.NewFilter, " or ( a.FImport=0 and a.FInvoiceID>=70)");
    // After the first save the edit task (the 0202 code) replaces the new-invoice task (the 0201
    // code) on the same side.
    EXPECT_EQ(w.TaskCount(wc.arp ? "AR0202" : "AP0202"), 1);
    EXPECT_EQ(w.TaskCount(wc.arp ? "AR0201" : "AP0201"), 0);
    // A second save sends the id and no preparer, and keeps the filter.
    robot.Type("txtExp", "第二次");
    robot.ClickTool("Save");
    ASSERT_EQ(w.invoices->calls, 2);
    const platform::Dictionary& again = *w.invoices->headers[1];
    EXPECT_EQ(again.GetValue("FInvoiceID").ToInt32(), 70);
    EXPECT_FALSE(again.Exists("FPreparer"));
    EXPECT_FALSE(again.Exists("FChecker"));
    EXPECT_EQ(again.GetValue("FExplanation").ToString(), "第二次");
    // The filter still reads 70 although the service answered 71, so only the first save sets it.
    EXPECT_EQ(win.NewFilter, " or ( a.FImport=0 and a.FInvoiceID>=70)");
  });
  w.ShowNew(wc.kind, wc.arp);
  EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, InvoiceSave, ::testing::ValuesIn(kWindows), CaseName);

// ---- the whole-invoice checks ----

struct CheckCase {
  const char* name;
  bool arp;
  // Changes a typed, valid invoice.
  void (*spoil)(InvoiceWindow& win, Robot& robot);
  const char* collected;  // collecting mode: the whole text
  const char* stopped;    // stop mode: the first message
};

void NoChange(InvoiceWindow&, Robot&) {}
// An empty invoice number, the simplest header fault.
void NoNumber(InvoiceWindow&, Robot& robot) { robot.Type("txtInvNum", ""); }
void LocalRate(InvoiceWindow& win, Robot&) {
  // Any rate other than 1 is a fault while the currency is the local one.
  win.Get<controls::NumberBox>("fltExchRate").SetValue(1.5);
}
void NoNumberAndLocalRate(InvoiceWindow& win, Robot& robot) {
  NoNumber(win, robot);
  LocalRate(win, robot);
}
void PlanOff(InvoiceWindow& win, Robot&) {
  auto& plan = win.Get<controls::Grid>("spGather");
  const Currency amount = Currency::Parse(plan.Value(2, 1));
  // Adding a whole unit to the first plan row's amount makes the plan differ from the invoice.
  plan.SetText(2, 1, (amount + Currency::FromInt(1)).ToString());
}
void PlanOffBelowACent(InvoiceWindow& win, Robot&) {
  auto& plan = win.Get<controls::Grid>("spGather");
  const Currency amount = Currency::Parse(plan.Value(2, 1));
  // An extra 0.004 is below a cent, and the table expects the checks to let it pass.
  plan.SetText(2, 1, (amount + Currency::Parse("0.004")).ToString());
}
void NoPlanDate(InvoiceWindow& win, Robot&) {
  // Clearing the first plan row's date produces two messages in collecting mode but a single date
  // message in stop mode.
  win.Get<controls::Grid>("spGather").SetText(1, 1, "");
}
void EverythingWrong(InvoiceWindow& win, Robot& robot) {
  // Clearing the customer and currency id captions and setting the rate to 0 adds faults from
  // every group, enough to trigger the leading message that starts TooMany's collected text.
  win.Get("lblItemID", 0).SetCaption("");
  NoNumber(win, robot);
  win.Get("lblCyTypeID").SetCaption("");
  win.Get<controls::NumberBox>("fltExchRate").SetValue(0);
  PlanOff(win, robot);
  NoPlanDate(win, robot);
}

// collected joins every message in the order the checks run, with no separator beyond each
// message's own full stop; stopped is the first message only. An empty string means the invoice
// passes.
const CheckCase kChecks[] = {
    {"Valid", true, NoChange, "", ""},
    {"NoNumber", true, NoNumber, "缺少发票号.", "缺少发票号."},
    {"LocalCurrencyRate", true, LocalRate, "本位币汇率必须等于1.", "本位币汇率必须等于1."},
    {"TwoHeaderFaults", true, NoNumberAndLocalRate, "缺少发票号.本位币汇率必须等于1.",
     "缺少发票号."},
    {"PlanDiffersFromTotal", true, PlanOff, "发票总额与收款计划总额不等.",
     "发票总额与收款计划总额不等."},
    {"PayablePlanDiffersFromCost", false, PlanOff, "总成本额与付款计划总额不等.",
     "总成本额与付款计划总额不等."},
    {"DifferenceBelowACentPasses", true, PlanOffBelowACent, "", ""},
    {"PlanRowWithoutDate", true, NoPlanDate, "缺少收款计划.收款计划数据错.", "缺少收款日期."},
    {"PayablePlanRowWithoutDate", false, NoPlanDate, "缺少付款计划.付款计划数据错.",
     "缺少付款日期."},
    {"TooMany", true, EverythingWrong,
     "错误太多!缺少客户.缺少发票号.缺少币种.汇率必须大于0.本位币汇率必须等于1.缺少收款计划."
     "收款计划数据错.发票总额与收款计划总额不等.",
     "缺少客户."},
};

std::string CheckName(const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; }

class InvoiceChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(InvoiceChecks, MessagesInBothModes) {
  const CheckCase& cc = GetParam();
  SaveWorld w;
  bool ran = false;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    ran = true;
    TypeInvoice(win, robot, cc.arp);
    cc.spoil(win, robot);
    // false gathers every message and true stops at the first, so stopped is always the start of
    // the messages that collected lists.
    EXPECT_EQ(win.ValidateInvoice(false), cc.collected);
    EXPECT_EQ(win.ValidateInvoice(true), cc.stopped);
  });
  w.ShowNew("Invoice", cc.arp);
  EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(Table, InvoiceChecks, ::testing::ValuesIn(kChecks), CheckName);

TEST(InvoiceChecksEmpty, AnEmptyInvoiceStopsAtTheCustomerAndIsNotSaved) {
  SaveWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    EXPECT_EQ(win.ValidateInvoice(false), "缺少客户.缺少分录.缺少收款计划.");
    EXPECT_EQ(win.ValidateInvoice(true), "缺少客户.");
    // Stopping at the customer also moves focus to the customer field.
    EXPECT_EQ(win.ActiveControl(), &win.Get("txtItem", 0));
    w.ui.Answer(platform::MsgAnswer::kOk);
    // Save shows the stop-mode message with the system heading, keeps the new-invoice task and
    // never calls the service, which is checked after ShowNew returns.
    robot.ClickTool("Save");
    ASSERT_FALSE(w.ui.boxes().empty());
    EXPECT_EQ(w.ui.boxes().back().text, "缺少客户.");
    EXPECT_EQ(w.ui.boxes().back().title, "系统提示");
    EXPECT_EQ(w.TaskCount("AR0201"), 1);
  });
  w.ShowNew("Invoice", true);
  EXPECT_EQ(w.invoices->calls, 0);
}

TEST(InvoiceCredit, RefusedCreditStoresNothingAndKeepsTheNewInvoiceTask) {
  SaveWorld w;
  // With credit on, customer C001's invoice past its term makes the credit manager refuse, so the
  // service is never called and the window stays new and changed.
  w.SetCreditManagement(true);
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    TypeInvoice(win, robot, true);
    robot.ClickTool("Save");
    EXPECT_EQ(win.InvoiceID, 0);
    EXPECT_EQ(win.EditMode, 0);
    EXPECT_TRUE(win.changed());
    EXPECT_EQ(w.TaskCount("AR0201"), 1);
  });
  w.ShowNew("Invoice", true);
  EXPECT_EQ(w.invoices->calls, 0);
}

// ---- the service's answers ----

TEST(InvoiceSaveAnswers, ReplacedNumberIsShownAndSentNext) {
  SaveWorld w;
  // A non-empty new_number makes the service put NewBillNo in the result, as a number it replaced
  // the one sent with.
  w.invoices->new_number = "FP-NEW-1";
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    TypeInvoice(win, robot, true);
    w.ui.Answer(platform::MsgAnswer::kOk);
    robot.ClickTool("Save");
    ASSERT_EQ(w.invoices->calls, 1);
    EXPECT_EQ(win.Get<controls::TextBox>("txtInvNum").text(), "FP-NEW-1");
    bool shown = false;
    for (const auto& box : w.ui.boxes()) {
      // The replaced number is reported in a message box as well as being written into txtInvNum.
      shown |= box.text == "发票号重复，系统自动生成的发票号为:FP-NEW-1";
    }
    EXPECT_TRUE(shown);
    // With the replacement cleared, the next save has to send FP-NEW-1 from the window itself.
    w.invoices->new_number.clear();
    robot.Type("txtExp", "再存");
    robot.ClickTool("Save");
    ASSERT_EQ(w.invoices->calls, 2);
    EXPECT_EQ(w.invoices->headers[1]->GetValue("FNumber").ToString(), "FP-NEW-1");
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceSaveAnswers, FailedSaveOfAStoredInvoiceKeepsItsIdAndItsEditTask) {
  SaveWorld w;
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    TypeInvoice(win, robot, true);
    robot.ClickTool("Save");
    ASSERT_EQ(win.InvoiceID, 70);
    // The service answers no id: nothing changes in the window.
    w.invoices->answer = 0;
    robot.Type("txtExp", "改");
    robot.ClickTool("Save");
    EXPECT_EQ(win.InvoiceID, 70);
    EXPECT_TRUE(win.changed());
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_EQ(w.TaskCount("AR0202"), 1);
    // A duplicate number: its own heading, the invoice stays editable with its task.
    w.invoices->error = platform::ComError(platform::err::kDuplicateKey, "store", "dup");
    w.ui.Answer(platform::MsgAnswer::kOk);
    robot.ClickTool("Save");
    EXPECT_EQ(win.InvoiceID, 70);
    EXPECT_EQ(win.EditMode, 1);
    EXPECT_EQ(w.TaskCount("AR0202"), 1);
    bool heading = false;
    for (const auto& box : w.ui.boxes()) heading |= box.title == "发票号码不能重复!";
    EXPECT_TRUE(heading);
  });
  w.ShowNew("Invoice", true);
}

TEST(InvoiceSaveAnswers, FailedSaveOfANewInvoiceKeepsItsNewTaskAndItsNumber) {
  SaveWorld w;
  // A generic error code, unlike the duplicate-key one above, so the general failure path runs.
  w.invoices->error = platform::ComError(5, "store", "磁盘已满");
  w.OnInvoice([&](InvoiceWindow& win, Robot& robot) {
    TypeInvoice(win, robot, false);
    w.ui.Answer(platform::MsgAnswer::kOk);
    robot.ClickTool("Save");
    EXPECT_EQ(win.InvoiceID, 0);
    EXPECT_EQ(win.EditMode, 0);
    EXPECT_TRUE(win.changed());
    // The filter stays empty because no save has succeeded yet.
    EXPECT_EQ(win.NewFilter, "");
    EXPECT_EQ(w.TaskCount("AP0201"), 1);
    // Stored the next time: the generated number is used up then, not before.
    w.invoices->error.reset();
    // The number generated for the new invoice was kept through the failure and is used up only by
    // this successful save, which also swaps the new task for the edit task.
    robot.ClickTool("Save");
    EXPECT_EQ(win.InvoiceID, 70);
    EXPECT_EQ(w.TaskCount("AP0201"), 0);
    EXPECT_EQ(w.TaskCount("AP0202"), 1);
  });
  w.ShowNew("Invoice", false);
}

}  // namespace
}  // namespace pelmora::bills
