// Doubles of the invoice services behind write-off by goods: one receivable invoice (77)
// with two goods lines - 10 notebooks at 8.00 (90.40 with tax) and 5 mice at 20.00 (113.00
// with tax, 10% discount) - of which 13.00 and one mouse were written off before.
#pragma once

#include <optional>
#include <string>

#include "platform/currency.h"
#include "platform/recordset.h"
#include "services/lgsar_bill.h"
#include "services/lgsar_check.h"
#include "testing/recording_doubles.h"

namespace pelmora::testing {

inline platform::Variant Money(const char* text) {
  return platform::Variant(platform::Currency::Parse(text));
}

// An invoice's lines and header as the invoice service answers them.
class InvoiceLines : public services::RPInvoiceInfo, public Recording {
 public:
  platform::RecordsetPtr GetList(const std::string& props, bool arp, int32_t invoice_id,
                                 std::optional<bool> list_main,
                                 std::optional<bool> import) override {
    log_.Record("GetList",
                {props, arp, invoice_id, list_main.value_or(false), import.value_or(true)});
    auto rows = platform::Recordset::Create({"FInvoiceID", "ftotalexpensefor"});
    rows->AddRow({platform::Variant(invoice_id), platform::Variant(expense)});
    return rows;
  }
  platform::RecordsetPtr GetDetail(const std::string& props, bool arp, int32_t invoice_id,
                                   bool import) override {
    log_.Record("GetDetail", {props, arp, invoice_id, import});
    auto rows = platform::Recordset::Create(
        {"FEntryID", "FProductName", "FProductModel", "FUnitName", "FQuantity", "FPriceFor",
         "FBusinessDiscountRate", "FAmountFor", "FTaxFor", "FAmountIncludeTaxFor"});
    rows->AddRow({platform::Variant(1), platform::Variant("笔记本"), platform::Variant(),
                  platform::Variant("个"), Money(("10")), Money(("8")), platform::Variant(),
                  Money(("80")), Money(("10.4")), Money(("90.4"))});
    rows->AddRow({platform::Variant(2), platform::Variant("鼠标"), platform::Variant("M-2"),
                  platform::Variant("个"), Money(("5")), Money(("20")), Money(("0.1")),
                  Money(("100")), Money(("13")), Money(("113"))});
    return rows;
  }
  platform::RecordsetPtr GetFreeItem(const std::string&, platform::DictionaryPtr&) override {
    return nullptr;
  }
  platform::Currency expense;
};

// What earlier settlements wrote off on the invoice's lines.
class WrittenOff : public services::CheckInfos, public Recording {
 public:
  platform::RecordsetPtr GetItemBalList(const std::string& props, int16_t invoice_type,
                                        int32_t invoice_id) override {
    log_.Record("GetItemBalList", {props, static_cast<int32_t>(invoice_type), invoice_id});
    auto rows = platform::Recordset::Create(
        {"FEntryID", "FCheckAmountFor", "FCheckAmount", "FCheckQuantity"});
    rows->AddRow({platform::Variant(2), Money(("13")), Money(("88.4")), Money(("1"))});
    return rows;
  }
};

}  // namespace pelmora::testing
