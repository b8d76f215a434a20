// The invoice reading service on the fixture ledger: the header row under both sides' names,
// the lines with product and unit, and the free-item definitions per bill type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;

// The second argument picks the side of the ledger: the same open invoice asked for with false
// answers no row further down, and the fifth argument is false in every call in this file.
TEST(InvoiceInfo, HeaderRowWithNamesOfEveryField) {
  FixtureLedger fx;
  auto info = fx.Create<services::RPInvoiceInfo>(services::kRPInvoiceInfoClass);
  auto row = info->GetList(fx.props, true, FixtureLedger::kOpenInvoice, std::nullopt, false);
  ASSERT_EQ(row->RecordCount(), 1);
  EXPECT_EQ(row->Field("FNumber").ToString(), "XSFP000001");
  EXPECT_EQ(row->Field("FCustomerName").ToString(), "华东商贸");
  EXPECT_EQ(row->Field("FVendorNumber").ToString(), "C001");
  EXPECT_EQ(row->Field("FDepartmentName").ToString(), "销售部");
  EXPECT_EQ(row->Field("FSalerGroupNumber").ToString(), "E01");
  EXPECT_EQ(row->Field("FCurrencyName").ToString(), "人民币");
  // An invoice nobody has checked reads back as "NONE" here, while the checked invoice below reads
  // back as its checker's name.
  EXPECT_EQ(row->Field("FCheckerName").ToString(), "NONE");
  EXPECT_EQ(row->Field("FPreparerName").ToString(), "manager");
  // 2260 is the fixture invoice's total including tax, in foreign currency.
  EXPECT_EQ(row->Field("FAmountIncludeTaxFor").ToCurrency(), Currency::FromInt(2260));
  EXPECT_TRUE(row->Field("FInvoicerName").IsNull()) << "no invoicing clerk";
  // With true as the fourth argument the voucher invoice comes back with its checker and voucher
  // 1.
  auto checked = info->GetList(fx.props, true, FixtureLedger::kVoucherInvoice, true, false);
  ASSERT_EQ(checked->RecordCount(), 1);
  EXPECT_EQ(checked->Field("FCheckerName").ToString(), "manager");
  EXPECT_EQ(checked->Field("FVoucherID").ToInt32(), 1);
  // The other side, or an invoice that is gone, answers no row.
  EXPECT_EQ(info->GetList(fx.props, false, FixtureLedger::kOpenInvoice, {}, false)->RecordCount(),
            0);
  // An id the fixture never stored gives an empty result rather than an error.
  EXPECT_EQ(info->GetList(fx.props, true, 99, {}, false)->RecordCount(), 0);
}

TEST(InvoiceInfo, LinesWithProductAndUnit) {
  FixtureLedger fx;
  auto info = fx.Create<services::RPInvoiceInfo>(services::kRPInvoiceInfoClass);
  auto lines = info->GetDetail(fx.props, true, FixtureLedger::kCustomer2Invoice, false);
  ASSERT_EQ(lines->RecordCount(), 1);
  EXPECT_EQ(lines->Field("FEntryID").ToInt32(), 1);
  EXPECT_EQ(lines->Field("FProductID").ToInt32(), FixtureLedger::kProduct17);
  EXPECT_EQ(lines->Field("FProductNumber").ToString(), "P002");
  EXPECT_EQ(lines->Field("FProductName").ToString(), "精密轴承");
  EXPECT_EQ(lines->Field("FUnitName").ToString(), "个");
  // The unit group is compared against the fixture constant as it is named.
  EXPECT_EQ(lines->Field("FUnitGroupID").ToInt32(), FixtureLedger::kUnitGroupCount);
  EXPECT_DOUBLE_EQ(lines->Field("FQuantity").ToDouble(), 100);
  // 1462.5 over a quantity of 100 works out at 14.625 per unit, tax included.
  EXPECT_EQ(lines->Field("FAmountIncludeTaxFor").ToCurrency(), Currency::Parse("1462.5"));
  EXPECT_EQ(
      info->GetDetail(fx.props, false, FixtureLedger::kCustomer2Invoice, false)->RecordCount(), 0);
}

TEST(InvoiceInfo, FreeItemDefinitionsOfTheBillTypeHeaderFirst) {
  FixtureLedger fx;
  // Adds two definitions: a line-level item (FHead 0) for bill type 1, and a header item (FHead 1)
  // for bill type 3 that must be filled in.
  fx.ledger->Run(
      "INSERT INTO t_freeitem (FBillType, FFieldName, FCaption, FHead, FShow, FDataType, "
      "FLength, FOrder, FDecimal, FMustInput) VALUES (1, 'FFreeItem1', '批次说明', 0, 1, 0, 30, "
      "1, 0, 0), (3, 'FFreeItem1', '采购订单号', 1, 1, 0, 30, 1, 0, 1)",
      {});
  auto info = fx.Create<services::RPInvoiceInfo>(services::kRPInvoiceInfoClass);
  auto filter = platform::Dictionary::Create();
  filter->SetValue("FBillType", 1);
  auto items = info->GetFreeItem(fx.props, filter);
  std::vector<std::string> captions;
  for (items->MoveFirst(); !items->Eof(); items->MoveNext()) {
    captions.push_back(items->Field("FCaption").ToString());
  }
  // The first caption is not inserted by this test, so it comes from the fixture ledger and is
  // listed ahead of the inserted FHead 0 item.
  EXPECT_EQ(captions, (std::vector<std::string>{"运输方式", "批次说明"}));
  filter->SetValue("FBillType", 3);
  items = info->GetFreeItem(fx.props, filter);
  // Bill type 3 has only the definition inserted above.
  ASSERT_EQ(items->RecordCount(), 1);
  EXPECT_EQ(items->Field("FMustInput").ToInt32(), 1);
  auto empty = platform::Dictionary::Create();
  // A filter without FBillType is refused with kInvalidCall and does not answer an empty set.
  EXPECT_COM_ERROR(info->GetFreeItem(fx.props, empty), platform::err::kInvalidCall);
}

}  // namespace
}  // namespace pelmora::store
