// The project pick lists over the fixture ledger: what they offer and what the answer
// carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/project.h"
#include "suite_world.h"
#include "testing/robot.h"

namespace pelmora::suite {
namespace {

using test_support::Column;
using test_support::SuiteWorld;
using testing::FixtureLedger;
using testing::Robot;

// One run of TaskLookup (task true) or ResourceLookup. It names the window expected, the numbers
// offered when it opens, the text typed before Enter, and the ID, name and Detail flag the answer
// must carry.
struct ProjectListCase {
  const char* name;
  bool task;
  const char* form_name;
  std::vector<std::string> shown;  // numbers, deleted entries left out
  const char* find;                // typed before Enter
  int32_t picked;
  const char* picked_name;
  int32_t detail;
};

class ProjectListTest : public ::testing::TestWithParam<ProjectListCase> {};

// The list is checked before anything is typed, so `shown` is the whole unfiltered list. The typed
// text then narrows it to one entry, and Enter picks that.
TEST_P(ProjectListTest, OffersTheEntriesAndAnswersThePick) {
  const ProjectListCase& c = GetParam();
  SuiteWorld world;
  world.ui.OnWindow([&](controls::Form& form) {
    EXPECT_EQ(Column(form.Get<controls::Grid>("spList"), 1), c.shown);
    Robot robot(form);
    robot.Type("txtFind", c.find);
    robot.PressKey(controls::kKeyReturn);
  });
  auto view = world.Create<services::TqGlView>(services::kTqGlViewClass);
  auto result = c.task ? view->TaskLookup() : view->ResourceLookup();
  EXPECT_EQ(world.ui.windows_shown(), std::vector<std::string>{c.form_name});
  ASSERT_TRUE(result.Chosen());
  // The answer fills only the ID of its own kind. The other kind's ID must stay 0, for example
  // ResourceID on a task pick.
  EXPECT_EQ(c.task ? result.ReturnObject->TaskID : result.ReturnObject->ResourceID, c.picked);
  EXPECT_EQ(c.task ? result.ReturnObject->ResourceID : result.ReturnObject->TaskID, 0);
  EXPECT_EQ(result.ReturnObject->Name, c.picked_name);
  EXPECT_EQ(result.ReturnObject->Detail, c.detail);
}

// Tasks are found by part of the name and resources by number. Picking the group entry answers
// Detail 0, while leaf entries answer 1. The name generator copies the const char* name into a
// std::string for gtest.
INSTANTIATE_TEST_SUITE_P(Lists, ProjectListTest,
                         ::testing::Values(ProjectListCase{"TaskByName",
                                                           true,
                                                           "frmTaskLookup",
                                                           {"T01", "T02", "T0201"},
                                                           "钢结构",
                                                           FixtureLedger::kSubTask,
                                                           "钢结构安装",
                                                           1},
                                           ProjectListCase{"TaskGroupAnswersDetailZero",
                                                           true,
                                                           "frmTaskLookup",
                                                           {"T01", "T02", "T0201"},
                                                           "主体",
                                                           FixtureLedger::kTaskGroup,
                                                           "主体结构",
                                                           0},
                                           ProjectListCase{"ResourceByNumber",
                                                           false,
                                                           "frmResourceLookup",
                                                           {"R01", "R02", "R0201"},
                                                           "R01",
                                                           FixtureLedger::kResource,
                                                           "塔吊",
                                                           1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape leaves both ReturnOK false and ReturnObject null.
TEST(ProjectList, CancelAnswersNothing) {
  SuiteWorld world;
  world.ui.OnWindow([](controls::Form& form) { Robot(form).PressKey(controls::kKeyEscape); });
  auto result = world.Create<services::TqGlView>(services::kTqGlViewClass)->ResourceLookup();
  EXPECT_FALSE(result.ReturnOK);
  EXPECT_EQ(result.ReturnObject, nullptr);
}

}  // namespace
}  // namespace pelmora::suite
