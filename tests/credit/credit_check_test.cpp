// The credit check: the dialogue on the ledger credit service's findings for each control
// mode and finding bit (warn, password asked at most once, forbid), the shortage lists'
// texts, the password through the service's verifier, and the credit manager's route with
// its line table.
#include "credit/credit_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "credit/frm_oos.h"
#include "credit/frm_pw.h"
#include "credit_test_support.h"
#include "services/lgsar_system.h"
#include "testing/recording_credit.h"
#include "testing/robot.h"
#include "testing/session_world.h"

namespace pelmora::credit {
namespace {

using controls::Form;
using platform::ComError;
using platform::DictionaryPtr;
using platform::MsgAnswer;
using platform::Variant;
using test_support::CatchComError;
using test_support::Dict;
using test_support::Findings;
using test_support::kCustomerOverrun;

// The password the service fake accepts; a right-password reply types it.
constexpr char kPassword[] = "123456";

// Each test gets a fresh session with account type "GY", recording fakes for the credit check
// service, credit manager and system profile, and a bill with fixed facts. With "GY" the check
// asks the credit service and leaves the manager and profile untouched; CreditManagerTest switches
// to "QY" for the other route.
class CreditCheckTest : public ::testing::Test {
 protected:
  CreditCheckTest() {
    w.SetProperty("AcctType", "GY");
    service->SetPassword(kPassword);
  }

  // True means the save must stop and false that it may go on, as every case's expected result
  // shows.
  bool Check() { return CheckCredit(w.services, bill); }

  // What the user saw, in order: message boxes and windows.
  std::vector<std::string> Timeline() const {
    // Merges boxes and windows into one ordered list. Each window was noted with the number of
    // boxes shown before it, so boxes up to that count are emitted first, then the window's label.
    std::vector<std::string> timeline;
    size_t box = 0;
    // box persists across calls, so each box is emitted once. The size bound keeps a recorded
    // count beyond the boxes present from indexing past the end.
    auto add_boxes_until = [&](size_t count) {
      for (; box < count && box < w.ui.boxes().size(); ++box) {
        const auto& b = w.ui.boxes()[box];
        // A box is labelled "ask" for Yes/No buttons and "stop" otherwise, and by whether its text
        // starts with the customer overrun text; any other text counts as the salesperson's.
        const bool customer = b.text.starts_with(kCustomerOverrun);
        timeline.push_back(
            std::string(b.buttons == platform::MsgButtons::kYesNo ? "ask " : "stop ") +
            (customer ? "客户" : "职员"));
      }
    };
    for (const auto& [boxes_before, label] : windows_) {
      add_boxes_until(boxes_before);
      timeline.push_back(label);
    }
    // Boxes shown after the last window, or all boxes when no window opened.
    add_boxes_until(w.ui.boxes().size());
    return timeline;
  }

  // Notes the window in the timeline (with the number of boxes shown before it).
  void Note(Form& f) {
    // Shortage lists are labelled by caption and by whether they ask (kShowYesNo) or forbid,
    // password windows as "pw", and any other window by its name.
    std::string label = f.name();
    if (auto* list = dynamic_cast<FrmOOS*>(&f)) {
      label = "list " + list->caption() + (list->ShowType == kShowYesNo ? " ask" : " forbid");
    } else if (dynamic_cast<FrmPW*>(&f) != nullptr) {
      label = "pw";
    }
    // Taking the box count at the moment the window opens is what places it correctly among the
    // boxes in Timeline.
    windows_.emplace_back(w.ui.boxes().size(), label);
  }

  // Members are built in declaration order, so the config folder exists before the session world
  // and the fakes installed into it.
  test_support::TempConfigFolder config;
  testing::SessionWorld w;
  // The test sets findings, password and failures through this pointer and reads its call log
  // afterwards.
  std::shared_ptr<testing::RecordingCreditCheck> service =
      w.world.Install<testing::RecordingCreditCheck>(services::kCreditCheckClass);
  std::shared_ptr<testing::RecordingCreditManager> manager =
      w.world.Install<testing::RecordingCreditManager>(services::kCreditManagerClass);
  std::shared_ptr<testing::RecordingSystemProfile> profile =
      w.world.Install<testing::RecordingSystemProfile>(services::kSystemProfileClass);
  // FPreparer 12 and FType 2 become CheckCredit's second and third arguments. SCreenID, currency,
  // customer, employee, department and FRPDate reach the manager's CheckCreditRight.
  DictionaryPtr bill = Dict({{"FCustomer", 21},
                             {"FEmployee", 5},
                             {"FDepartment", 3},
                             {"FCurrencyID", 1},
                             {"FExchangeRate", 1.0},
                             {"FDate", platform::Date::FromYmd(2024, 3, 15)},
                             {"FRPDate", platform::Date::FromYmd(2024, 4, 14)},
                             {"FAmountFor", platform::Currency::FromDouble(1500.25)},
                             {"FBillType", 1},
                             {"FPreparer", 12},
                             {"FType", 2},
                             {"SCreenID", "020300"}});
  // Windows opened during the check, in order, each paired with the box count at its opening.
  std::vector<std::pair<size_t, std::string>> windows_;
};

// ---- the dialogue ------------------------------------------------------------------------

enum class Reply { kYes, kNo, kOk, kCloseWindow, kRightPassword, kCancelPassword };

// One thing the user is expected to see, and the scripted reply to it.
struct Step {
  std::string what;  // "ask 客户", "stop 职员", "list <caption> ask|forbid", "pw"
  Reply reply;
};

// found is the set of finding bits and mode the control mode passed to Findings. In these cases 2
// warns, 3 also asks a password, 4 forbids and 1 shows nothing. stops is Check's expected result.
struct DialogueCase {
  std::string name;
  int32_t found;
  int32_t mode;
  std::vector<Step> steps;
  bool stops;
  // Prints only the name, so parameter dumps in failure output stay short.
  friend void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }
};

class CreditDialogueTest : public CreditCheckTest,
                           public ::testing::WithParamInterface<DialogueCase> {
 protected:
  // Queues every reply before Check runs. Box replies go into the UI's answer queue in order, and
  // window replies become handlers that note the window and then act through a robot. The two
  // queues are separate, so the order between boxes and windows comes only from the code under
  // test, and Timeline checks it.
  void Arrange(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (step.what.starts_with("ask") || step.what.starts_with("stop")) {
        // Every reply other than yes or no becomes OK, the only answer a stop box offers.
        w.ui.Answer(step.reply == Reply::kYes  ? MsgAnswer::kYes
                    : step.reply == Reply::kNo ? MsgAnswer::kNo
                                               : MsgAnswer::kOk);
        continue;
      }
      const Reply reply = step.reply;
      // reply is copied into the handler because the step it came from is not used again once the
      // window opens.
      w.ui.OnWindow([this, reply](Form& f) {
        Note(f);
        testing::Robot r(f);
        switch (reply) {
          case Reply::kYes:
            r.Click("cmdYes");
            break;
          case Reply::kNo:
            r.Click("cmdNo");
            break;
          // An OK reply to a list presses cmdCancel, the button the shortage list test also
          // presses to close a forbid list.
          case Reply::kOk:
            r.Click("cmdCancel");
            break;
          // Closes the window without any button, which the ClosedListCountsAsNo case expects to
          // stop the save like No.
          case Reply::kCloseWindow:
            r.Close();
            break;
          case Reply::kRightPassword:
            r.Type("txtPW", kPassword);
            r.Click("cmdOK");
            break;
          case Reply::kCancelPassword:
            r.Click("cmdCancel");
            break;
        }
      });
    }
  }
};

// The expected timeline is the steps' labels in order. Every queued answer must be used, and the
// busy pointer depth must be back to zero.
TEST_P(CreditDialogueTest, AsksWhatTheModeAndFindingsCallFor) {
  const DialogueCase& c = GetParam();
  service->SetFindings(Findings(c.found, c.mode));
  Arrange(c.steps);
  EXPECT_EQ(Check(), c.stops);
  std::vector<std::string> expected;
  for (const Step& step : c.steps) expected.push_back(step.what);
  EXPECT_EQ(Timeline(), expected);
  EXPECT_FALSE(w.ui.answers_left());
  EXPECT_EQ(w.ui.busy_depth(), 0) << "the pointer is normal again when the check returns";
}

namespace f = found;
// A party's amount, quantity and term bits only count together with that party's own bit, as the
// cases without it show nothing for those findings.
constexpr int32_t kCust = f::kCustomer;
constexpr int32_t kEmp = f::kSalesperson;

// Across these cases the customer's findings come before the salesperson's, and the amount box
// before the quantity list before the term list. In mode 3 the password window follows the first
// yes and is not asked again; in mode 4 the first finding shown ends the check.
INSTANTIATE_TEST_SUITE_P(
    ModesAndBits, CreditDialogueTest,
    ::testing::Values(
        DialogueCase{"NothingFoundInForbidModeGoesOn", 0, 4, {}, false},
        DialogueCase{"WarnCustomerAmountYesGoesOn",
                     kCust | f::kCustomerAmount,
                     2,
                     {{"ask 客户", Reply::kYes}},
                     false},
        DialogueCase{"WarnCustomerAmountNoStops",
                     kCust | f::kCustomerAmount,
                     2,
                     {{"ask 客户", Reply::kNo}},
                     true},
        DialogueCase{"PasswordCustomerAmountYesAndPasswordGoesOn",
                     kCust | f::kCustomerAmount,
                     3,
                     {{"ask 客户", Reply::kYes}, {"pw", Reply::kRightPassword}},
                     false},
        DialogueCase{"PasswordCustomerAmountNoStopsWithoutPassword",
                     kCust | f::kCustomerAmount,
                     3,
                     {{"ask 客户", Reply::kNo}},
                     true},
        DialogueCase{"PasswordCustomerAmountFailedPasswordStops",
                     kCust | f::kCustomerAmount,
                     3,
                     {{"ask 客户", Reply::kYes}, {"pw", Reply::kCancelPassword}},
                     true},
        DialogueCase{"ForbidCustomerAmountStops",
                     kCust | f::kCustomerAmount,
                     4,
                     {{"stop 客户", Reply::kOk}},
                     true},
        DialogueCase{"UnknownModeShowsNothingAndGoesOn",
                     kCust | f::kCustomerAmount | f::kCustomerQuantity | kEmp |
                         f::kSalespersonAmount | f::kSalespersonTerm,
                     1,
                     {},
                     false},
        DialogueCase{"WarnCustomerQuantityListYesGoesOn",
                     kCust | f::kCustomerQuantity,
                     2,
                     {{"list 客户信用数量预警提示 ask", Reply::kYes}},
                     false},
        DialogueCase{"WarnCustomerTermListNoStops",
                     kCust | f::kCustomerTerm,
                     2,
                     {{"list 客户信用期限预警提示 ask", Reply::kNo}},
                     true},
        DialogueCase{"ClosedListCountsAsNo",
                     kCust | f::kCustomerTerm,
                     2,
                     {{"list 客户信用期限预警提示 ask", Reply::kCloseWindow}},
                     true},
        DialogueCase{"ForbidCustomerTermShowsTheListWithOkAndStops",
                     kCust | f::kCustomerTerm,
                     4,
                     {{"list 客户信用期限预警提示 forbid", Reply::kOk}},
                     true},
        DialogueCase{"TermBitWithoutCustomerBitShowsNothing", f::kCustomerTerm, 4, {}, false},
        DialogueCase{"WarnAllCustomerFindingsInOrder",
                     kCust | f::kCustomerAmount | f::kCustomerQuantity | f::kCustomerTerm,
                     2,
                     {{"ask 客户", Reply::kYes},
                      {"list 客户信用数量预警提示 ask", Reply::kYes},
                      {"list 客户信用期限预警提示 ask", Reply::kYes}},
                     false},
        DialogueCase{"ForbidStopsAtTheFirstFinding",
                     kCust | f::kCustomerAmount | f::kCustomerQuantity | f::kCustomerTerm | kEmp |
                         f::kSalespersonAmount,
                     4,
                     {{"stop 客户", Reply::kOk}},
                     true},
        DialogueCase{
            "PasswordAskedOnceForBothAmounts",
            kCust | f::kCustomerAmount | kEmp | f::kSalespersonAmount,
            3,
            {{"ask 客户", Reply::kYes}, {"pw", Reply::kRightPassword}, {"ask 职员", Reply::kYes}},
            false},
        DialogueCase{"PasswordAskedOnceAcrossLists",
                     kCust | f::kCustomerQuantity | kEmp | f::kSalespersonTerm,
                     3,
                     {{"list 客户信用数量预警提示 ask", Reply::kYes},
                      {"pw", Reply::kRightPassword},
                      {"list 职员信用期限预警提示 ask", Reply::kYes}},
                     false},
        DialogueCase{"PasswordListNoStopsBeforeThePassword",
                     kCust | f::kCustomerQuantity,
                     3,
                     {{"list 客户信用数量预警提示 ask", Reply::kNo}},
                     true},
        DialogueCase{"PasswordFirstAskedForTheSalesperson",
                     kEmp | f::kSalespersonAmount | f::kSalespersonQuantity,
                     3,
                     {{"ask 职员", Reply::kYes},
                      {"pw", Reply::kRightPassword},
                      {"list 职员信用数量预警提示 ask", Reply::kYes}},
                     false},
        DialogueCase{"PasswordSalespersonFailedPasswordStops",
                     kEmp | f::kSalespersonAmount,
                     3,
                     {{"ask 职员", Reply::kYes}, {"pw", Reply::kCancelPassword}},
                     true},
        DialogueCase{"WarnAllSalespersonFindingsInOrder",
                     kEmp | f::kSalespersonAmount | f::kSalespersonQuantity | f::kSalespersonTerm,
                     2,
                     {{"ask 职员", Reply::kYes},
                      {"list 职员信用数量预警提示 ask", Reply::kYes},
                      {"list 职员信用期限预警提示 ask", Reply::kYes}},
                     false},
        DialogueCase{"WarnSalespersonTermNoStops",
                     kEmp | f::kSalespersonTerm,
                     2,
                     {{"list 职员信用期限预警提示 ask", Reply::kNo}},
                     true},
        DialogueCase{"SalespersonFindingsWithoutTheSalespersonBitAreSkipped",
                     kCust | f::kSalespersonAmount | f::kSalespersonQuantity | f::kSalespersonTerm,
                     2,
                     {},
                     false},
        DialogueCase{"ForbidSalespersonAmountStops",
                     kEmp | f::kSalespersonAmount,
                     4,
                     {{"stop 职员", Reply::kOk}},
                     true},
        DialogueCase{"ForbidSalespersonQuantityShowsTheListWithOkAndStops",
                     kCust | kEmp | f::kSalespersonQuantity,
                     4,
                     {{"list 职员信用数量预警提示 forbid", Reply::kOk}},
                     true},
        DialogueCase{"CustomerNoStopsBeforeTheSalesperson",
                     kCust | f::kCustomerAmount | kEmp | f::kSalespersonAmount,
                     2,
                     {{"ask 客户", Reply::kNo}},
                     true}),
    [](const ::testing::TestParamInfo<DialogueCase>& info) { return info.param.name; });

// With the fixture's default findings, nothing is shown and the check goes on.
TEST_F(CreditCheckTest, CreditInOrderGoesOnWithoutADialogue) {
  EXPECT_FALSE(Check());
  EXPECT_TRUE(w.ui.boxes().empty());
  EXPECT_TRUE(w.ui.windows_shown().empty());
  // CheckCredit gets five arguments: the session props string, FPreparer, FType, a result
  // dictionary that is still empty when the call returns, and the bill itself.
  const auto& call = service->log().LastCall("CheckCredit");
  ASSERT_EQ(call.args.size(), 5u);
  EXPECT_EQ(call.args[0].ToString(), testing::SessionWorld::kPropsString);
  EXPECT_EQ(call.args[1], Variant(12));
  EXPECT_EQ(call.args[2], Variant(2));
  auto result = call.args[3].As<platform::Dictionary>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Count(), 0u);
  // The fifth argument is compared as the same dictionary pointer the test holds, not as a copy.
  EXPECT_EQ(call.args[4].As<platform::Dictionary>(), bill);
  EXPECT_EQ(manager->log().calls().size(), 0u);
  EXPECT_EQ(profile->log().calls().size(), 0u);
}

// A lower-case "gy" still takes the service route, shown by the forbid finding stopping the save.
TEST_F(CreditCheckTest, AccountSetTypeIsReadWithoutRegardToCase) {
  w.SetProperty("AcctType", "gy");
  service->SetFindings(Findings(kCust | f::kCustomerAmount, 4));
  w.ui.Answer(MsgAnswer::kOk);
  EXPECT_TRUE(Check());
}

struct MessageCase {
  std::string name;
  int32_t found;
  int32_t mode;
  std::string text;
  platform::MsgButtons buttons;
  friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class CreditMessageTest : public CreditCheckTest,
                          public ::testing::WithParamInterface<MessageCase> {};

// An amount finding shows the service's overrun text with one line added by mode: a question with
// Yes/No in warn and password modes, and a refusal with OK in forbid mode. Every box has the same
// title and the information icon.
TEST_P(CreditMessageTest, AmountMessagesQuoteTheServicesText) {
  const MessageCase& c = GetParam();
  service->SetFindings(Findings(c.found, c.mode));
  // No or OK makes every case stop, so Check returns true after exactly one box.
  w.ui.Answer(c.buttons == platform::MsgButtons::kYesNo ? MsgAnswer::kNo : MsgAnswer::kOk);
  EXPECT_TRUE(Check());
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  const auto& box = w.ui.boxes()[0];
  EXPECT_EQ(box.text, c.text);
  EXPECT_EQ(box.title, "系统提示");
  EXPECT_EQ(box.icon, platform::MsgIcon::kInformation);
  EXPECT_EQ(box.buttons, c.buttons);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CreditMessageTest,
    ::testing::Values(
        MessageCase{"CustomerAsking", kCust | f::kCustomerAmount, 2,
                    std::string(kCustomerOverrun) + "\n是否继续保存？",
                    platform::MsgButtons::kYesNo},
        MessageCase{"CustomerStopping", kCust | f::kCustomerAmount, 4,
                    std::string(kCustomerOverrun) + "\n不能保存。", platform::MsgButtons::kOk},
        MessageCase{"SalespersonAskingWithPassword", kEmp | f::kSalespersonAmount, 3,
                    std::string(test_support::kSalespersonOverrun) + "\n是否继续保存？",
                    platform::MsgButtons::kYesNo},
        MessageCase{"SalespersonStopping", kEmp | f::kSalespersonAmount, 4,
                    std::string(test_support::kSalespersonOverrun) + "\n不能保存。",
                    platform::MsgButtons::kOk}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

// header and caption are the texts expected on the list window for this party and kind; mode is
// varied inside the test.
struct ListCase {
  std::string name;
  int32_t found;
  std::string header;
  std::string caption;
  std::string first_row;  // the product number of the list the findings sent
  friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class ShortageListTextTest : public CreditCheckTest,
                             public ::testing::WithParamInterface<ListCase> {};

// Each list kind is shown once in warn mode and once in forbid mode. The handler checks the
// window's texts and the grid's row 1, column 3, then presses the closing button.
TEST_P(ShortageListTextTest, ListIsCaptionedForItsPartyKindAndMode) {
  const ListCase& c = GetParam();
  struct ModeRow {
    int32_t mode;
    std::string footer;
    int32_t show_type;
  };
  // The footer and show type follow the mode alone; the second footer stays empty in both.
  for (const ModeRow& m : {ModeRow{kModeWarn, "是否继续保存？", kShowYesNo},
                           ModeRow{kModeForbid, "不能保存。", kShowOkOnly}}) {
    SCOPED_TRACE(m.mode);
    service->SetFindings(Findings(c.found, m.mode));
    w.ui.OnWindow([&](Form& form) {
      auto* list = dynamic_cast<FrmOOS*>(&form);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->CaptionHeader, c.header);
      EXPECT_EQ(form.Get("lblHeader").caption(), c.header);
      EXPECT_EQ(list->CaptionFooter1, m.footer);
      EXPECT_EQ(list->CaptionFooter2, "");
      EXPECT_EQ(form.caption(), c.caption);
      EXPECT_EQ(list->ShowType, m.show_type);
      EXPECT_EQ(form.Get<controls::Grid>("spList").Text(1, 3), c.first_row);
      testing::Robot(form).Click(m.show_type == kShowYesNo ? "cmdYes" : "cmdCancel");
    });
    // Yes in warn mode lets the save go on (false), while a forbid list stops it (true) whichever
    // button closes it.
    EXPECT_EQ(Check(), m.show_type != kShowYesNo);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PartiesAndKinds, ShortageListTextTest,
    ::testing::Values(
        ListCase{"CustomerQuantity", kCust | f::kCustomerQuantity,
                 "当前客户在当前单据上有以下物料已超出信用数量：", "客户信用数量预警提示", "C-QTY"},
        ListCase{"CustomerTerm", kCust | f::kCustomerTerm, "当前客户有下列单据超出信用期限：",
                 "客户信用期限预警提示", "C-TERM"},
        ListCase{"SalespersonQuantity", kEmp | f::kSalespersonQuantity,
                 "当前职员在当前单据上有以下物料已超出信用数量：", "职员信用数量预警提示", "E-QTY"},
        ListCase{"SalespersonTerm", kEmp | f::kSalespersonTerm, "当前职员有下列单据超出信用期限：",
                 "职员信用期限预警提示", "E-TERM"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// The list reads column widths from settings under "RIRSystem"/"frmOOS" with a key per column
// ("1col" for column 1). A user resize is written back by the time Check returns.
TEST_F(CreditCheckTest, ShortageListKeepsItsColumnWidthsInTheComponentsSettings) {
  w.world.settings.SaveSetting("RIRSystem", "frmOOS", "1col", "1800");
  service->SetFindings(Findings(kCust | f::kCustomerQuantity, kModeWarn));
  w.ui.OnWindow([](Form& form) {
    auto& grid = form.Get<controls::Grid>("spList");
    EXPECT_EQ(grid.ColWidth(1), 1800);
    grid.UserSetColWidth(1, 2100);
    testing::Robot(form).Click("cmdYes");
  });
  EXPECT_FALSE(Check());
  EXPECT_EQ(w.world.settings.GetSetting("RIRSystem", "frmOOS", "1col", ""), "2100");
}

// The typed text goes to the service's VerifyCreditPassword with the session props string, never
// to a comparison with the findings. A refused password shows an error box and keeps the window
// open for another try.
TEST_F(CreditCheckTest, PasswordIsVerifiedByTheServiceNeverAgainstTheFindings) {
  service->SetFindings(Findings(kCust | f::kCustomerAmount, 3));
  w.ui.Answer(MsgAnswer::kYes);
  w.ui.Answer(MsgAnswer::kOk);  // "密码输入错误，请重新输入"
  w.ui.OnWindow([](Form& form) {
    EXPECT_EQ(form.caption(), "密码确认");
    testing::Robot r(form);
    r.Type("txtPW", "decoy");  // what the findings carried under "strConfirmPwd"
    r.Click("cmdOK");
    EXPECT_TRUE(form.IsOpen());
    // Written from code with surrounding spaces, yet the second verify call receives "123456", so
    // the text is trimmed before it is sent.
    form.Get<controls::TextBox>("txtPW").SetText(" 123456 ");
    r.Click("cmdOK");
    EXPECT_FALSE(form.IsOpen());
  });
  // Accepted on the second try, so the save goes on.
  EXPECT_FALSE(Check());
  const auto calls = service->log().CallsTo("VerifyCreditPassword");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[0].ToString(), testing::SessionWorld::kPropsString);
  EXPECT_EQ(calls[0].args[1].ToString(), "decoy");
  EXPECT_EQ(calls[1].args[1].ToString(), "123456");
}

// A verifier error leaves Check with its number and description unchanged, rather than counting as
// a wrong password.
TEST_F(CreditCheckTest, VerifierFailureStopsTheSaveWithTheError) {
  service->SetFindings(Findings(kCust | f::kCustomerAmount, 3));
  service->log().FailOn(
      "VerifyCreditPassword",
      ComError(platform::err::kDatabaseFailed, "lgsarbill.checkcredit", "无法读取信用密码"));
  w.ui.Answer(MsgAnswer::kYes);
  w.ui.OnWindow([](Form& form) {
    testing::Robot r(form);
    r.Type("txtPW", kPassword);
    r.Click("cmdOK");
  });
  const ComError error = CatchComError([&] { Check(); });
  EXPECT_EQ(error.number(), platform::err::kDatabaseFailed);
  EXPECT_EQ(error.description(), "无法读取信用密码");
}

// A failing CheckCredit call reaches the caller with its own number.
TEST_F(CreditCheckTest, ServiceErrorsReachTheCaller) {
  service->log().FailOn("CheckCredit", ComError(-5, "lgsarbill.checkcredit", "数据库忙"));
  EXPECT_EQ(CatchComError([&] { Check(); }).number(), -5);
}

// A quantity finding whose list entry is missing raises kObjectRequired naming that key, before
// any window opens.
TEST_F(CreditCheckTest, FindingWithoutItsListRaisesInsteadOfGoingOn) {
  DictionaryPtr findings = Findings(kCust | f::kCustomerQuantity, 2);
  findings->Remove("vecCustOverQtyItem");
  service->SetFindings(findings);
  const ComError error = CatchComError([&] { Check(); });
  EXPECT_EQ(error.number(), platform::err::kObjectRequired);
  EXPECT_NE(error.description().find("vecCustOverQtyItem"), std::string::npos);
  EXPECT_TRUE(w.ui.windows_shown().empty());
}

// An amount finding whose text entry holds a null object raises kObjectRequired before any box is
// shown.
TEST_F(CreditCheckTest, AmountFindingWithoutItsTextRaisesInsteadOfGoingOn) {
  DictionaryPtr findings = Findings(kEmp | f::kSalespersonAmount, 4);
  findings->SetValue("dicEmpRetrunAmount", Variant(platform::ObjectPtr()));
  service->SetFindings(findings);
  EXPECT_EQ(CatchComError([&] { Check(); }).number(), platform::err::kObjectRequired);
  EXPECT_TRUE(w.ui.boxes().empty());
}

// A null bill is refused with kObjectRequired.
TEST_F(CreditCheckTest, NoBillRaises) {
  EXPECT_EQ(CatchComError([&] { CheckCredit(w.services, nullptr); }).number(),
            platform::err::kObjectRequired);
}

// ---- the credit manager's route ------------------------------------------------------------

class CreditManagerTest : public CreditCheckTest {
 protected:
  // Account type "QY" takes the credit manager route. The profile switch answers "1" (on) unless a
  // test sets another answer.
  CreditManagerTest() {
    w.SetProperty("AcctType", "QY");
    profile->log().SetAnswer("GetSysProfile", "1");
  }
};

// cm_needed is the profile's answer text, and manager_asked whether CheckCreditRight must follow.
struct SwitchCase {
  std::string name;
  std::string cm_needed;
  bool manager_asked;
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class CreditManagementSwitchTest : public CreditManagerTest,
                                   public ::testing::WithParamInterface<SwitchCase> {};

// The switch is read with ComCMNeed and then GetSysProfile for section "COM", key "CMNeeded",
// default "0". "0" and "False" are off, while "1", "-1" and "True" are on. Either way the credit
// service is never called and the save goes on.
TEST_P(CreditManagementSwitchTest, ProfileSwitchDecidesWhetherTheManagerIsAsked) {
  profile->log().SetAnswer("GetSysProfile", GetParam().cm_needed);
  EXPECT_FALSE(Check());
  EXPECT_EQ(profile->log().Operations(), (std::vector<std::string>{"ComCMNeed", "GetSysProfile"}));
  const auto& call = profile->log().LastCall("GetSysProfile");
  EXPECT_EQ(call.args[1].ToString(), "COM");
  EXPECT_EQ(call.args[2].ToString(), "CMNeeded");
  EXPECT_EQ(call.args[3].ToString(), "0");
  EXPECT_EQ(manager->log().CountOf("CheckCreditRight"), GetParam().manager_asked ? 1u : 0u);
  EXPECT_EQ(service->log().calls().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Switch, CreditManagementSwitchTest,
    ::testing::Values(SwitchCase{"ZeroIsOff", "0", false}, SwitchCase{"FalseIsOff", "False", false},
                      SwitchCase{"OneIsOn", "1", true}, SwitchCase{"MinusOneIsOn", "-1", true},
                      SwitchCase{"TrueIsOn", "True", true}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

// A switch text that reads as neither a number nor a boolean raises kTypeMismatch before the
// manager is asked.
TEST_F(CreditManagerTest, UnreadableSwitchRaises) {
  profile->log().SetAnswer("GetSysProfile", "maybe");
  EXPECT_EQ(CatchComError([&] { Check(); }).number(), platform::err::kTypeMismatch);
  EXPECT_EQ(manager->log().calls().size(), 0u);
}

// Queued answers are used in order: false from CheckCreditRight stops the save (true), and true
// lets it go on.
TEST_F(CreditManagerTest, ManagersAnswerDecides) {
  manager->log().QueueAnswer("CheckCreditRight", false);
  EXPECT_TRUE(Check());
  manager->log().QueueAnswer("CheckCreditRight", true);
  EXPECT_FALSE(Check());
}

// The manager is first given SetFaceIndex with 40 entries holding 1 to 40, then CheckCreditRight
// with nine arguments, which the checks below read by position.
TEST_F(CreditManagerTest, ManagerIsToldTheFacesAndTheBillsFacts) {
  EXPECT_FALSE(Check());
  EXPECT_EQ(manager->log().Operations(),
            (std::vector<std::string>{"SetFaceIndex", "CheckCreditRight"}));
  ASSERT_EQ(manager->face_index().size(), 40u);
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(manager->face_index()[i], static_cast<int16_t>(i + 1));
  const auto& call = manager->log().LastCall("CheckCreditRight");
  ASSERT_EQ(call.args.size(), 9u);
  EXPECT_EQ(call.args[0], Variant("020300"));
  EXPECT_EQ(call.args[1], Variant(0));
  EXPECT_EQ(call.args[2], Variant(1));   // currency
  EXPECT_EQ(call.args[3], Variant(21));  // customer
  EXPECT_EQ(call.args[4], Variant(5));   // salesperson
  EXPECT_EQ(call.args[5], Variant(3));   // department
  EXPECT_EQ(call.args[6], Variant(platform::Date::FromYmd(2024, 4, 14)));
  EXPECT_EQ(call.args[8], Variant(1));  // row count
}

// Without an Entry the table is a single row. Index 24 holds the bill's amount, indices 1, 8 and
// 11 hold 0, and the other checked cells stay empty. A Null FEmployee reaches the manager as 0.
TEST_F(CreditManagerTest, BillWithoutLinesIsOneRowOfItsAmount) {
  bill->SetValue("FEmployee", platform::kNull);
  EXPECT_FALSE(Check());
  const auto& lines = manager->last_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][24], Variant(platform::Currency::FromDouble(1500.25)));
  EXPECT_EQ(lines[0][11], Variant(0));
  EXPECT_EQ(lines[0][1], Variant(0));
  EXPECT_EQ(lines[0][8], Variant(0));
  // The failure message prints one-based column numbers.
  for (size_t col : {0u, 2u, 3u, 10u, 39u}) EXPECT_TRUE(lines[0][col].IsEmpty()) << col + 1;
  EXPECT_EQ(manager->log().LastCall("CheckCreditRight").args[4], Variant(0));
}

// Each Entry line becomes one row, and the bill's SCreenID and the row count 3 reach
// CheckCreditRight.
TEST_F(CreditManagerTest, BillWithThreeLinesIsThreeRows) {
  auto entry = platform::Vector::Create();
  for (int i = 1; i <= 3; ++i) {
    entry->Add(Dict({{"FAmountIncludeTaxFor", 100.0 * i},
                     {"FQuantity", 2.5 * i},
                     {"FProductID", 40 + i},
                     {"FUnitID", 7},
                     {"FProductName", "产品" + std::to_string(i)},
                     {"FProductNumber", "P-0" + std::to_string(i)},
                     {"FPrice", 99}}));
  }
  bill->SetValue("Entry", entry);
  bill->SetValue("SCreenID", "020301");
  EXPECT_FALSE(Check());
  const auto& lines = manager->last_lines();
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const int n = static_cast<int>(i) + 1;
    EXPECT_EQ(lines[i][0], Variant("产品" + std::to_string(n)));
    EXPECT_EQ(lines[i][1], Variant(40 + n));
    EXPECT_EQ(lines[i][2], Variant("P-0" + std::to_string(n)));
    EXPECT_EQ(lines[i][8], Variant(7));
    EXPECT_EQ(lines[i][11], Variant(2.5 * n));
    EXPECT_EQ(lines[i][24], Variant(100.0 * n));
    int filled = 0;
    for (const Variant& cell : lines[i]) filled += cell.IsEmpty() ? 0 : 1;
    // Exactly six cells are filled: name at 0, product id at 1, number at 2, unit at 8, quantity
    // at 11 and tax-inclusive amount at 24, so FPrice is not carried.
    EXPECT_EQ(filled, 6);
  }
  const auto& call = manager->log().LastCall("CheckCreditRight");
  EXPECT_EQ(call.args[0], Variant("020301"));
  EXPECT_EQ(call.args[8], Variant(3));
}

// A props string with no ConnectString, or one holding only braces and a space, raises
// kInvalidCall before the manager is called.
TEST_F(CreditManagerTest, SessionWithoutADatabaseRaisesBeforeTheManager) {
  w.SetProperty("PropsString", "SubID=ar;UserID=7;");
  EXPECT_EQ(CatchComError([&] { Check(); }).number(), platform::err::kInvalidCall);
  w.SetProperty("PropsString", "SubID=ar;ConnectString={ };");
  EXPECT_EQ(CatchComError([&] { Check(); }).number(), platform::err::kInvalidCall);
  EXPECT_EQ(manager->log().calls().size(), 0u);
}

// An Entry that is not a vector raises kTypeMismatch, and a vector holding a null object raises
// kObjectRequired.
TEST(CreditLineTableTest, MalformedLinesRaise) {
  auto bill = Dict({{"Entry", "three lines"}});
  EXPECT_EQ(CatchComError([&] { BuildCreditLineTable(*bill); }).number(),
            platform::err::kTypeMismatch);
  auto entry = platform::Vector::Create();
  entry->Add(Variant(platform::ObjectPtr()));
  bill->SetValue("Entry", entry);
  EXPECT_EQ(CatchComError([&] { BuildCreditLineTable(*bill); }).number(),
            platform::err::kObjectRequired);
}

// Both an Empty and a Null Entry give the one-row table built from FAmountFor.
TEST(CreditLineTableTest, NullOrEmptyEntryIsABillWithoutLines) {
  for (const Variant& entry : {Variant(), Variant(platform::kNull)}) {
    auto bill = Dict({{"Entry", entry}, {"FAmountFor", 10}});
    const auto table = BuildCreditLineTable(*bill);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0][24], Variant(10));
  }
}

}  // namespace
}  // namespace pelmora::credit
