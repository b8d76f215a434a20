// The host lists' check, uncheck, delete and view-voucher buttons: which bill the selected row
// addresses, the refusals and their order, the confirmations, the services called with which
// arguments, the tasks held and released, and the 0 / -1 answer of every path.
#include "component/list_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com_error.h"
#include "platform/dictionary.h"
#include "platform/recordset.h"
#include "services/lgsar_bill.h"
#include "services/voucher.h"
#include "testing/session_world.h"

namespace pelmora::component {
namespace {

using platform::MsgAnswer;
using platform::Variant;

// The session properties text the world hands the component. Every bill read, audit and delete
// call is expected to carry it as its first argument.
constexpr const char* kProps = testing::SessionWorld::kPropsString;

// Only the sales and purchase invoice lists count as invoice lists; StoreBill and the checks treat
// every other list here as a list of other bills.
bool IsInvoiceList(int32_t list) {
  return list == kListSalesInvoices || list == kListPurchaseInvoices;
}
// Sales invoices and other receivables are the receivable lists. The flag the services receive and
// the AR or AP task prefix follow this.
bool IsReceivableList(int32_t list) {
  return list == kListSalesInvoices || list == kListOtherReceivables;
}

// The world of one list: the session, the bill services as recording doubles and a list of
// three displayed bills with ids 101, 102 and 103 on grid rows 3, 4 and 5.
class ListActionsTest : public ::testing::Test {
 protected:
  // User id 12 is expected as CheckBill's fourth argument. Handle 77 is what the task control
  // grants and what CommitTask must receive back; a handle of 0 is used elsewhere to make the task
  // control refuse.
  ListActionsTest() {
    w.ledger->SetUser("checker", 12);
    w.login->SetHandle(77);
  }

  // The list's input for `list` and `tool` with grid row `row` selected.
  platform::DictionaryPtr Input(int32_t list, const std::string& tool, int32_t row = 4) {
    // Three records, 101, 102 and 103. Grid row 3 addresses the first, so the default row 4
    // addresses 102, the id StoreBill answers with.
    auto rows = platform::Recordset::Create({"FInterID", "FNumber"});
    rows->AddRow({101, "B-101"});
    rows->AddRow({102, "B-102"});
    rows->AddRow({103, "B-103"});
    // The cursor is left on 103 while the expected bill is 102, so a component that read the
    // current record instead of positioning by the grid row would fail these tests.
    rows->MoveLast();  // the host's cursor may stand anywhere
    auto input = platform::Dictionary::Create();
    input->SetValue("m_ListID", list);
    input->SetValue("ToolName", tool);
    input->SetValue("mrs", rows);
    // The grid object reports `row` as the selected row.
    input->SetValue("Ldg", std::make_shared<FixedListGrid>(row));
    return input;
  }

  // The stored bill the services answer: an invoice for invoice lists, else an other bill.
  void StoreBill(int32_t list, Variant z7_import, Variant status, Variant voucher = 0) {
    // Invoices are read through GetContact, with an import column and a lower-case "Fstatus";
    // other bills are read through GetRPBill, with "FStatus". The answer is keyed by call name, so
    // it is returned whatever filter the component passes.
    if (IsInvoiceList(list)) {
      auto rs = platform::Recordset::Create({"FInvoiceID", "Fz7Import", "Fstatus", "FVoucherID"});
      // Id 102 matches the bill that the default row addresses.
      rs->AddRow({102, z7_import, status, voucher});
      info->log().SetAnswer("GetContact", rs);
    } else {
      auto rs = platform::Recordset::Create({"FInterID", "FStatus", "FVoucherID"});
      rs->AddRow({102, status, voucher});
      info->log().SetAnswer("GetRPBill", rs);
    }
  }

  // Runs one button press through the component's entry point and returns its 0 or -1.
  int16_t Press(int32_t list, const std::string& tool, int32_t row = 4) {
    return Z7ListInPut(w.services, Input(list, tool, row));
  }

  // Box texts in the order they were shown.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : w.ui.boxes()) texts.push_back(box.text);
    return texts;
  }

  // Every granted task was given back.
  void ExpectTasksBalanced() const {
    // Compares granted tasks (taskexec) with releases (CommitTask); both counts are zero on a path
    // that takes no task, which also balances.
    EXPECT_EQ(w.login->log().CountOf("CommitTask"), w.login->log().CountOf("taskexec"));
  }

  // The world holds the session, the ledger user, the task control, the audit service and the UI
  // double that the component reaches.
  testing::SessionWorld w;
  // Each double is registered under the class name the component creates its service by, so the
  // component's calls land in the logs read below. Installing at member initialization puts them
  // in place before any press.
  std::shared_ptr<testing::RecordingNewBillInfo> info =
      w.world.Install<testing::RecordingNewBillInfo>(services::kNewBillInfoClass);
  std::shared_ptr<testing::RecordingNewBillUpdate> update =
      w.world.Install<testing::RecordingNewBillUpdate>(services::kNewBillUpdateClass);
  std::shared_ptr<testing::RecordingRPInvoice> invoices =
      w.world.Install<testing::RecordingRPInvoice>(services::kRPInvoiceClass);
  std::shared_ptr<testing::RecordingVoucherViewer> viewer =
      w.world.Install<testing::RecordingVoucherViewer>(services::kVoucherViewerClass);
};

// ---- Which bill the selected row addresses ------------------------------------------------

struct RowCase {
  std::string name;
  // Grid row handed to FixedListGrid.
  int32_t row;
  std::optional<int32_t> bill_id;  // nullopt: the row is outside the list, the call fails
};

class ListRowTest : public ListActionsTest, public ::testing::WithParamInterface<RowCase> {};

// The view-voucher button reads the bill but, with voucher 0 stored, shows nothing, so only the
// read's filter shows which record the row addressed.
TEST_P(ListRowTest, GridRowThreeIsTheFirstRecord) {
  const RowCase& c = GetParam();
  StoreBill(kListOtherReceivables, 0, 0, 0);
  const int16_t result = Press(kListOtherReceivables, "RPViewVoucher", c.row);
  if (c.bill_id) {
    EXPECT_EQ(result, 0);
    // The third argument of GetRPBill is the filter, with a space after the equals sign.
    EXPECT_EQ(info->log().LastCall("GetRPBill").args.at(2).ToString(),
              "r.FInterID= " + std::to_string(*c.bill_id));
  } else {
    // Out-of-range rows answer -1 before any read.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(info->log().CountOf("GetRPBill"), 0u);
  }
  // Neither path shows a box, so a failure here is silent.
  EXPECT_TRUE(w.ui.boxes().empty());
}

// Rows 3 to 5 are the three records. Row 6 is past the end, rows 0 and 2 come before the first
// record, and the int32 extremes must fail the same way rather than reach any record.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListRowTest,
    ::testing::Values(RowCase{"Row3IsTheFirstBill", 3, 101}, RowCase{"Row4IsTheSecondBill", 4, 102},
                      RowCase{"Row5IsTheThirdBill", 5, 103},
                      RowCase{"Row6IsPastTheLastBill", 6, std::nullopt},
                      RowCase{"Row2IsAHeaderRow", 2, std::nullopt},
                      RowCase{"Row0IsAHeaderRow", 0, std::nullopt},
                      RowCase{"FarRowIsPastTheEnd", 2147483647, std::nullopt},
                      RowCase{"NegativeRowIsBeforeTheStart", -2147483647, std::nullopt}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// ---- Check and uncheck --------------------------------------------------------------------

struct CheckCase {
  std::string name;
  int32_t list;
  std::string tool;
  int32_t z7_import;  // invoices only
  // A Variant, so that a null status can be stored, as in NullStatusInvoiceIsUnchecked.
  Variant status;
  std::optional<MsgAnswer> confirm;  // answer to the uncheck question, when it must be asked
  // Expected result of the press, 0 or -1.
  int16_t result;
  std::optional<bool> uncheck;  // CheckBill's uncheck flag; nullopt = no CheckBill
  std::string task_code;        // task held around CheckBill
  // Expected box texts in order, the confirmation first when one is asked.
  std::vector<std::string> boxes;
};

class ListCheckTest : public ListActionsTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ListCheckTest, CheckFollowsTheBillAndTheButton) {
  const CheckCase& c = GetParam();
  // The voucher defaults to 0.
  StoreBill(c.list, c.z7_import, c.status);
  // The confirmation's answer is queued first, since answers are consumed in the order the boxes
  // appear.
  if (c.confirm) w.ui.Answer(*c.confirm);
  // A box beyond the confirmation is the result message, which needs an OK. With one confirmation
  // and two boxes, Yes then OK is queued; with no confirmation and one box, only OK is queued.
  if (c.boxes.size() > (c.confirm ? 1u : 0u)) w.ui.Answer(MsgAnswer::kOk);

  EXPECT_EQ(Press(c.list, c.tool), c.result);
  EXPECT_EQ(BoxTexts(), c.boxes);
  // No queued answer may be left over, so the press showed exactly the boxes the answers were
  // queued for.
  EXPECT_FALSE(w.ui.answers_left());

  // Other bills are checked without reading them first; invoices are read for their state.
  EXPECT_EQ(info->log().CountOf("GetRPBill"), 0u);
  if (IsInvoiceList(c.list)) {
    // The invoice is read with the props, the receivable flag and a filter on FInvoiceID for bill
    // 102.
    const auto& read = info->log().LastCall("GetContact");
    EXPECT_EQ(read.args.at(0).ToString(), kProps);
    EXPECT_EQ(read.args.at(1).ToBool(), IsReceivableList(c.list));
    EXPECT_EQ(read.args.at(2).ToString(), "r.FInvoiceID= 102");
  } else {
    EXPECT_EQ(info->log().CountOf("GetContact"), 0u);
  }

  // A declined or refused check makes no CheckBill call and takes no task.
  if (!c.uncheck) {
    EXPECT_EQ(w.audit->log().CountOf("CheckBill"), 0u);
    EXPECT_EQ(w.login->log().CountOf("taskexec"), 0u);
    return;
  }
  const auto& audit = w.audit->log().LastCall("CheckBill");
  const bool invoice = IsInvoiceList(c.list);
  // Invoices pass a seventh argument, the imported flag.
  ASSERT_EQ(audit.args.size(), invoice ? 7u : 6u);
  EXPECT_EQ(audit.args[0].ToString(), kProps);
  // Bill kind code: 6 for other bills, 3 for sales invoices, 4 for purchase invoices.
  EXPECT_EQ(audit.args[1].ToInt32(), !invoice ? 6 : (c.list == kListSalesInvoices ? 3 : 4));
  EXPECT_EQ(audit.args[2].ToInt32(), 102);
  // The user id set in the fixture.
  EXPECT_EQ(audit.args[3].ToInt32(), 12);
  EXPECT_EQ(audit.args[4].ToBool(), IsReceivableList(c.list));
  EXPECT_EQ(audit.args[5].ToBool(), *c.uncheck);
  if (invoice) {
    EXPECT_EQ(audit.args[6], Variant(false)) << "the imported flag";
  }
  // taskexec's argument 1 is the task code and argument 6 is the bill id. The handle it granted,
  // 77, must be passed back to CommitTask.
  const auto& task = w.login->log().LastCall("taskexec");
  EXPECT_EQ(task.args.at(1).ToString(), c.task_code);
  EXPECT_EQ(task.args.at(6).ToInt32(), 102);
  EXPECT_EQ(w.login->log().LastCall("CommitTask").args.at(0).ToInt32(), 77);
  ExpectTasksBalanced();
}

// Invoice rules shown by the cases: status 0, 2 or null is unchecked and is checked without a
// question; status 1 or 3 asks before unchecking; any non-zero import kind refuses. Other bills
// follow the button, not the state: RPAdCheck unchecks and RPBillCheck checks, neither asking. The
// invoice button on an other-bill list checks like RPBillCheck, and RPAdCheck on an invoice list
// follows the invoice. Task codes: AR0204 and AP0204 invoice check, AP0205 invoice uncheck, AR0211
// other-bill uncheck, AP0210 other-bill check.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ListCheckTest,
    ::testing::Values(CheckCase{"AdCheckOnUncheckedSalesInvoiceChecksIt",
                                kListSalesInvoices,
                                "AdCheck",
                                0,
                                0,
                                std::nullopt,
                                0,
                                false,
                                "AR0204",
                                {"该单据审核成功!"}},
                      CheckCase{"BillCheckOnUncheckedPurchaseInvoiceChecksIt",
                                kListPurchaseInvoices,
                                "BillCheck",
                                0,
                                2,
                                std::nullopt,
                                0,
                                false,
                                "AP0204",
                                {"该单据审核成功!"}},
                      CheckCase{"NullStatusInvoiceIsUnchecked",
                                kListSalesInvoices,
                                "BillCheck",
                                0,
                                platform::kNull,
                                std::nullopt,
                                0,
                                false,
                                "AR0204",
                                {"该单据审核成功!"}},
                      CheckCase{"BillCheckOnCheckedInvoiceAsksAndUnchecks",
                                kListPurchaseInvoices,
                                "BillCheck",
                                0,
                                3,
                                MsgAnswer::kYes,
                                0,
                                true,
                                "AP0205",
                                {"确定反审核该发票吗?", "该单据反审核成功!"}},
                      CheckCase{"DeclinedUncheckOfInvoiceChangesNothing",
                                kListSalesInvoices,
                                "AdCheck",
                                0,
                                1,
                                MsgAnswer::kNo,
                                0,
                                std::nullopt,
                                "",
                                {"确定反审核该发票吗?"}},
                      CheckCase{"InvoiceFromBusinessSystemIsRefused",
                                kListSalesInvoices,
                                "BillCheck",
                                1,
                                0,
                                std::nullopt,
                                -1,
                                std::nullopt,
                                "",
                                {"请在业务系统审核该发票!"}},
                      CheckCase{"AnyImportKindRefusesTheCheck",
                                kListPurchaseInvoices,
                                "BillCheck",
                                2,
                                1,
                                std::nullopt,
                                -1,
                                std::nullopt,
                                "",
                                {"请在业务系统审核该发票!"}},
                      CheckCase{"RPAdCheckUnchecksOtherBillWhateverItsState",
                                kListOtherReceivables,
                                "RPAdCheck",
                                0,
                                0,
                                std::nullopt,
                                0,
                                true,
                                "AR0211",
                                {"该单据反审核成功!"}},
                      CheckCase{"RPBillCheckChecksOtherBillWithoutAsking",
                                kListOtherPayables,
                                "RPBillCheck",
                                0,
                                1,
                                std::nullopt,
                                0,
                                false,
                                "AP0210",
                                {"该单据审核成功!"}},
                      CheckCase{"InvoiceButtonOnOtherBillListChecks",
                                kListOtherPayables,
                                "BillCheck",
                                0,
                                0,
                                std::nullopt,
                                0,
                                false,
                                "AP0210",
                                {"该单据审核成功!"}},
                      CheckCase{"OtherBillButtonOnInvoiceListFollowsTheInvoice",
                                kListSalesInvoices,
                                "RPAdCheck",
                                0,
                                0,
                                std::nullopt,
                                0,
                                false,
                                "AR0204",
                                {"该单据审核成功!"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// ---- Delete -------------------------------------------------------------------------------

struct DeleteCase {
  std::string name;
  int32_t list;
  int32_t z7_import;  // invoices only
  Variant status;
  std::optional<MsgAnswer> confirm;  // answer to the delete question, when it must be asked
  int16_t result;
  // Whether exactly one delete call is expected.
  bool deleted;
  std::vector<std::string> boxes;
};

class ListDeleteTest : public ListActionsTest, public ::testing::WithParamInterface<DeleteCase> {};

// The status bits are tested in a fixed order, and the first bit found set decides the refusal.
TEST_P(ListDeleteTest, DeleteStopsAtTheFirstSetStatusBit) {
  const DeleteCase& c = GetParam();
  StoreBill(c.list, c.z7_import, c.status);
  // Exactly one answer is queued: the confirmation's answer when one is asked, otherwise the OK
  // for the refusal box.
  if (c.confirm) {
    w.ui.Answer(*c.confirm);
  } else {
    w.ui.Answer(MsgAnswer::kOk);
  }

  const bool invoice = IsInvoiceList(c.list);
  // The button follows the list: "Delete" on invoice lists, "RPDelete" on other-bill lists.
  EXPECT_EQ(Press(c.list, invoice ? "Delete" : "RPDelete"), c.result);
  EXPECT_EQ(BoxTexts(), c.boxes);
  EXPECT_FALSE(w.ui.answers_left());
  // Deleting never goes through the audit service.
  EXPECT_EQ(w.audit->log().CountOf("CheckBill"), 0u);

  // Deletes are counted in both stores, so a call to the wrong store is caught.
  const size_t other_deletes = update->log().CountOf("DeleteRPBill");
  const size_t invoice_deletes = invoices->log().CountOf("Delete");
  if (!c.deleted) {
    EXPECT_EQ(other_deletes + invoice_deletes, 0u);
    EXPECT_EQ(w.login->log().CountOf("taskexec"), 0u);
    return;
  }
  // The delete call is taken from the store that matches the list.
  const auto& del =
      invoice ? invoices->log().LastCall("Delete") : update->log().LastCall("DeleteRPBill");
  EXPECT_EQ(other_deletes + invoice_deletes, 1u);
  ASSERT_EQ(del.args.size(), 3u);
  EXPECT_EQ(del.args[0].ToString(), kProps);
  EXPECT_EQ(del.args[1].ToInt32(), 102);
  // Arguments: props, bill 102 and the receivable flag.
  EXPECT_EQ(del.args[2].ToBool(), IsReceivableList(c.list));

  const auto& task = w.login->log().LastCall("taskexec");
  ASSERT_EQ(task.args.size(), 7u);
  // Argument 0 is 5 on receivable lists and 6 on payable ones. The code is AR or AP followed by
  // 0203 for invoices or 0209 for other bills, e.g. AP0209 for an other payable.
  EXPECT_EQ(task.args[0].ToInt32(), IsReceivableList(c.list) ? 5 : 6);
  EXPECT_EQ(task.args[1].ToString(),
            std::string(IsReceivableList(c.list) ? "AR" : "AP") + (invoice ? "0203" : "0209"));
  EXPECT_EQ(task.args[6].ToInt32(), 102);
  EXPECT_EQ(w.login->log().LastCall("CommitTask").args.at(0).ToInt32(), 77);
  ExpectTasksBalanced();
}

// Order shown by the cases: bit 1 is tested before 2, 2 before 4 and 4 before 8, so status 6
// reports the voucher, 12 the write-off and 15 the check. Status 16 and null set none of these
// bits and go on to the confirmation. For invoices, an import kind of 1 is refused before the
// status is looked at, while kind 2 passes the delete test and is deleted.
INSTANTIATE_TEST_SUITE_P(StatusBits, ListDeleteTest,
                         ::testing::Values(DeleteCase{"CheckedOtherBill",
                                                      kListOtherReceivables,
                                                      0,
                                                      1,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该单据已经审核，不能删除!"}},
                                           DeleteCase{"OtherBillWithVoucher",
                                                      kListOtherPayables,
                                                      0,
                                                      2,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该单据已经做账，不能删除!"}},
                                           DeleteCase{"WrittenOffOtherBill",
                                                      kListOtherReceivables,
                                                      0,
                                                      4,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该单据已经核销，不能删除!"}},
                                           DeleteCase{"BadDebtOtherBill",
                                                      kListOtherReceivables,
                                                      0,
                                                      8,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该单据已经成为坏账，不能删除!"}},
                                           DeleteCase{"VoucherIsTestedBeforeWriteOff",
                                                      kListOtherReceivables,
                                                      0,
                                                      6,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该单据已经做账，不能删除!"}},
                                           DeleteCase{"WriteOffIsTestedBeforeBadDebt",
                                                      kListOtherPayables,
                                                      0,
                                                      12,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该单据已经核销，不能删除!"}},
                                           DeleteCase{"CheckIsTestedFirst",
                                                      kListOtherPayables,
                                                      0,
                                                      15,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该单据已经审核，不能删除!"}},
                                           DeleteCase{"DeclinedOtherBillDelete",
                                                      kListOtherReceivables,
                                                      0,
                                                      0,
                                                      MsgAnswer::kNo,
                                                      0,
                                                      false,
                                                      {"确定删除该张单据吗?"}},
                                           DeleteCase{"ConfirmedOtherBillDelete",
                                                      kListOtherPayables,
                                                      0,
                                                      16,
                                                      MsgAnswer::kYes,
                                                      0,
                                                      true,
                                                      {"确定删除该张单据吗?"}},
                                           DeleteCase{"NullStatusOtherBillDeletes",
                                                      kListOtherReceivables,
                                                      0,
                                                      platform::kNull,
                                                      MsgAnswer::kYes,
                                                      0,
                                                      true,
                                                      {"确定删除该张单据吗?"}},
                                           DeleteCase{"CheckedInvoice",
                                                      kListSalesInvoices,
                                                      0,
                                                      1,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该发票已经审核，不能删除!"}},
                                           DeleteCase{"InvoiceWithVoucherAndWrittenOff",
                                                      kListPurchaseInvoices,
                                                      0,
                                                      6,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该发票已经做账，不能删除!"}},
                                           DeleteCase{"WrittenOffInvoice",
                                                      kListSalesInvoices,
                                                      0,
                                                      4,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该发票已经核销，不能删除!"}},
                                           DeleteCase{"BadDebtInvoice",
                                                      kListPurchaseInvoices,
                                                      0,
                                                      8,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"该发票已经成为坏账，不能删除!"}},
                                           DeleteCase{"InvoiceFromBusinessSystem",
                                                      kListSalesInvoices,
                                                      1,
                                                      0,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"请在业务系统删除该发票!"}},
                                           DeleteCase{"BusinessSystemIsTestedBeforeStatus",
                                                      kListSalesInvoices,
                                                      1,
                                                      1,
                                                      std::nullopt,
                                                      -1,
                                                      false,
                                                      {"请在业务系统删除该发票!"}},
                                           DeleteCase{"ImportKindTwoIsNotStoppedByTheDeleteTest",
                                                      kListPurchaseInvoices,
                                                      2,
                                                      0,
                                                      MsgAnswer::kYes,
                                                      0,
                                                      true,
                                                      {"确定删除该张发票吗?"}},
                                           DeleteCase{"DeclinedInvoiceDelete",
                                                      kListSalesInvoices,
                                                      0,
                                                      0,
                                                      MsgAnswer::kNo,
                                                      0,
                                                      false,
                                                      {"确定删除该张发票吗?"}},
                                           DeleteCase{"ConfirmedInvoiceDelete",
                                                      kListSalesInvoices,
                                                      0,
                                                      0,
                                                      MsgAnswer::kYes,
                                                      0,
                                                      true,
                                                      {"确定删除该张发票吗?"}}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) {
                           // The case name becomes the generated test name.
                           return info.param.name;
                         });

// ---- Failures: -1, no message of the action's own, every granted task given back ---------

enum class FailurePoint {
  kDeleteRPBill,   // the other-bill store raises
  kDeleteInvoice,  // the invoice store raises
  kTaskRefused,    // the task control answers 0
  kCheckBill,      // the audit service raises
  kRelease,        // giving the task back raises
  kReadBill,       // reading the bill raises
  kBillGone,       // the bill is no longer stored
  kShowVoucher,    // the voucher viewer raises
};

struct FailureCase {
  std::string name;
  int32_t list;
  std::string tool;
  FailurePoint point;
  std::vector<std::string> boxes;  // the confirmation asked before the failure, if any
  // Whether a task was granted before the failure, and so must be given back once even though the
  // press fails.
  bool task_granted;
};

class ListFailureTest : public ListActionsTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // Sets up the single failure `point`. It must run after StoreBill because the bill-gone case
  // replaces the stored answers.
  void Arrange(FailurePoint point) {
    // One error, a database failure, raised by whichever call the case names.
    const platform::ComError error(platform::err::kDatabaseFailed, "lgsarBill", "数据库连接已断开");
    switch (point) {
      case FailurePoint::kDeleteRPBill:
        update->log().FailOn("DeleteRPBill", error);
        break;
      case FailurePoint::kDeleteInvoice:
        invoices->log().FailOn("Delete", error);
        break;
      case FailurePoint::kTaskRefused:
        // A handle of 0 from the task control is a refusal, so no task is granted and none is
        // released.
        w.login->SetHandle(0);
        break;
      case FailurePoint::kCheckBill:
        w.audit->log().FailOn("CheckBill", error);
        break;
      case FailurePoint::kRelease:
        // CommitTask is still called and counted, but it raises, so the press fails after the work
        // was done.
        w.login->log().FailOn("CommitTask", error);
        break;
      case FailurePoint::kReadBill:
        // Both reads fail, so one arrangement covers invoice and other-bill lists.
        info->log().FailOn("GetRPBill", error);
        info->log().FailOn("GetContact", error);
        break;
      case FailurePoint::kBillGone:
        // Recordsets with columns but no rows stand for a bill that is no longer stored.
        info->log().SetAnswer("GetRPBill", platform::Recordset::Create({"FStatus"}));
        info->log().SetAnswer("GetContact", platform::Recordset::Create({"Fz7Import", "Fstatus"}));
        break;
      case FailurePoint::kShowVoucher:
        viewer->log().FailOn("showvoucher", error);
        break;
    }
  }
};

TEST_P(ListFailureTest, AnyErrorAnswersMinusOneAfterReleasingTheTask) {
  const FailureCase& c = GetParam();
  // Status 0 lets delete and check reach their services, and voucher 9 lets a view-voucher press
  // reach the viewer.
  StoreBill(c.list, 0, 0, 9);
  // One Yes is queued per confirmation the case expects; no OK is queued because a failure shows
  // no box of its own.
  for (size_t i = 0; i < c.boxes.size(); ++i) w.ui.Answer(MsgAnswer::kYes);
  Arrange(c.point);

  EXPECT_EQ(Press(c.list, c.tool), -1);
  EXPECT_EQ(BoxTexts(), c.boxes) << "an error shows no message of its own";
  // A granted task is released exactly once, with the handle 77 it was granted under.
  EXPECT_EQ(w.login->log().CountOf("CommitTask"), c.task_granted ? 1u : 0u);
  if (c.task_granted) {
    EXPECT_EQ(w.login->log().LastCall("CommitTask").args.at(0).ToInt32(), 77);
  }
}

// The cases show the order of steps. The delete confirmation comes before the task, so a refused
// delete task has still asked. A failed read stops the press before any question, so a delete
// whose bill cannot be read asks nothing. Check presses ask nothing here because status 0 needs no
// uncheck question.
INSTANTIATE_TEST_SUITE_P(Errors, ListFailureTest,
                         ::testing::Values(FailureCase{"OtherBillDeleteFails",
                                                       kListOtherReceivables,
                                                       "RPDelete",
                                                       FailurePoint::kDeleteRPBill,
                                                       {"确定删除该张单据吗?"},
                                                       true},
                                           FailureCase{"InvoiceDeleteFails",
                                                       kListPurchaseInvoices,
                                                       "Delete",
                                                       FailurePoint::kDeleteInvoice,
                                                       {"确定删除该张发票吗?"},
                                                       true},
                                           FailureCase{"DeleteTaskRefused",
                                                       kListOtherPayables,
                                                       "RPDelete",
                                                       FailurePoint::kTaskRefused,
                                                       {"确定删除该张单据吗?"},
                                                       false},
                                           FailureCase{"InvoiceCheckFails",
                                                       kListSalesInvoices,
                                                       "BillCheck",
                                                       FailurePoint::kCheckBill,
                                                       {},
                                                       true},
                                           FailureCase{"OtherBillUncheckFails",
                                                       kListOtherReceivables,
                                                       "RPAdCheck",
                                                       FailurePoint::kCheckBill,
                                                       {},
                                                       true},
                                           FailureCase{"CheckTaskRefused",
                                                       kListOtherReceivables,
                                                       "RPBillCheck",
                                                       FailurePoint::kTaskRefused,
                                                       {},
                                                       false},
                                           FailureCase{"ReleaseAfterDeleteFails",
                                                       kListOtherReceivables,
                                                       "RPDelete",
                                                       FailurePoint::kRelease,
                                                       {"确定删除该张单据吗?"},
                                                       true},
                                           FailureCase{"ReadingTheBillFails",
                                                       kListOtherReceivables,
                                                       "RPDelete",
                                                       FailurePoint::kReadBill,
                                                       {},
                                                       false},
                                           FailureCase{"ReadingTheInvoiceFails",
                                                       kListSalesInvoices,
                                                       "BillCheck",
                                                       FailurePoint::kReadBill,
                                                       {},
                                                       false},
                                           FailureCase{"InvoiceIsNoLongerStored",
                                                       kListSalesInvoices,
                                                       "Delete",
                                                       FailurePoint::kBillGone,
                                                       {},
                                                       false},
                                           FailureCase{"OtherBillIsNoLongerStored",
                                                       kListOtherPayables,
                                                       "RPViewVoucher",
                                                       FailurePoint::kBillGone,
                                                       {},
                                                       false},
                                           FailureCase{"VoucherViewerFails",
                                                       kListSalesInvoices,
                                                       "ViewVoucher",
                                                       FailurePoint::kShowVoucher,
                                                       {},
                                                       false}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           // The case name becomes the generated test name.
                           return info.param.name;
                         });

// ---- A task refused with the task control's reason: the user reads it ---------------------

struct RefusedTaskCase {
  std::string name;
  int32_t list;
  std::string tool;
  Variant status;                  // the stored bill's status
  std::vector<std::string> asked;  // the confirmations asked before the task
  const char* store_call;          // the call that must not be made
};

class ListRefusedTaskTest : public ListActionsTest,
                            public ::testing::WithParamInterface<RefusedTaskCase> {};

TEST_P(ListRefusedTaskTest, ShowsWhoHoldsTheBillAndAnswersMinusOne) {
  const RefusedTaskCase& c = GetParam();
  // The refusal text the task control gives; it is expected verbatim as the last box.
  const std::string reason = "该单据正由用户“clerk”在工作站“WS-2”上修改,请稍后再试!";
  StoreBill(c.list, 0, c.status);
  // Yes for each confirmation, then OK for the box that shows the reason.
  for (size_t i = 0; i < c.asked.size(); ++i) w.ui.Answer(MsgAnswer::kYes);
  w.ui.Answer(MsgAnswer::kOk);
  // Handle 0 refuses the task, and SetRefusal supplies the text that is shown.
  w.login->SetHandle(0);
  w.login->SetRefusal(reason);

  EXPECT_EQ(Press(c.list, c.tool), -1);
  std::vector<std::string> expected = c.asked;
  expected.push_back(reason);
  EXPECT_EQ(BoxTexts(), expected);
  // The named call is counted across all three services, so it must be absent wherever it would
  // have gone.
  EXPECT_EQ(update->log().CountOf(c.store_call) + invoices->log().CountOf(c.store_call) +
                w.audit->log().CountOf(c.store_call),
            0u)
      << "nothing is done to a bill another workstation holds";
  // No task was granted, so none is released.
  EXPECT_EQ(w.login->log().CountOf("CommitTask"), 0u);
}

// The other-bill uncheck of status 1 is refused without a question, while the invoice uncheck of
// status 1 asks first and is refused after the Yes.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListRefusedTaskTest,
    ::testing::Values(
        RefusedTaskCase{"OtherBillDelete",
                        kListOtherReceivables,
                        "RPDelete",
                        0,
                        {"确定删除该张单据吗?"},
                        "DeleteRPBill"},
        RefusedTaskCase{
            "InvoiceDelete", kListPurchaseInvoices, "Delete", 0, {"确定删除该张发票吗?"}, "Delete"},
        RefusedTaskCase{"OtherBillCheck", kListOtherPayables, "RPBillCheck", 0, {}, "CheckBill"},
        RefusedTaskCase{"OtherBillUncheck", kListOtherReceivables, "RPAdCheck", 1, {}, "CheckBill"},
        RefusedTaskCase{"InvoiceUncheck",
                        kListSalesInvoices,
                        "BillCheck",
                        1,
                        {"确定反审核该发票吗?"},
                        "CheckBill"}),
    [](const ::testing::TestParamInfo<RefusedTaskCase>& info) { return info.param.name; });

// ---- View voucher -------------------------------------------------------------------------

struct VoucherCase {
  std::string name;
  int32_t list;
  std::string tool;
  // A Variant, so that a null voucher id can be stored.
  Variant voucher_id;
  std::string bill_kind;  // "" = no voucher is shown
};

class ListVoucherTest : public ListActionsTest,
                        public ::testing::WithParamInterface<VoucherCase> {};

TEST_P(ListVoucherTest, ShowsTheVoucherOnlyWhenTheBillHasOne) {
  const VoucherCase& c = GetParam();
  // A bill with status 1 and the case's voucher id.
  StoreBill(c.list, 0, 1, c.voucher_id);
  // Pressing view voucher answers 0 whether or not a voucher is shown.
  EXPECT_EQ(Press(c.list, c.tool), 0);
  EXPECT_TRUE(w.ui.boxes().empty());
  // The bill is read exactly once, through the call that matches the list kind.
  EXPECT_EQ(info->log().CountOf(IsInvoiceList(c.list) ? "GetContact" : "GetRPBill"), 1u);
  // A null or 0 voucher id shows nothing and makes no viewer call at all.
  if (c.bill_kind.empty()) {
    EXPECT_TRUE(viewer->log().calls().empty());
    return;
  }
  // The viewer is first given the receivable flag through "arp", then asked to show the voucher.
  ASSERT_EQ(viewer->log().Operations(), (std::vector<std::string>{"arp", "showvoucher"}));
  EXPECT_EQ(viewer->log().LastCall("arp").args.at(0).ToBool(), IsReceivableList(c.list));
  const auto& show = viewer->log().LastCall("showvoucher");
  ASSERT_EQ(show.args.size(), 5u);
  // showvoucher receives 2, 0, the bill kind text, the voucher id and true.
  EXPECT_EQ(show.args[0].ToInt32(), 2);
  EXPECT_EQ(show.args[1].ToInt32(), 0);
  EXPECT_EQ(show.args[2].ToString(), c.bill_kind);
  EXPECT_EQ(show.args[3].ToInt32(), c.voucher_id.ToInt32());
  EXPECT_EQ(show.args[4].ToBool(), true);
  // Viewing a voucher takes no task.
  EXPECT_EQ(w.login->log().CountOf("taskexec"), 0u);
}

// The bill kind follows the list, not the button: both ViewVoucher and RPViewVoucher show
// InvoiceAp for purchase invoices, InvoiceAr for sales invoices and ARPBill for either other-bill
// list.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListVoucherTest,
    ::testing::Values(
        VoucherCase{"PurchaseInvoice", kListPurchaseInvoices, "ViewVoucher", 31, "InvoiceAp"},
        VoucherCase{"SalesInvoice", kListSalesInvoices, "RPViewVoucher", 32, "InvoiceAr"},
        VoucherCase{"OtherReceivable", kListOtherReceivables, "RPViewVoucher", 33, "ARPBill"},
        VoucherCase{"OtherPayable", kListOtherPayables, "ViewVoucher", 34, "ARPBill"},
        VoucherCase{"NullVoucherShowsNothing", kListSalesInvoices, "ViewVoucher", platform::kNull,
                    ""},
        VoucherCase{"ZeroVoucherShowsNothing", kListOtherPayables, "RPViewVoucher", 0, ""}),
    [](const ::testing::TestParamInfo<VoucherCase>& info) { return info.param.name; });

// ---- The input itself ---------------------------------------------------------------------

TEST_F(ListActionsTest, AnUnhandledButtonDoesNothingAndAnswersZero) {
  // An unknown tool answers 0 and reads nothing.
  EXPECT_EQ(Press(kListSalesInvoices, "Refresh"), 0);
  EXPECT_EQ(Press(kListOtherReceivables, "rpdelete"), 0) << "button keys keep their letter case";
  EXPECT_TRUE(info->log().calls().empty());
  EXPECT_TRUE(w.audit->log().calls().empty());
  EXPECT_TRUE(w.ui.boxes().empty());
}

TEST_F(ListActionsTest, AListWithoutBillActionsFailsWithoutTouchingAnyBill) {
  // Lists 41 and 0 have no bill actions and answer -1 before any read or box.
  EXPECT_EQ(Press(41, "RPDelete"), -1);
  EXPECT_EQ(Press(0, "BillCheck"), -1);
  EXPECT_TRUE(info->log().calls().empty());
  EXPECT_TRUE(w.audit->log().calls().empty());
  EXPECT_TRUE(w.ui.boxes().empty());
}

class ListInputTest : public ListActionsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ListInputTest, AMissingKeyFailsSilently) {
  // Voucher 5 is stored, so the full input would have reached the viewer; only the removed key
  // stops it.
  StoreBill(kListOtherReceivables, 0, 0, 5);
  auto input = Input(kListOtherReceivables, "RPViewVoucher");
  // The parameter is the key taken out; each of the four keys is required.
  input->Remove(GetParam());
  EXPECT_EQ(Z7ListInPut(w.services, input), -1);
  EXPECT_TRUE(viewer->log().calls().empty());
  EXPECT_TRUE(w.ui.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, ListInputTest,
                         ::testing::Values("m_ListID", "ToolName", "mrs", "Ldg"));

TEST_F(ListActionsTest, MalformedInputFailsSilently) {
  // A null input.
  EXPECT_EQ(Z7ListInPut(w.services, nullptr), -1);

  auto not_a_grid = Input(kListOtherReceivables, "RPDelete");
  // An Ldg that is an object but not a grid.
  not_a_grid->SetValue("Ldg", platform::Dictionary::Create());
  EXPECT_EQ(Z7ListInPut(w.services, not_a_grid), -1);

  auto no_grid_object = Input(kListOtherReceivables, "RPDelete");
  // An Ldg that holds a null object.
  no_grid_object->SetValue("Ldg", platform::ObjectPtr());
  EXPECT_EQ(Z7ListInPut(w.services, no_grid_object), -1);

  auto word_list_id = Input(kListOtherReceivables, "RPDelete");
  // A list id given as a word instead of a number.
  word_list_id->SetValue("m_ListID", "sales");
  EXPECT_EQ(Z7ListInPut(w.services, word_list_id), -1);

  // A record whose FInterID is null, at grid row 3, the first record.
  auto null_bill_id = Input(kListOtherReceivables, "RPDelete");
  auto rows = platform::Recordset::Create({"FInterID"});
  rows->AddRow({platform::kNull});
  null_bill_id->SetValue("mrs", rows);
  null_bill_id->SetValue("Ldg", std::make_shared<FixedListGrid>(3));
  EXPECT_EQ(Z7ListInPut(w.services, null_bill_id), -1);

  // None of these inputs reaches a bill read or shows a box.
  EXPECT_TRUE(info->log().calls().empty());
  EXPECT_TRUE(w.ui.boxes().empty());
}

TEST_F(ListActionsTest, AServiceThatCannotBeCreatedFailsSilently) {
  // Without the bill-reading service registered, creating it fails, and the press answers -1
  // without a box.
  testing::SessionWorld bare;  // no bill-reading service registered
  EXPECT_EQ(Z7ListInPut(bare.services, Input(kListOtherReceivables, "RPViewVoucher")), -1);
  EXPECT_TRUE(bare.ui.boxes().empty());
}

// ---- Receipt lists: taken back like other bills ---------------------------------------------

struct ReceiptListCase {
  std::string name;
  int32_t list;
  std::string tool;
  int32_t status;
  int32_t voucher;
  // A non-zero source refuses both uncheck and delete in the cases below.
  int32_t source;
  // Answers queued in order for the boxes expected.
  std::vector<MsgAnswer> answers;
  std::vector<std::string> boxes;  // texts shown, in order
  std::string service_call;        // "" = none; "CheckBill" or "DeleteReceiveBill"
  std::string task;                // the task held for the work ("" = none)
  int16_t result;
};

class ReceiptListTest : public ListActionsTest,
                        public ::testing::WithParamInterface<ReceiptListCase> {};

TEST_P(ReceiptListTest, UncheckAndDeleteFollowTheRulesOfOtherBills) {
  const ReceiptListCase& c = GetParam();
  // Receipts are read through GetReceiveBill, with FSource next to status and voucher.
  auto rs = platform::Recordset::Create({"FBillID", "FStatus", "FVoucherID", "FSource"});
  rs->AddRow({102, c.status, c.voucher, c.source});
  // The answer is keyed by call name and returned for any filter.
  info->log().SetAnswer("GetReceiveBill", rs);
  for (MsgAnswer answer : c.answers) w.ui.Answer(answer);
  EXPECT_EQ(Press(c.list, c.tool), c.result);
  EXPECT_EQ(BoxTexts(), c.boxes);
  const size_t audits = w.audit->log().CountOf("CheckBill");
  const size_t deletes = update->log().CountOf("DeleteReceiveBill");
  // Each service call is expected at most once, and only when the case names it.
  EXPECT_EQ(audits, c.service_call == "CheckBill" ? 1u : 0u);
  EXPECT_EQ(deletes, c.service_call == "DeleteReceiveBill" ? 1u : 0u);
  if (audits == 1) {
    const auto& call = w.audit->log().LastCall("CheckBill");
    // Receipt bills are audited with kind code 7 for bill 102, and the uncheck flag is set only by
    // RPAdCheck.
    EXPECT_EQ(call.args.at(1).ToInt32(), 7);
    EXPECT_EQ(call.args.at(2).ToInt32(), 102);
    EXPECT_EQ(call.args.at(5).ToBool(), c.tool == "RPAdCheck");
  }
  if (deletes == 1) {
    // Deletion passes bill 102 as the second argument.
    EXPECT_EQ(update->log().LastCall("DeleteReceiveBill").args.at(1).ToInt32(), 102);
  }
  // When the case names a task, exactly one is taken with that code; otherwise none is taken.
  if (!c.task.empty()) {
    ASSERT_EQ(w.login->log().CountOf("taskexec"), 1u);
    EXPECT_EQ(w.login->log().LastCall("taskexec").args.at(1).ToString(), c.task);
  } else {
    EXPECT_EQ(w.login->log().CountOf("taskexec"), 0u);
  }
  ExpectTasksBalanced();
  // GetReceiveBill's fourth argument differs by list: 0 for receipts, -1 for refunds, and 1 for
  // prepayments in the test below. It is checked only if a read happened.
  if (c.list == kListReceipts || c.list == kListReceiptRefunds) {
    const int16_t pre = c.list == kListReceipts ? 0 : -1;
    if (info->log().CountOf("GetReceiveBill") > 0) {
      EXPECT_EQ(info->log().LastCall("GetReceiveBill").args.at(3).ToInt32(), pre);
    }
  }
}

// Rules shown by the cases. Unchecking asks first, but it is refused with only the refusal box
// when the bill has a voucher (9), a status of 5 or a non-zero source. Deleting is refused for
// status 1 or a non-zero source and otherwise asks. Task codes: AR0226 check, AR0227 uncheck,
// AR0233 refund uncheck, AR0224 delete, AR0230 refund delete.
INSTANTIATE_TEST_SUITE_P(
    Receipts, ReceiptListTest,
    ::testing::Values(ReceiptListCase{"CheckReceipt",
                                      kListReceipts,
                                      "RPBillCheck",
                                      0,
                                      0,
                                      0,
                                      {MsgAnswer::kOk},
                                      {"该单据审核成功!"},
                                      "CheckBill",
                                      "AR0226",
                                      0},
                      ReceiptListCase{"UncheckAsked",
                                      kListReceipts,
                                      "RPAdCheck",
                                      1,
                                      0,
                                      0,
                                      {MsgAnswer::kYes, MsgAnswer::kOk},
                                      {"确定反审核该单据吗?", "该单据反审核成功!"},
                                      "CheckBill",
                                      "AR0227",
                                      0},
                      ReceiptListCase{"UncheckDeclined",
                                      kListReceipts,
                                      "RPAdCheck",
                                      1,
                                      0,
                                      0,
                                      {MsgAnswer::kNo},
                                      {"确定反审核该单据吗?"},
                                      "",
                                      "",
                                      0},
                      ReceiptListCase{"UncheckRefundUnderItsTask",
                                      kListReceiptRefunds,
                                      "RPAdCheck",
                                      1,
                                      0,
                                      0,
                                      {MsgAnswer::kYes, MsgAnswer::kOk},
                                      {"确定反审核该单据吗?", "该单据反审核成功!"},
                                      "CheckBill",
                                      "AR0233",
                                      0},
                      ReceiptListCase{"UncheckWithVoucherRefused",
                                      kListPayments,
                                      "RPAdCheck",
                                      3,
                                      9,
                                      0,
                                      {MsgAnswer::kOk},
                                      {"该单据已生成凭证,不能反审核!"},
                                      "",
                                      "",
                                      -1},
                      ReceiptListCase{"UncheckWrittenOffRefused",
                                      kListReceipts,
                                      "RPAdCheck",
                                      5,
                                      0,
                                      0,
                                      {MsgAnswer::kOk},
                                      {"该单据已经核销,不能反审核!"},
                                      "",
                                      "",
                                      -1},
                      ReceiptListCase{"UncheckMadeElsewhereRefused",
                                      kListReceipts,
                                      "RPAdCheck",
                                      1,
                                      0,
                                      4,
                                      {MsgAnswer::kOk},
                                      {"该单据由其它业务生成,不能反审核!"},
                                      "",
                                      "",
                                      -1},
                      ReceiptListCase{"DeleteCheckedRefused",
                                      kListReceipts,
                                      "RPDelete",
                                      1,
                                      0,
                                      0,
                                      {MsgAnswer::kOk},
                                      {"该单据已经审核，不能删除!"},
                                      "",
                                      "",
                                      -1},
                      ReceiptListCase{"DeleteMadeElsewhereRefused",
                                      kListReceipts,
                                      "RPDelete",
                                      0,
                                      0,
                                      2,
                                      {MsgAnswer::kOk},
                                      {"该单据由其它业务生成，不能删除!"},
                                      "",
                                      "",
                                      -1},
                      ReceiptListCase{"DeleteDeclined",
                                      kListReceipts,
                                      "RPDelete",
                                      0,
                                      0,
                                      0,
                                      {MsgAnswer::kNo},
                                      {"确定删除该张单据吗?"},
                                      "",
                                      "",
                                      0},
                      ReceiptListCase{"DeleteReceipt",
                                      kListReceipts,
                                      "RPDelete",
                                      0,
                                      0,
                                      0,
                                      {MsgAnswer::kYes},
                                      {"确定删除该张单据吗?"},
                                      "DeleteReceiveBill",
                                      "AR0224",
                                      0},
                      ReceiptListCase{"DeleteRefundUnderItsTask",
                                      kListReceiptRefunds,
                                      "RPDelete",
                                      0,
                                      0,
                                      0,
                                      {MsgAnswer::kYes},
                                      {"确定删除该张单据吗?"},
                                      "DeleteReceiveBill",
                                      "AR0230",
                                      0}),
    [](const ::testing::TestParamInfo<ReceiptListCase>& info) { return info.param.name; });

// A prepayment with voucher 55 is shown as kind "ReceiveBill" with 2 as its second argument, and
// its read passes 1 as the fourth argument.
TEST_F(ListActionsTest, ReceiptVoucherIsShownAsTheReceiptWindowShowsIt) {
  auto rs = platform::Recordset::Create({"FBillID", "FStatus", "FVoucherID", "FSource"});
  rs->AddRow({102, 3, 55, 0});
  info->log().SetAnswer("GetReceiveBill", rs);
  EXPECT_EQ(Press(kListPrepayments, "RPViewVoucher"), 0);
  ASSERT_EQ(viewer->log().CountOf("showvoucher"), 1u);
  const auto& call = viewer->log().LastCall("showvoucher");
  EXPECT_EQ(call.args.at(1).ToInt32(), 2);
  EXPECT_EQ(call.args.at(2).ToString(), "ReceiveBill");
  EXPECT_EQ(call.args.at(3).ToInt32(), 55);
  EXPECT_EQ(info->log().LastCall("GetReceiveBill").args.at(3).ToInt32(), 1);
}

}  // namespace
}  // namespace pelmora::component
