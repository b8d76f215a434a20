// The ledger's voucher book and attachment store: the data behind the suite's voucher
// viewer and maker and its attachment manager, whose windows come with the suite.
//
// VoucherBook proposes and makes the accounting voucher of a checked bill, in local
// currency, and sets the bill's status bit 2 and its FVoucherID; it reads a voucher's
// entries and deletes a voucher (clearing the bill's bit and id again). Sources follow
// VoucherDeal's kinds: 3 invoice, 4 other bill (receipt kinds come with the receipt window).
// The entries, by the side's profile section "AR"/"AP" (the contact account is receivable or
// payable; the offset account is the bill's own, else its bill type's, else the side's
// "OffsetAccount"):
//   other bill, receivable: debit contact, credit offset (the amount);
//   other bill, payable:    debit offset, credit contact;
//   sales invoice:    debit contact (incl. tax), credit offset (net), credit the
//                     "OutputTaxAccount" (tax);
//   purchase invoice: debit offset (net), debit the "InputTaxAccount" (tax), credit
//                     contact (incl. tax).
// Net is the total less the tax, so debits equal credits exactly; a zero entry is left out.
//
// AttachmentStore keeps files (name and bytes) per screen id (2901 receipt, 2902 other bill,
// 2903 sales invoice, 2904 purchase invoice) and bill id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/recordset.h"
#include "store/sqlite/ledger.h"

namespace pelmora::store {

class VoucherBook {
 public:
  explicit VoucherBook(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // Makes the voucher of bill `bill_id` of `source_kind` for `user_id`; answers its id.
  // Refused: a bill that does not exist, is not checked (when the side's option
  // "FARVoucherNeedAudit"/"FAPVoucherNeedAudit" asks for it) or already has a voucher.
  // Stores exactly the entries Propose answers.
  int32_t Make(bool arp, int16_t source_kind, int32_t bill_id, int32_t user_id);
  // The voucher Make would store, one row per entry: FDate, FYear, FPeriod, FEntryID,
  // FAccountID, FAccountNumber, FAccountName, FExplanation, FDebit, FCredit. Refused like
  // Make, and when an entry's account setting names no account (a taxed invoice needs the
  // side's tax account).
  platform::RecordsetPtr Propose(bool arp, int16_t source_kind, int32_t bill_id);
  // Header and entries of a voucher, one row per entry: FVoucherID, FYear, FPeriod,
  // FNumber, FDate, FExplanation, FEntryID, FAccountID, FAccountNumber, FAccountName,
  // FDebit, FCredit. No row = no such voucher.
  platform::RecordsetPtr Read(int32_t voucher_id);
  // Deletes the voucher and clears its bill's voucher bit and id.
  void Delete(int32_t voucher_id);

 private:
  LedgerPtr ledger_;
};

class AttachmentStore {
 public:
  explicit AttachmentStore(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  static constexpr size_t kMaxBytes = 20 * 1024 * 1024;

  // Stores a file for the bill; answers its attachment id. Bill id 0, an empty name or a
  // file over kMaxBytes is refused.
  int32_t Add(int32_t screen_id, int32_t bill_id, const std::string& file_name,
              const std::vector<uint8_t>& bytes, int32_t user_id);
  // FAttachID, FFileName, FSize, FAddedBy, FAddedOn of the bill's files, in the order added.
  platform::RecordsetPtr List(int32_t screen_id, int32_t bill_id);
  // The stored bytes; an unknown id is refused.
  std::vector<uint8_t> Read(int32_t attach_id);
  void Remove(int32_t attach_id);

 private:
  LedgerPtr ledger_;
};

}  // namespace pelmora::store
