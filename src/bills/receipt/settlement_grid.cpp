// NewReceiveBill: the settlement lines (ldg, with the totals strip spTotal) and the exchange
// chain (grid) as the user edits them (see new_receive_bill.h).
//
// The model - lines_ and exchange_ - is the bill's money side; the grids show it. A user's
// edit of a cell is read into the model, the rule of that cell runs on the model
// (settlement_model.h, exchange_chain.h), and the rows it touched are shown again. Cells the
// window writes raise no cell change, so a rule never runs twice for its own writes.
#include <algorithm>
#include <cstdlib>

#include "bills/receipt/dlg_item_check.h"
#include "bills/receipt/new_receive_bill.h"
#include "platform/format.h"
#include "platform/text.h"
#include "services/credit.h"
#include "services/gl_view.h"
#include "services/lgsar_customer.h"
#include "session/session_context.h"
#include "support/lookups.h"
#include "support/messages.h"

namespace pelmora::bills {

namespace {

using platform::Currency;

// The cell's number as an amount; 0 when empty.
Currency CellAmount(const controls::Grid& grid, int32_t col, int32_t row) {
  // An empty cell reads as zero, and so does text whose parse raises a ComError, so a half-typed
  // number in a cell never stops the rule that reads it into the model.
  const std::string& text = grid.Value(col, row);
  if (text.empty()) return Currency();
  try {
    return Currency::Parse(text);
  } catch (const platform::ComError&) {
    return Currency();
  }
}

// The title of the message box shown when a line's settled amount is refused.
constexpr char kSystemPrompt[] = "系统提示";

// The type under which the write-off by goods of an invoice line is kept: 1/2 for an
// invoice of this ledger, 3/4 for one imported from the business system (receivable /
// payable).
int16_t ItemCheckInvoiceType(const SettlementLine& line, bool arp) {
  // Any z7_import value other than 1 counts as an invoice of this ledger. For example, an imported
  // invoice on the receivable side (arp true) is kept under 3.
  if (line.z7_import == 1) return arp ? 3 : 4;
  return arp ? 1 : 2;
}

// Drops the first entry of the write-off-by-goods list that belongs to the invoice.
void DropItemCheckOf(platform::Vector& list, int16_t type, int32_t invoice_id) {
  // The list is indexed from 1 to Count. Each entry is itself a Vector whose first Dictionary
  // carries the FType and FInvoiceID of the invoice it belongs to.
  for (size_t i = 1; i <= list.Count(); ++i) {
    auto entry = list.Item(i).As<platform::Vector>();
    // Entries that are not Vectors, or are empty Vectors, are passed over rather than matched.
    if (!entry || entry->Count() == 0) continue;
    auto first = entry->Item(1).As<platform::Dictionary>();
    // A null FType or FInvoiceID reads as 0, which never equals the types 1 to 4 that
    // ItemCheckInvoiceType gives.
    if (first && platform::NullTo(first->GetValue("FType"), 0).ToInt32() == type &&
        platform::NullTo(first->GetValue("FInvoiceID"), 0).ToInt32() == invoice_id) {
      // The loop returns right after the removal, so it never reads the shifted list. Only one
      // entry per call is dropped.
      list.Remove(i);
      return;
    }
  }
}

}  // namespace

// Routes each grid's cell, edit, leave and key events, and the amount field's lost focus, to the
// handlers below.
void NewReceiveBill::BindSettlementEvents() {
  controls::GridEvents& lines = ldg_->grid_events();
  lines.button_clicked.Connect([this](int32_t col, int32_t row) {
    // Only a data row's pick button opens the list. Row numbers below 1 are not lines of the
    // model.
    if (col == ldg::kPick && row >= 1) PickBillsForSettlement(row);
  });
  lines.change.Connect([this](int32_t col, int32_t row) { OnSettlementCellChange(col, row); });
  lines.edit_mode.Connect([this](int32_t col, int32_t row, bool entering, bool change_made) {
    OnSettlementEditMode(col, row, entering, change_made);
  });
  // When the cell is left with a new row of -1, the lines' discount total is taken into the
  // header. This does not happen while the customer field is locked.
  lines.leave_cell.Connect([this](int32_t, int32_t, int32_t, int32_t new_row, bool&) {
    if (new_row == -1 && !customer_->field->locked()) TakeDiscountTotal();
  });
  ldg_->events().key_down.Connect([this](int& key, int) { OnSettlementKey(key); });
  ldg_->events().lost_focus.Connect([this] { OnSettlementLostFocus(); });

  controls::GridEvents& chain = grid_->grid_events();
  chain.change.Connect([this](int32_t col, int32_t row) { OnExchangeCellChange(col, row); });
  chain.edit_mode.Connect([this](int32_t, int32_t row, bool entering, bool) {
    // Entering edit on a chain row writes the row's own number into its order column.
    if (entering && row >= 1) grid_->SetText(xg::kOrder, row, std::to_string(row));
  });
  chain.leave_cell.Connect([this](int32_t, int32_t, int32_t, int32_t new_row, bool&) {
    if (new_row == -1 && !customer_->field->locked()) OnExchangeLeft();
  });
  grid_->events().key_press.Connect([this](int&) { OnExchangeKey(); });

  amount_->events().lost_focus.Connect([this] { OnAmountLeft(); });
}

// ---- model and grids ----

void NewReceiveBill::SyncModelRows() {
  // Resizes the model to the grids' row counts, treating a negative count as 0. Growing adds
  // default rows and shrinking drops trailing ones. Every handler calls this first, so a grid row
  // number always indexes the model.
  lines_.resize(static_cast<size_t>(std::max(ldg_->max_rows(), 0)));
  exchange_.resize(static_cast<size_t>(std::max(grid_->max_rows(), 0)));
}

void NewReceiveBill::ShowLines() {
  // The row count is set only when it differs. After that, every row and the totals strip are
  // redrawn from the model.
  if (ldg_->max_rows() != static_cast<int32_t>(lines_.size())) {
    ldg_->SetMaxRows(static_cast<int32_t>(lines_.size()));
  }
  for (size_t i = 0; i < lines_.size(); ++i) {
    ShowSettlementLine(*ldg_, static_cast<int32_t>(i) + 1, lines_[i], arp);
  }
  ShowSettlementTotals(*total_, lines_);
}

void NewReceiveBill::ShowChain() {
  if (grid_->max_rows() != static_cast<int32_t>(exchange_.size())) {
    grid_->SetMaxRows(static_cast<int32_t>(exchange_.size()));
  }
  for (size_t i = 0; i < exchange_.size(); ++i) {
    // The currency table goes along so that each row can show its currencies by name.
    ShowExchangeRow(*grid_, static_cast<int32_t>(i) + 1, exchange_[i], currencies_.rows());
  }
}

ChainCurrencies NewReceiveBill::ChainCurrencyFacts() {
  ChainCurrencies cy;
  // An unknown currency gives -1 places and a multiplier of 0, where MulRate in the saving code
  // falls back to 1.
  cy.decimals = [this](int32_t id) -> int32_t {
    auto currency = currencies_.Get(id);
    return currency ? static_cast<int32_t>(currency->ScaleX) : -1;
  };
  cy.mul_rate = [this](int32_t id) -> double {
    auto currency = currencies_.Get(id);
    return currency ? currency->MulExchangeRate : 0;
  };
  return cy;
}

void NewReceiveBill::ApplyChainDecimals() {
  const ChainCurrencies cy = ChainCurrencyFacts();
  for (size_t i = 0; i < exchange_.size(); ++i) {
    const ExchangeRow& row = exchange_[i];
    const int32_t r = static_cast<int32_t>(i) + 1;
    // A row missing either currency keeps whatever places its cells already have.
    if (row.settle_cy_id <= 0 || row.exchange_cy_id <= 0) continue;
    grid_->SetFloatDecimals(xg::kSettleAmountFor, r, cy.DecimalsOf(row.settle_cy_id));
    grid_->SetFloatDecimals(xg::kExchangeAmountFor, r, cy.DecimalsOf(row.exchange_cy_id));
    grid_->SetFloatDecimals(xg::kExpenseFor, r, cy.DecimalsOf(row.exchange_cy_id));
  }
  // The settled bills are in the chain's first currency, the lines receive its last.
  if (!exchange_.empty()) {
    ApplyCurrencyDecimals(exchange_.front().settle_cy_id, exchange_.back().exchange_cy_id);
  }
}

int32_t NewReceiveBill::CurrencyIdByName(const std::string& name) const {
  // An empty name and a name not in the table both give 0. When names repeat, the first match
  // wins.
  if (name.empty()) return 0;
  for (const support::CurrencyRow& c : currencies_.rows()) {
    if (c.name == name) return c.id;
  }
  return 0;
}

Currency NewReceiveBill::HeaderAmount() const { return Currency::FromDouble(amount_->value()); }

void NewReceiveBill::SetHeaderAmount(Currency amount) { amount_->SetValue(amount.ToDouble()); }

// The places are read from the first line's cells. With no line, the defaults of
// SettlementDecimals stand.
SettlementDecimals NewReceiveBill::LineDecimals() const {
  SettlementDecimals d;
  if (ldg_->max_rows() >= 1) {
    d.settle = ldg_->FloatDecimals(ldg::kSettleAmountFor, 1);
    d.receive = ldg_->FloatDecimals(ldg::kReceiveAmountFor, 1);
  }
  return d;
}

Currency NewReceiveBill::ReceivedTotal() const {
  // A zero header amount gives a zero received total even when the chain holds amounts. Picking
  // and spreading then see nothing received.
  if (amount_->value() == 0) return Currency();
  return ReceivedAmount(exchange_);
}

// ---- picking open bills ----

void NewReceiveBill::PickBillsForSettlement(int32_t row) {
  (void)row;  // the lines go after the filled ones, whichever row's button was pressed
  // Without a customer there is no pick. When the currency box is shown, a currency must also be
  // chosen.
  const int32_t item = support::ItemIdOf(*customer_->field);
  if (item <= 0) return;
  if (currency_->visible() && currency_->list_index() < 0) return;
  platform::VectorPtr chosen;
  try {
    chosen = services_.ArView().LookUpARBillForRP(arp, item, SettleCurrencyId(true), std::nullopt);
  } catch (const platform::ComError&) {
    return;  // errors of the pick list are passed over
  }
  // A pick list that fails, returns nothing or returns no bills leaves the lines untouched.
  if (!chosen || chosen->Count() == 0) return;
  SyncModelRows();
  const bool multi = mul_cy_->value() == 1;
  const bool gy = session::IsAcctTypeGY(services_);
  const SettlementDecimals decimals = LineDecimals();
  std::vector<SettlementLine> picked;
  for (size_t i = 1; i <= chosen->Count(); ++i) {
    auto bill = chosen->Item(i).As<platform::Dictionary>();
    if (!bill) continue;
    const std::string contract_no = platform::NullTo(bill->GetValue("FContractNo"), "").ToString();
    // The first picked bill with a contract fills an empty contract field. Later bills never
    // overwrite it, because the field is no longer empty.
    if (platform::Trim(contract_->text()).empty() && !contract_no.empty()) {
      contract_->SetText(contract_no);
    }
    double percent = 0;
    // The cash-discount percent is looked up only for the account type checked by IsAcctTypeGY.
    // Otherwise each picked line gets 0.
    if (gy) {
      // The cash discount the customer earns by settling a bill this many days old.
      const platform::Variant billed = bill->GetValue("FDate");
      if (date_->value() && !billed.IsNull() && !billed.IsEmpty()) {
        // The day count is the absolute difference of the two dates' serials. A bill dated 10 days
        // before or 10 days after the receipt date both give 10.
        const int32_t days = std::abs(date_->value()->serial() - billed.ToDate().serial());
        auto credit = services_.Create<services::CreditCheck>(services::kCreditCheckClass);
        percent = credit->GetDisc(Props(), days, std::to_string(item));
      }
    }
    picked.push_back(PickedLine(*bill, percent, decimals.settle));
  }
  // When no line was added, nothing is marked changed or redrawn.
  if (AddPickedLines(lines_, picked, multi, ReceivedTotal()) == 0) return;
  MarkChanged();
  ShowLines();
  if (amount_->value() != 0) {
    // Allocated whatever the amount was when the field was last left.
    amount_->SetTag("");
    OnAmountLeft();
  }
  RecalcSettlementTotals();
  SpreadReceiveAmounts();
}

// ---- settlement cells ----

void NewReceiveBill::OnSettlementCellChange(int32_t col, int32_t row) {
  // The bill is marked changed before the row check, so even an out-of-range row marks it.
  MarkChanged();
  SyncModelRows();
  if (row < 1 || row > static_cast<int32_t>(lines_.size())) return;
  SettlementLine& line = lines_[static_cast<size_t>(row - 1)];
  switch (col) {
    case ldg::kReceiveAmountFor: {
      line.receive_amount_for = CellAmount(*ldg_, col, row);
      // On a single-currency bill the received amount is only stored. On a multi-currency bill the
      // line's rule runs on it.
      if (mul_cy_->value() != 1) break;
      std::optional<double> rate;
      // A rate is passed only when the chain is a single valid row with a non-zero rate. In every
      // other case the rule gets no rate.
      if (exchange_.size() == 1 && ValidateExchangeRow(exchange_, 0).valid &&
          exchange_[0].rate != 0) {
        rate = exchange_[0].rate;
      }
      ReceivedAmountEdited(line, rate, LineDecimals().settle);
      ShowSettlementLine(*ldg_, row, line, arp);
      break;
    }
    // Rate cells go into the model without a redraw or any rule.
    case ldg::kReceiveRate:
      line.receive_rate = ldg_->Number(col, row);
      break;
    case ldg::kSettleRate:
      line.settle_rate = ldg_->Number(col, row);
      break;
    case ldg::kSettleAmountFor:
      line.settle_amount_for = CellAmount(*ldg_, col, row);
      // The rule reports a refused settled amount as false. The line is redrawn in both cases,
      // showing what the rule left in it, and the received amounts are spread again.
      if (!SettledAmountEdited(line)) {
        services_.ui().MessageBox(
            std::string("该应") + (arp ? "收" : "付") + "单据结算金额应小于等于该单据余额!",
            kSystemPrompt, platform::MsgIcon::kExclamation, platform::MsgButtons::kOk);
      }
      ShowSettlementLine(*ldg_, row, line, arp);
      SpreadReceiveAmounts();
      break;
    case ldg::kDiscountFor:
      // A discount edit only re-spreads the received amounts. The header discount follows from
      // RecalcSettlementTotals when the edit ends.
      line.discount_for = CellAmount(*ldg_, col, row);
      SpreadReceiveAmounts();
      break;
    default:
      break;
  }
}

void NewReceiveBill::OnSettlementEditMode(int32_t col, int32_t row, bool entering,
                                          bool change_made) {
  (void)col;
  // Entering edit on an unfilled line cancels the edit and moves to the pick cell.
  if (entering) {
    SyncModelRows();
    // A line starts with a pick: an empty line's cells wait for one.
    if (row >= 1 && row <= static_cast<int32_t>(lines_.size()) &&
        !lines_[static_cast<size_t>(row - 1)].filled()) {
      ldg_->SetEditMode(false);
      ldg_->SetActiveCell(ldg::kPick, row);
    }
    return;
  }
  // The totals, and the header discount they may set, are recomputed only when the edit changed
  // the cell.
  if (change_made) RecalcSettlementTotals();
}

void NewReceiveBill::OnSettlementKey(int key) {
  if (key == controls::kKeyF7) {
    // F7, the look-up key everywhere, opens the pick list as the row's pick button does, so
    // open bills are picked without the mouse.
    if (!customer_->field->locked() && ldg_->active_row() >= 1) {
      PickBillsForSettlement(ldg_->active_row());
    }
    return;
  }
  if (key != controls::kKeyReturn) return;
  // Return appends an empty line only on the last row's last amount column. That column is the
  // settle rate on a multi-currency bill and the discount otherwise. For example, a
  // single-currency bill with 3 lines, at row 3's discount, grows to 4 lines.
  const int32_t last_amount = mul_cy_->value() == 1 ? ldg::kSettleRate : ldg::kDiscountFor;
  if (ldg_->max_rows() < 1 || ldg_->active_row() != ldg_->max_rows() ||
      ldg_->active_col() != last_amount) {
    return;
  }
  SyncModelRows();
  lines_.emplace_back();
  ShowLines();
}

void NewReceiveBill::OnSettlementLostFocus() {
  // The settled total of the lines fills the header amount only when the amount field is shown and
  // unlocked, the lines grid is shown with rows, and the amount is still zero.
  if (!amount_->visible() || amount_->locked() || !ldg_->visible() || ldg_->max_rows() < 1) {
    return;
  }
  if (amount_->value() != 0) return;
  // The lines are checked without a message. Only line_error_ is refreshed.
  SetHeaderAmount(CheckSettlementLines(false).settled);
}

void NewReceiveBill::OnAmountLeft() {
  // The tag holds the amount as last left. For example, with tag "100.00", typing 150 gives
  // "150.00", so a receipt reallocates, and the tag then becomes "150.00".
  const std::string now = HeaderAmount().ToString();
  if (kind() == ReceiveKind::kReceipt && now != amount_->tag() && amount_->value() != 0) {
    AllocateReceivedAmount();
  }
  amount_->SetTag(now);
}

void NewReceiveBill::AllocateReceivedAmount() {
  if (kind() != ReceiveKind::kReceipt) return;
  SyncModelRows();
  Currency received;
  // The amount allocated is the header amount when it is shown, else the first chain row's settle
  // amount.
  if (amount_->visible()) {
    received = HeaderAmount();
  } else if (!exchange_.empty()) {
    received = exchange_.front().settle_amount_for;
  }
  // A zero amount allocates nothing and leaves the totals as they were.
  if (received == Currency()) return;
  if (AllocateReceived(lines_, received)) ShowLines();
  RecalcSettlementTotals();
}

void NewReceiveBill::SpreadReceiveAmounts() {
  // Spreading runs only on multi-currency bills, and never while the window loads or clears the
  // bill and writes the cells itself.
  if (mul_cy_->value() != 1 || loading() || clearing()) return;
  SyncModelRows();
  if (SpreadReceived(lines_, ReceivedTotal(), LineDecimals().receive)) ShowLines();
}

void NewReceiveBill::RecalcSettlementTotals() {
  SyncModelRows();
  ShowSettlementTotals(*total_, lines_);
  const SettlementTotals sums = TotalsOf(lines_);
  // A zero discount total of the lines leaves the header discount as typed.
  if (sums.discount_for != Currency()) discount_->SetValue(sums.discount_for.ToDouble());
}

void NewReceiveBill::TakeDiscountTotal() {
  if (!ldg_->visible()) return;
  SyncModelRows();
  const bool was_changed = changed();
  const double before = discount_->value();
  const DiscountTotal d = DiscountOfFilledLines(lines_);
  // The header discount is written only while it is zero. A filled line with no discount writes 0
  // into a 0 field.
  if ((d.discount_for != Currency() || d.any_filled) && discount_->value() == 0) {
    discount_->SetValue(d.discount_for.ToDouble());
  }
  // When the discount did not move, the changed flag is put back as it was before the write.
  if (discount_->value() == before) SetChanged(was_changed);
}

// ---- checks ----

int32_t NewReceiveBill::ChosenCurrencyDecimals() {
  // The checks never raise: a currency that cannot be read counts as having cents.
  try {
    // An unknown currency also falls to 2 places.
    if (auto currency = currencies_.Get(SelectedCurrency())) return currency->ScaleX;
  } catch (const platform::ComError&) {
  }
  return 2;
}

LineCheck NewReceiveBill::CheckSettlementLine(int32_t row) {
  SyncModelRows();
  // The error is cleared first, so an out-of-range row returns a default check with no message.
  line_error_.clear();
  if (row < 1 || row > static_cast<int32_t>(lines_.size())) return {};
  const int32_t decimals = ChosenCurrencyDecimals();
  LineCheck check =
      ValidateSettlementLine(lines_[static_cast<size_t>(row - 1)], SettleCurrencyId(true),
                             mul_cy_->value() == 1, decimals, arp);
  line_error_ = check.message;
  return check;
}

bool NewReceiveBill::CheckExchangeRow(int32_t row) {
  SyncModelRows();
  line_error_.clear();
  // An out-of-range row is invalid with an empty message.
  if (row < 1 || row > static_cast<int32_t>(exchange_.size())) return false;
  const RowCheck check = ValidateExchangeRow(exchange_, static_cast<size_t>(row - 1));
  line_error_ = check.message;
  return check.valid;
}

LinesCheck NewReceiveBill::CheckSettlementLines(bool show) {
  SyncModelRows();
  const int32_t decimals = ChosenCurrencyDecimals();
  LinesCheck check =
      ValidateSettlementLines(lines_, SettleCurrencyId(true), mul_cy_->value() == 1, decimals, arp);
  // line_error_ always takes the check's error. The message is shown only when show is set, as
  // ValidateReceiveBill asks.
  line_error_ = check.line_error;
  if (!check.valid && show) services_.Public().ShowMessage(InvalidLineMessage(check, arp));
  return check;
}

bool NewReceiveBill::CheckReceiveRatesAgree() {
  SyncModelRows();
  const int32_t decimals = ChosenCurrencyDecimals();
  // When the rates disagree, an information message is shown and the bill is refused.
  if (ReceiveRatesAgree(lines_, SettleCurrencyId(true), mul_cy_->value() == 1, decimals, arp)) {
    return true;
  }
  support::ShowInfo(services_.ui(), RatesDisagreeMessage(arp));
  return false;
}

// ---- the exchange chain ----

void NewReceiveBill::OnExchangeCellChange(int32_t col, int32_t row) {
  MarkChanged();
  SyncModelRows();
  if (row < 1 || row > static_cast<int32_t>(exchange_.size())) return;
  const size_t r = static_cast<size_t>(row - 1);
  ExchangeRow& edited = exchange_[r];
  const ChainCurrencies cy = ChainCurrencyFacts();
  ChainEffect effect;
  switch (col) {
    case xg::kSettleAmountFor:
      edited.settle_amount_for = CellAmount(*grid_, col, row);
      // The receipt is allocated before the chain rule runs, with the new settle amount already in
      // the model. It is allocated again afterwards if the rule changed a settle amount.
      AllocateReceivedAmount();
      effect = SettleAmountEdited(exchange_, r, cy);
      break;
    case xg::kRate:
      edited.rate = grid_->Number(col, row);
      effect = RateEdited(exchange_, r, cy);
      break;
    case xg::kExchangeAmountFor:
      edited.exchange_amount_for = CellAmount(*grid_, col, row);
      effect = ExchangeAmountEdited(exchange_, r, cy);
      break;
    case xg::kExpenseFor:
      edited.expense_for = CellAmount(*grid_, col, row);
      effect = ExpenseEdited(exchange_, r, cy);
      break;
    case xg::kSettleCy:
    case xg::kExchangeCy: {
      // This flag makes OnExchangeLeft push the chain's currencies to the lines once, when the
      // grid is left.
      exchange_cy_changed_ = true;
      // A name not in the currency table sets the id to 0.
      const int32_t id = CurrencyIdByName(grid_->Value(col, row));
      (col == xg::kSettleCy ? edited.settle_cy_id : edited.exchange_cy_id) = id;
      effect = CurrencyEdited(exchange_, r, col == xg::kExchangeCy, cy);
      ApplyChainDecimals();
      break;
    }
    default:
      // Other columns change nothing in the model and redraw nothing.
      return;
  }
  ShowChain();
  if (effect.settle_changed) AllocateReceivedAmount();
}

void NewReceiveBill::OnExchangeKey() {
  // A key pressed on the last row's expense column appends a chain row. The header amount is
  // zeroed until ExchangeTotalToHeader recomputes it from the chain.
  if (grid_->max_rows() < 1 || grid_->active_col() != xg::kExpenseFor ||
      grid_->active_row() != grid_->max_rows()) {
    return;
  }
  SyncModelRows();
  AppendChainRow(exchange_);
  SetHeaderAmount(Currency());
  ShowChain();
  ApplyChainDecimals();
}

void NewReceiveBill::OnExchangeLeft() {
  ExchangeTotalToHeader();
  // The currencies are pushed only when the chain gives a positive amount after a currency edit,
  // and the flag is reset so the next leave does not push again.
  if (amount_->value() > 0 && exchange_cy_changed_) {
    exchange_cy_changed_ = false;
    PushExchangeCurrencies();
  }
}

void NewReceiveBill::ExchangeTotalToHeader() {
  if (!grid_->visible()) return;
  SyncModelRows();
  const Currency before = HeaderAmount();
  const bool was_changed = changed();
  // Zeroing first makes an invalid chain leave a zero amount, and line_error_ keeps the failing
  // row's message for ValidateReceiveBill. The changed flag is restored when the amount did not
  // move, or when an invalid chain left an amount that was already zero.
  SetHeaderAmount(Currency());
  const ChainTotal total = ExchangeTotal(exchange_);
  line_error_ = total.message;
  if (total.valid) SetHeaderAmount(total.amount);
  if (HeaderAmount() == before || (!total.valid && before == Currency())) {
    SetChanged(was_changed);
  }
}

void NewReceiveBill::PushExchangeCurrencies() {
  if (!grid_->visible()) return;
  SyncModelRows();
  PushChainCurrencies(lines_, exchange_, currencies_.rows(), ChainCurrencyFacts(), HeaderAmount());
  ApplyChainDecimals();
  ShowLines();
}

// ---- rows ----

void NewReceiveBill::InsertGridRow() {
  SyncModelRows();
  controls::Control* focused = ActiveControl();
  if (focused == grid_) {
    // The active row is clamped to 1 through the row count, or to 1 when there are no rows. For
    // example, active row 0 with 3 rows inserts at 1.
    const int32_t active = std::clamp(grid_->active_row(), 1, std::max(grid_->max_rows(), 1));
    // When the chain has rows, a row is inserted only if the active row passes its check.
    if (grid_->max_rows() > 0 && !CheckExchangeRow(active)) return;
    SetHeaderAmount(Currency());
    // The model and the grid insert at the same index so their rows stay aligned.
    exchange_.insert(exchange_.begin() + (active - 1), ExchangeRow{});
    grid_->InsertRows(active);
    ShowChain();
    ApplyChainDecimals();
  } else if (focused == ldg_) {
    const int32_t active = std::clamp(ldg_->active_row(), 1, std::max(ldg_->max_rows(), 1));
    lines_.insert(lines_.begin() + (active - 1), SettlementLine{});
    ldg_->InsertRows(active);
    ShowLines();
  }
}

void NewReceiveBill::DeleteGridRow() {
  SyncModelRows();
  controls::Control* focused = ActiveControl();
  if (focused == grid_ && !exchange_.empty()) {
    SetChanged(true);
    // The last chain row is emptied rather than removed, so the chain always keeps one row.
    if (exchange_.size() == 1) {
      ExchangeRow& only = exchange_.front();
      only = ExchangeRow{};
      ShowChain();
      return;
    }
    const int32_t active = grid_->active_row();
    if (active < 1 || active > grid_->max_rows()) return;
    exchange_.erase(exchange_.begin() + (active - 1));
    grid_->DeleteRows(active);
    ShowChain();
    ExchangeTotalToHeader();
  } else if (focused == ldg_ && !lines_.empty()) {
    const int32_t active = ldg_->active_row();
    if (active < 1 || active > ldg_->max_rows()) return;
    SetChanged(true);
    // A copy is taken because the line is erased before its write-off entry is used.
    const SettlementLine gone = lines_[static_cast<size_t>(active - 1)];
    // Deleting an invoice line also drops that invoice's write-off-by-goods entry.
    if (gone.invoice_id > 0 && item_checks_) {
      DropItemCheckOf(*item_checks_, ItemCheckInvoiceType(gone, arp), gone.invoice_id);
    }
    lines_.erase(lines_.begin() + (active - 1));
    ldg_->DeleteRows(active);
    ShowLines();
    // The header discount is retaken from the remaining lines. This writes only while the discount
    // is zero.
    if (!lines_.empty()) TakeDiscountTotal();
  }
}

// ---- write-off by goods ----

bool NewReceiveBill::OpenItemCheck(int32_t row) {
  SyncModelRows();
  if (row < 1 || row > static_cast<int32_t>(lines_.size())) return false;
  SettlementLine& line = lines_[static_cast<size_t>(row - 1)];
  // Only invoice lines (types 3 and 4) open the dialog. Opening lines and check types 1 and 3 are
  // refused.
  const bool invoice = line.type == 3 || line.type == 4;
  if (!invoice || line.is_init == 1 || line.bill_check_type == 1 || line.bill_check_type == 3) {
    return false;
  }
  const int16_t invoice_type = ItemCheckInvoiceType(line, arp);
  DlgItemCheck dialog(services_);
  dialog.InvoiceID = line.invoice_id;
  dialog.InvoiceType = invoice_type;
  dialog.InvoiceNo = line.number;
  dialog.CheckType = line.bill_check_type;
  dialog.CurrencyID = line.currency_id;
  // Currency 1 is treated as the local one, as ValidateReceiveBill also treats it.
  dialog.CurrencyType = line.currency_id == 1 ? 0 : 1;
  dialog.Load();
  dialog.Init();
  // A line already written off by goods hands its current list to the dialog.
  if (line.by_goods) dialog.SetCheckInfo(item_checks_);
  // An unchanged line of a stored bill with check type 2 loads its stored entries first. If that
  // fails, nothing opens.
  if (!line.changed && line.check_type == 2 && !is_new_bill()) {
    if (!dialog.FillShICItem(BillID)) return false;
  }
  // The dialog runs modally only if it is still open after Load and Init.
  if (dialog.IsOpen()) services_.ui().RunModal(dialog);
  dialog.Close(controls::UnloadMode::kCode);
  // Any result other than OK leaves the line and the list as they were.
  if (dialog.result() != DlgItemCheck::kOk) return false;
  if (!item_checks_) item_checks_ = platform::Vector::Create();
  // The invoice's old entry is dropped before the new one is added, so this path never keeps two
  // entries for the same invoice.
  DropItemCheckOf(*item_checks_, invoice_type, line.invoice_id);
  item_checks_->Add(platform::Variant(dialog.GetItemCheck()));
  // The line is marked changed and by goods, and redrawn.
  line.changed = true;
  line.by_goods = true;
  ShowSettlementLine(*ldg_, row, line, arp);
  return true;
}

}  // namespace pelmora::bills
