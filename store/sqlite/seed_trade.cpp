// The demo company's trade catalogue (see seed_scripts.h). Prices are in ten-thousandths of
// a yuan, as the ledger keeps money; a price list row holds from its least quantity up to
// the next row's.
#include "store/sqlite/seed_scripts.h"

namespace pelmora::store::demo {

// Runs as one script, so its order matters. The UPDATE comes first, and its ELSE 0 sets the
// purchase price of every product row present at that point, other than 501–504 and 506, to zero;
// 507–515 get their prices from their own insert. Unit 8 counts 200 of unit 7, which is the
// default of group 4, and unit 9 joins group 3 for item 512. Item 515 goes in as deleted. A price
// row is picked by quantity: supplier 201 buying 1200 of 501 falls in the row from 1000 up to
// 5000, so it pays 40000, which is 4 yuan. Tasks and resources with FDetail 0 are parents of the
// rows whose FParentID names them.
const char kTradeCatalogue[] = R"SQL(
UPDATE t_product SET FInPrice = CASE FItemID WHEN 501 THEN 40000 WHEN 502 THEN 300000
  WHEN 503 THEN 1000 WHEN 504 THEN 100000 WHEN 506 THEN 21000000 ELSE 0 END;
INSERT INTO t_unitgroup (FUnitGroupID, FName, FDefaultUnitID) VALUES (4, '容量', 7);
INSERT INTO t_unit (FMeasureUnitID, FUnitGroupID, FNumber, FName, FCoefficient) VALUES
  (7, 4, 'L', '升', 1), (8, 4, 'BBL', '桶', 200), (9, 3, 'TRIP', '车次', 1);
INSERT INTO t_item (FItemID, FItemClassID, FNumber, FName, FDetail, FParentID, FDeleted) VALUES
  (507, 4, 'P007', '液压泵', 1, 500, 0), (508, 4, 'P008', '精密轴承', 1, 500, 0),
  (509, 4, 'P009', '液压油', 1, 500, 0), (510, 4, 'P010', '出口样机', 1, 500, 0),
  (511, 4, 'P011', '公路运输服务', 1, 500, 0), (512, 4, 'P012', '装卸搬运服务', 1, 500, 0),
  (513, 4, 'P013', '小麦', 1, 500, 0), (514, 4, 'P014', '生猪', 1, 500, 0),
  (515, 4, 'P015', '停用配件', 1, 500, 1);
INSERT INTO t_product (FItemID, FModel, FUnitGroupID, FUnitID, FQtyDecimal, FPriceDecimal,
  FSalePrice, FInPrice, FTaxRate) VALUES
  (507, 'CBN-E316', 3, 4, 0, 2, 28000000, 21500000, 17),
  (508, '6204-2RS', 3, 4, 0, 4, 123456, 98765, 17),
  (509, 'L-HM46', 4, 7, 3, 3, 185000, 152500, 13),
  (510, 'MY-X1 出口型', 3, 4, 0, 2, 50000000, 42000000, 0),
  (511, '整车', 3, 6, 0, 2, 0, 8000000, 7),
  (512, '', 3, 9, 0, 2, 0, 1500000, 7),
  (513, '三等', 1, 1, 1, 2, 28000, 26000, 13),
  (514, '活重', 1, 1, 1, 2, 180000, 168000, 13),
  (515, '', 3, 4, 0, 2, 10000, 10000, 17);
INSERT INTO t_vendor_price (FSupplierID, FProductID, FMinQty, FPrice) VALUES
  (201, 501, 0, 42000), (201, 501, 1000, 40000), (201, 501, 5000, 38000),
  (204, 501, 0, 41000), (204, 501, 10000, 37000),
  (201, 508, 0, 98765), (201, 508, 500, 95000),
  (201, 509, 0, 152500), (201, 509, 200, 148000), (201, 509, 1000, 142000),
  (203, 511, 0, 8000000), (203, 511, 10, 7500000), (203, 512, 0, 1500000);
INSERT INTO t_project_task (FTaskID, FNumber, FName, FDetail, FParentID, FDeleted) VALUES
  (1, 'T01', '新厂房土建', 1, 0, 0), (2, 'T02', '生产线改造', 0, 0, 0),
  (3, 'T0201', '设备安装', 1, 2, 0), (4, 'T0202', '电气调试', 1, 2, 0);
INSERT INTO t_project_resource (FResourceID, FNumber, FName, FDetail, FParentID, FDeleted) VALUES
  (1, 'R01', '塔吊', 1, 0, 0), (2, 'R02', '施工设备', 0, 0, 0), (3, 'R0201', '挖掘机', 1, 2, 0),
  (4, 'R0202', '叉车', 1, 2, 0), (5, 'R03', '外协施工队', 1, 0, 0);
)SQL";

}  // namespace pelmora::store::demo
