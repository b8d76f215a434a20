// LedgerOptionSet: the ledger's option values by key ("FARSaveAdd", "FAPPayControl",
// "FBank", ...), class "LGCPubAR.LedgerOptions". Services keeps one for the component's life.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/variant.h"

namespace pelmora::services {

inline constexpr char kLedgerOptionsClass[] = "LGCPubAR.LedgerOptions";

class LedgerOptionSet : public platform::Object {
 public:
  // The option's value (callers take it as a bool or as text), `fallback` when the ledger
  // does not set it. An absent key is not an error.
  virtual platform::Variant GetItem(const std::string& key, const platform::Variant& fallback) = 0;
  // As above with an Empty fallback (reads as false or "").
  platform::Variant GetItem(const std::string& key) { return GetItem(key, platform::Variant()); }
};

}  // namespace pelmora::services
