// The contract pick list over the contract service: the list of the side, the pick, and the
// contract with its lines as the service reads it.
#include "suite/contract_lookup.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/com_error.h"
#include "services/lgsar_customer.h"
#include "suite/pick_list.h"

namespace pelmora::suite {

// Reads the side's contracts through the contract service with the caller's filter, shows them in
// the pick list, then asks the same service object for the chosen contract with its lines; every
// way of finding nothing answers nullptr.
platform::VectorPtr LookupContractOf(const SuiteContext& context, platform::DictionaryPtr& filter) {
  // A missing filter is a call error, raised before any service object is created.
  if (!filter) {
    throw platform::ComError(platform::err::kInvalidCall, "LGCARView.GLView",
                             "没有传入合同的查询条件");
  }
  // A filter without "arp" means the receivable side; with it, its boolean value picks the side.
  const bool arp = !filter->Exists("arp") || filter->GetValue("arp").ToBool();
  auto contracts =
      context.registry().CreateObject<services::RPContractInfo>(services::kRPContractInfoClass);
  const std::string props = context.Props();
  platform::RecordsetPtr rows = contracts->GetList(props, filter);
  std::vector<PickEntry> entries;
  if (rows && rows->RecordCount() > 0) {
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      PickEntry entry;
      entry.id = rows->Field("FContractID").ToInt32();
      entry.number = platform::NullTo(rows->Field("FContractNo"), "").ToString();
      std::string name = platform::NullTo(rows->Field("FCustomerName"), "").ToString();
      const platform::Variant date = rows->Field("FDate");
      // The entry's name is the customer name, then the ISO date only when FDate holds a date,
      // then FTotalAmountFor as currency with a null read as 0, each part two spaces apart.
      if (date.type() == platform::VarType::kDate) name += "  " + date.ToDate().ToIso();
      name += "  " + platform::NullTo(rows->Field("FTotalAmountFor"), 0).ToCurrency().ToString();
      entry.name = std::move(name);
      entries.push_back(std::move(entry));
    }
  }
  // No matching contract answers nullptr without opening the list.
  if (entries.empty()) return nullptr;
  std::optional<PickEntry> picked =
      RunPickList(context.ui(), {.form_name = "frmContractLookup",
                                 .caption = arp ? "销售合同" : "采购合同",
                                 .entries = std::move(entries)});
  if (!picked) return nullptr;
  platform::VectorPtr contract = contracts->GetContract(props, picked->id, arp);
  // An empty answer from the service counts as nothing found.
  if (!contract || contract->Count() == 0) return nullptr;
  return contract;
}

}  // namespace pelmora::suite
