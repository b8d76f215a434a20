// The invoice's printed layout is data: the header items and line columns below, the same
// for the four invoice windows; the side picks the counterpart's caption and the contract
// field, the purchase side adds its expense column.
#include "print/invoice_print.h"

#include <span>
#include <utility>

#include "platform/com_error.h"
#include "print/print_format.h"
#include "services/lgsar_bill.h"
#include "support/product_places.h"

namespace pelmora::print {

namespace {

// In the header only kDate and kRate differ from plain text. In lines, quantity and price use the
// product's places, percent is scaled by 100, and amounts use the currency's decimals and are
// carried as Currency.
enum class Shown { kText, kDate, kRate, kQuantity, kPrice, kPercent, kAmount };

// Each item holds both sides' captions and fields; arp true picks the receivable pair.
struct HeaderItem {
  const char* receivable_caption;
  const char* payable_caption;
  const char* receivable_field;
  const char* payable_field;
  Shown shown;
};

// Rows appear on paper in this order. Only the counterpart caption, the due-date caption and the
// contract field differ between the sides.
constexpr HeaderItem kHeader[] = {
    {"发票号码", "发票号码", "FNumber", "FNumber", Shown::kText},
    {"开票日期", "开票日期", "FDate", "FDate", Shown::kDate},
    {"财务日期", "财务日期", "FFincdate", "FFincdate", Shown::kDate},
    {"客户", "供应商", "FCustomerName", "FCustomerName", Shown::kText},
    {"部门", "部门", "FDepartmentName", "FDepartmentName", Shown::kText},
    {"业务员", "业务员", "FEmployeeName", "FEmployeeName", Shown::kText},
    {"币别", "币别", "FCurrencyName", "FCurrencyName", Shown::kText},
    {"汇率", "汇率", "FExchangeRate", "FExchangeRate", Shown::kRate},
    {"收款日期", "付款日期", "FRPDate", "FRPDate", Shown::kDate},
    {"合同号", "合同号", "FSaleOrder", "FOldBillNo", Shown::kText},
    {"摘要", "摘要", "FExplanation", "FExplanation", Shown::kText},
};

// payable_only hides the column when arp is true; width is passed straight to the print table
// column.
struct LineColumn {
  const char* caption;
  const char* field;
  int32_t width;
  Shown shown;
  bool payable_only;
};

constexpr LineColumn kLines[] = {
    {"产品代码", "FProductNumber", 9, Shown::kText, false},
    {"产品名称", "FProductName", 13, Shown::kText, false},
    {"规格型号", "FProductModel", 9, Shown::kText, false},
    {"单位", "FUnitName", 6, Shown::kText, false},
    {"数量", "FQuantity", 9, Shown::kQuantity, false},
    {"单价", "FPriceFor", 9, Shown::kPrice, false},
    {"税率(%)", "FTaxRate", 8, Shown::kPercent, false},
    {"金额", "FAmountFor", 12, Shown::kAmount, false},
    {"税额", "FTaxFor", 11, Shown::kAmount, false},
    {"费用", "FAddCostFor", 10, Shown::kAmount, true},
    {"价税合计", "FAmountIncludeTaxFor", 12, Shown::kAmount, false},
    {"备注", "FExplanation", 9, Shown::kText, false},
};

// Used both when building columns and when building cells, so each row has exactly one cell per
// shown column; the two loops must stay in step.
bool Shows(const LineColumn& c, bool arp) { return !c.payable_only || !arp; }

}  // namespace

// Types pair up: 3/4, 5/6 and 7/8 each name one kind, and any other type gives 普通发票. With arp true
// and type 4 the title is 销售增值税发票.
std::string InvoiceTitle(bool arp, int32_t type) {
  const char* kind = "普通发票";
  switch (type) {
    case 3:
    case 4:
      kind = "增值税发票";
      break;
    case 5:
    case 6:
      kind = "农林计税发票";
      break;
    case 7:
    case 8:
      kind = "运费发票";
      break;
    default:
      break;
  }
  return std::string(arp ? "销售" : "采购") + kind;
}

PrintDocument InvoicePrintDocument(services::Services& services, const std::string& props, bool arp,
                                   int32_t invoice_id) {
  auto info = services.Create<services::RPInvoiceInfo>(services::kRPInvoiceInfoClass);
  platform::RecordsetPtr head = info->GetList(props, arp, invoice_id, std::nullopt, std::nullopt);
  // A null or empty header means the invoice is gone, so printing stops with kBofOrEof before any
  // line is read.
  if (!head || head->Eof()) {
    throw platform::ComError(platform::err::kBofOrEof, "Print",
                             "该发票已不存在(可能已被删除),不能打印!");
  }
  const platform::Recordset& h = *head;
  const int32_t currency = IdOf(h, "FCurrencyID");
  support::CurrencyBook currencies(services);
  // Amount columns and plan amounts are all printed at the invoice currency's decimals.
  const int32_t decimals = CurrencyPlaces(currencies, currency);

  PrintDocument doc;
  doc.title = InvoiceTitle(arp, IdOf(h, "FType"));
  doc.file_kind = doc.title;
  doc.number = TextOf(h, "FNumber");
  doc.company = CompanyName(services, props);
  for (const HeaderItem& item : kHeader) {
    const char* field = arp ? item.receivable_field : item.payable_field;
    std::string value;
    switch (item.shown) {
      case Shown::kDate:
        value = DateOf(h, field);
        break;
      case Shown::kRate:
        // The exchange rate is always printed at four places.
        value = NumberText(NumberOf(h, field), 4);
        break;
      default:
        value = TextOf(h, field);
        break;
    }
    doc.header.push_back({arp ? item.receivable_caption : item.payable_caption, value});
  }

  // The lines, each product's quantity and price at its own places.
  PrintTable lines;
  for (const LineColumn& c : kLines) {
    if (!Shows(c, arp)) continue;
    const bool amount = c.shown == Shown::kAmount;
    const bool number = amount || c.shown == Shown::kQuantity || c.shown == Shown::kPrice ||
                        c.shown == Shown::kPercent;
    // Every numeric column is right-aligned; the amount flag marks the columns whose carried
    // values feed the totals.
    lines.columns.push_back(
        {c.caption, c.width, number ? Align::kRight : Align::kLeft, amount, decimals});
  }
  support::ProductPlacesCache products(
      services.Create<services::StockInfo>(services::kStockInfoClass), props);
  platform::RecordsetPtr detail = info->GetDetail(props, arp, invoice_id, false);
  for (detail->MoveFirst(); !detail->Eof(); detail->MoveNext()) {
    const platform::Recordset& l = *detail;
    // Each line looks up its own product's quantity and price places.
    const support::ProductPlaces places = products.Of(IdOf(l, "FProductID"));
    PrintRow row;
    for (const LineColumn& c : kLines) {
      if (!Shows(c, arp)) continue;
      switch (c.shown) {
        case Shown::kQuantity:
          row.cells.push_back(NumberText(NumberOf(l, c.field), places.quantity));
          break;
        case Shown::kPrice:
          row.cells.push_back(NumberText(NumberOf(l, c.field), places.price));
          break;
        case Shown::kPercent:
          // A stored rate of 0.13 is printed as 13 at two places.
          row.cells.push_back(NumberText(NumberOf(l, c.field) * 100, 2));
          break;
        case Shown::kAmount: {
          const platform::Currency value = MoneyOf(l, c.field);
          row.cells.push_back(AmountText(value, decimals));
          // carried holds only the amount columns, in column order, beside their text.
          row.carried.push_back(value);
          break;
        }
        default:
          row.cells.push_back(TextOf(l, c.field));
          break;
      }
    }
    lines.rows.push_back(std::move(row));
  }
  // Totals are built only after every row is in.
  lines.totals = TotalsRow(lines);
  doc.tables.push_back(std::move(lines));

  // The plan: when the invoice's amount falls due.
  auto bills = services.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  platform::RecordsetPtr plan =
      bills->getrpdetail(props, services::kDetailOfInvoice, invoice_id, arp, std::nullopt);
  PrintTable plan_table;
  plan_table.title = arp ? "收款计划" : "付款计划";
  plan_table.columns = {{"序号", 4, Align::kRight, false, 0},
                        {arp ? "收款日期" : "付款日期", 10, Align::kLeft, false, 0},
                        {"金额", 12, Align::kRight, false, decimals}};
  int32_t entry = 0;
  // The plan recordset may be null; then the loop body never runs and no plan table is added.
  if (plan) plan->MoveFirst();
  for (; plan && !plan->Eof(); plan->MoveNext()) {
    plan_table.rows.push_back({{std::to_string(++entry), DateOf(*plan, "FDate"),
                                AmountText(MoneyOf(*plan, "FAmountFor"), decimals)},
                               {}});
  }
  // An invoice with no plan entries prints no empty plan table.
  if (!plan_table.rows.empty()) doc.tables.push_back(std::move(plan_table));

  // The total in words, always of the local amount.
  const bool local = currency == kLocalCurrency;
  // For a local-currency invoice the For amount already is local; otherwise the local amount field
  // is read. The places always come from the local currency.
  AddTotalInWords(doc, "价税合计", MoneyOf(h, local ? "FAmountIncludeTaxFor" : "FAmountIncludeTax"),
                  local, CurrencyPlaces(currencies, kLocalCurrency));
  // The footer reads the checker and preparer from the header record.
  doc.footer = CheckerAndPreparer(h);
  return doc;
}

}  // namespace pelmora::print
