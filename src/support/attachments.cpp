// Attachments: opening the attachment manager for a bill, and the messages shown when it
// cannot open (see attachments.h).
#include "support/attachments.h"

#include <exception>
#include <string>

#include "platform/com_error.h"
#include "platform/ui_host.h"
#include "services/accessory.h"

namespace pelmora::support {

namespace {

void Inform(services::Services& services, std::string_view text) {
  services.ui().MessageBox(text, kAttachmentTitle, platform::MsgIcon::kInformation,
                           platform::MsgButtons::kOk);
}

void ShowFailure(services::Services& services, std::string_view description,
                 std::string_view source) {
  std::string text = "查看附件错误:";
  text += description;
  text += "\n错误源：";
  text += source;
  Inform(services, text);
}

}  // namespace

int32_t InvoiceAttachmentScreen(bool arp) {
  return arp ? services::kAttachSalesInvoice : services::kAttachPurchaseInvoice;
}

int16_t AttachmentMode(bool may_change) {
  return may_change ? services::kAttachMayChange : services::kAttachViewOnly;
}

void ShowAttachments(services::Services& services, int32_t screen_id, int32_t bill_id,
                     bool may_change) {
  // Only a stored bill has an id the manager can file attachments under.
  if (bill_id <= 0) {
    Inform(services, kSaveFirstText);
    return;
  }
  try {
    auto manager = services.Create<services::AccessoryMgr>(services::kAccessoryMgrClass);
    manager->DisplayIDs(screen_id, bill_id, AttachmentMode(may_change));
  } catch (const platform::ComError& e) {
    ShowFailure(services, e.description(), e.source());
  } catch (const std::exception& e) {
    ShowFailure(services, e.what(), "Pelmora");
  }
}

}  // namespace pelmora::support
