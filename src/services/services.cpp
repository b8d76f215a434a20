// Services: the cached service objects, created through the class registry on first use and
// kept for the life of the Services object, and the default global objects: LedgerPublic
// (session facts from a cached LedgerSession, boxes through the UiHost) and LedgerUi.
#include "services/services.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "controls/text_controls.h"
#include "services/client_base.h"
#include "services/gl_view.h"
#include "services/ledger_options.h"

namespace pelmora::services {

namespace {

constexpr char kPromptTitle[] = "系统提示";
constexpr char kErrorTitle[] = "错误";

class DefaultLedgerPublic : public LedgerPublic {
 public:
  DefaultLedgerPublic(platform::ClassRegistry& registry, platform::UiHost& ui)
      : registry_(registry), ui_(ui) {}

  int16_t CurrentYear(bool arp) override { return Session().CurrentYear(arp); }
  int16_t CurrentPeriod(bool arp) override { return Session().CurrentPeriod(arp); }
  std::string CurrentUserName() override { return Session().CurrentUserName(); }
  int32_t CurrentUserID() override { return Session().CurrentUserID(); }

  void ShowMessage(std::string_view text) override {
    ui_.MessageBox(text, kPromptTitle, platform::MsgIcon::kInformation, platform::MsgButtons::kOk);
  }

  bool Confirm(std::string_view text) override {
    return ui_.MessageBox(text, kPromptTitle, platform::MsgIcon::kQuestion,
                          platform::MsgButtons::kYesNo) == platform::MsgAnswer::kYes;
  }

  void ShowError(const platform::ComError& error, std::string_view title,
                 std::string_view extra) override {
    std::string text = error.description();
    if (!extra.empty()) {
      text += '\n';
      text += extra;
    }
    ui_.MessageBox(text, title, platform::MsgIcon::kCritical, platform::MsgButtons::kOk);
  }

 private:
  // Created on first use and kept; a failed creation raises and is tried again next time.
  LedgerSession& Session() {
    if (!session_) session_ = registry_.CreateObject<LedgerSession>(kLedgerSessionClass);
    return *session_;
  }

  platform::ClassRegistry& registry_;
  platform::UiHost& ui_;
  std::shared_ptr<LedgerSession> session_;
};

// `text` with each "%n" (n = 1 .. parameters.size()) replaced by parameter n. The longest
// run of digits that names a parameter wins, so "%12" is parameter 12 when there are twelve
// and parameter 1 followed by "2" when there are fewer. Other "%" stay as they are, and the
// inserted parameters are not searched again.
std::string SubstituteParameters(std::string_view text, const std::vector<std::string>& params) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    size_t digits_end = i + 1;
    while (digits_end < text.size() && std::isdigit(static_cast<unsigned char>(text[digits_end]))) {
      ++digits_end;
    }
    bool replaced = false;
    for (size_t end = digits_end; end > i + 1; --end) {
      // At most 9 digits reach here as a candidate, so the value fits comfortably.
      if (end - (i + 1) > 9) continue;
      size_t n = std::stoul(std::string(text.substr(i + 1, end - (i + 1))));
      if (n >= 1 && n <= params.size()) {
        out += params[n - 1];
        i = end;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

class DefaultLedgerUi : public LedgerUi {
 public:
  explicit DefaultLedgerUi(platform::UiHost& ui) : ui_(ui) {}

  void ShowErrorList(const platform::ComError& error,
                     const std::vector<std::string>& parameters) override {
    ui_.MessageBox(SubstituteParameters(error.description(), parameters), kErrorTitle,
                   platform::MsgIcon::kCritical, platform::MsgButtons::kOk);
  }

  void SelectAllText(controls::TextBox& box) override { box.SelectAllText(); }

  // Selecting from code raises the list's Click when the selection changes, as a choice of
  // the entry would; an item data no entry has leaves the selection as it is.
  void SelectByItemData(controls::ComboBox& list, int32_t item_data) override {
    int32_t index = list.FindItemData(item_data);
    if (index >= 0) list.SetListIndex(index);
  }

 private:
  platform::UiHost& ui_;
};

// Creates `slot`'s object on first use; a failure leaves the slot empty, so the next call
// tries again.
template <class T>
T& Cached(std::shared_ptr<T>& slot, platform::ClassRegistry& registry, const char* class_id) {
  if (!slot) slot = registry.CreateObject<T>(class_id);
  return *slot;
}

[[noreturn]] void NoPropertyObject(std::string_view what) {
  throw platform::ComError(platform::err::kObjectRequired, "Services",
                           "Object required: " + std::string(what) + " gave no object");
}

}  // namespace

Services::Services(Environment env)
    : env_(env),
      host_(env.settings),
      public_(std::make_unique<DefaultLedgerPublic>(env.registry, env.ui)),
      ui_(std::make_unique<DefaultLedgerUi>(env.ui)) {}

Services::~Services() = default;

LedgerPublic& Services::Public() { return *public_; }

LedgerUi& Services::Ui() { return *ui_; }

void Services::SetPublic(std::unique_ptr<LedgerPublic> ledger_public) {
  public_ = ledger_public ? std::move(ledger_public)
                          : std::make_unique<DefaultLedgerPublic>(env_.registry, env_.ui);
}

void Services::SetUi(std::unique_ptr<LedgerUi> ledger_ui) {
  ui_ = ledger_ui ? std::move(ledger_ui) : std::make_unique<DefaultLedgerUi>(env_.ui);
}

GLData& Services::GlData() { return Cached(gl_data_, env_.registry, kGLDataClass); }

GLView& Services::GlView() { return Cached(gl_view_, env_.registry, kGLViewClass); }

ARView& Services::ArView() { return Cached(ar_view_, env_.registry, kARViewClass); }

GLSystemProfile& Services::GlProfile() {
  if (!gl_profile_) {
    auto profile = GlData().SystemProfile();
    if (!profile) NoPropertyObject("GLData.SystemProfile");
    gl_profile_ = std::move(profile);
  }
  return *gl_profile_;
}

SystemDataInfo& Services::SystemData() {
  if (!system_data_) {
    // The client object is needed only to reach its property; the property object is kept.
    auto client = env_.registry.CreateObject<ClientBase>(kClientBaseClass);
    auto data = client->SystemData();
    if (!data) NoPropertyObject("ClientBase.SystemData");
    system_data_ = std::move(data);
  }
  return *system_data_;
}

LedgerOptionSet& Services::LedgerOptions() {
  return Cached(options_, env_.registry, kLedgerOptionsClass);
}

}  // namespace pelmora::services
