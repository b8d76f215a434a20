// Write-off by goods: the rules (see item_check.h).
#include "bills/receipt/item_check.h"

#include <algorithm>

#include "platform/money.h"

namespace pelmora::bills {

namespace {

using platform::Currency;

Currency Abs(Currency c) { return c < Currency() ? -c : c; }

// Zero on either side never counts as opposite, so a zero entry or a zero open balance can fail
// only on size, never on sign.
bool OppositeSigns(Currency a, Currency b) {
  return (a < Currency() && b > Currency()) || (a > Currency() && b < Currency());
}

}  // namespace

// Example: an open balance of -50 admits -30 and 0 but refuses 30 (wrong sign) and -60 (too
// large); an open balance of 0 admits only 0.
bool WithinOpen(Currency this_time, Currency open) {
  return Abs(this_time) <= Abs(open) && !OppositeSigns(this_time, open);
}

ItemCheckTotal CheckAndTotal(std::span<const ItemCheckRow> rows) {
  ItemCheckTotal out;
  int32_t p = 0;
  for (const ItemCheckRow& row : rows) {
    // Counted before the checks, so a fault carries the 1-based position of the failing row.
    ++p;
    if (!WithinOpen(row.this_amount, row.open_amount)) {
      // A fresh result drops the running total, so a fault always comes with a total of 0.
      return ItemCheckTotal{.fault = ItemCheckFault::kAmount, .row = p};
    }
    // A line whose quantity is 0 has its written-off quantity left unchecked.
    if (row.quantity != Currency() && !WithinOpen(row.this_quantity, row.open_quantity)) {
      return ItemCheckTotal{.fault = ItemCheckFault::kQuantity, .row = p};
    }
    out.total += row.this_amount;
  }
  return out;
}

std::string FaultMessage(const ItemCheckTotal& check) {
  switch (check.fault) {
    case ItemCheckFault::kNone:
      return "";
    case ItemCheckFault::kAmount:
      return "第" + std::to_string(check.row) + "条存货核销金额不合法!";
    case ItemCheckFault::kQuantity:
      return "第" + std::to_string(check.row) + "条存货核销数量不合法!";
  }
  return "";
}

bool ThisAmountEdited(ItemCheckRow& row) {
  if (WithinOpen(row.this_amount, row.open_amount)) return true;
  row.this_amount = Currency();
  return false;
}

QuantityOutcome ThisQuantityEdited(ItemCheckRow& row, int32_t amount_decimals) {
  if (row.quantity == Currency()) {
    row.this_quantity = Currency();
    return QuantityOutcome::kNoQuantity;
  }
  if (!WithinOpen(row.this_quantity, row.open_quantity)) {
    row.this_quantity = Currency();
    return QuantityOutcome::kRefused;
  }
  // Without a price the entered amount stays. With one, the amount is recomputed exactly and
  // rounded to amount_decimals held within 0..4: 3 × 1.2345 at 2 decimals gives 3.7035, which
  // rounds to 3.70.
  if (row.price != Currency()) {
    using platform::money::Exact;
    row.this_amount = (Exact::Of(row.this_quantity) * Exact::Of(row.price))
                          .Round(std::clamp(amount_decimals, 0, 4));
  }
  return QuantityOutcome::kTaken;
}

}  // namespace pelmora::bills
