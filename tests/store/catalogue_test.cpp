// What the invoice windows look up in the catalogue of the fixture ledger: products by code
// and their line data, suppliers' prices by quantity break, units and unit groups, the
// product properties of the pick list, and project tasks and resources.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/gl_view.h"
#include "services/lgsar_system.h"
#include "services/project.h"
#include "testing/fixture_ledger.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;

struct CodeCase {
  const char* name;
  const char* code;
  // Expected item id for the code, where 0 means ExistenceCheck finds nothing.
  int32_t product;  // 0 = none
};

class ProductByCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ProductByCode, AnswersTheDetailProductOnBothSides) {
  FixtureLedger fx;
  auto stock = fx.Create<services::StockInfo>(services::kStockInfoClass);
  // The same code must give the same answer on the receivable and the payable side. The third
  // argument is left as an empty Variant.
  for (bool arp : {true, false}) {
    EXPECT_EQ(stock->ExistenceCheck(fx.props, arp, platform::Variant(), GetParam().code),
              GetParam().product)
        << (arp ? "receivable" : "payable");
  }
}

// Only live detail products match. A group code, a deleted product and a customer's number all
// answer 0. Matching is exact and case-sensitive (p001 fails), and a code containing quotes is
// compared as plain text, so it matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Codes, ProductByCode,
    ::testing::Values(CodeCase{"Product", "P001", FixtureLedger::kProduct},
                      CodeCase{"AnotherProduct", "P003", FixtureLedger::kFreightService},
                      CodeCase{"AGroupIsNoProduct", "P0", 0},
                      CodeCase{"ADeletedProductIsNotOffered", "P006", 0},
                      CodeCase{"ACustomerNumberIsNoProduct", "C001", 0},
                      CodeCase{"UnknownCode", "P999", 0}, CodeCase{"Empty", "", 0},
                      CodeCase{"CaseMatters", "p001", 0},
                      CodeCase{"QuotesAreData", "P001' OR '1'='1", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct DetailCase {
  const char* name;
  int32_t product;
  const char* number;
  const char* model;
  int32_t unit;
  int32_t qty_decimals;
  int32_t price_decimals;
  // The price is kept as text and parsed into Currency, so a four-decimal price such as 12.3456
  // compares exactly.
  const char* sale_price;
  double tax_rate;
};

class ProductDetail : public ::testing::TestWithParam<DetailCase> {};

// GetDetail answers one row per product with the decimals, unit, price and tax rate the invoice
// line needs.
TEST_P(ProductDetail, AnswersTheLineData) {
  const DetailCase& c = GetParam();
  FixtureLedger fx;
  auto row =
      fx.Create<services::StockInfo>(services::kStockInfoClass)->GetDetail(fx.props, c.product);
  ASSERT_EQ(row->RecordCount(), 1);
  EXPECT_EQ(row->Field("FItemID").ToInt32(), c.product);
  EXPECT_EQ(row->Field("FNumber").ToString(), c.number);
  EXPECT_FALSE(row->Field("FName").ToString().empty());
  EXPECT_EQ(row->Field("FModel").ToString(), c.model);
  EXPECT_EQ(row->Field("FUnitID").ToInt32(), c.unit);
  EXPECT_EQ(row->Field("FQtyDecimal").ToInt32(), c.qty_decimals);
  EXPECT_EQ(row->Field("FPriceDecimal").ToInt32(), c.price_decimals);
  EXPECT_EQ(row->Field("FSalePrice").ToCurrency(), Currency::Parse(c.sale_price));
  EXPECT_DOUBLE_EQ(row->Field("FTaxRate").ToDouble(), c.tax_rate);
}

// Unlike ExistenceCheck, GetDetail still answers for a deleted product, so lines stored earlier
// can show their data.
INSTANTIATE_TEST_SUITE_P(
    Products, ProductDetail,
    ::testing::Values(
        DetailCase{"SteelAt13", FixtureLedger::kProduct, "P001", "Q235", 1, 2, 2, "4.5", 13},
        DetailCase{"BearingAt17WithFourPriceDecimals", FixtureLedger::kProduct17, "P002",
                   "6204-2RS", 3, 0, 4, "12.3456", 17},
        DetailCase{"FreightAt7", FixtureLedger::kFreightService, "P003", "", 5, 0, 2, "0", 7},
        DetailCase{"SampleAt0WithThreeQuantityDecimals", FixtureLedger::kZeroTaxProduct, "P004",
                   "DEMO-01", 4, 3, 3, "2.5", 0},
        DetailCase{"AgriculturalAt13", FixtureLedger::kFarmProduct, "P005", "三等", 1, 1, 2, "2.6",
                   13},
        DetailCase{"ADeletedProductStillAnswersForItsStoredLines", FixtureLedger::kDeletedProduct,
                   "P006", "", 1, 2, 2, "1", 13}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProductDetail, NoRowForWhatIsNoProduct) {
  // An unknown id, and the id of a customer instead of a product, both answer an empty set and no
  // error.
  FixtureLedger fx;
  auto stock = fx.Create<services::StockInfo>(services::kStockInfoClass);
  EXPECT_EQ(stock->GetDetail(fx.props, 999)->RecordCount(), 0);
  EXPECT_EQ(stock->GetDetail(fx.props, FixtureLedger::kCustomer)->RecordCount(), 0);
}

TEST(ProductDetail, AProductWithoutCatalogueDataAnswersNullsForTheWindowsDefaults) {
  FixtureLedger fx;
  // A bare t_item row of class 4 with no catalogue data behind it. GetDetail still answers it,
  // with null decimals, tax rate and price.
  fx.ledger->Run(
      "INSERT INTO t_item (FItemID, FItemClassID, FNumber, FName) VALUES "
      "(520, 4, 'P020', '新物料')",
      {});
  auto row = fx.Create<services::StockInfo>(services::kStockInfoClass)->GetDetail(fx.props, 520);
  ASSERT_EQ(row->RecordCount(), 1);
  EXPECT_EQ(row->Field("FNumber").ToString(), "P020");
  EXPECT_TRUE(row->Field("FQtyDecimal").IsNull());
  EXPECT_TRUE(row->Field("FTaxRate").IsNull());
  EXPECT_TRUE(row->Field("FSalePrice").IsNull());
}

struct PriceCase {
  const char* name;
  int32_t product;
  int32_t vendor;
  double quantity;
  // Expected price, where 0 means the supplier has no price list for the product.
  double price;  // 0 = none
};

class VendorPrice : public ::testing::TestWithParam<PriceCase> {};

TEST_P(VendorPrice, IsThePriceOfTheBreakTheQuantityReaches) {
  const PriceCase& c = GetParam();
  FixtureLedger fx;
  // GetiPrise answers the price of the highest quantity break that the quantity reaches, or 0 when
  // there is no list.
  EXPECT_DOUBLE_EQ(fx.Create<services::StockInfo>(services::kStockInfoClass)
                       ->GetiPrise(fx.props, c.product, c.vendor, c.quantity),
                   c.price);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, VendorPrice,
    ::testing::Values(PriceCase{"ZeroQuantityTakesTheFirstBreak", 501, 201, 0, 4.8},
                      PriceCase{"BelowTheSecondBreak", 501, 201, 49.99, 4.8},
                      PriceCase{"OnTheSecondBreak", 501, 201, 50, 4.5},
                      PriceCase{"BetweenBreaks", 501, 201, 99.5, 4.5},
                      PriceCase{"OnTheLastBreak", 501, 201, 100, 4.2},
                      PriceCase{"FarAboveTheLastBreak", 501, 201, 1e6, 4.2},
                      PriceCase{"AReturnIsPricedLikeThePurchase", 501, 201, -60, 4.5},
                      PriceCase{"FreightHasOneBreak", FixtureLedger::kFreightService, 201, 3, 300},
                      PriceCase{"NoListOfThatSupplier", 501, FixtureLedger::kCustomer, 10, 0},
                      PriceCase{"NoListForThatProduct", FixtureLedger::kProduct17, 201, 10, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Units, ByGroupAndNumberAndById) {
  FixtureLedger fx;
  auto gl = fx.Create<services::GLData>(services::kGLDataClass);
  // getunit takes group, id and number as optionals. A number is looked up within the group given,
  // so BOX is not found in the weight group.
  auto box = gl->getunit(FixtureLedger::kUnitGroupCount, std::nullopt, "BOX");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->MeasureUnitID, FixtureLedger::kUnitBox);
  EXPECT_EQ(box->Name, "箱");
  EXPECT_EQ(box->UnitGroupID, FixtureLedger::kUnitGroupCount);
  EXPECT_EQ(gl->getunit(FixtureLedger::kUnitGroupWeight, std::nullopt, "BOX"), nullptr)
      << "a unit of another group";
  auto times = gl->getunit(std::nullopt, FixtureLedger::kUnitTimes, std::nullopt);
  ASSERT_NE(times, nullptr);
  EXPECT_EQ(times->Number, "TIMES");
  EXPECT_EQ(times->UnitGroupID, FixtureLedger::kUnitGroupService);
  // An unknown unit id answers nullptr and does not throw.
  EXPECT_EQ(gl->getunit(std::nullopt, 99, std::nullopt), nullptr);
}

TEST(Units, EachGroupNamesItsDefaultUnit) {
  FixtureLedger fx;
  auto gl = fx.Create<services::GLData>(services::kGLDataClass);
  const std::pair<int32_t, int32_t> kDefaults[] = {
      {FixtureLedger::kUnitGroupWeight, FixtureLedger::kUnitKg},
      {FixtureLedger::kUnitGroupCount, FixtureLedger::kUnitPcs},
      {FixtureLedger::kUnitGroupService, FixtureLedger::kUnitTimes}};
  // Each group's default unit is looked up by id and must lie in that same group.
  for (const auto& [group, unit] : kDefaults) {
    auto found = gl->GetUnitGroup(group);
    ASSERT_NE(found, nullptr) << group;
    EXPECT_EQ(found->DefaultUnitID, unit) << group;
    EXPECT_EQ(gl->getunit(std::nullopt, unit, std::nullopt)->UnitGroupID, group)
        << "the default unit belongs to its group";
  }
  EXPECT_EQ(gl->GetUnitGroup(99), nullptr);
}

// The product pick list answers the item with these properties (the lookup reads them
// from GLData.GetItem): both account-set kinds' names, with the same product data.
TEST(ProductPickListProperties, CarryEveryNameTheInvoiceWindowsRead) {
  FixtureLedger fx;
  auto item = fx.Create<services::GLData>(services::kGLDataClass)
                  ->GetItem(services::kItemClassProduct, FixtureLedger::kProduct17, std::nullopt);
  ASSERT_NE(item, nullptr);
  const platform::DictionaryPtr& p = item->Properties;
  // The paired names, FQtyDecimal and FQtyScale, FPriceDecimal and FPriceScale, FSalePrice and
  // FOutPrice, carry the same values, so each kind of window finds its own name. FInPrice is a
  // separate purchase price.
  EXPECT_EQ(p->GetValue("FModel").ToString(), "6204-2RS");
  EXPECT_EQ(p->GetValue("FUnitGroupID").ToInt32(), FixtureLedger::kUnitGroupCount);
  EXPECT_EQ(p->GetValue("FUnitID").ToInt32(), FixtureLedger::kUnitPcs);
  EXPECT_DOUBLE_EQ(p->GetValue("FTaxRate").ToDouble(), 17);
  EXPECT_EQ(p->GetValue("FQtyDecimal").ToInt32(), 0);
  EXPECT_EQ(p->GetValue("FQtyScale").ToInt32(), 0);
  EXPECT_EQ(p->GetValue("FPriceDecimal").ToInt32(), 4);
  EXPECT_EQ(p->GetValue("FPriceScale").ToInt32(), 4);
  EXPECT_EQ(p->GetValue("FSalePrice").ToCurrency(), Currency::Parse("12.3456"));
  EXPECT_EQ(p->GetValue("FOutPrice").ToCurrency(), Currency::Parse("12.3456"));
  EXPECT_EQ(p->GetValue("FInPrice").ToCurrency(), Currency::Parse("9.8765"));
}

struct ProjectCase {
  const char* name;
  bool task;  // false: resource
  const char* text;
  int32_t id;  // 0 = none
};

class ProjectByText : public ::testing::TestWithParam<ProjectCase> {};

TEST_P(ProjectByText, FindsDetailEntriesByNumberOrName) {
  const ProjectCase& c = GetParam();
  FixtureLedger fx;
  // Both ExistenceCheck methods take number or name text and answer the id of a live detail entry.
  // A group, a deleted entry, an entry of the other kind, unknown text and a quoted string all
  // answer 0.
  int32_t id = c.task ? fx.Create<services::TaskInfo>(services::kTaskInfoClass)
                            ->ExistenceCheck(fx.props, c.text)
                      : fx.Create<services::ResourceInfo>(services::kResourceInfoClass)
                            ->ExistenceCheck(fx.props, c.text);
  EXPECT_EQ(id, c.id);
}

INSTANTIATE_TEST_SUITE_P(
    TasksAndResources, ProjectByText,
    ::testing::Values(ProjectCase{"TaskByNumber", true, "T01", FixtureLedger::kTask},
                      ProjectCase{"TaskByName", true, "钢结构安装", FixtureLedger::kSubTask},
                      ProjectCase{"TaskGroupIsNotTaken", true, "T02", 0},
                      ProjectCase{"DeletedTaskIsNotTaken", true, "旧任务", 0},
                      ProjectCase{"UnknownTask", true, "T99", 0},
                      ProjectCase{"AResourceIsNoTask", true, "R01", 0},
                      ProjectCase{"ResourceByNumber", false, "R01", FixtureLedger::kResource},
                      ProjectCase{"ResourceByName", false, "挖掘机", FixtureLedger::kSubResource},
                      ProjectCase{"ResourceGroupIsNotTaken", false, "机械", 0},
                      ProjectCase{"DeletedResourceIsNotTaken", false, "R03", 0},
                      ProjectCase{"QuotesAreData", false, "R01' OR '1'='1", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectNames, NameStoredEntriesDeletedOnesIncluded) {
  FixtureLedger fx;
  auto tasks = fx.Create<services::TaskInfo>(services::kTaskInfoClass);
  auto resources = fx.Create<services::ResourceInfo>(services::kResourceInfoClass);
  // GetNameByID also names deleted entries, so stored lines keep their text. An unknown id, and id
  // 0, answer an empty string.
  EXPECT_EQ(tasks->GetNameByID(fx.props, FixtureLedger::kTask), "基础施工");
  EXPECT_EQ(tasks->GetNameByID(fx.props, FixtureLedger::kDeletedTask), "旧任务");
  EXPECT_EQ(tasks->GetNameByID(fx.props, 99), "");
  EXPECT_EQ(resources->GetNameByID(fx.props, FixtureLedger::kSubResource), "挖掘机");
  EXPECT_EQ(resources->GetNameByID(fx.props, 0), "");
}

}  // namespace
}  // namespace pelmora::store
