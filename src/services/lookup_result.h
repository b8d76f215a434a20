// LookupResult: what a suite pick list answers when it closes. `ReturnOK` is true when the
// user confirmed a choice; `ReturnObject` is the chosen entry (nullptr when nothing was
// chosen). The entry's kind depends on the list: an accounting item, a currency, a unit, an
// account, a project task or resource.
//
// A plain value rather than a service object: the windows only read the two members once,
// right after the list closes.
#pragma once

#include <memory>

namespace pelmora::services {

template <class T>
struct LookupResult {
  bool ReturnOK = false;
  std::shared_ptr<T> ReturnObject;

  // A confirmed choice with an entry (the test every caller makes first).
  bool Chosen() const { return ReturnOK && ReturnObject != nullptr; }
};

}  // namespace pelmora::services
