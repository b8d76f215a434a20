// NewReceiveBill: the receipt bill (收款单) and payment bill (付款单) window, with its
// prepayment (预收款/预付款) and refund (退款单) sub-kinds, each single- or multi-currency.
// One window class serves the six bills; `arp` chooses the side and BillType the sub-kind
// (the row of the sub-kind table, receive_kind.h). The controls are one table; the six
// layout templates lend their positions (receive_layout.h). The money side of the bill -
// settlement lines and the exchange chain - is a value model (receive_lines.h) that the
// grids ldg, spTotal and grid show.
//
// The work is split by concern:
//   new_receive_bill.cpp         opening, set-up, layouts, currencies, tool states
//   new_receive_bill_load.cpp    new bill and copy, numbering, loading a stored bill into
//                                the controls and the model, stepping through the list
//   new_receive_bill_entry.cpp   the header fields: lookups, customer defaults, prepayment
//                                balance, contract, currency, bill type, multi-currency
//   settlement_grid.cpp          the settlement lines and the exchange chain as the user
//                                edits them (rules in settlement_model.h, exchange_chain.h),
//                                the checks saving relies on, write-off by goods
//
//   receive_save.cpp             validation of the whole bill, the bill record (header,
//                                exchange rows, settlement lines) and saving it
//   receive_commands.cpp         check, uncheck, delete, write-off, voucher, print tools
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bills/receipt/exchange_chain.h"
#include "bills/receipt/receive_kind.h"
#include "bills/receipt/receive_layout.h"
#include "bills/receipt/receive_lines.h"
#include "bills/receipt/settlement_model.h"
#include "controls/controls.h"
#include "platform/recordset.h"
#include "support/currency_book.h"
#include "support/numbering.h"
#include "windows/bill_family_window.h"

namespace pelmora::bills {

// The bill's state for the tools (UpdateReceiveTools).
enum class ReceiveState { kNew, kUnchecked, kChecked };

class NewReceiveBill : public windows::BillFamilyWindow {
 public:
  explicit NewReceiveBill(services::Services& services);
  ~NewReceiveBill() override;

  // Sub-kind: 1 prepayment, 0 ordinary receipt/payment, -1 refund (stored as FPre).
  int16_t BillType = 0;

  // The sub-kind of BillType (a value outside the three reads as the receipt).
  ReceiveKind kind() const;
  std::string TitleText() const { return ReceiveTitle(kind(), arp); }

  // Shows the controls of the sub-kind in the currency mode and applies its template.
  void ApplyReceiveLayout(bool multi_currency);
  // The template applied last.
  ReceiveTemplate current_template() const { return template_; }

  // ---- loading ----
  void RefreshReceiveBill(bool force);
  // Puts the current row of `rs` into the controls and the model.
  void ShowReceiveBill();
  void UpdateNavTools();
  void MoveInList(std::string_view key);

  // The settle currency: the chosen currency of a single-currency bill; in multi-currency
  // mode the settle currency of the first exchange row (`first`) or the exchange currency of
  // the last; 0 when none is chosen there.
  int32_t SettleCurrencyId(bool first) const;

  // ---- the model the grids show ----
  const std::vector<SettlementLine>& settlement_lines() const { return lines_; }
  const std::vector<ExchangeRow>& exchange_rows() const { return exchange_; }

  // ---- state, for the host's tests ----
  bool adjustment() const { return adjustment_; }
  bool inputs_locked() const { return inputs_locked_; }
  const support::GeneratedNumber& generated_number() const { return generated_; }
  const std::vector<support::CurrencyRow>& currency_table() const { return currencies_.rows(); }
  ReceiveState tool_state() const { return tool_state_; }

 protected:
  void OnLoad() override;
  bool SaveBill(bool reload) override { return StoreReceiveBill(reload); }
  void RefreshBill() override { RefreshReceiveBill(true); }
  bool StartNewBill(bool copy) override;
  void StepTo(std::string_view key) override { MoveInList(key); }
  void CheckBill() override { CheckReceiveBill(); }
  void ViewVoucher() override { ShowReceiveVoucher(); }
  print::PrintDocument PrintedBill() override;
  int32_t CurrentBillId() const override { return is_new_bill() ? 0 : BillID; }
  void LookupFocusedField() override;
  void OnWindowClosed() override;
  void ReopenBill() override;

  // ---- saving and commands (receive_save.cpp, receive_commands.cpp) ----
 public:
  // The whole bill's checks in order; the first that fails shows its message, moves the
  // focus and answers false.
  bool ValidateReceiveBill();
  // Validates and saves a changed bill; true = stored. With the save-and-new option (and
  // the Save command) a new bill follows, else `refresh_after` reads the stored bill again.
  bool StoreReceiveBill(bool refresh_after);
  // The commands of the toolbar particular to receipt bills.
  void CheckReceiveBill();
  void UncheckReceiveBill();
  void DeleteReceiveBill();
  void WriteOffReceiveBill();
  void ShowReceiveVoucher();

 protected:
  void WriteOffBill() override { WriteOffReceiveBill(); }
  void DeleteTool() override { DeleteReceiveBill(); }
  void UncheckTool() override { UncheckReceiveBill(); }

 private:
  // receive_save.cpp
  bool ContractLimitPasses();
  platform::DictionaryPtr BuildReceiveHeader();
  void PutAmountGroup(platform::Dictionary& header);
  platform::VectorPtr BuildExchangeEntries();
  platform::VectorPtr BuildSettlementEntries(int32_t receive_cy, int32_t settle_cy);
  bool SaveReceiveRecord(bool refresh_after, bool& stored);
  void AfterSaved(const std::string& entered, bool was_new, const std::string& new_number);
  std::string CurrencyOp(int32_t id);
  double MulRate(int32_t id);
  // receive_commands.cpp
  bool HasBillToWorkOn() const;
  void RetakeEditTask();
  int32_t ListRowInt(std::string_view field) const;
  // ---- end of saving and commands ----

 private:
  // new_receive_bill.cpp
  void BindControls();
  void InitReceiveWindow();
  void ApplyKindSetUp();
  void FillCurrencies();
  void FillBillTypes();
  void TakeEditTask();
  void UpdateReceiveTools(ReceiveState state);
  void LockReceiveInputs(bool locked);
  int32_t ToolbarHeight() const;
  std::string Props();

  // new_receive_bill_load.cpp
  void ClearReceiveBill(bool copy);
  void AssignBillNumber();
  void LoadExchangeRows();
  void LoadSettlementLines();
  void ApplyCurrencyDecimals(int32_t settle_cy, int32_t exchange_cy);

  // new_receive_bill_entry.cpp
  void BindEntryEvents();
  void ApplyItemClass(int32_t item_class, const platform::Recordset* row);
  void OnItemClassClick();
  void ApplyCurrency();
  void OnBillTypeClick();
  void OnMultiCurrencyClick();
  void ApplyCustomerDefaults();
  void ShowPrepaymentBalance(std::string_view pattern);
  bool ShowsPrepaymentBalance() const;
  void LookupCustomer();
  void ResolveCustomer();
  void LookupContract();
  void ResolveContract();
  void LookupBank();
  // The refunded bills (a refund's FARNumber): chosen in the lookup, or typed and resolved on
  // leaving the field.
  void LookupRefundedBills();
  void ResolveRefundedBills();
  void RunLookupButton(int32_t index);
  int32_t SelectedItemClass() const;
  int32_t SelectedCurrency() const;

  controls::Label* title_ = nullptr;
  controls::ComboBox* item_class_ = nullptr;
  controls::ComboBox* currency_ = nullptr;
  controls::ComboBox* bill_type_ = nullptr;
  controls::ComboBox* settle_ = nullptr;
  controls::TextBox* number_ = nullptr;
  controls::TextBox* contract_ = nullptr;
  controls::TextBox* explanation_ = nullptr;
  controls::TextBox* settle_no_ = nullptr;
  controls::TextBox* bank_ = nullptr;
  controls::TextBox* bank_acct_ = nullptr;
  controls::TextBox* refunded_ = nullptr;
  controls::TextBox* checker_ = nullptr;
  controls::TextBox* preparer_ = nullptr;
  controls::TextBox* balance_ = nullptr;
  controls::NumberBox* exchange_rate_ = nullptr;
  controls::NumberBox* discount_ = nullptr;
  controls::NumberBox* amount_ = nullptr;
  controls::DatePicker* date_ = nullptr;
  controls::DatePicker* fin_date_ = nullptr;
  controls::CheckBox* mul_cy_ = nullptr;
  controls::Grid* grid_ = nullptr;
  controls::Grid* ldg_ = nullptr;
  controls::Grid* total_ = nullptr;
  controls::Control* amount_label_ = nullptr;
  windows::ReferenceField* customer_ = nullptr;
  windows::ReferenceField* department_ = nullptr;
  windows::ReferenceField* employee_ = nullptr;

  std::vector<SettlementLine> lines_;
  std::vector<ExchangeRow> exchange_;
  support::CurrencyBook currencies_{services_};
  support::GeneratedNumber generated_;
  ReceiveTemplate template_ = ReceiveTemplate::kIReceiveBill;
  ReceiveState tool_state_ = ReceiveState::kNew;
  bool adjustment_ = false;
  bool inputs_locked_ = false;
  // The settlement lines are drawn grey (a checked bill that cannot be written off).
  bool lines_grey_ = false;
  bool write_off_needs_check_ = false;
  int32_t last_item_class_ = 0;

  // ==== settlement lines, exchange chain, write-off by goods (settlement_grid.cpp) ====
  // The grids ldg and grid show settlement_lines() and exchange_rows(); every edit goes
  // through the model, so saving reads the model and the checks below, never cell texts.
 public:
  // The pick button of ldg row `row`: adds the open bills chosen in the lookup as lines.
  void PickBillsForSettlement(int32_t row);
  // Cuts the settled amounts down to the amount received (receipt/payment only).
  void AllocateReceivedAmount();
  // Divides what the chain ends with over the lines (multi-currency only).
  void SpreadReceiveAmounts();
  // Totals strip from the lines; a non-zero discount total goes to FCashDiscount.
  void RecalcSettlementTotals();
  // FCashDiscount from the filled lines' discounts when it is 0.
  void TakeDiscountTotal();
  // FAmountFor = the settle amount of exchange row 1 when every row is valid, else 0 (the
  // failing row's message is the line error text).
  void ExchangeTotalToHeader();
  // The chain's currencies and rates into the settlement lines.
  void PushExchangeCurrencies();
  // The check of ldg row `row` (1-based); sets the line error text.
  LineCheck CheckSettlementLine(int32_t row);
  // The check of exchange row `row` (1-based); sets the line error text.
  bool CheckExchangeRow(int32_t row);
  // All lines in order (ValidateSettlementLines): settled and received totals of the filled
  // lines, or the first invalid line (its message is the line error text); with `show`, the
  // message of the invalid line is shown.
  LinesCheck CheckSettlementLines(bool show);
  // Whether the filled valid lines agree on the received-currency rate; shows the message
  // (ShowInfo) when they do not.
  bool CheckReceiveRatesAgree();
  // What the chain ends with (ReceivedAmount): 0 while FAmountFor is 0.
  platform::Currency ReceivedTotal() const;
  // Decimals of ldg's settled/discount and received columns.
  SettlementDecimals LineDecimals() const;
  const std::string& line_error() const { return line_error_; }
  // Hands invoice line `row` to the write-off-by-goods dialog; true when the dialog's
  // result was taken into the write-off-by-goods list.
  bool OpenItemCheck(int32_t row);
  // The write-off-by-goods list: one Vector of write-off entries per invoice; null when
  // none was taken since the bill was started or shown.
  const platform::VectorPtr& item_checks() const { return item_checks_; }

 protected:
  void InsertGridRow() override;
  void DeleteGridRow() override;

 private:
  void BindSettlementEvents();
  void OnSettlementCellChange(int32_t col, int32_t row);
  void OnSettlementEditMode(int32_t col, int32_t row, bool entering, bool change_made);
  void OnSettlementKey(int key);
  void OnSettlementLostFocus();
  void OnExchangeCellChange(int32_t col, int32_t row);
  void OnExchangeKey();
  void OnExchangeLeft();
  void OnAmountLeft();
  // The model holds one line per ldg row and one exchange row per grid row.
  void SyncModelRows();
  void ShowLines();
  void ShowChain();
  void ApplyChainDecimals();
  ChainCurrencies ChainCurrencyFacts();
  int32_t CurrencyIdByName(const std::string& name) const;
  // Decimals of the currency chosen in FCurrency; 2 when none.
  int32_t ChosenCurrencyDecimals();
  platform::Currency HeaderAmount() const;
  void SetHeaderAmount(platform::Currency amount);
  void ClearItemChecks() { item_checks_.reset(); }

  std::string line_error_;
  // A currency cell of the exchange grid changed since the grid was last left.
  bool exchange_cy_changed_ = false;
  platform::VectorPtr item_checks_;
  // ==== end of settlement lines, exchange chain, write-off by goods ====
};

}  // namespace pelmora::bills
