// RegisterSuiteWindows: the suite's windows under their class identifiers - the look-up
// views LGCGLView.GLView and LGCARView.GLView, the project lists tqcGLView.tqGlView, the
// name list NameRollLib.NameRoll, the calculator qxcalc.calc and, when the ledger hands in its
// books, the attachment manager LGCAccessoryMgr.cAccessoryMgr, the voucher viewer
// QXVchView.Application and the voucher maker VouchMaker.VoucherDeal. A class registered before
// (the ledger's window-less voucher maker, say) is replaced, so call this after the ledger's own
// registration.
//
// The windows reach the ledger's services through the same registry, and show themselves
// modally through `ui`; both must outlive every object the registry makes.
#pragma once

#include "platform/class_registry.h"
#include "platform/ui_host.h"
#include "suite/suite_context.h"

namespace pelmora::suite {

void RegisterSuiteWindows(platform::ClassRegistry& registry, platform::UiHost& ui,
                          SuiteBooks books);

}  // namespace pelmora::suite
