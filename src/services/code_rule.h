// LGCCodeRuleEdit.cQXCodeRule: the suite's numbering rules (code rules). A bill window asks
// for the next number of its rule when it starts a new bill and consumes the number after
// the bill was saved with it. Created for each call and dropped after it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"

namespace pelmora::services {

inline constexpr char kCodeRuleClass[] = "LGCCodeRuleEdit.cQXCodeRule";

class CodeRule : public platform::Object {
 public:
  // The next number of rule `rule_id`, as text; asking twice without consuming may answer
  // the same number.
  virtual std::string CreateCodeRuleID(const std::string& props, int32_t rule_id) = 0;
  // Records that the rule's current number has been used.
  virtual void savecoderulevalue(const std::string& props, int32_t rule_id) = 0;
};

}  // namespace pelmora::services
