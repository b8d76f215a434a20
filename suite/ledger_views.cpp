// The look-up views: entries from the ledger, the pick list, and the answer objects.
#include "suite/ledger_views.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "controls/text_controls.h"
#include "platform/com_error.h"
#include "platform/format.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_system.h"
#include "suite/contract_lookup.h"

namespace pelmora::suite {

namespace {

constexpr char kGLViewSource[] = "LGCGLView.GLView";
// The source named in the ComError that Lookup raises for a kind other than the contract list.
constexpr char kARViewSource[] = "LGCARView.GLView";

// Turns rows into pick entries by the given column names; a null or empty recordset gives no
// entries. A null number or name becomes "", and detail is read only when a detail column is
// named, any nonzero value counting as a detail item.
std::vector<PickEntry> EntriesOf(const platform::RecordsetPtr& rows, const char* id,
                                 const char* number, const char* name,
                                 const char* detail = nullptr) {
  std::vector<PickEntry> entries;
  if (!rows || rows->RecordCount() == 0) return entries;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    PickEntry entry;
    entry.id = rows->Field(id).ToInt32();
    entry.number = platform::NullTo(rows->Field(number), "").ToString();
    entry.name = platform::NullTo(rows->Field(name), "").ToString();
    if (detail != nullptr) entry.detail = rows->Field(detail).ToInt32() != 0;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Profile rows whose key starts with `prefix`, as (number after the prefix, value), ordered
// by the number when it is numeric.
std::vector<PickEntry> ProfileEntries(SuiteContext& context, const std::string& prefix) {
  auto profile =
      context.registry().CreateObject<services::SystemProfile>(services::kSystemProfileClass);
  // The prefix is the suite's own text (letters, digits and "_"), never the user's.
  auto rows = profile->GetList(context.Props(), " FKey like '" + prefix + "%' ");
  std::vector<PickEntry> entries;
  if (rows->RecordCount() == 0) return entries;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    const std::string key = rows->Field("FKey").ToString();
    // "like" also lets "_" stand for any character and ignores letter case: keep only the
    // keys that really begin with the prefix.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
    PickEntry entry;
    // Key "SubMes3_10" with prefix "SubMes3_" gives number "10"; a key equal to the prefix was
    // skipped above, so the number is never empty.
    entry.number = key.substr(prefix.size());
    entry.name = rows->Field("FValue").ToString();
    // The id is the number read as decimal, so "10" gives 10 and "2" gives 2, which sorts before
    // it; a number that does not start with digits reads as 0.
    entry.id = static_cast<int32_t>(std::strtol(entry.number.c_str(), nullptr, 10));
    entries.push_back(std::move(entry));
  }
  // A stable sort keeps the query's row order among entries with equal ids, such as several
  // non-numeric numbers that all read as 0.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PickEntry& a, const PickEntry& b) { return a.id < b.id; });
  return entries;
}

// Wraps a look-up answer: ReturnOK is true only when there is an object, so a service that returns
// null for the chosen id answers as not found.
template <class T>
services::LookupResult<T> Chosen(std::shared_ptr<T> object) {
  services::LookupResult<T> result;
  result.ReturnOK = object != nullptr;
  result.ReturnObject = std::move(object);
  return result;
}

}  // namespace

// Lists the class's items by number, lets the user narrow the list to detail items, and answers
// GLData's own item for the pick.
services::LookupResult<services::GLItem> SuiteGLView::itemlookup(
    int32_t item_class, std::optional<std::string> number) {
  auto rows = context_->Query(
      "select FItemID, FNumber, FName, FDetail from t_item where FItemClassID = ? and "
      "FDeleted = 0 order by FNumber",
      {item_class});
  PickListRequest request{.form_name = "frmItemLookup",
                          .caption = "核算项目",
                          .entries = EntriesOf(rows, "FItemID", "FNumber", "FName", "FDetail"),
                          .start_text = number.value_or(""),
                          .offers_detail_filter = true};
  auto picked = RunPickList(context_->ui(), std::move(request));
  // A cancelled list answers the empty result without creating GLData.
  if (!picked) return {};
  auto gl = context_->registry().CreateObject<services::GLData>(services::kGLDataClass);
  std::shared_ptr<services::GLItem> item = gl->GetItem(item_class, picked->id, std::nullopt);
  if (!item) {
    // Gone between listing and picking: answer what the list showed.
    item = std::make_shared<services::GLItem>();
    item->ItemID = picked->id;
    item->Number = picked->number;
    item->Name = picked->name;
    item->Detail = picked->detail ? 1 : 0;
  }
  return Chosen(std::move(item));
}

services::LookupResult<services::GLItem> SuiteGLView::SubMesLookup(int32_t kind) {
  std::vector<PickEntry> entries = EntriesOf(
      context_->Query("select FID, FNumber, FName from t_submessage where FTypeID = ? order by "
                      "FNumber",
                      {kind}),
      "FID", "FNumber", "FName");
  // Profile entries are only a fallback: kind 3 reads keys starting with "SubMes3_" only when
  // t_submessage has no row of that type.
  if (entries.empty()) entries = ProfileEntries(*context_, "SubMes" + std::to_string(kind) + "_");
  PickListRequest request{
      .form_name = "frmSubMesLookup", .caption = "辅助资料", .entries = std::move(entries)};
  auto picked = RunPickList(context_->ui(), std::move(request));
  if (!picked) return {};
  auto item = std::make_shared<services::GLItem>();
  item->ItemID = picked->id;
  item->Number = picked->number;
  item->Name = picked->name;
  // Every sub-message entry is answered as a detail item, whichever source it came from.
  item->Detail = 1;
  return Chosen(std::move(item));
}

services::LookupResult<services::GLCurrency> SuiteGLView::CurrencyLookup(
    const std::string& number) {
  auto gl = context_->registry().CreateObject<services::GLData>(services::kGLDataClass);
  PickListRequest request{
      .form_name = "frmCurrencyLookup",
      .caption = "币别",
      .entries = EntriesOf(gl->CurrencySet(), "FCurrencyID", "FNumber", "FName"),
      .start_text = number};
  auto picked = RunPickList(context_->ui(), std::move(request));
  if (!picked) return {};
  // The answer is GLData's currency for the picked id; if GLData returns none, Chosen answers
  // ReturnOK false.
  return Chosen(gl->GetCurrency(picked->id));
}

services::LookupResult<services::GLUnit> SuiteGLView::unitlookup(int32_t unit_group_id,
                                                                 const std::string& text) {
  auto rows = context_->Query(
      "select FMeasureUnitID, FNumber, FName, FUnitGroupID from t_unit where FUnitGroupID = ? "
      "order by FNumber",
      {unit_group_id});
  PickListRequest request{.form_name = "frmUnitLookup",
                          .caption = "计量单位",
                          .entries = EntriesOf(rows, "FMeasureUnitID", "FNumber", "FName"),
                          .start_text = text};
  auto picked = RunPickList(context_->ui(), std::move(request));
  if (!picked) return {};
  auto unit = std::make_shared<services::GLUnit>();
  unit->MeasureUnitID = picked->id;
  unit->Number = picked->number;
  unit->Name = picked->name;
  // The group comes from the argument, not from the picked row; the list only holds units of that
  // group.
  unit->UnitGroupID = unit_group_id;
  return Chosen(std::move(unit));
}

services::LookupResult<services::GLAccount> SuiteGLView::accountlookup(int32_t account_id) {
  auto rows = context_->Query(
      "select FAccountID, FNumber, FName, FDetail from t_account order by FNumber", {});
  PickListRequest request{
      .form_name = "frmAccountLookup",
      .caption = "会计科目",
      .entries = EntriesOf(rows, "FAccountID", "FNumber", "FName", "FDetail"),
      .start_id = account_id > 0 ? std::optional<int32_t>(account_id) : std::nullopt,
      .offers_detail_filter = true};
  auto picked = RunPickList(context_->ui(), std::move(request));
  if (!picked) return {};
  auto account = std::make_shared<services::GLAccount>();
  account->AccountID = picked->id;
  account->Number = picked->number;
  account->Name = picked->name;
  return Chosen(std::move(account));
}

void SuiteGLView::FillSettTypeList(controls::ComboBox& list) {
  std::vector<PickEntry> methods = EntriesOf(
      context_->Query("select FSettleID, FNumber, FName from t_settletype order by FNumber", {}),
      "FSettleID", "FNumber", "FName");
  // Without a settlement table the profile keys "FSettType<id>" are used; the prefix has no "_",
  // so key "FSettType4" gives id 4.
  if (methods.empty()) methods = ProfileEntries(*context_, "FSettType");
  // The combo is cleared before either fill, so a call replaces any earlier items.
  list.Clear();
  if (methods.empty()) {
    // Only when both the table and the profile have nothing do the eight built-in methods fill the
    // list.
    for (const SettlementMethod& method : kStandardSettlementMethods) {
      list.AddItem(method.name, method.id);
    }
    return;
  }
  for (const PickEntry& method : methods) list.AddItem(method.name, method.id);
}

platform::VectorPtr SuiteARView::LookupContract(platform::DictionaryPtr& filter) {
  return LookupContractOf(*context_, filter);
}

// The kind of a settled bill as the receipt window names it (by its FType).
std::string KindName(int type, bool arp) {
  // Types 1 and 2 are other bills, 3 and 4 invoices, 11 to 14 opening balances, each named for the
  // side except the balances; every other type is named as a receipt or payment bill.
  switch (type) {
    case 1:
    case 2:
      return arp ? "其它应收单" : "其它应付单";
    case 3:
    case 4:
      return arp ? "销售发票" : "采购发票";
    case 11:
    case 12:
    case 13:
    case 14:
      return "期初余额";
    default:
      return "收付款单";
  }
}

platform::VectorPtr SuiteARView::LookUpARBillForRP(bool arp, int32_t item_id, int32_t currency_id,
                                                   std::optional<bool> refund) {
  // An absent refund flag means ordinary bills, not refunds.
  const bool refunds = refund.value_or(false);
  auto info = context_->registry().CreateObject<services::NewBillInfo>(services::kNewBillInfoClass);
  auto rows =
      info->GetARBillForRP(context_->Props(), arp, currency_id, item_id, refunds, std::string());
  // Invoices and other bills may share an id: an entry is known by its row.
  std::vector<PickEntry> entries;
  std::vector<platform::DictionaryPtr> bills;
  if (rows->RecordCount() > 0) {
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      auto bill = platform::Dictionary::Create();
      // Each bill keeps every column of its row, so callers read the service's own field names.
      for (const std::string& column : rows->Columns()) bill->SetValue(column, rows->Field(column));
      if (refunds) {
        // Refund rows answer their FBillID as FID and a FType of 0.
        bill->SetValue("FID", rows->Field("FBillID"));
        bill->SetValue("FType", 0);
      }
      PickEntry entry;
      // The entry id is the row's position in bills, not the bill's id, so the third row gets id 2
      // and its pick maps back through bills[2].
      entry.id = static_cast<int32_t>(bills.size());
      entry.number = platform::NullTo(rows->Field("FNumber"), "").ToString();
      // A refund row is named as a prepayment when FPre is 1 and as a receipt or payment
      // otherwise; other rows take KindName of FType. Date and open balance follow, so 1234.5
      // shows as "1,234.50" and -20 as "-20.00".
      entry.name =
          (refunds ? std::string(rows->Field("FPre").ToInt32() == 1 ? (arp ? "预收款" : "预付款")
                                                                    : (arp ? "收款单" : "付款单"))
                   : KindName(rows->Field("FType").ToInt32(), arp)) +
          "  " + rows->Field("FDate").ToDate().ToIso() + "  余额 " +
          platform::Format(rows->Field("FRemainAmountFor"), "#,##0.00;-#,##0.00");
      entries.push_back(std::move(entry));
      bills.push_back(std::move(bill));
    }
  }
  PickListRequest request{
      .form_name = "frmBillLookup",
      .caption = refunds ? std::string("退款单据") : std::string(arp ? "应收单据" : "应付单据"),
      .entries = std::move(entries),
      // Kind, date and open balance must all show.
      .name_width = 4500};
  std::vector<PickEntry> picked = RunMultiPickList(context_->ui(), std::move(request));
  // When the multi-pick list returns no entries, the answer is nullptr rather than an empty
  // Vector.
  if (picked.empty()) return nullptr;
  auto chosen = platform::Vector::Create();
  // Bills are added in the order the list returns the picks.
  for (const PickEntry& entry : picked) chosen->Add(bills[static_cast<size_t>(entry.id)]);
  return chosen;
}

platform::DictionaryPtr SuiteARView::Lookup(int16_t kind, bool arp, int32_t CustomerID) {
  // Only kind 8 is served here; any other raises a call error naming the kind.
  if (kind != kContractLookupKind) {
    throw platform::ComError(platform::err::kInvalidCall, kARViewSource,
                             "查询类型 " + std::to_string(kind) + " 不是本视图的列表");
  }
  std::string sql =
      "select FContractID, FContractNo, FCustomer, FDepartment, FEmployee, FCurrencyID, "
      "FExchangeRate, FDate, FTotalAmountFor, FTotalAmount from t_rPcontract where FRP = ?";
  // The side is bound as 1 for receivable and 0 for payable.
  std::vector<platform::Variant> params{arp ? 1 : 0};
  // The customer clause is added only for a positive id, with its value appended as the second
  // bound parameter, so the order clause always closes the query.
  if (CustomerID > 0) {
    sql += " and FCustomer = ?";
    params.emplace_back(CustomerID);
  }
  auto rows = context_->Query(sql + " order by FContractNo", params);
  std::vector<PickEntry> entries;
  if (rows->RecordCount() > 0) {
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      PickEntry entry;
      entry.id = rows->Field("FContractID").ToInt32();
      entry.number = rows->Field("FContractNo").ToString();
      entry.name = rows->Field("FDate").ToDate().ToIso() + "  " +
                   rows->Field("FTotalAmountFor").ToCurrency().ToString();
      entries.push_back(std::move(entry));
    }
  }
  auto picked = RunPickList(
      context_->ui(),
      {.form_name = "frmContractLookup", .caption = "合同", .entries = std::move(entries)});
  if (!picked) return nullptr;
  // The listing loop left the cursor past the last row; rewinding lets Find start from the first
  // row when it looks for the picked id.
  rows->MoveFirst();
  // A picked id no longer found in the rows answers nullptr like a cancel.
  if (!rows->Find("FContractID = " + std::to_string(picked->id))) return nullptr;
  auto contract = platform::Dictionary::Create();
  contract->SetValue("FContractID", rows->Field("FContractID"));
  contract->SetValue("FContractNo", rows->Field("FContractNo"));
  contract->SetValue("FCustomer", rows->Field("FCustomer"));
  contract->SetValue("FDepartment", rows->Field("FDepartment"));
  contract->SetValue("FEmployee", rows->Field("FEmployee"));
  contract->SetValue("FCurrencyID", rows->Field("FCurrencyID"));
  // The key is written FExchangerate, as the documented answer names it, though the column is
  // FExchangeRate.
  contract->SetValue("FExchangerate", rows->Field("FExchangeRate"));
  contract->SetValue("FDate", rows->Field("FDate"));
  contract->SetValue("FTotalAmountFor", rows->Field("FTotalAmountFor"));
  contract->SetValue("FTotalAmount", rows->Field("FTotalAmount"));
  return contract;
}

}  // namespace pelmora::suite
