// LGSBase.SecurityInfo: the suite's rights service. AccessCheck returns without raising when
// the user may do the thing; a refusal is a raised ComError whose description says why.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"
#include "platform/variant.h"

namespace pelmora::services {

inline constexpr char kSecurityInfoClass[] = "LGSBase.SecurityInfo";

class SecurityInfo : public platform::Object {
 public:
  virtual platform::Variant AccessCheck(const std::string& props, int32_t system_id,
                                        int32_t object_type, int32_t access_type, bool flag,
                                        const std::string& function_name) = 0;
};

}  // namespace pelmora::services
