// Project-management services used by the invoice header's task and resource fields:
// names and numbers of project tasks (tqsTask.TaskInfo) and resources
// (tqsResource.ResourceInfo), and their pick lists (tqcGLView.tqGlView). Created for each use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"
#include "services/lookup_result.h"

namespace pelmora::services {

inline constexpr char kTaskInfoClass[] = "tqsTask.TaskInfo";
inline constexpr char kResourceInfoClass[] = "tqsResource.ResourceInfo";
inline constexpr char kTqGlViewClass[] = "tqcGLView.tqGlView";

// An entry of the task or resource pick list; TaskID is set by the task list, ResourceID by
// the resource list. Detail 1 or -1 = a detail entry the field may take.
struct ProjectEntry : platform::Object {
  int32_t TaskID = 0;
  int32_t ResourceID = 0;
  std::string Name;
  int32_t Detail = 0;
};

class TaskInfo : public platform::Object {
 public:
  // The task's name (shown in the field).
  virtual std::string GetNameByID(const std::string& props, int32_t task_id) = 0;
  // The id of the task with number or name `text`; greater than 0 when found.
  virtual int32_t ExistenceCheck(const std::string& props, const std::string& text) = 0;
};

class ResourceInfo : public platform::Object {
 public:
  virtual std::string GetNameByID(const std::string& props, int32_t resource_id) = 0;
  // The id of the resource with number or name `text`; greater than 0 when found.
  virtual int32_t ExistenceCheck(const std::string& props, const std::string& text) = 0;
};

class TqGlView : public platform::Object {
 public:
  virtual LookupResult<ProjectEntry> TaskLookup() = 0;
  virtual LookupResult<ProjectEntry> ResourceLookup() = 0;
};

}  // namespace pelmora::services
