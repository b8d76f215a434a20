// The invoice windows as data. Four windows share one design; everything in which they
// differ is a row of kInvoiceWindows (one per window), and what the three kinds of purchase
// invoice of frmInvoiceAp differ in is a row of kPurchaseKinds. The code reads named fields of
// these rows and never asks "which window am I".
//
// Column numbers are those of the detail grid of the window's layout (from 1; 0 means the
// layout has no such column). Three layouts exist: the sales layout of frmInvoiceAr (the
// price entered includes tax, the amount including tax in 9), the purchase layout of
// frmInvoiceAp (amount excluding tax in 9, including tax in 12, surcharge in 13, every
// column from the remark on one to the right) and the VAT layout of both VAT windows (the
// price entered excludes tax, amount in 9, total including tax in 12).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "bills/invoice/invoice_lines.h"
#include "controls/grid_columns.h"
#include "session/network_task.h"
#include "support/numbering.h"

namespace pelmora::bills {

enum class InvoiceWindowKind { kInvoiceAr, kInvoiceAp, kVATInvoiceAr, kVATInvoiceAp };
// The formulas (LineFormulas) and the purchase invoice's kinds (PurchaseKind) are the line
// model's; the other windows are always PurchaseKind::kOrdinary.

// A set of grid columns 1..31, written as a list: ColumnSet{5, 6, 9}.
class ColumnSet {
 public:
  constexpr ColumnSet() = default;
  constexpr ColumnSet(std::initializer_list<int32_t> columns) {
    for (int32_t c : columns) bits_ |= 1u << c;
  }
  constexpr bool Has(int32_t column) const {
    return column > 0 && column < 32 && ((bits_ >> column) & 1u) != 0;
  }
  constexpr bool empty() const { return bits_ == 0; }
  friend constexpr bool operator==(ColumnSet, ColumnSet) = default;

 private:
  uint32_t bits_ = 0;
};

// Where each part of a line sits in one detail layout.
struct DetailColumns {
  int32_t code = 1;         // product code (shows the number)
  int32_t product = 2;      // product name (the number while edited)
  int32_t model = 3;        // the product's model (规格型号)
  int32_t unit = 4;         // unit name (the unit number while edited)
  int32_t quantity = 5;     //
  int32_t price = 6;        // the price typed in
  int32_t other_price = 7;  // the price worked out from it and the tax rate
  int32_t discount = 8;     // percent
  int32_t gross = 0;        // amount including tax
  int32_t tax_rate = 10;    // percent
  int32_t tax = 11;         //
  int32_t net = 0;          // amount excluding tax
  int32_t surcharge = 0;    // purchase layout only
  int32_t remark = 0;
  int32_t batch = 0;
  int32_t free_item1 = 0;
  int32_t free_item2 = 0;
  int32_t item_id = 0;  // hidden: product id, number, name; unit id, number, name, group
  int32_t item_number = 0;
  int32_t item_name = 0;
  int32_t unit_id = 0;
  int32_t unit_number = 0;
  int32_t unit_name = 0;
  int32_t unit_group = 0;
  int32_t count = 0;  // columns of the grid
};

const DetailColumns& DetailColumnsOf(LineFormulas formulas);
// The detail grid's columns as a form designer lists them: headers, widths, cell types and
// decimals of the design, the hidden columns hidden.
std::span<const controls::GridColumn> DetailGridColumns(LineFormulas formulas);

// What the plan's first row follows while the plan has at most one row, and what F5 in a
// plan amount fills up to.
enum class PlanReference {
  kTotalsGross,  // the signed totals cell of the amount including tax
  kTotalCost,    // the header's total-cost field (totals of the amount incl. tax + expense)
};

struct InvoiceWindowTraits {
  InvoiceWindowKind kind;
  std::string_view name;
  bool arp;
  LineFormulas formulas;
  // frmInvoiceAp: the payable kinds (variants) apply.
  bool has_variants;
  // Caption base and title label; frmInvoiceAp takes both from its payable kind.
  std::string_view caption_base;
  std::string_view title;
  support::NumberedBill numbering;
  std::string_view width_section;
  // Item class of the customer field at opening: 1 customer, 8 supplier.
  int32_t customer_class;
  bool resizable;
  // Header fields the window has.
  bool has_invoicer;                  // txtItem(3), receivable windows
  bool has_bank_and_tax;              // txtBank, txtTaxID, filled from the customer
  bool has_cost_fields;               // fltTotalExpense, fltOffsetTax, fltTotalCost
  std::string_view person_field_key;  // FSalerGroup / FEmployee
  std::string_view contract_key;      // FSaleOrder / FOldBillNo
  int32_t explanation_length;
  int32_t attachment_screen;  // typed-in invoice
  std::string_view voucher_key;
  std::string_view option_section;
  // Choosing another item class empties the customer field (receivable windows).
  bool class_change_empties_customer;
  // The check command reads the invoice again first.
  bool check_rereads;
  // ---- the detail grid ----
  ColumnSet locked_columns;       // never typed into
  int32_t opening_lock_column;    // locked from row 1 when the window opens
  bool shows_price_columns;       // frmInvoiceAp: columns 9 to 11 shown with default widths
  ColumnSet f11_columns;          // the calculator's value goes into these cells
  bool f11_header_fields;         // ... and into the payable cost fields and the rate
  ColumnSet signed_edit_columns;  // shown with their sign while edited, red again after
  ColumnSet percent_prompt_columns;
  ColumnSet f5_prompt_columns;
  ColumnSet currency_detail_columns;  // take the currency's decimals
  ColumnSet total_columns;            // the totals row's cells
  // Filling a line from a product writes its price into both prices and does not work out
  // the other price from it (the callers recalculate it).
  bool price_into_both;
  // The price typed in is worked out from the other price after a product was filled in
  // (VAT windows: the product's price is taken as including tax).
  bool recalc_price_after_fill;
  // The tax rate last typed (amount or rate) is remembered and given to new products.
  bool remembers_tax_rate;
  // The supplier's price for the quantity is asked for after a quantity was typed.
  bool vendor_price;
  // Row checks of ValidateDetailRow besides the product and the signs.
  bool check_quantity_and_amount;  // "数量和金额不能同时等于零!"
  bool check_negative_rate;        // "税率不能小于0."
  // ---- the totals and the plan ----
  PlanReference plan_reference;
  // The totals cells whose change recomputes the total cost (payable windows).
  ColumnSet cost_from_totals;
  // A plan row of amount 0 is accepted when the invoice has lines (receivable windows).
  bool plan_zero_with_lines;
  // The plan's amounts must all have one sign.
  bool plan_one_sign;
};

struct PurchaseKindTraits {
  PurchaseKind kind;
  std::string_view caption_base;
  std::string_view title;
  support::NumberedBill numbering;
  std::string_view width_section;
  bool surcharge;  // the surcharge column is shown, totalled and checked
};

const InvoiceWindowTraits& TraitsOf(InvoiceWindowKind kind);
const PurchaseKindTraits& PurchaseTraitsOf(PurchaseKind kind);
std::span<const InvoiceWindowTraits> InvoiceWindowTable();

// The payable kind the variant properties choose: the agricultural one wins when both are
// set; windows without variants are always ordinary.
PurchaseKind PurchaseKindOf(const InvoiceWindowTraits& traits, bool nong_lin_tax, bool yun_fei);

// One window with its payable kind resolved: what a window of that kind shows and uses.
struct InvoiceDesign {
  const InvoiceWindowTraits& window;
  const PurchaseKindTraits& payable;
  const DetailColumns& columns;

  std::string_view caption_base() const {
    return window.has_variants ? payable.caption_base : window.caption_base;
  }
  std::string_view title() const { return window.has_variants ? payable.title : window.title; }
  support::NumberedBill numbering() const {
    return window.has_variants ? payable.numbering : window.numbering;
  }
  std::string_view width_section() const {
    return window.has_variants ? payable.width_section : window.width_section;
  }
  int32_t numbering_rule() const { return support::NumberingRuleId(numbering(), window.arp); }
  bool surcharge() const { return payable.surcharge && columns.surcharge > 0; }
  // The totals row's cells, the surcharge's with it in the freight variant.
  bool IsTotalColumn(int32_t column) const {
    return window.total_columns.Has(column) || (surcharge() && column == columns.surcharge);
  }
};

InvoiceDesign DesignOf(InvoiceWindowKind kind, PurchaseKind payable);

// Caption pieces.
inline constexpr char kModeNew[] = "<新增>";
inline constexpr char kModeEdit[] = "<编辑>";
inline constexpr char kModeReadOnly[] = "<只读>";

}  // namespace pelmora::bills
