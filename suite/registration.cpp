// RegisterSuiteWindows: one shared context, one factory per class identifier.
#include "suite/registration.h"

#include <memory>

#include "services/accessory.h"
#include "services/gl_view.h"
#include "services/project.h"
#include "services/suite_windows.h"
#include "services/voucher.h"
#include "suite/accessory_mgr.h"
#include "suite/calculator.h"
#include "suite/ledger_views.h"
#include "suite/name_roll.h"
#include "suite/project_views.h"
#include "suite/voucher_windows.h"

namespace pelmora::suite {

namespace {

// Registers each suite window class under its identifier in the registry. Every factory copies the
// same shared SuiteContext, so all windows made by the registry share one registry, UiHost and
// pair of books. The attachment manager and the two voucher classes are registered only when their
// book was handed in.
template <class T>
platform::ClassRegistry::Factory FactoryOf(SuiteContextPtr context) {
  return [context] { return std::make_shared<T>(context); };
}

}  // namespace

void RegisterSuiteWindows(platform::ClassRegistry& registry, platform::UiHost& ui,
                          SuiteBooks books) {
  // Read before books is moved into the context, because the moved-from books must not be tested
  // afterwards.
  const bool attachments = books.attachments != nullptr;
  const bool vouchers = books.vouchers != nullptr;
  auto context = std::make_shared<SuiteContext>(registry, ui, std::move(books));
  registry.Register(services::kGLViewClass, FactoryOf<SuiteGLView>(context));
  registry.Register(services::kARViewClass, FactoryOf<SuiteARView>(context));
  registry.Register(services::kNameRollClass, FactoryOf<SuiteNameRoll>(context));
  registry.Register(services::kCalculatorClass, FactoryOf<SuiteCalculator>(context));
  registry.Register(services::kTqGlViewClass, FactoryOf<SuiteTqGlView>(context));
  if (attachments) {
    registry.Register(services::kAccessoryMgrClass, FactoryOf<SuiteAccessoryMgr>(context));
  }
  // The viewer and the maker both need the voucher book, so both depend on it being present.
  if (vouchers) {
    registry.Register(services::kVoucherViewerClass, FactoryOf<SuiteVoucherViewer>(context));
    registry.Register(services::kVoucherDealClass, FactoryOf<SuiteVoucherDeal>(context));
  }
}

}  // namespace pelmora::suite
