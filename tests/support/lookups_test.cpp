// Lookups: the item-class list, item numbers resolved through a bound query, the item pick
// list and the customer defaults.
#include "support/lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com_error.h"
#include "services/gl_view.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_customer.h"
#include "services/lgsar_system.h"
#include "support/messages.h"
#include "testing/recording_lookups.h"
#include "testing/session_world.h"

namespace pelmora::support {
namespace {

using platform::MsgAnswer;
using platform::Recordset;
using platform::Variant;

// Pairs an entry's text with its item data; the defaulted equality lets EXPECT_EQ compare whole
// lists, order included.
struct Entry {
  std::string text;
  int32_t data;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Copies every combo item, in list order, so one comparison checks both the texts and the item
// data.
std::vector<Entry> EntriesOf(const controls::ComboBox& list) {
  std::vector<Entry> out;
  for (const auto& item : list.items()) out.push_back({item.text, item.item_data});
  return out;
}

// Builds a result set with FKey and FValue columns, one row per pair in the given order, which is
// the shape the tests give to the system profile's GetList answer.
platform::RecordsetPtr ProfileRows(const std::vector<std::pair<std::string, std::string>>& rows) {
  auto set = Recordset::Create({"FKey", "FValue"});
  for (const auto& [key, value] : rows) set->AddRow({key, value});
  return set;
}

// Each test gets fresh recording fakes, installed under the service class names the code under
// test looks up, plus a fresh text box and a companion label.
class LookupsTest : public ::testing::Test {
 protected:
  testing::SessionWorld w;
  std::shared_ptr<testing::RecordingSystemProfile> profile =
      w.world.Install<testing::RecordingSystemProfile>(services::kSystemProfileClass);
  std::shared_ptr<testing::RecordingBillInfo> bill_info =
      w.world.Install<testing::RecordingBillInfo>(services::kNewBillInfoClass);
  std::shared_ptr<testing::RecordingGLView> gl_view =
      w.world.Install<testing::RecordingGLView>(services::kGLViewClass);
  std::shared_ptr<testing::RecordingCustomer> customer =
      w.world.Install<testing::RecordingCustomer>(services::kCustomerClass);
  controls::TextBox box{"FCustomer"};
  controls::Label caption{"lblCustomer"};
};

// ---- FillItemClassList ---------------------------------------------------------------------

struct ClassListCase {
  std::string name;
  // True selects the receivable keys (prefix FItemClassAR), false the payable ones (FItemClassAP).
  bool arp;
  // Appends the catch-all entry with item data -1 after every other entry.
  bool with_all;
  // Adds the two fixed entries with item data 2 and 3 after the first two fixed entries.
  bool with_people;
  // The whole list after the fill, with the fixed entries first and the profile entries after them
  // in row order.
  std::vector<Entry> expected;
  // List index expected to be selected once the fill ends.
  int32_t selected;
};

class FillItemClassListTest : public LookupsTest,
                              public ::testing::WithParamInterface<ClassListCase> {};

TEST_P(FillItemClassListTest, FillsAndSelectsTheSidesCounterpart) {
  const ClassListCase& c = GetParam();
  const std::string side = c.arp ? "AR" : "AP";
  // Item data comes from the digits after the side prefix, so FItemClassAR12 gives 12 and
  // FItemClassAR5 gives 5; the rows stay in answer order, so 12 comes before 5 and is not sorted.
  profile->log().SetAnswer("GetList", ProfileRows({{"FItemClass" + side + "12", "工程"},
                                                   {"FItemClass" + side + "5", "项目"}}));
  controls::ComboBox list{"cmbItemClass"};
  // No expected list holds this entry, so the fill must clear what the box held before.
  list.AddItem("left over", 99);
  FillItemClassList(w.services, list, c.arp, c.with_all, c.with_people);

  EXPECT_EQ(EntriesOf(list), c.expected);
  EXPECT_EQ(list.list_index(), c.selected);
  const auto& call = profile->log().LastCall("GetList");
  EXPECT_EQ(call.args.at(0).ToString(), testing::SessionWorld::kPropsString);
  // The filter text is compared exactly, leading and trailing spaces included.
  EXPECT_EQ(call.args.at(1).ToString(), " FKey like 'FItemClass" + side + "%' ");
}

// Receivable opens on index 0 and payable on index 1, the fixed entry with data 8; with_all puts
// -1 last, after the profile entries.
INSTANTIATE_TEST_SUITE_P(
    Sides, FillItemClassListTest,
    ::testing::Values(
        ClassListCase{
            "ReceivableWithPeople",
            true,
            false,
            true,
            {{"客户", 1}, {"供应商", 8}, {"部门", 2}, {"职员", 3}, {"工程", 12}, {"项目", 5}},
            0},
        ClassListCase{"PayableOpensOnSupplier",
                      false,
                      false,
                      false,
                      {{"客户", 1}, {"供应商", 8}, {"工程", 12}, {"项目", 5}},
                      1},
        ClassListCase{"PayableWithAllAtTheEnd",
                      false,
                      true,
                      true,
                      {{"客户", 1},
                       {"供应商", 8},
                       {"部门", 2},
                       {"职员", 3},
                       {"工程", 12},
                       {"项目", 5},
                       {"全部", -1}},
                      1}),
    [](const ::testing::TestParamInfo<ClassListCase>& info) { return info.param.name; });

// A failing profile read shows one message, and the list still gets the fixed entries, the -1
// entry and the payable selection.
TEST_F(LookupsTest, ProfileFailureIsShownAndTheFixedClassesStay) {
  profile->log().FailOn("GetList", platform::ComError(-1, "lgsarSystem", "档案不可用"));
  // The scripted button answer is set up before the call because the failure path opens a message
  // box.
  w.ui.Answer(MsgAnswer::kOk);
  controls::ComboBox list{"cmbItemClass"};
  FillItemClassList(w.services, list, false, true, false);

  EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{"客户", 1}, {"供应商", 8}, {"全部", -1}}));
  EXPECT_EQ(list.list_index(), 1);
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].text, "档案不可用");
  EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
  EXPECT_EQ(w.ui.boxes()[0].icon, platform::MsgIcon::kExclamation);
}

// An empty suffix, a non-digit suffix and a number too large for int32 all give item data 0, and
// the entry is still listed.
TEST_F(LookupsTest, ProfileKeyWithoutANumberGivesItemDataZero) {
  profile->log().SetAnswer("GetList", ProfileRows({{"FItemClassAR", "无编号"},
                                                   {"FItemClassARx9", "坏编号"},
                                                   {"FItemClassAR99999999999", "过大"}}));
  controls::ComboBox list{"cmbItemClass"};
  FillItemClassList(w.services, list, true, false, false);
  EXPECT_EQ(
      EntriesOf(list),
      (std::vector<Entry>{{"客户", 1}, {"供应商", 8}, {"无编号", 0}, {"坏编号", 0}, {"过大", 0}}));
}

TEST(ItemCaptions, TextsOfTheLabels) {
  controls::Label label{"lblItemClass"};
  SetItemClassCaption(label);
  EXPECT_EQ(label.caption(), "核算项目类别：");
  SetItemCaption(label, true);
  EXPECT_EQ(label.caption(), "核算项目名称：");
  SetItemCaption(label, false);
  EXPECT_EQ(label.caption(), "核算项目代码：");
}

// ---- QueryItemByNumber ---------------------------------------------------------------------

TEST_F(LookupsTest, QueryBindsClassAndNumberInsteadOfPastingThem) {
  // The number carries quotes so the test can show that it reaches the service only as a bound
  // argument.
  const std::string hostile = "C01' or '1'='1";
  // Row fields are number, name, item id and detail flag, where 1 marks a detail item and 0 a
  // summary one.
  bill_info->log().SetAnswer("ExeSQL", testing::ItemRows({{"C01", "甲公司", 7, 1}}));
  platform::RecordsetPtr rows = QueryItemByNumber(w.services, 8, hostile, false);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->RecordCount(), 1);

  const auto& call = bill_info->log().LastCall("ExeSQL");
  // Four arguments: the session properties string, the SQL text, the item class id and the typed
  // number.
  ASSERT_EQ(call.args.size(), 4u);
  EXPECT_EQ(call.args[0].ToString(), testing::SessionWorld::kPropsString);
  const std::string sql = call.args[1].ToString();
  // The SQL text holds neither the number nor any single quote, so no value is pasted into it.
  EXPECT_EQ(sql.find("C01"), std::string::npos) << sql;
  EXPECT_EQ(sql.find('\''), std::string::npos) << "no quoted value in the text: " << sql;
  EXPECT_NE(sql.find("from t_item"), std::string::npos);
  // With deleted items excluded, the text reads t_item and keeps the FDeleted=0 condition.
  EXPECT_NE(sql.find("FDeleted=0"), std::string::npos);
  EXPECT_EQ(call.args[2].ToInt32(), 8);
  EXPECT_EQ(call.args[3].ToString(), hostile);
}

// Asking for deleted items too removes every mention of FDeleted, not only the =0 test.
TEST_F(LookupsTest, QueryWithDeletedItemsDropsTheDeletedCondition) {
  QueryItemByNumber(w.services, 1, "C01", true);
  EXPECT_EQ(bill_info->log().LastCall("ExeSQL").args[1].ToString().find("FDeleted"),
            std::string::npos);
}

// On a failed query the caller gets a null result, after one message with the error's text and the
// fixed title.
TEST_F(LookupsTest, QueryErrorIsShownAndAnswersNothing) {
  bill_info->log().FailOn("ExeSQL", platform::ComError(-1, "lgsarBill", "连接中断"));
  w.ui.Answer(MsgAnswer::kOk);
  EXPECT_EQ(QueryItemByNumber(w.services, 1, "C01", false), nullptr);
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].text, "连接中断");
  EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
}

// ---- ResolveItemByNumber -------------------------------------------------------------------

struct ResolveCase {
  std::string name;
  // The box text before the call; it is trimmed before querying, so " C01 " queries "C01", and
  // blank text is never queried.
  std::string typed;
  // A tag that reads as a positive id means the box is already resolved, so no query runs; "" and
  // "0" count as unresolved.
  std::string tag_before;
  // Rows the query answers with.
  std::vector<testing::ItemRow> found;
  // When true the box shows the item number instead of its name.
  bool show_number;
  // When true a summary row, with detail flag 0, is rejected as if nothing matched.
  bool detail_only;
  // Whether exactly one ExeSQL call is expected; otherwise none.
  bool queried;
  bool resolved;
  std::string text_after;
  std::string tag_after;
  // The companion's tag after the call: the number on success, "" when a query ran and failed to
  // resolve, untouched when no query ran.
  std::string companion_after;
};

class ResolveItemTest : public LookupsTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveItemTest, FillsOrClearsTheBox) {
  const ResolveCase& c = GetParam();
  bill_info->log().SetAnswer("ExeSQL", testing::ItemRows(c.found));
  box.SetText(c.typed);
  box.SetTag(c.tag_before);
  // Setting the companion tag first lets the cases tell an untouched companion from a cleared one.
  caption.SetTag("old number");

  EXPECT_EQ(ResolveItemByNumber(w.services, box, 1, c.show_number, c.detail_only, &caption, false),
            c.resolved);
  EXPECT_EQ(bill_info->log().CountOf("ExeSQL"), c.queried ? 1u : 0u);
  if (c.queried) {
    // The trimmed text is what reaches the query as the bound number.
    EXPECT_EQ(bill_info->log().LastCall("ExeSQL").args[3].ToString(), "C01");
  }
  EXPECT_EQ(box.text(), c.text_after);
  EXPECT_EQ(box.tag(), c.tag_after);
  EXPECT_EQ(caption.tag(), c.companion_after);
}

// Example: " C01 " is trimmed to C01 and gives a detail row with id 7, so the box shows the name,
// its tag becomes "7", the companion tag becomes "C01" and the call returns true; without a match,
// or with a summary row under detail_only, box text and both tags become "".
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveItemTest,
    ::testing::Values(
        ResolveCase{"DetailItemShowsItsName",
                    " C01 ",
                    "",
                    {{"C01", "甲公司", 7, 1}},
                    false,
                    true,
                    true,
                    true,
                    "甲公司",
                    "7",
                    "C01"},
        ResolveCase{"ShowNumberShowsTheNumber",
                    "C01",
                    "",
                    {{"C01", "甲公司", 7, 1}},
                    true,
                    true,
                    true,
                    true,
                    "C01",
                    "7",
                    "C01"},
        ResolveCase{
            "NoMatchLeavesTheBoxEmpty", "C01", "", {}, false, true, true, false, "", "", ""},
        ResolveCase{"SummaryItemLeavesTheBoxEmpty",
                    "C01",
                    "",
                    {{"C01", "总公司", 3, 0}},
                    false,
                    true,
                    true,
                    false,
                    "",
                    "",
                    ""},
        ResolveCase{"SummaryItemAllowedWithoutDetailOnly",
                    "C01",
                    "",
                    {{"C01", "总公司", 3, 0}},
                    false,
                    false,
                    true,
                    true,
                    "总公司",
                    "3",
                    "C01"},
        ResolveCase{"ResolvedBoxIsNotQueriedAgain",
                    "C01",
                    "7",
                    {{"C01", "甲公司", 7, 1}},
                    false,
                    true,
                    false,
                    false,
                    "C01",
                    "7",
                    "old number"},
        ResolveCase{"BlankTextIsNotQueried",
                    "  ",
                    "",
                    {{"C01", "甲公司", 7, 1}},
                    false,
                    true,
                    false,
                    false,
                    "  ",
                    "",
                    "old number"},
        ResolveCase{"TagOfZeroCountsAsUnresolved",
                    "C01",
                    "0",
                    {{"C01", "甲公司", 7, 1}},
                    false,
                    true,
                    true,
                    true,
                    "甲公司",
                    "7",
                    "C01"}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return info.param.name; });

// Even a failed query clears the box text and the companion tag, and the failure gives only one
// message.
TEST_F(LookupsTest, ResolveErrorIsShownAndLeavesTheBoxCleared) {
  bill_info->log().FailOn("ExeSQL", platform::ComError(-1, "lgsarBill", "查询失败"));
  w.ui.Answer(MsgAnswer::kOk);
  box.SetText("C01");
  caption.SetTag("C00");
  EXPECT_FALSE(ResolveItemByNumber(w.services, box, 1, false, true, &caption, false));
  EXPECT_EQ(box.text(), "");
  EXPECT_EQ(caption.tag(), "");
  ASSERT_EQ(w.ui.boxes().size(), 1u) << "one message, not one per step";
  EXPECT_EQ(w.ui.boxes()[0].text, "查询失败");
}

// A null companion is allowed, and the class id 2 reaches the query as its third argument.
TEST_F(LookupsTest, ResolveWithoutCompanion) {
  bill_info->log().SetAnswer("ExeSQL", testing::ItemRows({{"D01", "销售部", 4, 1}}));
  box.SetText("D01");
  EXPECT_TRUE(ResolveItemByNumber(w.services, box, 2, false, true, nullptr, false));
  EXPECT_EQ(box.text(), "销售部");
  EXPECT_EQ(box.tag(), "4");
  EXPECT_EQ(bill_info->log().LastCall("ExeSQL").args[2].ToInt32(), 2);
}

// ---- PickItem ------------------------------------------------------------------------------

TEST_F(LookupsTest, PickedDetailItemFillsBoxAndCompanion) {
  // The last argument is the detail flag; -1, like the default used further down, counts as a
  // detail item, while 0 marks a group.
  gl_view->QueueItemLookup(testing::PickedItem(9, "C09", "丙公司", -1));
  // The box text is trimmed and then passed as the search text, after the item class 8.
  box.SetText(" C0 ");
  EXPECT_TRUE(PickItem(w.services, box, 8, false, true, &caption));
  EXPECT_EQ(box.text(), "丙公司");
  EXPECT_EQ(box.tag(), "9");
  EXPECT_EQ(caption.tag(), "C09");
  const auto& call = gl_view->log().LastCall("itemlookup");
  EXPECT_EQ(call.args[0].ToInt32(), 8);
  EXPECT_EQ(call.args[1].ToString(), "C0");
}

TEST_F(LookupsTest, PickWithShowNumberShowsTheNumber) {
  gl_view->QueueItemLookup(testing::PickedItem(9, "C09", "丙公司"));
  EXPECT_TRUE(PickItem(w.services, box, 1, true, true, nullptr));
  EXPECT_EQ(box.text(), "C09");
}

// Three outcomes change nothing: no queued lookup, which the fake answers as cancelled; a group
// under detail_only; and a confirmed lookup with no entry.
TEST_F(LookupsTest, CancelledOrGroupPickChangesNothing) {
  box.SetText("C01");
  box.SetTag("7");
  caption.SetTag("C01");
  EXPECT_FALSE(PickItem(w.services, box, 1, false, true, &caption)) << "cancelled";
  gl_view->QueueItemLookup(testing::PickedItem(3, "C", "总公司", 0));
  EXPECT_FALSE(PickItem(w.services, box, 1, false, true, &caption)) << "a group";
  gl_view->QueueItemLookup({true, nullptr});
  EXPECT_FALSE(PickItem(w.services, box, 1, false, true, &caption)) << "confirmed, no entry";
  EXPECT_EQ(box.text(), "C01");
  EXPECT_EQ(box.tag(), "7");
  EXPECT_EQ(caption.tag(), "C01");
}

// Pick errors show under kProductTitle, not under the title used by the query helpers.
TEST_F(LookupsTest, PickErrorIsShownInTheProductsBox) {
  gl_view->log().FailOn("itemlookup", platform::ComError(-1, "LGCGLView", "列表打不开"));
  w.ui.Answer(MsgAnswer::kOk);
  EXPECT_FALSE(PickItem(w.services, box, 1, false, true, nullptr));
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].text, "列表打不开");
  EXPECT_EQ(w.ui.boxes()[0].title, kProductTitle);
}

// ---- GetCustomerDefaults -------------------------------------------------------------------

TEST_F(LookupsTest, DefaultsCopyTheFieldsWithNullsReadAsZeroOrEmpty) {
  auto rows = Recordset::Create({"FMaxDebtDays", "FDepartment", "FEmployee", "FDepartmentNumber",
                                 "FDepartmentName", "FEmployeeNumber", "FEmployeeName"});
  // Nulls sit in one numeric field and in two text fields, to show each kind of fallback.
  rows->AddRow({30, 4, platform::kNull, "D01", "销售部", platform::kNull, platform::kNull});
  customer->log().SetAnswer("GetList", rows);

  // Customer id 7; the false here reaches the service as its second argument.
  platform::DictionaryPtr defaults = GetCustomerDefaults(w.services, 7, false);
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->GetValue("FMaxDebtDays"), Variant(30));
  EXPECT_EQ(defaults->GetValue("FDepartment"), Variant(4));
  // A null numeric field reads as 0, a null text field as "".
  EXPECT_EQ(defaults->GetValue("FEmployee"), Variant(0));
  EXPECT_EQ(defaults->GetValue("FDepartmentNumber"), Variant("D01"));
  EXPECT_EQ(defaults->GetValue("FDepartmentName"), Variant("销售部"));
  EXPECT_EQ(defaults->GetValue("FEmployeeNumber"), Variant(""));
  EXPECT_EQ(defaults->GetValue("FEmployeeName"), Variant(""));

  const auto& call = customer->log().LastCall("GetList");
  EXPECT_EQ(call.args[1].ToBool(), false);
  EXPECT_EQ(call.args[2].ToInt32(), 7);
  // The fourth argument is sent as true whatever the caller passes.
  EXPECT_EQ(call.args[3].ToBool(), true) << "bShowMain";
}

// A known call with no rows gives an empty dictionary, not a null one.
TEST_F(LookupsTest, UnknownCounterpartGivesEmptyDefaults) {
  customer->log().SetAnswer("GetList",
                            Recordset::Create({"FMaxDebtDays", "FDepartment", "FEmployee"}));
  platform::DictionaryPtr defaults = GetCustomerDefaults(w.services, 7, true);
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->Count(), 0u);
}

// Customer id 0 returns null without calling the service, and a service error also returns null
// without any message.
TEST_F(LookupsTest, NoCustomerOrAnErrorGivesNothingSilently) {
  EXPECT_EQ(GetCustomerDefaults(w.services, 0, true), nullptr);
  EXPECT_EQ(customer->log().CountOf("GetList"), 0u);
  customer->log().FailOn("GetList", platform::ComError(-1, "lgsarCustomer", "断开"));
  EXPECT_EQ(GetCustomerDefaults(w.services, 7, true), nullptr);
  EXPECT_TRUE(w.ui.boxes().empty());
}

// Services that answer Nothing where a result set belongs.
class NothingProfile : public testing::RecordingSystemProfile {
 public:
  // Answers with a null result set where a result set is expected.
  platform::RecordsetPtr GetList(const std::string&, const std::string&) override {
    return nullptr;
  }
};
// Customer service whose GetList answers with a null result set.
class NothingCustomer : public testing::RecordingCustomer {
 public:
  platform::RecordsetPtr GetList(const std::string&, bool, int32_t, bool) override {
    return nullptr;
  }
};

// A null profile answer is handled like a failure, with one message and only the two fixed
// entries, while the null customer answer returns null and adds no second message.
TEST(LookupsWithoutResults, NothingFromTheServicesIsAnErrorNotACrash) {
  testing::SessionWorld w;
  w.world.Install<NothingProfile>(services::kSystemProfileClass);
  w.world.Install<NothingCustomer>(services::kCustomerClass);
  w.ui.Answer(MsgAnswer::kOk);
  controls::ComboBox list{"cmbItemClass"};
  FillItemClassList(w.services, list, true, false, false);
  EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{"客户", 1}, {"供应商", 8}}));
  ASSERT_EQ(w.ui.boxes().size(), 1u);
  EXPECT_EQ(w.ui.boxes()[0].title, "系统提示");
  EXPECT_EQ(GetCustomerDefaults(w.services, 7, true), nullptr);
  EXPECT_EQ(w.ui.boxes().size(), 1u) << "the defaults fail silently";
}

// Only a tag that parses as a positive int32 gives an id; empty, zero, negative, non-numeric and
// out-of-range tags all give 0.
TEST(ItemIdOf, ReadsTheTagAsAPositiveId) {
  controls::TextBox box{"FCustomer"};
  for (const auto& [tag, id] : std::vector<std::pair<std::string, int32_t>>{{"", 0},
                                                                            {"0", 0},
                                                                            {"-3", 0},
                                                                            {"12", 12},
                                                                            {"abc", 0},
                                                                            {"1e400", 0},
                                                                            {"99999999999", 0}}) {
    box.SetTag(tag);
    EXPECT_EQ(ItemIdOf(box), id) << "tag \"" << tag << "\"";
  }
}

}  // namespace
}  // namespace pelmora::support
