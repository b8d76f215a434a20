// Services: what a window reaches of the outside world. It holds the Environment, the global
// objects (LedgerPublic, LedgerUi, HostGlobals) and the service objects that are created once,
// on first use, and then kept as long as the component lives (GlData, GlView, ArView,
// GlProfile, SystemData, LedgerOptions; the options object is of class LedgerOptionSet). Every
// other service object is created at its call site through Create<T>() and dropped after the call.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/dictionary.h"
#include "services/environment.h"
#include "services/ledger_public.h"

namespace pelmora::services {

class GLData;
class GLView;
class ARView;
class GLSystemProfile;
class SystemDataInfo;
class LedgerOptionSet;

class Services {
 public:
  explicit Services(Environment env);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Environment& env() { return env_; }
  platform::ClassRegistry& registry() { return env_.registry; }
  platform::UiHost& ui() { return env_.ui; }

  // A new object of the class, typed; unknown classes raise ComError 429.
  template <class T>
  std::shared_ptr<T> Create(std::string_view class_id) {
    return env_.registry.CreateObject<T>(class_id);
  }

  LedgerPublic& Public();
  LedgerUi& Ui();
  HostGlobals& Host() { return host_; }

  // Cached service objects; each raises (ComError 429) when its class cannot be created, and
  // is tried again on the next call.
  GLData& GlData();
  GLView& GlView();
  ARView& ArView();
  GLSystemProfile& GlProfile();
  SystemDataInfo& SystemData();
  LedgerOptionSet& LedgerOptions();

  // The entries of the last parsed PropsString, one collection for the whole component;
  // each parse replaces it.
  platform::Dictionary& ParsedProps() { return parsed_props_; }

  // Replace the global objects (tests, or a host with its own boxes); nullptr puts the
  // default back.
  void SetPublic(std::unique_ptr<LedgerPublic> ledger_public);
  void SetUi(std::unique_ptr<LedgerUi> ledger_ui);

 private:
  Environment env_;
  HostGlobals host_;
  platform::Dictionary parsed_props_;
  std::unique_ptr<LedgerPublic> public_;
  std::unique_ptr<LedgerUi> ui_;
  std::shared_ptr<GLData> gl_data_;
  std::shared_ptr<GLView> gl_view_;
  std::shared_ptr<ARView> ar_view_;
  std::shared_ptr<GLSystemProfile> gl_profile_;
  std::shared_ptr<SystemDataInfo> system_data_;
  std::shared_ptr<LedgerOptionSet> options_;
};

}  // namespace pelmora::services
