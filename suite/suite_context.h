// SuiteContext: what every suite window reaches: the class registry (the ledger's services
// by class identifier), the desktop (UiHost) and the two ledger books the service interfaces
// do not cover - the attachment files of bills and the voucher book. The windows read the
// ledger only through these.
//
// The books are small interfaces of their own so that the suite does not depend on one
// store: the embedded ledger adapts its AttachmentStore and VoucherBook to them
// (suite/store_books.h), a test may hand in its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/class_registry.h"
#include "platform/recordset.h"
#include "platform/ui_host.h"
#include "platform/variant.h"

namespace pelmora::suite {

// The files attached to bills, per screen id (which kind of bill) and bill id.
class AttachmentBook {
 public:
  virtual ~AttachmentBook() = default;
  // FAttachID, FFileName, FSize, FAddedOn of the bill's files, in the order added.
  virtual platform::RecordsetPtr List(int32_t screen_id, int32_t bill_id) = 0;
  // Stores a file under the bill; answers its attachment id.
  virtual int32_t Add(int32_t screen_id, int32_t bill_id, const std::string& file_name,
                      const std::vector<uint8_t>& bytes) = 0;
  virtual std::vector<uint8_t> Read(int32_t attach_id) = 0;
  virtual void Remove(int32_t attach_id) = 0;
};

// The ledger's vouchers made from bills.
class VoucherLedger {
 public:
  virtual ~VoucherLedger() = default;
  // One row per entry: FVoucherID, FYear, FPeriod, FNumber, FDate, FExplanation, FEntryID,
  // FAccountNumber, FAccountName, FDebit, FCredit. No row = no such voucher.
  virtual platform::RecordsetPtr Read(int32_t voucher_id) = 0;
  // Makes and stores the voucher of the bill, marks the bill (FVoucherID, status bit 2) and
  // answers the voucher's id. Refusals (not checked, already made) raise ComError.
  virtual int32_t Make(bool arp, int16_t source_kind, int32_t bill_id) = 0;
  // The voucher Make would store, one row per entry: FDate, FYear, FPeriod, FEntryID,
  // FAccountID, FAccountNumber, FAccountName, FExplanation, FDebit, FCredit. Refused like
  // Make, and when the ledger's account settings lack an account the voucher needs.
  virtual platform::RecordsetPtr Propose(bool arp, int16_t source_kind, int32_t bill_id) = 0;
};

struct SuiteBooks {
  std::shared_ptr<AttachmentBook> attachments;  // nullptr: no attachment manager
  std::shared_ptr<VoucherLedger> vouchers;      // nullptr: no voucher viewer or maker
};

class SuiteContext {
 public:
  SuiteContext(platform::ClassRegistry& registry, platform::UiHost& ui, SuiteBooks books)
      : registry_(registry), ui_(ui), books_(std::move(books)) {}

  platform::ClassRegistry& registry() const { return registry_; }
  platform::UiHost& ui() const { return ui_; }
  const SuiteBooks& books() const { return books_; }

  // The session string of this process from the shared property store; "" when the host
  // put none there (the embedded ledger does not need it).
  std::string Props() const;
  // A read-only query through the ledger's bill information service, values bound.
  platform::RecordsetPtr Query(const std::string& sql,
                               const std::vector<platform::Variant>& params) const;
  // An information box titled "系统提示".
  void Inform(std::string_view text,
              platform::MsgIcon icon = platform::MsgIcon::kInformation) const;

 private:
  platform::ClassRegistry& registry_;
  platform::UiHost& ui_;
  SuiteBooks books_;
};

using SuiteContextPtr = std::shared_ptr<SuiteContext>;

inline constexpr char kSuitePromptTitle[] = "系统提示";

}  // namespace pelmora::suite
