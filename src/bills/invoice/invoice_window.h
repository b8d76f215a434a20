// The four invoice windows, one design: frmInvoiceAr (ordinary sales invoice), frmInvoiceAp
// (ordinary purchase invoice, also its agricultural-product tax and freight variants),
// frmVATInvoiceAr and frmVATInvoiceAp (VAT invoices). What they do differently is a row of
// the tables in invoice_kinds.h; the code here is shared.
//
// An invoice is a header, a detail grid of lines (spDetail), a one-row totals grid (spTotal)
// and a receipt or payment plan (spGather). Rows 1..DetailRowCount of the detail grid are the
// invoice's lines and rows 1..PlanRowCount of the plan its entries; a row's data word says
// whether it passed its validation the last time the cursor left it. The arithmetic of a
// line is the line model's (invoice_lines.h): the window reads a row's signed cells into the
// model's values, runs the model's chain for the edited field and writes back what changed.
// The totals row follows the line totals kept by deltas, never by summing every row again.
//
// Signs: with the NegativeRed option on, a negative number in a float cell is shown as its
// absolute value in red; CellSign reads such a cell as negative. Every value the window
// computes with is signed.
//
// The work is split by concern:
//   invoice_kinds.cpp        the tables of the windows, payable kinds and detail layouts
//   invoice_layout.cpp       the header and footer controls as a layout table
//   invoice_window.cpp       opening, a new invoice, tools and locks, the caption
//   invoice_header.cpp       header entry: customer and people, class, currency, dates,
//                            task and resource, the payable cost fields
//   invoice_detail.cpp       the detail grid: products and units, entering and leaving
//                            cells, keys, row validation, insert and delete, red negatives
//   invoice_line_adapter.cpp moving a row between the grid and the line model, the totals
//   invoice_plan.cpp         the plan grid and the totals row
//   invoice_commands.cpp     the tool states, Check/Uncheck, Delete, Voucher
//   invoice_load.cpp         reading a stored invoice into the window
//   invoice_save.cpp         the whole-invoice checks, the invoice record and saving
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bills/invoice/invoice_kinds.h"
#include "bills/invoice/invoice_lines.h"
#include "controls/controls.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/dictionary.h"
#include "services/gl_view.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"
#include "support/frm_resize.h"
#include "support/numbering.h"
#include "windows/invoice_family_window.h"

namespace pelmora::bills {

// The window's size in twips before the toolbar is docked above its controls.
inline constexpr int32_t kInvoiceWidth = 13500;
inline constexpr int32_t kInvoiceHeight = 9000;
// The row of the header free items; a window without them is this much shorter.
inline constexpr int32_t kFreeItemRowHeight = 390;

// Where a header or footer control appears.
enum class InvoicePresence { kAll, kInvoicer, kBankAndTax, kCostFields };
struct InvoiceLayoutRow {
  InvoicePresence presence;
  controls::LayoutRow row;
};
// Every control of the invoice windows with its kind, caption, geometry and tab index (the
// receivable windows' captions; the payable ones are put in at opening).
std::span<const InvoiceLayoutRow> InvoiceLayout();
bool HasControl(const InvoiceWindowTraits& traits, InvoicePresence presence);

// The plan grid's columns.
inline constexpr int32_t kInvoicePlanDateCol = 1;
inline constexpr int32_t kInvoicePlanAmountCol = 2;
inline constexpr int32_t kPlanRows = 8;
inline constexpr int32_t kDetailRows = 8;

// Status texts of the grids.
inline constexpr char kPromptProduct[] = "请输入商品代码,或者按F7查找商品.";
inline constexpr char kPromptUnit[] = "请输入计量单位代码,或者按F7查找计量单位.";
inline constexpr char kPromptPercent[] = "请输入百分比数值.";
inline constexpr char kPromptF5[] = "按F5健自动计算此单元格的值.";
inline constexpr char kUnknownProduct[] = "不存在的商品.";
inline constexpr char kUnknownUnit[] = "输入错误!";
inline constexpr char kIncompleteProduct[] = "存货信息不完整,请重新设置存货信息!";
inline constexpr char kNeedProduct[] = "必须输入商品名称.";
inline constexpr char kQuantityAndAmountZero[] = "数量和金额不能同时等于零!";
inline constexpr char kBothNegative[] = "数量和单价不能同时为负数.";
inline constexpr char kNegativeRate[] = "税率不能小于0.";
inline constexpr char kSurchargeAboveAmount[] = "附加费不能大于金额.";
inline constexpr char kFillRowFirst[] = "请先填充好已有的行再做插入操作.";
inline constexpr char kNeedlessDelete[] = "请不要做不必要的删除操作.";
inline constexpr char kAmountNotZero[] = "金额不能等于0.";

class InvoiceWindow : public windows::InvoiceFamilyWindow {
 public:
  InvoiceWindow(services::Services& services, InvoiceWindowKind kind);
  ~InvoiceWindow() override;

  // ---- properties (set by Show before the window loads) ----

  // 0 new invoice, 1 stored invoice open for editing, 2 stored invoice shown read-only.
  int32_t EditMode = 0;
  bool IsImport = false;
  int32_t InvoiceID = 0;
  // frmInvoiceAp only: agricultural-product tax and freight variants.
  bool NongLinTax = false;
  bool YunFei = false;
  // The rows of the invoice list the window was opened from (FInterID, FType, FImport), on
  // the invoice shown; "First" .. "Last" step through those this window shows. None: the
  // window does not step.
  platform::RecordsetPtr rs;

  const InvoiceWindowTraits& traits() const { return window_traits_; }
  // The window with its payable kind; the variant properties decide it when the window opens.
  InvoiceDesign design() const;

  // ---- state ----

  int32_t DetailRowCount() const { return detail_rows_; }
  int32_t PlanRowCount() const { return plan_rows_; }
  int32_t credit_days() const { return credit_days_; }
  double remembered_tax_rate() const { return remembered_rate_; }
  const std::string& loaded_number() const { return loaded_number_; }

  // ---- grid operations (the line arithmetic is the model's) ----

  // -1 when NegativeRed is on and the cell is red, else 1.
  int32_t CellSign(const controls::Grid& grid, int32_t col, int32_t row) const;
  // The cell's number times its sign.
  double SignedValue(const controls::Grid& grid, int32_t col, int32_t row) const;
  // The exact sum of the signed values of rows 1..n (all rows when n is 0 or beyond the grid).
  platform::Currency SumColumn(const controls::Grid& grid, int32_t col, int32_t n) const;
  bool IsRowEmpty(const controls::Grid& grid, int32_t row) const;
  // Message text of the row's checks; "" when the row is valid. With `stop` the first
  // failing check makes its cell active and returns.
  std::string ValidateDetailRow(int32_t row, bool stop);
  std::string ValidatePlanRow(int32_t row, bool stop);
  bool PlanSignsAgree(int32_t n) const;

  // ---- the invoice record and saving (invoice_save.cpp) ----

  // The messages of the whole-invoice checks; "" when the invoice may be saved. With `stop`
  // the first failing check puts the focus on its control and answers alone.
  std::string ValidateInvoice(bool stop);
  // Replaces the header, detail and plan collections (not for a typed-in invoice shown read
  // only).
  void BuildInvoiceRecord();
  platform::VectorPtr BuildDetailEntries(double rate);
  platform::VectorPtr GetPlan(double rate);
  platform::Date EarliestPlanDate();
  // Reads the stored invoice InvoiceID into the window, or sets up a new one (EditMode 0);
  // `keep` keeps what the window shows. Answers "" or, after an error, the warnings collected
  // followed by "错误:" and the error's description.
  std::string LoadInvoice(bool keep);
  bool checked() const { return checked_; }
  bool plan_settled() const { return plan_settled_; }
  int32_t voucher_id() const { return voucher_id_; }

  // The collections as last built, or as the save service handed them back.
  const platform::DictionaryPtr& header_record() const { return header_; }
  const platform::VectorPtr& detail_record() const { return detail_entries_; }
  const platform::VectorPtr& plan_record() const { return plan_entries_; }

  // ---- free items (invoice_free_items.cpp) ----

  // A shown free item as the account set defines it.
  struct FreeItemDef {
    std::string caption;
    int32_t data_type = 0;  // variant type code: 2, 6, 7, 8, 11, 14; others are ignored
    int32_t length = 0;     // text items
    int32_t decimals = 0;   // decimal items
    bool must_input = false;
  };
  // The shown definition of free item `n` (1 or 2) of the header or of the lines.
  const std::optional<FreeItemDef>& FreeItemOf(int32_t n, bool head) const {
    return free_item_defs_[FreeItemSlot(n, head)];
  }
  // "" when the item is filled or need not be; else "请输入" + "单据头"/"单据体" + caption.
  std::string CheckFreeItem(int32_t n, bool head, const controls::Grid& grid, int32_t col,
                            int32_t row) const;
  // Writes the cell's value under "FFreeItem<n>", converted by the item's type.
  void StoreFreeItem(platform::Dictionary& record, int32_t n, bool head, const controls::Grid& grid,
                     int32_t col, int32_t row) const;
  // Shows a stored value in the cell by the item's type.
  void ShowFreeItem(int32_t n, bool head, controls::Grid& grid, int32_t col, int32_t row,
                    const platform::Variant& value) const;

  // ---- contract import (invoice_contract.cpp) ----

  // Fills header and lines from the contract the common contract lookup answers for the
  // window's filter; `by_number` puts the typed contract number into the filter.
  void ImportContract(bool by_number);
  // The contract id held since the last pick (0 when none).
  int32_t held_contract_id() const;

 protected:
  void OnLoad() override;
  std::string ColumnWidthSection() const override;
  void SaveCommand() override;
  bool SaveInvoice() override;
  bool NewInvoice(bool copy) override;
  void RefreshInvoice() override;
  bool EditsStoredBill() const override { return EditMode == 1 && InvoiceID > 0 && !OnlyView; }
  void ReopenBill() override;
  void CheckInvoice(bool check) override;
  void DeleteInvoice() override;
  void ViewVoucher() override;
  void PrintInvoice(bool preview) override;
  void InsertRecord() override;
  void DeleteRecord() override;
  int32_t CurrentInvoiceId() const override { return InvoiceID; }
  void ApplyNegativeRed() override;
  // An imported invoice shows the business system's attachments of the invoice.
  void ShowInvoiceAttachments() override;
  // "First", "Previous", "Next", "Last" (invoice_step.cpp).
  void StepTool(std::string_view key) override;
  // Whether the window shows invoices of type FType `type` (1/2 ordinary, 3/4 VAT, 5/6
  // agricultural, 7/8 freight; the first of each pair for positive amounts).
  bool ShowsInvoiceType(int32_t type) const;

 private:
  // invoice_window.cpp
  void OpenWindow();
  void ApplyLayout();
  void PrepareGrids();
  void ShowPriceColumns();
  void TakeOpeningTask();
  // `kept_customer`: the customer number shown before the window was cleared.
  void SetUpNewInvoice(const std::string& kept_customer);
  void ClearWindow();
  void ResetGrid(controls::Grid& grid);
  void UpdateMenu();
  // A changed invoice asks "数据已经更改,是否保存?" (Yes/No/Cancel) before the window moves
  // on: false when cancelled or when the save asked for failed.
  bool ChangesSavedOrGivenUp();
  // The unit cells of line `row` from unit `unit_id` (invoice_detail.cpp).
  void ShowLineUnit(int32_t row, int32_t unit_id);
  std::string Props();
  // invoice_lock.cpp: locks or unlocks the controls for the invoice's state.
  void LockControl(bool locked);

  // invoice_step.cpp: the list position of the next invoice this window shows from the
  // current row in the direction of `key`; none when there is none.
  std::optional<long> StepTarget(std::string_view key);
  void UpdateStepTools();

  // invoice_free_items.cpp
  void PrepareFreeItems();
  int32_t FreeItemColumn(int32_t n) const;
  controls::Grid& FreeItemGrid(int32_t n);
  std::string CheckHeaderFreeItems(bool stop);
  std::string CheckLineFreeItems(int32_t row) const;
  void StoreHeaderFreeItems(platform::Dictionary& header);
  void StoreLineFreeItems(platform::Dictionary& entry, int32_t row) const;
  void ShowHeaderFreeItems(const platform::Recordset& rs);
  void ClearHeaderFreeItems();

  // invoice_contract.cpp
  void BindContract();
  platform::DictionaryPtr ContractFilter(bool by_number);
  void ImportContractHeader(const platform::Dictionary& head);
  void ImportContractLine(const platform::Dictionary& line, int32_t row);

  // invoice_save.cpp
  platform::Currency SignedCurrency(const controls::Grid& grid, int32_t col, int32_t row) const;
  platform::Currency ToLocal(platform::Currency amount_for);
  platform::Currency InvoiceCheckTotal() const;
  platform::DictionaryPtr BuildCreditCheck() const;
  // Validates, builds and stores; `released` tells whether the edit task was let go.
  bool StoreInvoice(bool& released);
  void RetakeEditTask();

  // invoice_load.cpp
  void FillHeader(const platform::Recordset& rs, std::string& warnings);
  void FillLines(platform::Recordset& rs, std::string& warnings);
  void FillPlan(platform::Recordset& rs, std::string& warnings);
  double OtherPriceOf(double price, double rate) const;
  // Loads and shows a failed load's text.
  void LoadAndReport(bool keep);

  // invoice_header.cpp
  void BindHeader();
  void OnItemTextChange(int32_t index);
  void FillBankAndTax(const services::GLItem& item, std::string_view bank_key);
  bool ValidateItemField(int32_t index);
  void LookupItem(int32_t index);
  void ApplyCustomerDefaults(int32_t customer_id);
  void OnItemClassClick();
  void OnCurrencyTextChange();
  bool ValidateCurrency();
  void LookupCurrency();
  void ApplyCurrencyRecord(const services::GLCurrency& currency);
  void ApplyCurrencyDecimals(int32_t decimals);
  void OnExchangeRateChange();
  void OnInvoiceDateChange();
  void BindProjectField(controls::TextBox& field, bool task);
  void LookupProject(controls::TextBox& field, bool task);
  void ResolveProject(controls::TextBox& field, bool task);
  void OnTotalExpenseChange();
  void OnTotalCostChange();
  void BindMoveKeys(controls::Control& control);

  // invoice_detail.cpp
  void BindDetail();
  void OnDetailEditMode(int32_t col, int32_t row, bool entering, bool changed);
  void EnterDetailCell(int32_t col, int32_t row);
  void LeaveDetailCell(int32_t col, int32_t row, bool changed);
  void LeaveProductCell(int32_t col, int32_t row);
  void LeaveUnitCell(int32_t row);
  void OnDetailLeaveCell(int32_t col, int32_t row, int32_t new_col, int32_t new_row, bool& cancel);
  void OnDetailKey(int& key, int shift);
  void LookupProductInto(int32_t row);
  void LookupUnitInto(int32_t row);
  platform::DictionaryPtr LookupProduct();
  void FillLineFromProduct(const platform::Recordset& product, int32_t row);
  void FillLineFromProduct(const platform::Dictionary& product, int32_t row);
  void SetLineDecimals(int32_t row, int32_t qty_decimals, int32_t price_decimals);
  void SetCodeTool(int32_t col, int32_t row);
  void ApplyNegativeRedTo(controls::Grid& grid);
  bool GridHasFocus(const controls::Grid& grid) const;

  // invoice_line_adapter.cpp
  LineRules Rules() const;
  LineDecimals DecimalsOf(int32_t row) const;
  LineValues ReadLine(int32_t row) const;
  // Writes a signed value: under NegativeRed a negative one as its absolute value in red.
  void WriteSigned(controls::Grid& grid, int32_t col, int32_t row, platform::Currency value);
  void WriteBack(int32_t row, const LineValues& line, const LineChange& change);
  void RunChain(int32_t col, int32_t row);
  void RunSteps(int32_t row, std::span<const LineStep> steps);
  void RunVendorPrice(int32_t row);
  void RecalcF5(int32_t col, int32_t row);
  void RecalcOtherPrice(int32_t row);
  void RecalcPriceFromOther(int32_t row);
  void CountRow(int32_t row, const LineValues& line);
  void ShowTotals();
  void RebuildTotals();
  void RowLeftTotals(int32_t row);
  void RowRemovedTotals(int32_t row);
  void RowInsertedTotals(int32_t row);

  // invoice_plan.cpp
  void BindPlan();
  void OnPlanEditMode(int32_t col, int32_t row, bool entering, bool changed);
  void OnPlanLeaveCell(int32_t col, int32_t row, int32_t new_col, int32_t new_row, bool& cancel);
  void OnPlanKey(int& key, int shift);
  void PlanCellChanged(int32_t col, int32_t row);
  void TotalsCellChanged(int32_t col);
  void PlanFollows(platform::Currency amount);
  void SetFirstPlanDate(platform::Date date);
  platform::Currency PlanReferenceTotal() const;
  void SyncTotalsLayout();

  const InvoiceWindowTraits& window_traits_;
  PurchaseKind payable_ = PurchaseKind::kOrdinary;

  controls::Grid* detail_ = nullptr;
  controls::Grid* totals_ = nullptr;
  controls::Grid* plan_ = nullptr;
  controls::TextBox* number_ = nullptr;
  controls::TextBox* currency_ = nullptr;
  controls::TextBox* explanation_ = nullptr;
  controls::TextBox* bank_ = nullptr;
  controls::TextBox* tax_id_ = nullptr;
  controls::TextBox* task_ = nullptr;
  controls::TextBox* resource_ = nullptr;
  controls::DatePicker* date_ = nullptr;
  controls::DatePicker* fin_date_ = nullptr;
  controls::ComboBox* item_class_ = nullptr;
  controls::NumberBox* exchange_rate_ = nullptr;
  controls::NumberBox* mul_rate_ = nullptr;
  controls::NumberBox* total_expense_ = nullptr;
  controls::NumberBox* offset_tax_ = nullptr;
  controls::NumberBox* total_cost_ = nullptr;
  windows::ReferenceField* items_[4] = {};
  windows::ReferenceField* currency_field_ = nullptr;

  std::shared_ptr<services::StockInfo> stock_;
  // The shown free-item definitions of the window's bill type, read once when the window
  // opens (a long invoice asks for them on every line): line item 1, header item 1, line
  // item 2, header item 2.
  static constexpr size_t FreeItemSlot(int32_t n, bool head) {
    return static_cast<size_t>((n - 1) * 2 + (head ? 1 : 0));
  }
  std::optional<FreeItemDef> free_item_defs_[4];
  controls::TextBox* contract_ = nullptr;
  // frmInvoiceAp: keeps the controls in proportion when the window is resized.
  std::unique_ptr<support::clsFrmResize> resizer_;
  int32_t detail_rows_ = 0;
  int32_t plan_rows_ = 0;
  int32_t credit_days_ = 0;
  double remembered_rate_ = 17;
  int32_t last_item_class_ = 0;
  std::string loaded_number_;
  // The number generated for the new invoice, committed when it is stored showing it.
  support::GeneratedNumber generated_;
  platform::DictionaryPtr header_;
  platform::VectorPtr detail_entries_;
  platform::VectorPtr plan_entries_;
  // The payable windows keep their save service while open.
  std::shared_ptr<services::RPInvoice> invoice_service_;
  bool saving_ = false;
  bool checked_ = false;
  bool plan_settled_ = false;
  int32_t voucher_id_ = 0;
  bool stored_in_this_call_ = false;
  // The currency's operator and decimals ("*" multiplies).
  std::string currency_operator_ = "*";
  // The totals of rows 1..DetailRowCount, kept by differences.
  struct LineTotalsState {
    LineTotals totals;
    // The line each of rows 1..DetailRowCount is counted with.
    std::vector<LineValues> counted;
    // What the totals row shows, per amount field.
    std::array<platform::Currency, kLineFieldCount> shown{};
  };
  std::unique_ptr<LineTotalsState> totals_state_ = std::make_unique<LineTotalsState>();
};

}  // namespace pelmora::bills
