// The other bill's printed layout is data: the header items below are those the other-bill
// window shows, with its captions; the side picks the counterpart's caption. The plan is the
// bill's only table: its amounts are what the bill falls due in, so they carry and total.
#include "print/other_bill_print.h"

#include <utility>

#include "bills/other/arp_bill.h"
#include "platform/com_error.h"
#include "print/print_format.h"
#include "services/lgsar_bill.h"

namespace pelmora::print {

namespace {

enum class Shown { kText, kName, kDate, kRate, kPercent, kAmount };

struct HeaderItem {
  const char* receivable_caption;
  const char* payable_caption;
  const char* field;
  Shown shown;
};

constexpr HeaderItem kHeader[] = {
    {"单据类型", "单据类型", "FBillTypeName", Shown::kText},
    {"单据号", "单据号", "FNumber", Shown::kText},
    {"单据日期", "单据日期", "FDate", Shown::kDate},
    {"客户", "供应商", "FCustomerName", Shown::kName},
    {"财务日期", "财务日期", "FfincDate", Shown::kDate},
    {"合同号", "合同号", "FContractNo", Shown::kText},
    {"币别", "币别", "FCurrencyName", Shown::kText},
    {"汇率", "汇率", "FExchangeRate", Shown::kRate},
    {"金额", "金额", "FAmountFor", Shown::kAmount},
    {"年利率(%)", "年利率(%)", "FInterestRate", Shown::kPercent},
    {"部门", "部门", "FDepartmentName", Shown::kName},
    {"业务员", "业务员", "FEmployeeName", Shown::kName},
    {"对应科目", "对应科目", "FAccountName", Shown::kText},
    {"摘要", "摘要", "FExplanation", Shown::kText},
};

bool IsExchangeAdjustment(int32_t type) {
  return type == bills::kExchangeAdjustmentAr || type == bills::kExchangeAdjustmentAp;
}

}  // namespace

PrintDocument OtherBillPrintDocument(services::Services& services, const std::string& props,
                                     bool arp, int32_t bill_id) {
  auto bills_info = services.Create<services::NewBillInfo>(services::kNewBillInfoClass);
  platform::RecordsetPtr head =
      bills_info->GetRPBill(props, arp, " r.FBillID=" + std::to_string(bill_id));
  if (!head || head->RecordCount() == 0) {
    throw platform::ComError(platform::err::kBofOrEof, "Print",
                             "该单据已不存在(可能已被删除),不能打印!");
  }
  head->MoveFirst();
  const platform::Recordset& h = *head;
  const int32_t currency = IdOf(h, "FCurrencyID");
  support::CurrencyBook currencies(services);
  const int32_t decimals = CurrencyPlaces(currencies, currency);
  const int32_t local_places = CurrencyPlaces(currencies, kLocalCurrency);
  // An exchange adjustment keeps its local amount only: it is shown, as the window shows it.
  const bool adjustment = IsExchangeAdjustment(IdOf(h, "FBillType"));
  const bills::ARPBillTexts texts = bills::ARPBillTextsFor(arp);

  PrintDocument doc;
  doc.title = texts.title;
  doc.file_kind = doc.title;
  doc.number = TextOf(h, "FNumber");
  doc.company = CompanyName(services, props);
  for (const HeaderItem& item : kHeader) {
    std::string caption = arp ? item.receivable_caption : item.payable_caption;
    std::string value;
    switch (item.shown) {
      case Shown::kDate:
        value = DateOf(h, item.field);
        break;
      case Shown::kRate:
        value = NumberText(NumberOf(h, item.field), 4);
        break;
      case Shown::kPercent:
        value = NumberText(NumberOf(h, item.field), 2);
        break;
      case Shown::kAmount:
        if (adjustment) {
          caption = "调汇金额";
          value = AmountText(MoneyOf(h, "FAmount"), local_places);
        } else {
          value = AmountText(MoneyOf(h, item.field), decimals);
        }
        break;
      case Shown::kName:
        // The bill row gives "*" for no department or salesman.
        value = TextOf(h, item.field);
        if (value == "*") value.clear();
        break;
      default:
        value = TextOf(h, item.field);
        break;
    }
    doc.header.push_back({std::move(caption), std::move(value)});
  }

  // The plan: when the bill's amount falls due.
  PrintTable plan_table;
  plan_table.columns = {{"序号", 4, Align::kRight, false, 0},
                        {texts.plan_date, 10, Align::kLeft, false, 0},
                        {texts.plan_amount, 12, Align::kRight, true, decimals}};
  platform::RecordsetPtr plan = bills_info->getrpdetail(props, services::kDetailOfOtherBill,
                                                        bill_id, std::nullopt, std::nullopt);
  int32_t entry = 0;
  if (plan->RecordCount() > 0) {
    for (plan->MoveFirst(); !plan->Eof(); plan->MoveNext()) {
      const platform::Currency amount = MoneyOf(*plan, "FAmountFor");
      plan_table.rows.push_back(
          {{std::to_string(++entry), DateOf(*plan, "FDate"), AmountText(amount, decimals)},
           {amount}});
    }
  }
  plan_table.totals = TotalsRow(plan_table);
  doc.tables.push_back(std::move(plan_table));

  // The amount in words, always of the local amount.
  AddTotalInWords(doc, "金额", MoneyOf(h, "FAmount"), currency == kLocalCurrency, local_places);
  doc.footer = CheckerAndPreparer(h);
  return doc;
}

}  // namespace pelmora::print
