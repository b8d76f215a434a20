// Write-off by goods as values: the goods lines of one invoice with what is still open on
// each and what this settlement writes off, and the rules the write-off-by-goods dialog
// (dlg_item_check.h) and the receipt window agree on. Amounts and quantities are Currency
// (four decimals, exact); the dialog shows them in its grid.
//
// A write-off is valid when, for the amount and for the quantity, what this settlement
// writes off is not larger (in absolute value) than what is still open and not of the
// opposite sign: a line cannot be written off beyond its open balance, nor the wrong way.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/currency.h"

namespace pelmora::bills {

struct ItemCheckRow {
  int32_t entry_id = 0;  // FEntryID of the invoice line
  // The invoice's total expense ("费用总额"): shown, but no goods line stands behind it, so
  // nothing can be written off on it.
  bool expense = false;
  std::string product;
  std::string model;
  std::string unit;
  platform::Currency quantity;
  platform::Currency price;
  platform::Currency discount_percent;
  platform::Currency amount;
  platform::Currency tax;
  platform::Currency amount_incl_tax;
  platform::Currency open_quantity;
  platform::Currency this_quantity;
  platform::Currency open_amount;
  platform::Currency this_amount;
};

// |this_time| <= |open| and the two are not of opposite signs (0 goes with either).
bool WithinOpen(platform::Currency this_time, platform::Currency open);

// The check of every row in order, with the total written off. It stops at the first row
// whose amount (or, for a line with a quantity, whose quantity) is not within what is open;
// the total is then 0.
enum class ItemCheckFault { kNone, kAmount, kQuantity };
struct ItemCheckTotal {
  ItemCheckFault fault = ItemCheckFault::kNone;
  int32_t row = 0;  // 1-based row of the fault
  platform::Currency total;
};
ItemCheckTotal CheckAndTotal(std::span<const ItemCheckRow> rows);
// "第" + row + "条存货核销金额不合法!" (or "...数量不合法!"); "" without a fault.
std::string FaultMessage(const ItemCheckTotal& check);

// The user entered the amount written off: answers false (the amount becomes 0) when it is
// not within the open amount.
bool ThisAmountEdited(ItemCheckRow& row);

// The user entered the quantity written off.
enum class QuantityOutcome {
  kNoQuantity,  // the line has no quantity: the entry becomes 0, silently
  kRefused,     // not within the open quantity: the entry becomes 0
  kTaken,       // taken; with a price, the amount is quantity x price
};
QuantityOutcome ThisQuantityEdited(ItemCheckRow& row, int32_t amount_decimals);

}  // namespace pelmora::bills
