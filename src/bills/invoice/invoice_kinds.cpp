// The tables of the invoice windows (see invoice_kinds.h).
#include "bills/invoice/invoice_kinds.h"

#include <array>

namespace pelmora::bills {

namespace {

using controls::CellType;
using controls::GridColumn;
using support::NumberedBill;

// Column positions are 1-based. In kSalesGrid, entries 17 to 23 are the seven hidden columns named
// by item_id through unit_group, and count equals the grid's 23 entries. There is no surcharge
// column.
constexpr DetailColumns kSalesColumns{
    .gross = 9,
    .net = 12,
    .remark = 13,
    .batch = 14,
    .free_item1 = 15,
    .free_item2 = 16,
    .item_id = 17,
    .item_number = 18,
    .item_name = 19,
    .unit_id = 20,
    .unit_number = 21,
    .unit_name = 22,
    .unit_group = 23,
    .count = 23,
};

// Compared with sales, gross and net swap places (gross 12, net 9). The surcharge column at 13
// shifts the text and hidden columns one place right, to 24 columns.
constexpr DetailColumns kPurchaseColumns{
    .gross = 12,
    .net = 9,
    .surcharge = 13,
    .remark = 14,
    .batch = 15,
    .free_item1 = 16,
    .free_item2 = 17,
    .item_id = 18,
    .item_number = 19,
    .item_name = 20,
    .unit_id = 21,
    .unit_number = 22,
    .unit_name = 23,
    .unit_group = 24,
    .count = 24,
};

// Gross and net sit where they do for purchase, but there is no surcharge. Remark through
// unit_group therefore keep the sales positions.
constexpr DetailColumns kVATColumns{
    .gross = 12,
    .net = 9,
    .remark = 13,
    .batch = 14,
    .free_item1 = 15,
    .free_item2 = 16,
    .item_id = 17,
    .item_number = 18,
    .item_name = 19,
    .unit_id = 20,
    .unit_number = 21,
    .unit_name = 22,
    .unit_group = 23,
    .count = 23,
};

// Widths in twips; quantities, prices and rates with the design's two decimals (a product
// gives its own to quantity and prices, the currency its own to the amounts).
constexpr int32_t kCodeWidth = 1100;
// Widths in twips: names get the widest columns, and units and rates share the narrow width.
constexpr int32_t kNameWidth = 1600;
constexpr int32_t kNumberWidth = 1000;
constexpr int32_t kAmountWidth = 1215;
constexpr int32_t kRateWidth = 795;
constexpr int32_t kTextWidth = 1000;

// Builds a visible text column; the width defaults to kTextWidth.
constexpr GridColumn Text(std::string_view caption, int32_t width = kTextWidth) {
  return {.caption = caption, .width = width};
}
// Builds a float column with 2 decimals. ApplyCurrencyDecimals later resets the amount columns to
// the currency's own decimals.
constexpr GridColumn Number(std::string_view caption, int32_t width = kNumberWidth) {
  return {.caption = caption, .width = width, .type = CellType::kFloat, .decimals = 2};
}
// Builds a hidden column with an empty caption. These carry the ids, numbers, names and unit data
// of each line.
constexpr GridColumn Hidden() { return {.caption = "", .hidden = true}; }

// The entry count must equal kSalesColumns.count, and each position there is the 1-based index
// into this array.
constexpr std::array<GridColumn, 23> kSalesGrid = {{
    Text("商品代码", kCodeWidth),
    Text("商品或劳务名", kNameWidth),
    Text("规格型号"),
    Text("计量单位", kRateWidth),
    Number("数量"),
    Number("含税单价"),
    Number("不含税单价"),
    Number("折扣率%", kRateWidth),
    Number("金额", kAmountWidth),
    Number("税率%", kRateWidth),
    Number("税额", kAmountWidth),
    Number("不含税金额", kAmountWidth),
    Text("备注"),
    Text("批号"),
    Text("自由项一"),
    Text("自由项二"),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
}};

// Has 24 entries to match kPurchaseColumns.count, because of the extra surcharge column.
constexpr std::array<GridColumn, 24> kPurchaseGrid = {{
    Text("商品代码", kCodeWidth),
    Text("商品或劳务名", kNameWidth),
    Text("规格型号"),
    Text("计量单位", kRateWidth),
    Number("数量"),
    Number("含税单价"),
    Number("不含税单价"),
    Number("折扣率%", kRateWidth),
    Number("不含税金额", kAmountWidth),
    Number("税率%", kRateWidth),
    Number("税额", kAmountWidth),
    Number("金额", kAmountWidth),
    Number("附加费", kAmountWidth),
    Text("备注"),
    Text("批号"),
    Text("自由项一"),
    Text("自由项二"),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
}};

// Has the same 23 positions as the sales grid, but some captions differ. Gross and net are placed
// as in kVATColumns.
constexpr std::array<GridColumn, 23> kVATGrid = {{
    Text("商品代码", kCodeWidth),
    Text("商品或劳务名", kNameWidth),
    Text("规格型号"),
    Text("计量单位", kRateWidth),
    Number("数量"),
    Number("单价"),
    Number("含税单价"),
    Number("折扣率%", kRateWidth),
    Number("金额", kAmountWidth),
    Number("税率%", kRateWidth),
    Number("税额", kAmountWidth),
    Number("价税合计", kAmountWidth),
    Text("备注"),
    Text("批号"),
    Text("自由项一"),
    Text("自由项二"),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
    Hidden(),
}};

// Rows must stay in WindowIndex order (receivable ordinary, payable ordinary, receivable VAT,
// payable VAT), since TraitsOf indexes by that order. Only the payable ordinary row has variants.
// Its caption_base, title and width_section are empty; those come from the matching
// PurchaseKindTraits row.
constexpr std::array<InvoiceWindowTraits, 4> kInvoiceWindows = {{
    {.kind = InvoiceWindowKind::kInvoiceAr,
     .name = "frmInvoiceAr",
     .arp = true,
     .formulas = LineFormulas::kSales,
     .has_variants = false,
     .caption_base = "应收 - 普通发票 ",
     .title = "普通发票",
     .numbering = NumberedBill::kInvoice,
     .width_section = "InvoiceAR",
     .customer_class = 1,
     .resizable = false,
     .has_invoicer = true,
     .has_bank_and_tax = true,
     .has_cost_fields = false,
     .person_field_key = "FSalerGroup",
     .contract_key = "FSaleOrder",
     .explanation_length = 255,
     .attachment_screen = 2903,
     .voucher_key = "InvoiceAr",
     .option_section = "AR",
     .class_change_empties_customer = true,
     .check_rereads = false,
     .locked_columns = {3, 7},
     .opening_lock_column = 7,
     .shows_price_columns = false,
     .f11_columns = {5, 6, 8, 9},
     .f11_header_fields = false,
     .signed_edit_columns = {5, 6, 9},
     .percent_prompt_columns = {8},
     .f5_prompt_columns = {9},
     .currency_detail_columns = {9},
     .total_columns = {9, 11, 12},
     .price_into_both = false,
     .recalc_price_after_fill = false,
     .remembers_tax_rate = false,
     .vendor_price = false,
     .check_quantity_and_amount = true,
     .check_negative_rate = false,
     .plan_reference = PlanReference::kTotalsGross,
     .cost_from_totals = {},
     .plan_zero_with_lines = true,
     .plan_one_sign = true},
    {.kind = InvoiceWindowKind::kInvoiceAp,
     .name = "frmInvoiceAp",
     .arp = false,
     .formulas = LineFormulas::kPurchase,
     .has_variants = true,
     .caption_base = "",
     .title = "",
     .numbering = NumberedBill::kInvoice,
     .width_section = "",
     .customer_class = 8,
     .resizable = true,
     .has_invoicer = false,
     .has_bank_and_tax = false,
     .has_cost_fields = true,
     .person_field_key = "FEmployee",
     .contract_key = "FOldBillNo",
     .explanation_length = 80,
     .attachment_screen = 2904,
     .voucher_key = "InvoiceAp",
     .option_section = "AP",
     .class_change_empties_customer = false,
     .check_rereads = false,
     .locked_columns = {3},
     .opening_lock_column = 7,
     .shows_price_columns = true,
     .f11_columns = {5, 6, 8, 12},
     .f11_header_fields = true,
     .signed_edit_columns = {5, 6, 12},
     .percent_prompt_columns = {8},
     .f5_prompt_columns = {12},
     .currency_detail_columns = {9, 12},
     .total_columns = {9, 11, 12},
     .price_into_both = true,
     .recalc_price_after_fill = false,
     .remembers_tax_rate = false,
     .vendor_price = true,
     .check_quantity_and_amount = false,
     .check_negative_rate = false,
     .plan_reference = PlanReference::kTotalCost,
     .cost_from_totals = {12},
     .plan_zero_with_lines = false,
     .plan_one_sign = true},
    {.kind = InvoiceWindowKind::kVATInvoiceAr,
     .name = "frmVATInvoiceAr",
     .arp = true,
     .formulas = LineFormulas::kVat,
     .has_variants = false,
     .caption_base = "应收 - 增值税发票 ",
     .title = "增值税发票",
     .numbering = NumberedBill::kVATInvoice,
     .width_section = "VATInvoiceAR",
     .customer_class = 1,
     .resizable = false,
     .has_invoicer = true,
     .has_bank_and_tax = true,
     .has_cost_fields = false,
     .person_field_key = "FSalerGroup",
     .contract_key = "FSaleOrder",
     .explanation_length = 255,
     .attachment_screen = 2903,
     .voucher_key = "VAInvoiceAr",
     .option_section = "AR",
     .class_change_empties_customer = true,
     .check_rereads = false,
     .locked_columns = {3},
     .opening_lock_column = 9,
     .shows_price_columns = false,
     .f11_columns = {5, 6, 8, 9, 10, 11, 12},
     .f11_header_fields = false,
     .signed_edit_columns = {5, 6, 9, 12},
     .percent_prompt_columns = {8, 10},
     .f5_prompt_columns = {9, 11, 12},
     .currency_detail_columns = {9, 11, 12},
     .total_columns = {9, 11, 12},
     .price_into_both = true,
     .recalc_price_after_fill = true,
     .remembers_tax_rate = true,
     .vendor_price = false,
     .check_quantity_and_amount = false,
     .check_negative_rate = true,
     .plan_reference = PlanReference::kTotalsGross,
     .cost_from_totals = {},
     .plan_zero_with_lines = true,
     .plan_one_sign = true},
    {.kind = InvoiceWindowKind::kVATInvoiceAp,
     .name = "frmVATInvoiceAp",
     .arp = false,
     .formulas = LineFormulas::kVat,
     .has_variants = false,
     .caption_base = "应付 - 增值税发票 ",
     .title = "增值税发票",
     .numbering = NumberedBill::kVATInvoice,
     .width_section = "VATInvoiceAP",
     .customer_class = 8,
     .resizable = false,
     .has_invoicer = false,
     .has_bank_and_tax = false,
     .has_cost_fields = true,
     .person_field_key = "FEmployee",
     .contract_key = "FOldBillNo",
     .explanation_length = 80,
     .attachment_screen = 2904,
     .voucher_key = "VAInvoiceAp",
     .option_section = "AP",
     .class_change_empties_customer = false,
     .check_rereads = true,
     .locked_columns = {3},
     .opening_lock_column = 9,
     .shows_price_columns = false,
     .f11_columns = {5, 6, 8, 9, 10, 11, 12},
     .f11_header_fields = true,
     .signed_edit_columns = {5, 6, 9},
     .percent_prompt_columns = {8, 10},
     .f5_prompt_columns = {9, 11, 12},
     .currency_detail_columns = {9, 11, 12},
     .total_columns = {9, 11, 12},
     .price_into_both = true,
     .recalc_price_after_fill = true,
     .remembers_tax_rate = true,
     .vendor_price = true,
     .check_quantity_and_amount = false,
     .check_negative_rate = true,
     .plan_reference = PlanReference::kTotalCost,
     .cost_from_totals = {9, 11, 12},
     .plan_zero_with_lines = false,
     .plan_one_sign = true},
}};

// Rows follow PurchaseIndex order. Only the freight variant has a surcharge, and each variant has
// its own numbering and width section.
constexpr std::array<PurchaseKindTraits, 3> kPurchaseKinds = {{
    {.kind = PurchaseKind::kOrdinary,
     .caption_base = "应付 - 普通发票 ",
     .title = "普通发票",
     .numbering = NumberedBill::kInvoice,
     .width_section = "InvoiceAP",
     .surcharge = false},
    {.kind = PurchaseKind::kAgricultural,
     .caption_base = "应付 - 农林计税发票 ",
     .title = "农林计税发票",
     .numbering = NumberedBill::kAgriculturalInvoice,
     .width_section = "InvoiceAPNL",
     .surcharge = false},
    {.kind = PurchaseKind::kFreight,
     .caption_base = "应付 - 运费发票 ",
     .title = "运费发票",
     .numbering = NumberedBill::kFreightInvoice,
     .width_section = "InvoiceAPYF",
     .surcharge = true},
}};

// Maps each window kind to its row in kInvoiceWindows.
size_t WindowIndex(InvoiceWindowKind kind) {
  switch (kind) {
    case InvoiceWindowKind::kInvoiceAr:
      return 0;
    case InvoiceWindowKind::kInvoiceAp:
      return 1;
    case InvoiceWindowKind::kVATInvoiceAr:
      return 2;
    case InvoiceWindowKind::kVATInvoiceAp:
      return 3;
  }
  // A value outside the enum falls back to row 0, the receivable ordinary invoice.
  return 0;
}

size_t PurchaseIndex(PurchaseKind kind) {
  switch (kind) {
    case PurchaseKind::kOrdinary:
      return 0;
    case PurchaseKind::kAgricultural:
      return 1;
    case PurchaseKind::kFreight:
      return 2;
  }
  // A value outside the enum falls back to the ordinary variant.
  return 0;
}

}  // namespace

// Chooses the column map from the window's line formulas; both VAT windows share kVATColumns.
const DetailColumns& DetailColumnsOf(LineFormulas formulas) {
  switch (formulas) {
    case LineFormulas::kSales:
      return kSalesColumns;
    case LineFormulas::kPurchase:
      return kPurchaseColumns;
    case LineFormulas::kVat:
      return kVATColumns;
  }
  return kSalesColumns;
}

// The span's length is the chosen grid's entry count: 23 for sales and VAT, 24 for purchase.
std::span<const controls::GridColumn> DetailGridColumns(LineFormulas formulas) {
  switch (formulas) {
    case LineFormulas::kSales:
      return kSalesGrid;
    case LineFormulas::kPurchase:
      return kPurchaseGrid;
    case LineFormulas::kVat:
      return kVATGrid;
  }
  return kSalesGrid;
}

// The returned reference points into kInvoiceWindows, which has static storage.
const InvoiceWindowTraits& TraitsOf(InvoiceWindowKind kind) {
  const InvoiceWindowTraits& traits = kInvoiceWindows[WindowIndex(kind)];
  return traits;
}

const PurchaseKindTraits& PurchaseTraitsOf(PurchaseKind kind) {
  return kPurchaseKinds[PurchaseIndex(kind)];
}

std::span<const InvoiceWindowTraits> InvoiceWindowTable() { return kInvoiceWindows; }

// Windows without variants are always ordinary. Otherwise the agricultural flag wins over the
// freight flag. Example: both flags set gives kAgricultural.
PurchaseKind PurchaseKindOf(const InvoiceWindowTraits& traits, bool nong_lin_tax, bool yun_fei) {
  if (!traits.has_variants) return PurchaseKind::kOrdinary;
  if (nong_lin_tax) return PurchaseKind::kAgricultural;
  if (yun_fei) return PurchaseKind::kFreight;
  return PurchaseKind::kOrdinary;
}

// Joins the window's row, the purchase variant's row and the column map for the window's formulas.
// Example: kVATInvoiceAp takes kVATColumns.
InvoiceDesign DesignOf(InvoiceWindowKind kind, PurchaseKind payable) {
  const InvoiceWindowTraits& window = TraitsOf(kind);
  return InvoiceDesign{window, PurchaseTraitsOf(payable), DetailColumnsOf(window.formulas)};
}

}  // namespace pelmora::bills
