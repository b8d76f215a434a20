// The project pick lists behind tqcGLView.tqGlView: the project tasks and the project
// resources of the ledger in the suite's pick list. The answer carries the entry's id
// (TaskID or ResourceID), name and detail flag (1 a detail entry, 0 a group); a cancelled
// list answers ReturnOK false.
#pragma once

#include "services/project.h"
#include "suite/suite_context.h"

namespace pelmora::suite {

class SuiteTqGlView : public services::TqGlView {
 public:
  explicit SuiteTqGlView(SuiteContextPtr context) : context_(std::move(context)) {}

  // Tasks and resources that are not deleted, groups included (the "只显示明细" box hides
  // them).
  services::LookupResult<services::ProjectEntry> TaskLookup() override;
  services::LookupResult<services::ProjectEntry> ResourceLookup() override;

 private:
  SuiteContextPtr context_;
};

}  // namespace pelmora::suite
