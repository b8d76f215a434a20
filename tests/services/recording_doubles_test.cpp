// The recording doubles of the test kit: what they record (names, arguments, counts, order),
// how arranged answers and errors are used, and the defaults the other tests rely on.
#include "testing/recording_doubles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/com_error.h"
#include "tests/services/box_recorder.h"

namespace pelmora::testing {
namespace {

using platform::ComError;
using platform::Variant;

// Turns a braced list into a std::vector<Variant> so EXPECT_EQ can compare it with
// RecordedCall::args; a bare braced list would be split at its commas by the macro.
std::vector<Variant> Args(std::initializer_list<Variant> values) { return values; }

// Operations lists names in call order, repeats included. CountOf matches names exactly, so
// "getRPBill" counts 0. LastCall picks the latest of the two GetRPBill calls (" r.FBillID=8"), and
// CallsTo returns only the matching ones.
TEST(CallLog, RecordsEveryCallInOrderWithItsArguments) {
  CallLog log;
  log.Record("GetRPBill", {"ps", true, " r.FBillID=7"});
  log.Record("getrpdetail", {"ps", 3, 7});
  log.Record("GetRPBill", {"ps", false, " r.FBillID=8"});

  EXPECT_EQ(log.Operations(), (std::vector<std::string>{"GetRPBill", "getrpdetail", "GetRPBill"}));
  EXPECT_EQ(log.CountOf("GetRPBill"), 2u);
  EXPECT_EQ(log.CountOf("getRPBill"), 0u) << "operation names are compared exactly";
  EXPECT_EQ(log.LastCall("GetRPBill").args, Args({"ps", false, " r.FBillID=8"}));
  ASSERT_EQ(log.CallsTo("getrpdetail").size(), 1u);
  EXPECT_EQ(log.CallsTo("getrpdetail")[0].args, Args({"ps", 3, 7}));
}

// Queued items are used first in, first out, and a queued error is raised at its turn. Trace: 1,
// then the error, then 0; once the queue is empty every call answers the standing 9. All five
// calls are logged.
TEST(CallLog, QueueIsUsedInOrderThenTheStandingAnswer) {
  CallLog log;
  log.SetAnswer("taskexec", 9);
  log.QueueAnswer("taskexec", 1);
  log.QueueError("taskexec", ComError(platform::err::kTaskRefused, "login", "任务冲突"));
  log.QueueAnswer("taskexec", 0);

  EXPECT_EQ(log.Record("taskexec", {}).ToInt32(), 1);
  try {
    log.Record("taskexec", {});
    FAIL() << "the queued error was not raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), platform::err::kTaskRefused);
    EXPECT_EQ(e.description(), "任务冲突");
  }
  EXPECT_EQ(log.Record("taskexec", {}).ToInt32(), 0);
  EXPECT_EQ(log.Record("taskexec", {}).ToInt32(), 9);
  EXPECT_EQ(log.Record("taskexec", {}).ToInt32(), 9);
  EXPECT_EQ(log.CountOf("taskexec"), 5u) << "a call that raises is recorded as well";
}

// FailOn wins over SetAnswer on every call until StopFailing. It touches only its own operation:
// "Other", with nothing arranged, still answers an empty Variant.
TEST(CallLog, StandingErrorRaisesOnEveryCallUntilStopped) {
  CallLog log;
  log.SetAnswer("Delete", true);
  log.FailOn("Delete", ComError(platform::err::kDuplicateKey, "db", "duplicate"));

  EXPECT_THROW(log.Record("Delete", {}), ComError);
  EXPECT_THROW(log.Record("Delete", {}), ComError);
  EXPECT_TRUE(log.Record("Other", {}).IsEmpty()) << "other operations are not affected";

  log.StopFailing("Delete");
  EXPECT_TRUE(log.Record("Delete", {}).ToBool());
}

// An empty Variant is the answer when nothing is arranged. RecordOr uses its fallback only then;
// once an answer is queued, the queued answer wins over the fallback.
TEST(CallLog, NothingArrangedAnswersEmptyOrTheFallback) {
  CallLog log;
  EXPECT_TRUE(log.Record("X", {}).IsEmpty());
  EXPECT_EQ(log.RecordOr("X", {}, [] { return Variant("own"); }).ToString(), "own");
  log.QueueAnswer("X", "arranged");
  EXPECT_EQ(log.RecordOr("X", {}, [] { return Variant("own"); }).ToString(), "arranged");
}

// Asking for the last call of an operation never made raises kSubscriptOutOfRange rather than
// answering an empty call.
TEST(CallLog, LastCallOfAnOperationNeverMadeRaises) {
  CallLog log;
  log.Record("A", {});
  try {
    log.LastCall("B");
    FAIL() << "a call that was never made was found";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), platform::err::kSubscriptOutOfRange);
  }
}

// bill_id empty means a new bill. expected_args is the logged argument count: 6 without a bill, 7
// with one.
struct TaskCase {
  std::string name;
  std::optional<int32_t> bill_id;
  size_t expected_args;
};

class LoginObjectTaskTest : public ::testing::TestWithParam<TaskCase> {};

// taskexec logs the six task arguments in the order given, plus the bill id as a seventh only when
// one is present. With no handle arranged it answers 1.
TEST_P(LoginObjectTaskTest, RecordsSixArgumentsForNewWorkAndSevenWithABill) {
  RecordingLoginObject login;

  int32_t handle = login.taskexec(5, "AR0202", "WS-1", 3, 2024, 7, GetParam().bill_id);

  EXPECT_EQ(handle, 1) << "tasks are granted with handle 1 unless told otherwise";
  const RecordedCall& call = login.log().LastCall("taskexec");
  ASSERT_EQ(call.args.size(), GetParam().expected_args);
  EXPECT_EQ(call.args[0], Variant(5));
  EXPECT_EQ(call.args[1], Variant("AR0202"));
  EXPECT_EQ(call.args[2], Variant("WS-1"));
  EXPECT_EQ(call.args[3], Variant(3));
  EXPECT_EQ(call.args[4], Variant(2024));
  EXPECT_EQ(call.args[5], Variant(7));
  if (GetParam().bill_id) {
    EXPECT_EQ(call.args[6], Variant(*GetParam().bill_id));
  }
}

// Zero is an engaged optional, so the bill id is still sent and seven arguments are logged.
INSTANTIATE_TEST_SUITE_P(Registrations, LoginObjectTaskTest,
                         ::testing::Values(TaskCase{"NewBill", std::nullopt, 6},
                                           TaskCase{"StoredBill", 42, 7},
                                           TaskCase{"BillIdZeroIsStillSent", 0, 7}),
                         [](const auto& info) { return info.param.name; });

// SetHandle replaces the default handle. Queued 77 is used once, then calls go back to 0.
// CommitTask answers true and logs the handle it received.
TEST(RecordingLoginObject, AnswersTheHandleItIsGivenAndRecordsCommits) {
  RecordingLoginObject login;
  login.SetHandle(0);
  EXPECT_EQ(login.taskexec(6, "AP0201", "WS-1", 3, 2024, 1, std::nullopt), 0);
  login.log().QueueAnswer("taskexec", 77);
  EXPECT_EQ(login.taskexec(6, "AP0202", "WS-1", 3, 2024, 1, 5), 77);
  EXPECT_EQ(login.taskexec(6, "AP0202", "WS-1", 3, 2024, 1, 5), 0);

  EXPECT_TRUE(login.CommitTask(77));
  EXPECT_EQ(login.log().LastCall("CommitTask").args, Args({77}));
}

// Properties are keyed by process id and name, so the same name under 100 and 200 keeps two
// values. The log holds the last read's arguments.
TEST(RecordingShareProps, KeepsPropertiesPerProcess) {
  RecordingShareProps store;
  store.SetProperty(100, "PropsString", "SubID=ar;UserID=1;");
  store.SetProperty(200, "PropsString", "SubID=gl;");

  EXPECT_EQ(store.GetProperty(100, "PropsString").ToString(), "SubID=ar;UserID=1;");
  EXPECT_EQ(store.GetProperty(200, "PropsString").ToString(), "SubID=gl;");
  EXPECT_EQ(store.log().LastCall("GetProperty").args, Args({200, "PropsString"}));
}

// Reading an unset name, or a set name under another process id, raises. Both failed reads are
// still logged.
TEST(RecordingShareProps, MissingPropertyRaises) {
  RecordingShareProps store;
  store.SetProperty(100, "AcctType", "GY");

  EXPECT_THROW(store.GetProperty(100, "QXLogin"), ComError);
  EXPECT_THROW(store.GetProperty(101, "AcctType"), ComError);
  EXPECT_EQ(store.log().CountOf("GetProperty"), 2u);
}

// A property can hold an object: the Variant reports IsObject, and As<LoginObject> yields the very
// instance stored, compared by pointer.
TEST(RecordingShareProps, AnswersAnObjectProperty) {
  RecordingShareProps store;
  auto login = std::make_shared<RecordingLoginObject>();
  store.SetProperty(100, "QXLogin", login);

  Variant value = store.GetProperty(100, "QXLogin");

  ASSERT_TRUE(value.IsObject());
  EXPECT_EQ(value.As<services::LoginObject>().get(), login.get());
}

// With nothing arranged, AccessCheck allows and logs all six arguments. FailOn turns every later
// call into a refusal.
TEST(RecordingSecurityInfo, AllowsUnlessARefusalIsArranged) {
  RecordingSecurityInfo security;
  EXPECT_NO_THROW(security.AccessCheck("ps", 101, 1, 33554432, true, "lgsarBill.NewBillUpdate"));
  EXPECT_EQ(security.log().LastCall("AccessCheck").args,
            Args({"ps", 101, 1, 33554432, true, "lgsarBill.NewBillUpdate"}));

  security.log().FailOn("AccessCheck", ComError(5, "LGSBase.SecurityInfo", "没有权限"));
  EXPECT_THROW(security.AccessCheck("ps", 111, 2, 1048576, true, "x"), ComError);
}

struct AuditCase {
  std::string name;
  std::optional<bool> imported;
  size_t expected_args;
};

class RPAuditTest : public ::testing::TestWithParam<AuditCase> {};

// The imported flag is logged as a seventh argument only when given, so sales invoices and other
// bills can be told apart by argument count.
TEST_P(RPAuditTest, RecordsTheImportedFlagOnlyWhenGiven) {
  RecordingRPAudit audit;
  audit.CheckBill("ps", services::kAuditSalesInvoice, 12, 3, true, false, GetParam().imported);

  const RecordedCall& call = audit.log().LastCall("CheckBill");
  ASSERT_EQ(call.args.size(), GetParam().expected_args);
  EXPECT_EQ(call.args[1], Variant(services::kAuditSalesInvoice));
  EXPECT_EQ(call.args[5], Variant(false));
  if (GetParam().imported) {
    EXPECT_EQ(call.args[6], Variant(*GetParam().imported));
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, RPAuditTest,
                         ::testing::Values(AuditCase{"OtherBill", std::nullopt, 6},
                                           AuditCase{"InvoiceNotImported", false, 7},
                                           AuditCase{"InvoiceImported", true, 7}),
                         [](const auto& info) { return info.param.name; });

// An unarranged read answers an empty result set, never null, so callers can test Eof without a
// null check.
TEST(RecordingNewBillInfo, UnarrangedReadsAnswerAnEmptyResultSetNotNull) {
  RecordingNewBillInfo info;
  platform::RecordsetPtr rs = info.GetRPBill("ps", true, " r.FBillID=1");

  ASSERT_NE(rs, nullptr);
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(rs->RecordCount(), 0);
}

// The queued result set comes back as the same object (pointer equality), with the call's
// arguments logged.
TEST(RecordingNewBillInfo, AnswersTheArrangedResultSet) {
  RecordingNewBillInfo info;
  auto bill = platform::Recordset::Create({"FStatus", "FVoucherID"});
  bill->AddRow({2, platform::kNull});
  info.log().QueueAnswer("GetContact", bill);

  platform::RecordsetPtr rs = info.GetContact("ps", false, "r.FInvoiceID= 9");

  EXPECT_EQ(rs, bill);
  EXPECT_EQ(info.log().LastCall("GetContact").args, Args({"ps", false, "r.FInvoiceID= 9"}));
}

struct DetailCase {
  std::string name;
  std::optional<bool> arp;
  std::optional<bool> import;
  std::vector<Variant> expected;
};

class GetRpDetailTest : public ::testing::TestWithParam<DetailCase> {};

TEST_P(GetRpDetailTest, RecordsTheArgumentsTheCallCarried) {
  RecordingNewBillInfo info;
  info.getrpdetail("ps", 2, 40, GetParam().arp, GetParam().import);
  EXPECT_EQ(info.log().LastCall("getrpdetail").args, GetParam().expected);
}

// Trailing absent arguments are dropped: none gives three, both give five. An absent arp with
// import present becomes an empty Variant, so import keeps the fifth place.
INSTANTIATE_TEST_SUITE_P(Shapes, GetRpDetailTest,
                         ::testing::Values(DetailCase{"OtherBillPassesThree", std::nullopt,
                                                      std::nullopt, Args({"ps", 2, 40})},
                                           DetailCase{"InvoicePassesFive", true, false,
                                                      Args({"ps", 2, 40, true, false})},
                                           DetailCase{"LeftOutMiddleArgumentIsEmpty", std::nullopt,
                                                      true, Args({"ps", 2, 40, Variant(), true})}),
                         [](const auto& info) { return info.param.name; });

// The queued 501 is the return value. The hook gets the caller's own pointers by reference, so
// rebinding plan changes what the caller holds afterwards. The log still holds the plan passed in,
// not the replacement.
TEST(RecordingNewBillUpdate, SaveHookMayReplaceTheCollectionsTheCallerTakesBack) {
  RecordingNewBillUpdate update;
  update.log().QueueAnswer("SaveRPBill", 501);
  auto replacement = platform::Vector::Create();
  update.OnSaveRPBill(
      [&](platform::DictionaryPtr&, platform::VectorPtr& plan, platform::DictionaryPtr& result) {
        plan = replacement;
        result->SetValue("NewBillNo", "QT000124");
      });
  auto bill = platform::Dictionary::Create();
  auto plan = platform::Vector::Create();
  auto original_plan = plan;
  auto result = platform::Dictionary::Create();

  EXPECT_EQ(update.SaveRPBill("ps", bill, plan, result), 501);

  EXPECT_EQ(plan, replacement);
  EXPECT_EQ(result->GetValue("NewBillNo").ToString(), "QT000124");
  const RecordedCall& call = update.log().LastCall("SaveRPBill");
  ASSERT_EQ(call.args.size(), 4u);
  EXPECT_EQ(call.args[2], Variant(original_plan)) << "the log keeps what was passed in";
}

// A queued error is raised before the hook runs, so nothing the hook would change happens; the
// failed call is still logged once.
TEST(RecordingNewBillUpdate, ArrangedErrorStopsTheSaveBeforeTheHook) {
  RecordingNewBillUpdate update;
  bool hook_ran = false;
  update.OnSaveReceiveBill([&](auto&, auto&, auto&, auto&) { hook_ran = true; });
  update.log().QueueError("SaveReceiveBill",
                          ComError(platform::err::kDuplicateKey, "db", "重复键"));
  auto header = platform::Dictionary::Create();
  auto rows = platform::Vector::Create();
  auto lines = platform::Vector::Create();
  auto result = platform::Dictionary::Create();

  EXPECT_THROW(update.SaveReceiveBill("ps", header, rows, lines, result), ComError);
  EXPECT_FALSE(hook_ran);
  EXPECT_EQ(update.log().CountOf("SaveReceiveBill"), 1u);
}

// With nothing arranged, Save answers 0, meaning not saved. Both calls are logged in order, and
// Delete's arguments as given.
TEST(RecordingRPInvoice, RecordsSaveAndDelete) {
  RecordingRPInvoice invoice;
  auto header = platform::Dictionary::Create();
  auto details = platform::Vector::Create();
  auto plan = platform::Vector::Create();
  auto result = platform::Dictionary::Create();

  EXPECT_EQ(invoice.Save("ps", header, details, plan, result), 0) << "nothing arranged: not saved";
  invoice.Delete("ps", 33, false);

  EXPECT_EQ(invoice.log().Operations(), (std::vector<std::string>{"Save", "Delete"}));
  EXPECT_EQ(invoice.log().LastCall("Delete").args, Args({"ps", 33, false}));
}

// The queued error is raised by one CurrentYear(false) call only; the next call answers the set
// 2022. The true side was never set and answers 2024.
TEST(RecordingLedgerSession, ArrangedErrorWinsOverTheSetValue) {
  RecordingLedgerSession session;
  session.SetPeriod(false, 2022, 11);
  EXPECT_EQ(session.CurrentYear(false), 2022);
  session.log().QueueError("CurrentYear", ComError(3704, "ledger", "closed"));
  EXPECT_THROW(session.CurrentYear(false), ComError);
  EXPECT_EQ(session.CurrentYear(false), 2022);
  EXPECT_EQ(session.CurrentYear(true), 2024) << "the other side keeps its own year";
}

// Keys are matched without regard to case, so "farsaveadd" finds FARSaveAdd. An unset key answers
// the given fallback, or an empty Variant when none is given.
TEST(RecordingLedgerOptions, KeysIgnoreCaseAndUnsetKeysAnswerTheFallback) {
  RecordingLedgerOptions options;
  options.Set("FARSaveAdd", "0");

  EXPECT_EQ(options.GetItem("farsaveadd", "1").ToString(), "0");
  EXPECT_EQ(options.GetItem("FAPSaveAdd", "1").ToString(), "1");
  EXPECT_TRUE(options.GetItem("FARCheckNeedAudit").IsEmpty());
}

// Install registers the double under the class and returns it, so an object the registry creates
// under that class name (written here in lower case) logs its calls into the same double. The
// environment's clock answers the world's date, and its ui is the recorder passed in.
TEST(World, InstalledDoubleIsTheObjectTheRegistryCreates) {
  services::BoxRecorder ui;
  World world(ui, platform::Date::FromYmd(2024, 5, 6));
  auto audit = world.Install<RecordingRPAudit>(services::kRPAuditClass);

  auto created = world.registry.CreateObject<services::RPAudit>("lgsarbill.rpaudit");
  created->CheckBill("ps", 6, 1, 1, true, false, std::nullopt);

  EXPECT_EQ(audit->log().CountOf("CheckBill"), 1u);
  EXPECT_EQ(world.env().clock.Today(), platform::Date::FromYmd(2024, 5, 6));
  EXPECT_EQ(&world.env().ui, &ui);
}

}  // namespace
}  // namespace pelmora::testing
