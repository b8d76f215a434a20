// LGCAccessoryMgr.cAccessoryMgr: the suite's attachment manager, which shows its own window
// with the files attached to one bill. Created for each use.
#pragma once

#include <cstdint>

#include "platform/object.h"

namespace pelmora::services {

inline constexpr char kAccessoryMgrClass[] = "LGCAccessoryMgr.cAccessoryMgr";

// Screen ids: which kind of bill the attachments belong to.
inline constexpr int32_t kAttachReceiveBill = 2901;
inline constexpr int32_t kAttachOtherBill = 2902;
inline constexpr int32_t kAttachSalesInvoice = 2903;
inline constexpr int32_t kAttachPurchaseInvoice = 2904;

// Access modes.
inline constexpr int16_t kAttachViewOnly = 1;
inline constexpr int16_t kAttachMayChange = 2;

class AccessoryMgr : public platform::Object {
 public:
  // Shows the attachments of bill `bill_id` (never 0) of screen `screen_id`.
  virtual void DisplayIDs(int32_t screen_id, int32_t bill_id, int16_t mode) = 0;
};

}  // namespace pelmora::services
