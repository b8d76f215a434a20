// dlgItemCheck (按货物核销): for one invoice settled by a receipt or payment bill, which goods
// lines the settlement writes off, by quantity and amount. It shows the invoice's lines with
// what is still open on each, takes a write-off quantity and amount per line, checks them
// (item_check.h) and hands back a Vector of write-off entries (Dictionaries with FType,
// FInvoiceID, FEntryID, FCheckAmountFor, FCheckAmount, FCheckQuantity).
//
// The caller sets the properties, runs Init, optionally SetCheckInfo and FillShICItem, shows
// the dialog modally and, when result() is "Ok", takes GetItemCheck.
//
// Amounts are shown in the invoice's own currency when CurrencyType is 1 or the invoice is
// in the local currency; otherwise they are converted to local currency with the currency's
// multiplier rate ("converting").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bills/receipt/item_check.h"
#include "controls/controls.h"
#include "platform/money.h"
#include "platform/vector.h"
#include "services/services.h"

namespace pelmora::bills {

namespace item_grid {
inline constexpr int32_t kProduct = 1;
inline constexpr int32_t kModel = 2;
inline constexpr int32_t kUnit = 3;
inline constexpr int32_t kQuantity = 4;
inline constexpr int32_t kPrice = 5;
inline constexpr int32_t kDiscount = 6;
inline constexpr int32_t kAmount = 7;
inline constexpr int32_t kTax = 8;
inline constexpr int32_t kAmountInclTax = 9;
inline constexpr int32_t kOpenQuantity = 10;
inline constexpr int32_t kThisQuantity = 11;
inline constexpr int32_t kOpenAmount = 12;
inline constexpr int32_t kThisAmount = 13;
inline constexpr int32_t kCols = 13;
}  // namespace item_grid

class DlgItemCheck : public controls::Form {
 public:
  static constexpr char kCaption[] = "按货物核销";
  static constexpr char kOk[] = "Ok";
  static constexpr char kCancel[] = "Cancel";

  explicit DlgItemCheck(services::Services& services);

  // ---- properties, set before Init ----
  int32_t InvoiceID = 0;
  // 1 receivable invoice, 2 payable, 3 receivable imported from the business system, 4
  // payable imported.
  int16_t InvoiceType = 1;
  std::string InvoiceNo;
  int16_t CheckType = 0;  // the invoice's write-off method; 2 = by goods
  int32_t CurrencyID = 1;
  int16_t CurrencyType = 0;  // 0 local, 1 foreign

  // Fills the grid with the invoice's lines (and its expense, for a payable invoice) and,
  // for an invoice written off by goods, what is still open on each. An error is shown.
  void Init();
  // Takes the caller's earlier entry for this invoice from `list` (entries are Vectors of
  // write-off entries); true when one was found and applied.
  bool SetCheckInfo(const platform::VectorPtr& list);
  // Takes what the stored receipt bill `bill_id` wrote off on this invoice; false after an
  // error (shown).
  bool FillShICItem(int32_t bill_id);
  // One entry per line with an amount written off; empty when none.
  platform::VectorPtr GetItemCheck() const;

  // "Ok" after 确定 with a valid, non-zero write-off; "Cancel" after 取消; "" before.
  const std::string& result() const { return tag(); }
  const std::vector<ItemCheckRow>& rows() const { return rows_; }
  // The total written off after the last check (the hidden total field).
  double total() const;

 private:
  bool Converting() const;
  bool ForReceivable() const { return InvoiceType == 1 || InvoiceType == 3; }
  void ShowRow(int32_t row);
  void OnCellChange(int32_t col, int32_t row);
  // Checks every row and puts the total into the total field; a fault is shown and leaves
  // the total at 0.
  void RunCheckAndTotal();
  void OnOk();
  // The row of the goods line `entry_id`; 0 when none.
  int32_t RowOfEntry(int32_t entry_id) const;
  // An entry's amounts into row p (converting: the local amount).
  void TakeEntry(int32_t row, platform::Currency amount_for, platform::Currency amount,
                 platform::Currency quantity);
  std::string Props();
  platform::money::Exact ExactOfRate() const;

  services::Services& services_;
  controls::Grid* grid_ = nullptr;
  std::vector<ItemCheckRow> rows_;
  double rate_ = 1;  // multiplier rate of CurrencyID
  // Decimals of the invoice's currency and of the local currency, read by Init.
  int32_t currency_decimals_ = 2;
  int32_t local_decimals_ = 2;
};

}  // namespace pelmora::bills
