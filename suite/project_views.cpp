// The project pick lists: entries from the ledger's task and resource lists.
#include "suite/project_views.h"

#include <utility>
#include <vector>

#include "platform/variant.h"
#include "suite/pick_list.h"

namespace pelmora::suite {

namespace {

// Runs the ledger's task or resource list through the suite pick list and turns the picked row
// into a ProjectEntry. ProjectList bundles the query, form name, caption and whether the id is a
// task's or a resource's, and RunProjectList serves both lookups from one of the two constant
// descriptions. Null numbers and names become "", FDetail becomes the entry's detail flag, and a
// cancelled list leaves the result as constructed.
struct ProjectList {
  const char* sql;  // FID, FNumber, FName, FDetail of the entries that are not deleted
  const char* form_name;
  const char* caption;
  bool is_task;
};

constexpr ProjectList kTaskList = {
    "select FTaskID as FID, FNumber, FName, FDetail from t_project_task where FDeleted = 0 order "
    "by "
    "FNumber",
    "frmTaskLookup", "项目任务", true};
constexpr ProjectList kResourceList = {
    "select FResourceID as FID, FNumber, FName, FDetail from t_project_resource where FDeleted = 0 "
    "order by FNumber",
    "frmResourceLookup", "项目资源", false};

services::LookupResult<services::ProjectEntry> RunProjectList(SuiteContext& context,
                                                              const ProjectList& list) {
  // No parameters; the deleted filter and the ordering by number are in the SQL itself.
  auto rows = context.Query(list.sql, {});
  std::vector<PickEntry> entries;
  // An empty result skips the loop, and the pick list still opens, showing no rows.
  if (rows->RecordCount() > 0) {
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      PickEntry entry;
      entry.id = rows->Field("FID").ToInt32();
      entry.number = platform::NullTo(rows->Field("FNumber"), "").ToString();
      entry.name = platform::NullTo(rows->Field("FName"), "").ToString();
      entry.detail = rows->Field("FDetail").ToInt32() != 0;
      entries.push_back(std::move(entry));
    }
  }
  // The detail filter box is always offered, so groups can be hidden from the list.
  auto picked = RunPickList(context.ui(), {.form_name = list.form_name,
                                           .caption = list.caption,
                                           .entries = std::move(entries),
                                           .offers_detail_filter = true});
  services::LookupResult<services::ProjectEntry> result;
  // On cancel the default-constructed result goes back with ReturnOK as the type leaves it.
  if (!picked) return result;
  // The picked id goes to TaskID or ResourceID depending on is_task; the other id field is not
  // set.
  auto entry = std::make_shared<services::ProjectEntry>();
  (list.is_task ? entry->TaskID : entry->ResourceID) = picked->id;
  entry->Name = picked->name;
  // Detail is 1 for a detail entry and 0 for a group.
  entry->Detail = picked->detail ? 1 : 0;
  result.ReturnOK = true;
  result.ReturnObject = std::move(entry);
  return result;
}

}  // namespace

services::LookupResult<services::ProjectEntry> SuiteTqGlView::TaskLookup() {
  return RunProjectList(*context_, kTaskList);
}

services::LookupResult<services::ProjectEntry> SuiteTqGlView::ResourceLookup() {
  return RunProjectList(*context_, kResourceList);
}

}  // namespace pelmora::suite
