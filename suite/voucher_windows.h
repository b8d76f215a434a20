// The voucher windows: the viewer (QXVchView.Application) that shows a bill's accounting
// voucher read-only, and the maker (VouchMaker.VoucherDeal) that proposes the voucher of a
// bill, lets the user confirm it, and has the ledger store it and mark the bill
// (FVoucherID, status bit 2).
//
// Both show one VoucherForm: date, period and number over a grid of entries (explanation,
// account number, account name, debit, credit) with a total row. Amounts are local
// currency, platform::Currency, shown with two decimals and thousands grouped; an empty
// side shows nothing.
//
// The proposal is the ledger's own (VoucherLedger::Propose): the window shows the entries
// the voucher book stores on confirming, tax split out of invoices; the date is the bill's
// financial date.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "services/voucher.h"
#include "suite/suite_context.h"

namespace pelmora::suite {

struct VoucherLine {
  std::string explanation;
  std::string account_number;
  std::string account_name;
  platform::Currency debit;
  platform::Currency credit;
};

struct VoucherDraft {
  platform::Date date;
  int32_t year = 0;
  int32_t period = 0;
  int32_t number = 0;  // 0 = not stored yet
  std::vector<VoucherLine> lines;
};

// "1,234.50": two decimals, thousands grouped, halves away from zero; "" for 0.
std::string VoucherAmountText(platform::Currency amount);

class VoucherForm : public controls::Form {
 public:
  enum class Purpose { kView, kConfirm };

  VoucherForm(const VoucherDraft& draft, Purpose purpose);

  // kConfirm: set when the user pressed "确定"; the maker then stores the voucher.
  std::function<bool()> on_confirm;

 private:
  void Confirm();
};

class SuiteVoucherViewer : public services::VoucherViewer {
 public:
  explicit SuiteVoucherViewer(SuiteContextPtr context) : context_(std::move(context)) {}
  bool arp() override { return arp_; }
  void set_arp(bool arp) override { arp_ = arp; }
  // Reads the voucher from the ledger's voucher book and shows it; a voucher that does not
  // exist raises ComError 5.
  void showvoucher(int16_t kind, int16_t source, const std::string& bill_kind, int32_t VoucherID,
                   bool bModal) override;

 private:
  SuiteContextPtr context_;
  bool arp_ = true;
};

class SuiteVoucherDeal : public services::VoucherDeal {
 public:
  explicit SuiteVoucherDeal(SuiteContextPtr context) : context_(std::move(context)) {}
  // Proposes the voucher of bill `BillID` (source kinds 3 invoice and 4 other bill); the
  // user confirms or cancels. A bill that does not exist, already has a voucher, is not
  // checked while the side's "FARVoucherNeedAudit"/"FAPVoucherNeedAudit" option asks for it,
  // lacks an account setting or is of another source kind raises ComError before any window
  // opens. A refusal of the ledger when storing is told and the window stays open.
  void Show(bool arp, int16_t source_kind, int32_t BillID) override;
  // The proposal alone (what the window shows).
  VoucherDraft Propose(bool arp, int16_t source_kind, int32_t bill_id);
  // Id of the voucher stored by the last Show; 0 when it was cancelled.
  int32_t made_voucher_id() const { return made_voucher_id_; }

 private:
  SuiteContextPtr context_;
  int32_t made_voucher_id_ = 0;
};

inline constexpr char kVoucherMadeText[] = "凭证已生成：记-";

}  // namespace pelmora::suite
