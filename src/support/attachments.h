// Attachments: opening the suite's attachment manager for the bill on screen. A bill window's
// "Accessory" command calls ShowAttachments with its screen id (which kind of bill the files
// belong to: 2901 receipt/payment bills, 2902 other receivable/payable bills, 2903 sales
// invoices, 2904 purchase invoices; constants in services/accessory.h) and whether its "Save"
// command is enabled at that moment (the attachments may then be changed).
#pragma once

#include <cstdint>

#include "services/services.h"

namespace pelmora::support {

inline constexpr char kAttachmentTitle[] = "系统提示";
inline constexpr char kSaveFirstText[] = "请先保存单据。";

// The screen id of the invoice windows of a side: 2903 receivable (sales and VAT sales
// invoices), 2904 payable (purchase and VAT purchase invoices).
int32_t InvoiceAttachmentScreen(bool arp);

// The manager's access mode: 2 (may change) when `may_change`, else 1 (view only).
int16_t AttachmentMode(bool may_change);

// Shows the attachments of bill `bill_id`. A bill never saved (id 0, or any id below 1) has
// none: "请先保存单据。" is shown and the manager is not opened. Errors are not raised: any
// failure is shown as "查看附件错误:" with the error's description, a line break, "错误源："
// and its source. Every box is titled "系统提示" with the information icon.
void ShowAttachments(services::Services& services, int32_t screen_id, int32_t bill_id,
                     bool may_change);

}  // namespace pelmora::support
