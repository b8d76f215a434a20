// The default global objects of Services: LedgerPublic (session facts from one cached
// LedgerSession; information, confirmation and error boxes) and LedgerUi (error with
// parameters).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/text_controls.h"
#include "platform/com_error.h"
#include "services/services.h"
#include "testing/recording_doubles.h"
#include "tests/services/box_recorder.h"

namespace pelmora::services {
namespace {

using platform::ComError;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

// Declaration order matters here: ui_ comes before world_, because world_ takes it by reference,
// and services_ comes last, so the world's environment exists when Services is built from it.
class LedgerGlobalsTest : public ::testing::Test {
 protected:
  // The factory hands back the one shared session_ on every call and counts each call, so a test
  // can arrange the session before Services first asks for it.
  LedgerGlobalsTest() {
    world_.registry.Register(kLedgerSessionClass, [this] {
      ++sessions_created_;
      return session_;
    });
  }

  BoxRecorder ui_;
  testing::World world_{ui_, platform::Date::FromYmd(2024, 5, 6)};
  std::shared_ptr<testing::RecordingLedgerSession> session_ =
      std::make_shared<testing::RecordingLedgerSession>();
  // Counts factory calls: it is 1 after the six reads in SessionFactsComeFromOneSessionPerSide,
  // which shows that Services keeps the session it created.
  int sessions_created_ = 0;
  Services services_{world_.env()};
};

// Sets both sides' periods and the user on the same session, then expects every value back with a
// single creation, not one per read or per side.
TEST_F(LedgerGlobalsTest, SessionFactsComeFromOneSessionPerSide) {
  session_->SetPeriod(true, 2024, 7);
  session_->SetPeriod(false, 2023, 12);
  session_->SetUser("王芳", 17);

  EXPECT_EQ(services_.Public().CurrentYear(true), 2024);
  EXPECT_EQ(services_.Public().CurrentPeriod(true), 7);
  EXPECT_EQ(services_.Public().CurrentYear(false), 2023);
  EXPECT_EQ(services_.Public().CurrentPeriod(false), 12);
  EXPECT_EQ(services_.Public().CurrentUserName(), "王芳");
  EXPECT_EQ(services_.Public().CurrentUserID(), 17);
  EXPECT_EQ(sessions_created_, 1);
}

// With the class unregistered, the first read raises kCannotCreateObject. Registering a ready
// instance and reading again then yields 2025, so a failed creation is not remembered and the next
// call tries again.
TEST_F(LedgerGlobalsTest, SessionThatCannotBeCreatedRaisesAndIsTriedAgain) {
  world_.registry.Unregister(kLedgerSessionClass);
  try {
    services_.Public().CurrentYear(true);
    FAIL() << "no session class, yet a year came back";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), platform::err::kCannotCreateObject);
  }

  world_.registry.RegisterInstance(kLedgerSessionClass, session_);
  session_->SetPeriod(true, 2025, 2);
  EXPECT_EQ(services_.Public().CurrentYear(true), 2025);
}

// A queued error is raised by the session on its next CurrentPeriod call, and Services passes it
// through with number and description unchanged.
TEST_F(LedgerGlobalsTest, SessionErrorsReachTheCaller) {
  session_->log().QueueError("CurrentPeriod", ComError(3704, "ledger", "连接已关闭"));
  try {
    services_.Public().CurrentPeriod(false);
    FAIL() << "the session's error was swallowed";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), 3704);
    EXPECT_EQ(e.description(), "连接已关闭");
  }
}

// BoxRecorder records every box, so the test can check that exactly one box appeared, with the
// fixed title, an information icon and only OK.
TEST_F(LedgerGlobalsTest, ShowMessageIsAnInformationBoxWithOk) {
  services_.Public().ShowMessage("该单据审核成功!");

  ASSERT_EQ(ui_.boxes().size(), 1u);
  EXPECT_EQ(ui_.boxes()[0].text, "该单据审核成功!");
  EXPECT_EQ(ui_.boxes()[0].title, "系统提示");
  EXPECT_EQ(ui_.boxes()[0].icon, MsgIcon::kInformation);
  EXPECT_EQ(ui_.boxes()[0].buttons, MsgButtons::kOk);
}

struct ConfirmCase {
  std::string name;
  MsgAnswer answer;
  bool expected;
};

class ConfirmTest : public LedgerGlobalsTest, public ::testing::WithParamInterface<ConfirmCase> {};

// The queued answer is what BoxRecorder returns for the box. Only kYes gives true; kCancel stands
// for a box closed without a choice and must still give false.
TEST_P(ConfirmTest, AsksYesNoAndIsTrueOnlyOnYes) {
  ui_.Answer(GetParam().answer);

  EXPECT_EQ(services_.Public().Confirm("确定删除该张单据吗?"), GetParam().expected);

  ASSERT_EQ(ui_.boxes().size(), 1u);
  EXPECT_EQ(ui_.boxes()[0].text, "确定删除该张单据吗?");
  EXPECT_EQ(ui_.boxes()[0].title, "系统提示");
  EXPECT_EQ(ui_.boxes()[0].icon, MsgIcon::kQuestion);
  EXPECT_EQ(ui_.boxes()[0].buttons, MsgButtons::kYesNo);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmTest,
                         ::testing::Values(ConfirmCase{"Yes", MsgAnswer::kYes, true},
                                           ConfirmCase{"No", MsgAnswer::kNo, false},
                                           ConfirmCase{"ClosedBox", MsgAnswer::kCancel, false}),
                         [](const auto& info) { return info.param.name; });

struct ShowErrorCase {
  std::string name;
  std::string title;
  std::string extra;
  std::string expected_text;
};

class ShowErrorTest : public LedgerGlobalsTest,
                      public ::testing::WithParamInterface<ShowErrorCase> {};

// The title passes through as given, even an operation name. The text is the error's description
// alone when extra is empty, otherwise description, "\n", extra.
TEST_P(ShowErrorTest, CriticalBoxWithDescriptionAndExtraLine) {
  ComError error(platform::err::kDuplicateKey, "lgsarBill.RPInvoice", "违反唯一约束");

  services_.Public().ShowError(error, GetParam().title, GetParam().extra);

  ASSERT_EQ(ui_.boxes().size(), 1u);
  EXPECT_EQ(ui_.boxes()[0].text, GetParam().expected_text);
  EXPECT_EQ(ui_.boxes()[0].title, GetParam().title);
  EXPECT_EQ(ui_.boxes()[0].icon, MsgIcon::kCritical);
  EXPECT_EQ(ui_.boxes()[0].buttons, MsgButtons::kOk);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShowErrorTest,
    ::testing::Values(ShowErrorCase{"EmptyExtraShowsTheDescriptionAlone", "错误", "",
                                    "违反唯一约束"},
                      ShowErrorCase{"ExtraGoesOnItsOwnLine", "错误", "发票号: 0012",
                                    "违反唯一约束\n发票号: 0012"},
                      ShowErrorCase{"OperationNameAsTitle", "UpdateMenu", "", "违反唯一约束"}),
    [](const auto& info) { return info.param.name; });

struct ErrorListCase {
  std::string name;
  std::string description;
  std::vector<std::string> parameters;
  std::string expected_text;
};

class ShowErrorListTest : public LedgerGlobalsTest,
                          public ::testing::WithParamInterface<ErrorListCase> {};

// Whatever the error's source, the box is critical, titled 错误, with OK only; only the text depends
// on the parameters.
TEST_P(ShowErrorListTest, ReplacesNumberedParametersInACriticalBoxTitledError) {
  ComError error(5, "LGSBase.SecurityInfo", GetParam().description);

  services_.Ui().ShowErrorList(error, GetParam().parameters);

  ASSERT_EQ(ui_.boxes().size(), 1u);
  EXPECT_EQ(ui_.boxes()[0].text, GetParam().expected_text);
  EXPECT_EQ(ui_.boxes()[0].title, "错误");
  EXPECT_EQ(ui_.boxes()[0].icon, MsgIcon::kCritical);
  EXPECT_EQ(ui_.boxes()[0].buttons, MsgButtons::kOk);
}

// Builds p1 to pN, e.g. Numbered(3) is {"p1","p2","p3"}; used to reach twelve parameters.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> params;
  for (int i = 1; i <= count; ++i) params.push_back("p" + std::to_string(i));
  return params;
}

// The cases pin the parsing. A number with no parameter stays as typed ("%3" with two, "%0").
// "%12" with one parameter reads as %1 plus "2", giving "a2", but with twelve it gives "p12".
// Inserted text is not scanned again, so a parameter "%2" stays "%2".
INSTANTIATE_TEST_SUITE_P(
    Parameters, ShowErrorListTest,
    ::testing::Values(
        ErrorListCase{"NoParametersLeavesTheTextAsItIs", "用户%1没有权限", {}, "用户%1没有权限"},
        ErrorListCase{
            "ParametersInOrder", "用户%1没有%2的权限", {"张三", "新增"}, "用户张三没有新增的权限"},
        ErrorListCase{"ParametersOutOfOrderAndRepeated", "%2-%1-%2", {"a", "b"}, "b-a-b"},
        ErrorListCase{"NumberBeyondTheListStays", "%1 %3", {"a", "b"}, "a %3"},
        ErrorListCase{"ZeroIsNoParameter", "%0%1", {"a"}, "%0a"},
        ErrorListCase{"LoneAndTrailingPercentStay", "100% of %", {"a"}, "100% of %"},
        ErrorListCase{"TwoDigitNumberWithTooFewParameters", "%12", {"a"}, "a2"},
        ErrorListCase{"TwoDigitNumberWithEnoughParameters", "%12", Numbered(12), "p12"},
        ErrorListCase{"InsertedTextIsNotSearchedAgain", "%1 %2", {"%2", "b"}, "%2 b"}),
    [](const auto& info) { return info.param.name; });

// The text starts with the cursor at 1. After the call the start must be 0 and the length 4, the
// number of characters in 北京商贸, which a multibyte byte count would exceed.
TEST_F(LedgerGlobalsTest, SelectAllTextSelectsTheWholeText) {
  controls::TextBox box("FCustomer");
  box.SetText("北京商贸");
  box.SetSelStart(1);

  services_.Ui().SelectAllText(box);

  EXPECT_EQ(box.sel_start(), 0);
  EXPECT_EQ(box.sel_length(), 4) << "the length counts characters, not bytes";
}

struct ItemDataCase {
  std::string name;
  int32_t item_data;
  int32_t expected_index;
  int expected_clicks;
};

class SelectByItemDataTest : public LedgerGlobalsTest,
                             public ::testing::WithParamInterface<ItemDataCase> {};

// Two entries share the text 期末调汇 and differ only in item data, so a match by text would pick the
// wrong one. A click is expected only when the index actually changes; an unknown value or the
// current entry leaves the index and raises none.
TEST_P(SelectByItemDataTest, SelectsTheEntryWithThatItemData) {
  controls::ComboBox list("cmbBillType");
  list.AddItem("其他应收单", 995);
  list.AddItem("期末调汇", 987);
  list.AddItem("期末调汇", 988);
  list.SetListIndex(0);
  int clicks = 0;
  list.events().click.Connect([&clicks] { ++clicks; });

  services_.Ui().SelectByItemData(list, GetParam().item_data);

  EXPECT_EQ(list.list_index(), GetParam().expected_index);
  EXPECT_EQ(clicks, GetParam().expected_clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SelectByItemDataTest,
    ::testing::Values(ItemDataCase{"OtherEntryIsSelectedWithAClick", 988, 2, 1},
                      ItemDataCase{"SameTextIsToldApartByItemData", 987, 1, 1},
                      ItemDataCase{"AlreadySelectedRaisesNoClick", 995, 0, 0},
                      ItemDataCase{"UnknownItemDataLeavesTheSelection", 1000, 0, 0}),
    [](const auto& info) { return info.param.name; });

// Services must route calls to a replacement Public and show no box. Passing nullptr must bring
// back the default, which shows its box through ui_ again.
TEST_F(LedgerGlobalsTest, ReplacedGlobalsAreUsedAndNullRestoresTheDefault) {
  // Every call answers a fixed value or does nothing. Only ShowMessage is counted, so the test can
  // see that the replacement was used.
  class QuietPublic : public LedgerPublic {
   public:
    int16_t CurrentYear(bool) override { return 1999; }
    int16_t CurrentPeriod(bool) override { return 1; }
    std::string CurrentUserName() override { return "host"; }
    int32_t CurrentUserID() override { return 0; }
    void ShowMessage(std::string_view) override { ++messages; }
    bool Confirm(std::string_view) override { return true; }
    void ShowError(const ComError&, std::string_view, std::string_view) override {}
    int messages = 0;
  };
  auto replacement = std::make_unique<QuietPublic>();
  // The raw pointer is kept before ownership moves into services_. It is read only while services_
  // still holds the object, before SetPublic(nullptr).
  QuietPublic* quiet = replacement.get();

  services_.SetPublic(std::move(replacement));
  services_.Public().ShowMessage("x");
  EXPECT_EQ(quiet->messages, 1);
  EXPECT_TRUE(ui_.boxes().empty());

  services_.SetPublic(nullptr);
  services_.Public().ShowMessage("y");
  ASSERT_EQ(ui_.boxes().size(), 1u);
  EXPECT_EQ(ui_.boxes()[0].text, "y");
}

// A setting saved through Host().Registry() must land in world_.settings. NullTo answers its
// fallback, here 5, for kNull.
TEST_F(LedgerGlobalsTest, HostGlobalsReachTheEnvironmentSettings) {
  services_.Host().Registry().SaveSetting("ARAP", "AR", "rHotTrace", "1");

  EXPECT_EQ(world_.settings.GetSetting("ARAP", "AR", "rHotTrace", "0"), "1");
  EXPECT_EQ(services_.Host().NullTo(platform::kNull, 5).ToInt32(), 5);
}

}  // namespace
}  // namespace pelmora::services
