// The embedded ledger's books for the suite windows: its AttachmentStore and VoucherBook
// behind the suite's AttachmentBook and VoucherLedger. Header-only on purpose: the suite
// library does not link the store; the host (and the tests) that link both include this.
//
//   suite::RegisterSuiteWindows(registry, ui, suite::StoreBooks(ledger));
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/sqlite/book.h"
#include "store/sqlite/ledger.h"
#include "suite/suite_context.h"

namespace pelmora::suite {

class StoreAttachmentBook : public AttachmentBook {
 public:
  explicit StoreAttachmentBook(store::LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  platform::RecordsetPtr List(int32_t screen_id, int32_t bill_id) override {
    return store::AttachmentStore(ledger_).List(screen_id, bill_id);
  }
  int32_t Add(int32_t screen_id, int32_t bill_id, const std::string& file_name,
              const std::vector<uint8_t>& bytes) override {
    // Filed under the ledger's current user.
    return store::AttachmentStore(ledger_).Add(screen_id, bill_id, file_name, bytes,
                                               ledger_->user().id);
  }
  std::vector<uint8_t> Read(int32_t attach_id) override {
    return store::AttachmentStore(ledger_).Read(attach_id);
  }
  void Remove(int32_t attach_id) override { store::AttachmentStore(ledger_).Remove(attach_id); }

 private:
  store::LedgerPtr ledger_;
};

class StoreVoucherLedger : public VoucherLedger {
 public:
  explicit StoreVoucherLedger(store::LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  platform::RecordsetPtr Read(int32_t voucher_id) override {
    return store::VoucherBook(ledger_).Read(voucher_id);
  }
  int32_t Make(bool arp, int16_t source_kind, int32_t bill_id) override {
    return store::VoucherBook(ledger_).Make(arp, source_kind, bill_id, ledger_->user().id);
  }
  platform::RecordsetPtr Propose(bool arp, int16_t source_kind, int32_t bill_id) override {
    return store::VoucherBook(ledger_).Propose(arp, source_kind, bill_id);
  }

 private:
  store::LedgerPtr ledger_;
};

inline SuiteBooks StoreBooks(const store::LedgerPtr& ledger) {
  return {.attachments = std::make_shared<StoreAttachmentBook>(ledger),
          .vouchers = std::make_shared<StoreVoucherLedger>(ledger)};
}

}  // namespace pelmora::suite
