// ARPBill: the other receivable bill (其它应收单) and other payable bill (其它应付单) window.
// One window serves both sides; `arp` chooses. A bill is one header with one amount and a
// small due-date plan (FGrid: column 1 the due date, column 2 the amount in the bill's
// currency, at least 10 rows). Money sums are platform::Currency; per-cell numbers are
// doubles kept at the cell's decimals.
//
// The work is split by concern:
//   arp_bill_layout.cpp   the controls as a layout table, texts that differ by side
//   arp_bill.cpp          opening, loading and filling from a bill row, item classes,
//                         currencies, bill types, lookups, customer defaults, numbering
//   arp_bill_save.cpp     the plan grid, validation, the bill record and saving
//   arp_bill_commands.cpp new bill and copy, stepping, tools and locks, check, voucher
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/controls.h"
#include "controls/grid_columns.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/dictionary.h"
#include "platform/recordset.h"
#include "platform/vector.h"
#include "support/currency_book.h"
#include "support/numbering.h"
#include "windows/bill_family_window.h"

namespace pelmora::bills {

// The window's size in twips, before the toolbar is docked above its controls.
inline constexpr int32_t kARPBillWidth = 11790;
inline constexpr int32_t kARPBillHeight = 7200;

// The controls of the window (captions of the receivable side), in tab order.
std::span<const controls::LayoutRow> ARPBillLayout();

// Texts that differ between the sides only by the side's word, built from fixed pieces.
struct ARPBillTexts {
  std::string title;            // "其它应收单" / "其它应付单"
  std::string plan_date;        // "应收日期" / "应付日期"
  std::string plan_amount;      // "收款金额" / "付款金额"
  std::string duplicate_date;   // "应收日期不能重复!" / "应付日期不能重复!"
  std::string need_customer;    // "请填入客户!" / "请填入供应商!"
  std::string plan_mismatch;    // "收款计划的金额应等于单据金额!" / "付..."
  std::string transfer_source;  // the voucher text of a bill made by a transfer (FSource 2)
};
ARPBillTexts ARPBillTextsFor(bool arp);

// Bill types of the period-end exchange adjustment (期末调汇).
inline constexpr int32_t kExchangeAdjustmentAr = 987;
inline constexpr int32_t kExchangeAdjustmentAp = 988;
// Plan grid columns.
inline constexpr int32_t kPlanDateCol = 1;
inline constexpr int32_t kPlanAmountCol = 2;
inline constexpr int32_t kPlanMinRows = 10;

// The plan grid's columns (kPlanDateCol, kPlanAmountCol) with the side's headers; the
// amount's decimals follow the bill's currency once one is chosen. The headers are views
// of `texts`.
std::array<controls::GridColumn, 2> ARPBillPlanColumns(const ARPBillTexts& texts);

class ARPBill : public windows::BillFamilyWindow {
 public:
  explicit ARPBill(services::Services& services);
  ~ARPBill() override;

  // "其它应收单" or "其它应付单".
  std::string TitleText() const;

  // ---- loading (the Refresh tool calls LoadBill(false)) ----

  // Reads the bill again from the service when `force` or when no bill rows are held, then
  // fills the window from the row of BillID and sets the step tools.
  void LoadBill(bool force);

  // ---- plan ----

  // Whether plan row `row` holds a date and a non-zero amount whose date no other such row
  // has. A duplicate date empties the other row's date (with the message when `warn`). A
  // valid last row adds one row to the grid.
  bool ValidatePlanRow(int32_t row, bool warn);
  // Sum of the amounts of the valid plan rows.
  platform::Currency PlanTotal(bool warn);
  // Earliest date of the valid plan rows; 9999-01-01 when there is none.
  platform::Date EarliestPlanDate();
  // The plan as the bill service takes it: one Dictionary per valid row (FDate, FAmountFor,
  // FRemainAmountFor, FAmount, FRemainAmount), local amounts by `op` ("*" multiply, else
  // divide) and `rate`, rounded to the local currency.
  platform::VectorPtr GetPlan(const std::string& op, double rate);

  // ---- validation and saving ----

  // True when the bill may be saved; on false one message was shown and the focus put on
  // the offending control.
  bool ValidateBill();
  // Validates, builds the record, runs the credit check (receivable side) and stores the
  // bill; true when stored. An unchanged bill is validated but not stored. Then, for the
  // Save command with save-then-new on, a new bill starts; otherwise `reload` reads the
  // saved bill again.
  bool SaveBill(bool reload) override;

  // ---- commands ----

  bool StartNewBill(bool copy) override;
  void StepTo(std::string_view key) override;
  void UpdateNavTools();
  // Tool states and control locks from the bill's state (see the table in
  // arp_bill_commands.cpp). A step that fails is passed over.
  void UpdateMenu(bool new_bill, bool locked, bool from_elsewhere);
  void LockFields(bool locked);
  void DoCheck();
  void ViewVoucher() override;
  print::PrintDocument PrintedBill() override;

  // ---- state, for the host's tests and the renderer ----

  const platform::RecordsetPtr& bill_rows() const { return bill_rows_; }
  bool exchange_adjustment() const { return exchange_adjustment_; }
  const support::GeneratedNumber& generated_number() const { return generated_; }
  bool fields_locked() const { return fields_locked_; }

 protected:
  void OnLoad() override;
  // The shown bill is read again from the ledger first: the list's row it came from may be
  // older than the bill (a voucher made, a check elsewhere).
  void RefreshBill() override {
    RereadShownBill();
    LoadBill(false);
  }
  void CheckBill() override { DoCheck(); }
  // A new bill keeps the id of the bill shown before it until it is saved; its attachments
  // are those of no bill yet.
  int32_t CurrentBillId() const override { return is_new_bill() ? 0 : BillID; }
  void LookupFocusedField() override;
  void OnWindowClosed() override;
  void ReopenBill() override;

 private:
  using CurrencyEntry = support::CurrencyRow;

  // arp_bill.cpp
  void OpenWindow();
  void BindEvents();
  void FillBillTypes();
  void FillCurrencies();
  void FillFromRow(const platform::Recordset& row);
  void ApplyItemClass(int32_t item_class, const platform::Recordset* row);
  void ApplyCurrency();
  void OnBillTypeClick();
  // An exchange adjustment bill holds a local amount only; the amount's caption says which.
  void SetExchangeAdjustment(bool on);
  void OnItemClassClick();
  void ApplyCustomerDefaults();
  void LookupCustomer();
  void LookupContract();
  void LookupAccount();
  void ResolveAccount();
  void RunLookupButton(int32_t index);
  void GenerateNumber();
  void ClearPlanGrid();
  int32_t SelectedItemClass() const;
  int32_t SelectedCurrency() const;
  const CurrencyEntry* SelectedCurrencyEntry() const;
  std::string Props();
  bool FocusIfPossible(controls::Control& control);

  // arp_bill_save.cpp
  void OnPlanCellChange(int32_t row);
  void OnPlanGridLeft();
  void OnAmountLeft();
  platform::Currency PlanAmount(int32_t row) const;
  struct PlanRow {
    int32_t row = 0;
    platform::Date date;
    platform::Currency amount_for;
  };
  // The valid plan rows in row order, as ValidatePlanRow(row, warn) run on every row in turn
  // would find them (duplicate dates emptied the same way), reading each row once.
  std::vector<PlanRow> ReadPlanRows(bool warn);
  platform::DictionaryPtr BuildRecord();
  platform::DictionaryPtr BuildCreditBill(const platform::Dictionary& record) const;
  bool StoreBill(bool reload);

  // arp_bill_commands.cpp
  void TakeEditTask();
  // Copies the stored bill's header over the bill row shown (the rows stay the list's, for
  // stepping); true when its status or voucher changed. Nothing when no stored bill is shown
  // or the ledger no longer has it.
  bool RereadShownBill();

  controls::ComboBox* bill_type_ = nullptr;
  controls::ComboBox* item_class_ = nullptr;
  controls::ComboBox* currency_ = nullptr;
  controls::TextBox* number_ = nullptr;
  controls::TextBox* contract_ = nullptr;
  controls::TextBox* explanation_ = nullptr;
  controls::TextBox* checker_ = nullptr;
  controls::TextBox* preparer_ = nullptr;
  controls::NumberBox* exchange_rate_ = nullptr;
  controls::NumberBox* amount_ = nullptr;
  controls::NumberBox* rate_ = nullptr;
  controls::DatePicker* date_ = nullptr;
  controls::DatePicker* fin_date_ = nullptr;
  controls::Grid* grid_ = nullptr;
  controls::Control* amount_label_ = nullptr;
  windows::ReferenceField* customer_ = nullptr;
  windows::ReferenceField* department_ = nullptr;
  windows::ReferenceField* employee_ = nullptr;
  windows::ReferenceField* account_ = nullptr;

  // The bill rows shown: the calling list's rows, or the one bill read again.
  platform::RecordsetPtr bill_rows_;
  bool exchange_adjustment_ = false;
  bool fields_locked_ = false;
  // Set once the bill service stored the bill in the running save, so that an error of a
  // later step (committing the number, reloading) still answers "stored".
  bool saved_in_this_call_ = false;
  support::GeneratedNumber generated_;
  // The currencies, read once while the window lives.
  support::CurrencyBook currencies_{services_};
  int32_t last_item_class_ = 0;
};

}  // namespace pelmora::bills
