// The demo company's seed: a fixed script that either engine runs. The day of creation goes
// in as bound values: the calendar (current year and period, three years of periods) is
// worked out here, and the statements that date bills take ?1 = the first day of its month
// and ?2 = the first day of the month before (the contracts' only ?1 is the latter), every
// date of the script an offset from one of them through add_days (a function of both
// engines); the secrets are hashed and bound.
// Amounts in the value lists are written in yuan (or the bill's currency) and turned into
// ten-thousandths (BIGINT) by the INSERT; local amounts are the foreign amount times or
// divided by the rate, rounded to two places; totals, plans, remaining amounts and the
// contact journal are derived from the rows, so the books agree by construction.
//
// Open bills lie in the current period (so they can be changed and saved again); checked,
// vouchered and written-off ones in the period before.
#include "store/sqlite/seed.h"

#include <string>
#include <vector>

#include "platform/clock.h"
#include "store/postgres/pg_connection.h"
#include "store/sqlite/seed_scripts.h"

namespace pelmora::store {

namespace {

constexpr char kMasterData[] = R"SQL(
INSERT INTO t_itemclass VALUES (1, '001', '客户'), (2, '002', '部门'), (3, '003', '职员'),
  (4, '004', '物料'), (8, '008', '供应商'), (12, '012', '项目');
INSERT INTO t_profile (FCategory, FKey, FValue) VALUES ('Base', 'AcctType', 'GY'),
  ('Base', 'CompanyName', '上海明远机械有限公司'),
  ('Base', 'FItemClassAR12', '项目'), ('Base', 'FItemClassAP12', '项目'),
  ('COM', 'CMNeeded', '1'), ('COM', 'CreditCtlType', '3'),
  ('AR', 'ContactAccount', '1122'), ('AR', 'OffsetAccount', '6051'),
  ('AR', 'OutputTaxAccount', '2221'), ('AP', 'ContactAccount', '2202'),
  ('AP', 'OffsetAccount', '6711'), ('AP', 'InputTaxAccount', '2221'),
  ('AR', 'BankAccount', '1002'), ('AR', 'DiscountAccount', '6603'),
  ('AP', 'BankAccount', '1002'), ('AP', 'DiscountAccount', '6603');
INSERT INTO t_option (FKey, FValue) VALUES ('FARSaveAdd', '0'), ('FAPSaveAdd', '0'),
  ('FARCheckNeedAudit', '0'), ('FAPCheckNeedAudit', '0'), ('FARVoucherNeedAudit', '1'),
  ('FAPVoucherNeedAudit', '1'), ('FAPPayControl', '0');
INSERT INTO t_currency (FCurrencyID, FNumber, FName, FExchangeRate, FOperator, FScale, FOrder)
  VALUES (1, 'RMB', '人民币', 1, '*', 2, 1), (2, 'USD', '美元', 7.1, '*', 2, 2),
  (3, 'EUR', '欧元', 7.8, '*', 2, 3), (4, 'JPY', '日元', 20, '/', 0, 4),
  (5, 'HKD', '港币', 1.1, '/', 2, 5);
INSERT INTO t_unitgroup (FUnitGroupID, FName, FDefaultUnitID) VALUES (1, '重量', 1),
  (2, '长度', 3), (3, '数量', 4);
INSERT INTO t_unit (FMeasureUnitID, FUnitGroupID, FNumber, FName, FCoefficient) VALUES
  (1, 1, 'KG', '公斤', 1), (2, 1, 'T', '吨', 1000), (3, 2, 'M', '米', 1), (4, 3, 'PCS', '个', 1),
  (5, 3, 'BOX', '箱', 12), (6, 3, 'TIMES', '次', 1);
INSERT INTO t_account (FAccountID, FNumber, FName) VALUES (1, '1001', '库存现金'),
  (2, '1002', '银行存款'), (3, '1122', '应收账款'), (4, '1123', '预付账款'),
  (5, '1221', '其他应收款'), (6, '2202', '应付账款'), (7, '2203', '预收账款'),
  (8, '2241', '其他应付款'), (9, '2221', '应交税费'), (10, '6001', '主营业务收入'),
  (11, '6051', '其他业务收入'), (12, '6603', '财务费用'), (13, '6711', '营业外支出'),
  (14, '1405', '库存商品'), (15, '6401', '主营业务成本');
INSERT INTO t_item (FItemID, FItemClassID, FNumber, FName, FDetail, FParentID, FDeleted) VALUES
  (100, 1, 'C', '客户', 0, 0, 0),
  (101, 1, 'C001', '华东商贸有限公司', 1, 100, 0), (102, 1, 'C002', '北方实业集团', 1, 100, 0),
  (103, 1, 'C003', '南海电子科技', 1, 100, 0), (104, 1, 'C004', '西部建材公司', 1, 100, 0),
  (105, 1, 'C005', '东方进出口贸易', 1, 100, 0), (106, 1, 'C006', '停用客户', 1, 100, 1),
  (200, 8, 'S', '供应商', 0, 0, 0),
  (201, 8, 'S001', '江南材料厂', 1, 200, 0), (202, 8, 'S002', '东洋精机株式会社', 1, 200, 0),
  (203, 8, 'S003', '香港运通物流', 1, 200, 0), (204, 8, 'S004', '北方钢铁股份', 1, 200, 0),
  (301, 2, 'D01', '销售一部', 1, 0, 0), (302, 2, 'D02', '销售二部', 1, 0, 0),
  (303, 2, 'D03', '采购部', 1, 0, 0), (304, 2, 'D04', '财务部', 1, 0, 0),
  (401, 3, 'E01', '张伟', 1, 0, 0), (402, 3, 'E02', '李娜', 1, 0, 0),
  (403, 3, 'E03', '王强', 1, 0, 0), (404, 3, 'E04', '刘洋', 1, 0, 0),
  (405, 3, 'E05', '陈静', 1, 0, 0),
  (500, 4, 'P', '物料', 0, 0, 0),
  (501, 4, 'P001', '冷轧钢板', 1, 500, 0), (502, 4, 'P002', '不锈钢管', 1, 500, 0),
  (503, 4, 'P003', '六角螺栓', 1, 500, 0), (504, 4, 'P004', '包装箱', 1, 500, 0),
  (505, 4, 'P005', '技术服务', 1, 500, 0), (506, 4, 'P006', '玉米', 1, 500, 0),
  (601, 12, 'X01', '新厂房工程', 1, 0, 0), (602, 12, 'X02', '生产线改造', 1, 0, 0);
INSERT INTO t_customer (FItemID, FDepartment, FEmployee, FMaxDebtDays, FAccount, FBank, FTaxNum,
  FAddress) VALUES
  (101, 301, 401, 30, '6222 0210 0100 0001', '中国工商银行 上海分行', '91310000MA1FL0001X',
   '上海市浦东新区张江路 100 号'),
  (102, 302, 402, 45, '6217 0010 0200 0002', '中国建设银行 天津分行', '91120000MA1FL0002Y',
   '天津市河西区友谊路 8 号'),
  (103, 301, 405, -5, '', '', '91440300MA1FL0003Z', '深圳市南山区科技园'),
  (104, 0, 0, 15, '', '', '', '成都市高新区天府大道'),
  (105, 302, 402, 60, 'USD 0009 8877', '中国银行 上海分行', '91310000MA1FL0005A', '上海市黄浦区中山东一路'),
  (201, 303, 403, 30, '6222 0033 0044 0055', '中国农业银行 苏州分行', '91320500MA1FL0201B', '苏州市工业园区'),
  (202, 303, 403, 60, '', '', '', '大阪市北区'), (203, 0, 0, 0, '', '', '', '香港九龙'),
  (204, 303, 403, 45, '', '', '91210000MA1FL0204C', '鞍山市铁东区');
INSERT INTO t_employee (FItemID, FDepartment) VALUES (401, 301), (402, 302), (403, 303),
  (404, 304), (405, 301);
INSERT INTO t_product (FItemID, FModel, FUnitGroupID, FUnitID, FQtyDecimal, FPriceDecimal,
  FSalePrice, FTaxRate) VALUES
  (501, 'SPCC 1.0mm', 1, 1, 2, 2, 45000, 13), (502, 'SUS304 Φ25', 2, 3, 1, 2, 350000, 13),
  (503, 'M8×30', 3, 4, 0, 4, 1250, 13), (504, '600×400×400', 3, 5, 0, 2, 120000, 13),
  (505, '', 3, 6, 0, 2, 8000000, 6), (506, '二等', 1, 2, 3, 2, 23000000, 9);
INSERT INTO t_billtype (FCatalogue, FTypeID, FName, FOrder, FAccountID) VALUES
  (11, 995, '其它应收单', 1, 11), (11, 996, '利息收入单', 2, 12), (11, 987, '期末调汇', 3, 12),
  (12, 992, '其它应付单', 1, 13), (12, 993, '利息支出单', 2, 12), (12, 988, '期末调汇', 3, 12),
  (13, 1000, '收款单', 1, 2), (13, 985, '期末调汇', 2, 12),
  (14, 998, '付款单', 1, 2), (14, 986, '期末调汇', 2, 12);
INSERT INTO t_coderule (FRuleID, FName, FPrefix, FDigits, FNext) VALUES
  (21, '销售发票', 'XSFP', 6, 3), (22, '增值税销售发票', 'ZZXS', 6, 2),
  (23, '其它应收单', 'QTYS', 6, 9), (24, '收款单', 'SKD', 6, 4), (25, '预收单', 'YSD', 6, 2),
  (26, '退款单', 'TKD', 6, 2), (41, '采购发票', 'CGFP', 6, 2), (42, '增值税采购发票', 'ZZCG', 6, 2),
  (43, '其它应付单', 'QTYF', 6, 4), (44, '付款单', 'FKD', 6, 2), (45, '预付单', 'YFD', 6, 2),
  (46, '退款单', 'TFD', 6, 1), (55, '农产品发票', 'NCP', 6, 2), (57, '运费发票', 'YFFP', 6, 1);
INSERT INTO t_right (FUserID, FSystemID, FObjectType, FAccess) VALUES
  (1, 101, 1, 2147483647), (1, 101, 2, 2147483647), (1, 101, 4, 2147483647),
  (1, 101, 5, 2147483647), (1, 111, 1, 2147483647), (1, 111, 2, 2147483647),
  (1, 111, 4, 2147483647), (1, 111, 5, 2147483647),
  (2, 101, 1, 34603008), (2, 101, 2, 34603008), (2, 101, 4, 1048576);
INSERT INTO t_settletype (FSettleID, FNumber, FName) VALUES (1, '01', '现金'), (2, '02', '电汇'),
  (3, '03', '转账支票'), (4, '04', '银行承兑汇票'), (5, '05', '商业承兑汇票');
INSERT INTO t_submessage (FTypeID, FID, FNumber, FName)
  SELECT t.column1, b.column1, b.column2, b.column3 FROM (VALUES (110), (413)) t,
  (VALUES (1, 'B01', '中国工商银行 上海分行'), (2, 'B02', '中国银行 上海分行'),
          (3, 'B03', '招商银行 浦东支行')) b;
INSERT INTO t_freeitem (FBillType, FFieldName, FCaption, FHead, FShow, FDataType, FLength, FOrder,
  FDecimal, FMustInput) VALUES
  (1, 'FFreeItem1', '运输方式', 1, 1, 8, 20, 1, 0, 0), (1, 'FFreeItem2', '交货日期', 1, 1, 7, 0, 2, 0, 0),
  (1, 'FFreeItem1', '批次说明', 0, 1, 8, 30, 3, 0, 0), (1, 'FFreeItem2', '折扣备注', 0, 0, 8, 30, 4, 0, 0),
  (3, 'FFreeItem1', '采购订单号', 1, 1, 8, 30, 1, 0, 1), (3, 'FFreeItem2', '质检等级', 0, 1, 2, 0, 2, 0, 0);
INSERT INTO t_credit (FItemClassID, FItemID, FCreditLimit, FCreditDays, FEnabled) VALUES
  (1, 101, 2000000000, 30, 1), (1, 102, 500000000, 45, 1), (1, 103, 100000000, 15, 1),
  (3, 401, 3000000000, 60, 1);
INSERT INTO t_credit_qty (FItemClassID, FItemID, FProductID, FMaxQty) VALUES
  (1, 101, 501, 20000), (1, 103, 503, 5000);
)SQL";

// Contracts, dated ?1 = the first day of the month before.
constexpr char kContracts[] = R"SQL(
WITH v(id, no, rp, cust, dept, emp, cy, rate, total) AS (VALUES
  (1, 'XS-HT-001', 1, 101, 301, 401, 1, 1, 50000), (2, 'XS-HT-002', 1, 105, 302, 402, 2, 7.1, 20000),
  (3, 'CG-HT-001', 0, 201, 303, 403, 1, 1, 80000))
INSERT INTO t_rPcontract (FContractID, FContractNo, FRP, FCustomer, FDepartment, FEmployee,
  FCurrencyID, FExchangeRate, FDate, FTotalAmountFor, FTotalAmount)
  SELECT id, no, rp, cust, dept, emp, cy, rate, ?1,
         CAST(round(total * 10000.0) AS BIGINT), CAST(round(total * rate * 100) AS BIGINT) * 100
  FROM v
)SQL";

constexpr char kContractLines[] = R"SQL(
INSERT INTO t_rPcontractEntry (FContractID, FEntryID, FProductID, FUnitID, FQuantity, FPriceFor,
  FTaxRate, FAmountFor, FTaxPriceFor, FBusinessDiscountRate, FAmountIncludeTaxFor, FExplanation)
  VALUES
  (1, 1, 501, 1, 10000, 4, 0.13, 400000000, 4.52, 0, 452000000, '分两批交货'),
  (1, 2, 503, 4, 80000, 0.125, 0.13, 100000000, 0.14125, 0, 113000000, ''),
  (2, 1, 502, 3, 400, 50, 0.13, 200000000, 56.5, 0.05, 226000000, '出口包装'),
  (3, 1, 501, 1, 20000, 4, 0.13, 800000000, 4.52, 0, 904000000, '');
)SQL";

// Other bills (t_rp_bill with plans and contact rows). Columns of v: id, side, bill type,
// number, base month ('m' this, 'p' the one before), day offset, item class, item,
// department, employee, account, currency, rate, amount in the bill's currency (0 for an
// exchange adjustment), local amount of an adjustment, interest, explanation, preparer,
// checker, status, source, voucher id.
constexpr char kOtherBills[] = R"SQL(
WITH v(id, rp, type, no, base, off, cls, cust, dept, emp, acct, cy, rate, amtf, adj, irate, expl,
       prep, chk, status, src, vch) AS (VALUES
  (1, 1, 995, 'QTYS000001', 'm', 0, 1, 101, 301, 401, 0, 1, 1, 8000, 0, 0, '设备租金', 2, 0, 0, 0, 0),
  (2, 1, 996, 'QTYS000002', 'p', 9, 1, 102, 302, 402, 0, 2, 7.1, 1500, 0, 5.5, '逾期货款利息', 1, 1, 1, 0, 0),
  (3, 1, 995, 'QTYS000003', 'p', 14, 1, 101, 301, 401, 11, 1, 1, 3200, 0, 0, '模具使用费', 1, 1, 3, 0, 1),
  (4, 1, 987, 'QTYS000004', 'p', 27, 1, 105, 302, 402, 0, 2, 7.15, 0, 350, 0, '期末调汇', 1, 1, 1, 0, 0),
  (5, 1, 995, 'QTYS000005', 'p', 4, 1, 103, 301, 405, 0, 1, 1, 1200, 0, 0, '代垫运费', 1, 1, 5, 0, 0),
  (6, 1, 995, 'QTYS000006', 'm', 0, 1, 104, 0, 0, 0, 1, 1, 600, 0, 0, '应收款转销', 1, 0, 0, 4, 0),
  (7, 1, 995, 'QTYS000007', 'm', 0, 12, 601, 301, 405, 0, 1, 1, 2500, 0, 0, '工程配套服务', 1, 0, 0, 0, 0),
  (8, 0, 992, 'QTYF000001', 'm', 0, 8, 201, 303, 403, 0, 1, 1, 4500, 0, 0, '仓储费', 1, 0, 0, 0, 0),
  (9, 0, 992, 'QTYF000002', 'p', 19, 8, 202, 303, 403, 0, 4, 20, 300000, 0, 0, '设备维修费', 1, 1, 5, 0, 0),
  (10, 0, 993, 'QTYF000003', 'p', 24, 8, 203, 0, 0, 0, 5, 1.1, 11000, 0, 0, '运费', 1, 1, 3, 0, 2),
  (11, 1, 995, 'QTYS000008', 'm', 0, 1, 105, 302, 402, 0, 3, 7.8, 2000, 0, 0, '出口代理佣金', 1, 0, 0, 0, 0))
INSERT INTO t_rp_bill (FBillID, FRP, FBillType, FNumber, FDate, FfincDate, FItemClassID,
  FCustomer, FDepartment, FEmployee, FAccountID, FCurrencyID, FExchangeRate, FAmountFor, FAmount,
  FInterestRate, FExplanation, FPreparer, FChecker, FCheckDate, FStatus, FSource, FVoucherID)
  SELECT id, rp, type, no, add_days(CASE base WHEN 'm' THEN ?1 ELSE ?2 END, off),
         add_days(CASE base WHEN 'm' THEN ?1 ELSE ?2 END, off), cls, cust, dept,
         emp, acct, cy, rate, CAST(round(amtf * 10000.0) AS BIGINT),
         CASE WHEN amtf = 0 THEN CAST(round(adj * 10000.0) AS BIGINT)
              WHEN (SELECT FOperator FROM t_currency c WHERE c.FCurrencyID = cy) = '*'
              THEN CAST(round(amtf * rate * 100) AS BIGINT) * 100
              ELSE CAST(round(amtf / rate * 100) AS BIGINT) * 100 END,
         irate, expl, prep, chk,
         CASE WHEN chk > 0 THEN add_days(CASE base WHEN 'm' THEN ?1 ELSE ?2 END, off + 1) END,
         status, src, vch
  FROM v
)SQL";

// The other bills' plans (due so many days after the bill), local plan amounts, remaining
// amounts and contact rows.
constexpr char kOtherBillBooks[] = R"SQL(
WITH v(bill, entry, due, share) AS (VALUES
  (1, 1, 30, 5000), (1, 2, 60, 3000), (2, 1, 30, 1500), (3, 1, 30, 3200), (4, 1, 0, 350),
  (5, 1, 20, 1200), (6, 1, 15, 600), (7, 1, 45, 1000), (7, 2, 75, 1500), (8, 1, 30, 4500),
  (9, 1, 30, 300000), (10, 1, 30, 11000), (11, 1, 30, 2000))
INSERT INTO t_rp_plan (FBillID, FEntryID, FDate, FAmountFor, FRemainAmountFor, FAmount,
  FRemainAmount)
  SELECT bill, entry, add_days(b.FDate, due), CAST(round(share * 10000.0) AS BIGINT),
         CAST(round(share * 10000.0) AS BIGINT), 0, 0 FROM v JOIN t_rp_bill b ON b.FBillID = v.bill;
-- Local plan amounts in proportion; the last row of a bill takes the rounding difference.
UPDATE t_rp_plan SET FAmount = (SELECT CASE WHEN b.FAmountFor = 0 THEN t_rp_plan.FAmountFor
    ELSE CAST(round(t_rp_plan.FAmountFor * 1.0 * b.FAmount / b.FAmountFor / 100) AS BIGINT) * 100
    END FROM t_rp_bill b WHERE b.FBillID = t_rp_plan.FBillID);
UPDATE t_rp_plan SET FAmount = FAmount
    + (SELECT b.FAmount FROM t_rp_bill b WHERE b.FBillID = t_rp_plan.FBillID)
    - (SELECT sum(p.FAmount) FROM t_rp_plan p WHERE p.FBillID = t_rp_plan.FBillID)
  WHERE FEntryID = (SELECT max(FEntryID) FROM t_rp_plan p WHERE p.FBillID = t_rp_plan.FBillID);
UPDATE t_rp_plan SET FRemainAmount = FAmount;
UPDATE t_rp_plan SET FRemainAmountFor = 0, FRemainAmount = 0
  WHERE FBillID IN (SELECT FBillID FROM t_rp_bill WHERE (FStatus & 4) <> 0);
UPDATE t_rp_bill SET FRPDate = (SELECT min(FDate) FROM t_rp_plan p WHERE p.FBillID = t_rp_bill.FBillID);
INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FContractNo, FCustomer, FEmployee,
  FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount)
  SELECT FRP, 3, FBillID, FNumber, FContractNo, FCustomer, FEmployee, FCurrencyID, FDate,
         FAmountFor, FAmount,
         CASE WHEN FAmountFor = 0 THEN 0 ELSE (SELECT sum(FRemainAmountFor) FROM t_rp_plan p
                                                WHERE p.FBillID = b.FBillID) END,
         (SELECT sum(FRemainAmount) FROM t_rp_plan p WHERE p.FBillID = b.FBillID)
  FROM t_rp_bill b;
)SQL";

// Invoices with their lines, one plan row each and contact rows. Header columns of v: id,
// side, kind (1/2 ordinary, 3/4 VAT, 5/6 agricultural), number, base month, day offset, item,
// department, employee, invoicer (-2 none), currency, rate, contract number, due days,
// checker (-2 none), status, voucher id. Line columns of w: invoice, entry, product, model,
// unit, quantity, price and tax rate (a fraction).
constexpr char kInvoices[] = R"SQL(
WITH v(id, rp, kind, no, base, off, cust, dept, emp, invoicer, cy, rate, contract, due, chk,
       status, vch) AS (VALUES
  (1, 1, 1, 'XSFP000001', 'm', 0, 101, 301, 401, 404, 1, 1, 'XS-HT-001', 30, -2, 0, 0),
  (2, 1, 1, 'XSFP000002', 'p', 2, 102, 302, 402, 404, 2, 7.1, '', 45, 1, 7, 3),
  (3, 1, 3, 'ZZXS000001', 'p', 12, 103, 301, 405, -2, 1, 1, '', 15, 1, 1, 0),
  (4, 0, 1, 'CGFP000001', 'm', 0, 201, 303, 403, -2, 1, 1, 'CG-HT-001', 30, -2, 0, 0),
  (5, 0, 3, 'ZZCG000001', 'p', 6, 204, 303, 403, -2, 1, 1, '', 30, 1, 1, 0),
  (6, 0, 5, 'NCP000001', 'm', 0, 201, 303, 403, -2, 1, 1, '', 20, -2, 0, 0),
  (7, 0, 7, 'YF-0001', 'm', 0, 203, 303, 403, -2, 1, 1, '', 10, -2, 0, 0),
  (8, 1, 1, 'DR-XS-0001', 'p', 3, 101, 301, 401, 404, 1, 1, 'XS-HT-001', 60, -2, 0, 0),
  (9, 1, 3, 'DR-ZX-0001', 'p', 5, 105, 302, 402, -2, 2, 7.1, '', 30, -2, 0, 0),
  (10, 0, 1, 'DR-CG-0001', 'p', 7, 201, 303, 403, -2, 1, 1, '', 30, -2, 0, 0),
  (11, 0, 3, 'DR-ZC-0001', 'p', 8, 204, 303, 403, -2, 1, 1, '', 30, -2, 0, 0),
  (12, 0, 5, 'DR-NC-0001', 'p', 9, 201, 303, 403, -2, 1, 1, '', 20, -2, 0, 0),
  (13, 0, 7, 'DR-YF-0001', 'p', 10, 203, 303, 403, -2, 4, 20, '', 10, -2, 0, 0))
INSERT INTO t_rp_invoice (FInvoiceID, FRP, FType, FNumber, FDate, FFincdate, FItemClassID,
  FCustomer, FDepartment, FEmployee, FInvoicer, FCurrencyID, FExchangeRate, FSaleOrder,
  FOldBillNo, FBank, FTaxID, FExplanation, FRPDate, FPreparer, FChecker, FCheckDate, FStatus,
  FVoucherID)
  SELECT id, rp, kind, no, add_days(CASE base WHEN 'm' THEN ?1 ELSE ?2 END, off),
         add_days(CASE base WHEN 'm' THEN ?1 ELSE ?2 END, off),
         CASE rp WHEN 1 THEN 1 ELSE 8 END, cust, dept, emp, invoicer, cy, rate,
         CASE rp WHEN 1 THEN contract ELSE '' END, CASE rp WHEN 0 THEN contract ELSE '' END,
         CASE rp WHEN 1 THEN coalesce((SELECT FBank || ' ' || FAccount FROM t_customer c
                                       WHERE c.FItemID = cust), '') ELSE '' END,
         CASE rp WHEN 1 THEN coalesce((SELECT FTaxNum FROM t_customer c WHERE c.FItemID = cust), '')
              ELSE '' END, '',
         add_days(CASE base WHEN 'm' THEN ?1 ELSE ?2 END, off + due), 1, chk,
         CASE WHEN chk > 0 THEN add_days(CASE base WHEN 'm' THEN ?1 ELSE ?2 END, off + 1) END,
         status, vch
  FROM v
)SQL";

// The invoices' lines.
constexpr char kInvoiceLines[] = R"SQL(
WITH w(inv, entry, product, model, unit, qty, price, tax) AS (VALUES
  (1, 1, 501, 'SPCC 1.0mm', 1, 2000, 4.5, 0.13), (1, 2, 503, 'M8×30', 4, 10000, 0.125, 0.13),
  (2, 1, 502, 'SUS304 Φ25', 3, 100, 35, 0.13), (3, 1, 505, '', 6, 3, 800, 0.06),
  (4, 1, 501, 'SPCC 1.0mm', 1, 5000, 3.8, 0.13), (5, 1, 502, 'SUS304 Φ25', 3, 200, 28, 0.13),
  (6, 1, 506, '二等', 2, 12.5, 2300, 0.09), (7, 1, 501, '', 1, 1, 850, 0.09),
  (8, 1, 501, 'SPCC 1.0mm', 1, 1000, 4.5, 0.13), (8, 2, 503, 'M8×30', 4, 2000, 0.125, 0.13),
  (9, 1, 502, 'SUS304 Φ25', 3, 40, 36, 0.13), (10, 1, 501, 'SPCC 1.0mm', 1, 800, 3.9, 0.13),
  (11, 1, 502, 'SUS304 Φ25', 3, 50, 27.5, 0.13), (12, 1, 506, '一等', 2, 4, 2600, 0.09),
  (13, 1, 501, '', 1, 1, 26000, 0.09))
INSERT INTO t_rp_invoice_entry (FInvoiceID, FEntryID, FProductID, FModel, FUnitID, FQuantity,
  FPriceFor, FPrice, FTaxRate, FAmountFor, FTaxFor, FAmountIncludeTaxFor)
  SELECT inv, entry, product, model, unit, qty, price, price * i.FExchangeRate, tax,
         CAST(round(qty * price * 100) AS BIGINT) * 100,
         CAST(round(qty * price * tax * 100) AS BIGINT) * 100,
         CAST(round(qty * price * 100) AS BIGINT) * 100 +
           CAST(round(qty * price * tax * 100) AS BIGINT) * 100
  FROM w JOIN t_rp_invoice i ON i.FInvoiceID = w.inv;
UPDATE t_rp_invoice SET FImport = 1 WHERE FNumber LIKE 'DR-%';
)SQL";

// Invoice totals from their lines (whose local amounts the money rule gave), one plan row each
// and contact rows.
constexpr char kInvoiceTotals[] = R"SQL(
UPDATE t_rp_invoice SET
  FAmountFor = (SELECT sum(FAmountFor) FROM t_rp_invoice_entry e WHERE e.FInvoiceID = t_rp_invoice.FInvoiceID),
  FAmount = (SELECT sum(FAmount) FROM t_rp_invoice_entry e WHERE e.FInvoiceID = t_rp_invoice.FInvoiceID),
  FTaxFor = (SELECT sum(FTaxFor) FROM t_rp_invoice_entry e WHERE e.FInvoiceID = t_rp_invoice.FInvoiceID),
  FTax = (SELECT sum(FTax) FROM t_rp_invoice_entry e WHERE e.FInvoiceID = t_rp_invoice.FInvoiceID);
UPDATE t_rp_invoice SET FAmountIncludeTaxFor = FAmountFor + FTaxFor, FAmountIncludeTax = FAmount + FTax,
  FTotalAmountFor = FAmountFor + FTaxFor, FTotalAmount = FAmount + FTax;
INSERT INTO t_rp_invoice_plan (FInvoiceID, FEntryID, FDate, FAmountFor, FRemainAmountFor, FAmount,
  FRemainAmount)
  SELECT FInvoiceID, 1, FRPDate, FAmountIncludeTaxFor,
         CASE WHEN (FStatus & 4) <> 0 THEN 0 ELSE FAmountIncludeTaxFor END, FAmountIncludeTax,
         CASE WHEN (FStatus & 4) <> 0 THEN 0 ELSE FAmountIncludeTax END FROM t_rp_invoice;
INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FContractNo, FCustomer, FEmployee,
  FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount)
  SELECT FRP, 1, FInvoiceID, FNumber, FSaleOrder || FOldBillNo, FCustomer, FEmployee, FCurrencyID,
         FDate, FAmountIncludeTaxFor, FAmountIncludeTax,
         CASE WHEN (FStatus & 4) <> 0 THEN 0 ELSE FAmountIncludeTaxFor END,
         CASE WHEN (FStatus & 4) <> 0 THEN 0 ELSE FAmountIncludeTax END FROM t_rp_invoice;
)SQL";

// Receipt and payment bills with their settlement lines. Columns of v: id, side, sub-kind
// (0 receipt / payment, 1 prepayment, -1 refund), bill type, number, base month, day offset,
// item, department, employee, currency, rate, settlement method, settlement number, bank,
// amount in the bill's currency (negative for a refund; the money paid back, kept as the
// settled and received amounts, is positive as the window saves it), what of it is still
// unsettled,
// checker, status. Settlement lines of s: bill, entry, kind of the settled bill (1 other
// receivable bill, 2 other payable bill, 3 sales invoice, 4 purchase invoice), its id.
constexpr char kReceipts[] = R"SQL(
WITH v(id, rp, pre, type, no, base, off, cust, dept, emp, cy, rate, settle, settleno, bank, amtf,
       open, chk, status) AS (VALUES
  (1, 1, 0, 1000, 'SKD000001', 'p', 20, 102, 302, 402, 2, 7.1, 2, 'TT-0001', '中国银行 上海分行', 3955, 0, 1, 1),
  (2, 1, 0, 1000, 'SKD000002', 'm', 0, 101, 301, 401, 1, 1, 3, 'ZP-1024', '中国工商银行 上海分行', 5000, 5000, 0, 0),
  (3, 1, 0, 1000, 'SKD000003', 'p', 8, 103, 301, 405, 1, 1, 1, '', '', 1200, 0, 1, 1),
  (4, 1, 1, 0, 'YSD000001', 'm', 0, 104, 0, 0, 1, 1, 2, 'TT-0002', '招商银行 浦东支行', 2000, 2000, 0, 0),
  (5, 1, -1, 0, 'TKD000001', 'm', 0, 103, 301, 405, 1, 1, 1, '', '', -300, -300, 0, 0),
  (6, 0, 0, 998, 'FKD000001', 'p', 25, 202, 303, 403, 4, 20, 2, 'TT-0901', '中国银行 上海分行', 300000, 0, 1, 1),
  (7, 0, 1, 0, 'YFD000001', 'm', 0, 201, 303, 403, 1, 1, 2, 'TT-0902', '中国工商银行 上海分行', 3000, 3000, 0, 0))
INSERT INTO t_rp_receive (FBillID, FRP, FPre, FBillType, FNumber, FDate, FFincDate, FItemClassID,
  FCustomer, FDepartment, FEmployee, FCurrencyID, FExchangeRate, FSettle, FSettleNo, FRPBank,
  FAmountFor, FRemainAmountFor, FExplanation, FPreparer, FChecker, FCheckDate, FStatus,
  FSettleCyID, FReceiveCyID, FCheckType)
  SELECT id, rp, pre, type, no, add_days(CASE base WHEN 'm' THEN ?1 ELSE ?2 END, off),
         add_days(CASE base WHEN 'm' THEN ?1 ELSE ?2 END, off),
         CASE rp WHEN 1 THEN 1 ELSE 8 END, cust, dept, emp, cy, rate, settle, settleno, bank,
         CAST(round(amtf * 10000.0) AS BIGINT), CAST(round(open * 10000.0) AS BIGINT),
         CASE pre WHEN 1 THEN '预收货款' WHEN -1 THEN '退回多收款' ELSE '货款' END, 1, chk,
         CASE WHEN chk > 0 THEN add_days(CASE base WHEN 'm' THEN ?1 ELSE ?2 END, off + 1) END,
         status, cy, cy, CASE WHEN open = 0 THEN 1 ELSE 0 END
  FROM v
)SQL";

// The receipt bills' local amounts (rounded half away from zero on either engine: the server
// rounds a decimal so, not a double), their settlement lines and contact rows.
constexpr char kReceiptBooks[] = R"SQL(
UPDATE t_rp_receive SET
  FAmount = (SELECT CASE c.FOperator WHEN '*'
      THEN CAST(round(CAST(t_rp_receive.FAmountFor * t_rp_receive.FExchangeRate AS NUMERIC) / 100.0)
                AS BIGINT) * 100
      ELSE CAST(round(CAST(t_rp_receive.FAmountFor / t_rp_receive.FExchangeRate AS NUMERIC) / 100.0)
                AS BIGINT) * 100 END
    FROM t_currency c WHERE c.FCurrencyID = t_rp_receive.FCurrencyID);
UPDATE t_rp_receive SET FRemainAmount = CASE WHEN FRemainAmountFor = 0 THEN 0 ELSE FAmount END,
  FSettleAmountFor = abs(FAmountFor), FSettleAmount = abs(FAmount),
  FReceiveAmountFor = abs(FAmountFor), FReceiveAmount = abs(FAmount);
WITH s(bill, entry, kind, id) AS (VALUES (1, 1, 3, 2), (3, 1, 1, 5), (6, 1, 2, 9))
INSERT INTO t_rp_receive_settle (FBillID, FEntryID, FType, FID, FNumber, FCheckAmountFor,
  FCheckAmount, FCurrencyID, FExchangeRate, FDate, FContractNo, FSettleCyID, FSettleAmountFor,
  FSettleAmount, FSettleExchangeRate, FReceiveCyID, FReceiveAmountFor, FReceiveAmount,
  FReceiveExchangeRate, FCheckType, FBillCheckType, FInvoiceID)
  SELECT s.bill, s.entry, s.kind, s.id, c.FNumber, c.FAmountFor, c.FAmount, c.FCurrencyID,
         r.FExchangeRate, c.FDate, c.FContractNo, r.FCurrencyID, c.FAmountFor, c.FAmount,
         r.FExchangeRate, r.FCurrencyID, c.FAmountFor, c.FAmount, r.FExchangeRate, 1, 1,
         CASE WHEN s.kind IN (3, 4) THEN s.id ELSE 0 END
  FROM s JOIN t_rp_receive r ON r.FBillID = s.bill
  JOIN t_rp_contact c ON c.FBillID = s.id AND c.FType = CASE WHEN s.kind IN (3, 4) THEN 1 ELSE 3 END;
INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FContractNo, FCustomer, FEmployee,
  FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount)
  SELECT FRP, CASE FPre WHEN 1 THEN 16 WHEN -1 THEN 5 ELSE 6 END, FBillID, FNumber, FContractNo,
         FCustomer, FEmployee, FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor,
         FRemainAmount FROM t_rp_receive;
)SQL";

// Vouchers of the bills whose status says they have one: the counterpart's account against
// the bill's own account (or its bill type's), in local currency, numbered within the period.
constexpr char kVouchers[] = R"SQL(
WITH v(id, kind, src) AS (VALUES (1, 4, 3), (2, 4, 10), (3, 3, 2))
INSERT INTO t_voucher (FVoucherID, FYear, FPeriod, FNumber, FDate, FRP, FSourceKind, FSourceID,
  FExplanation, FPreparer)
  SELECT v.id, p.FYear, p.FPeriod, v.id, b.day, b.rp, v.kind, v.src, b.expl, 1
  FROM v JOIN (SELECT 4 AS kind, FBillID AS id, FfincDate AS day, FRP AS rp, FExplanation AS expl
               FROM t_rp_bill UNION ALL
               SELECT 3, FInvoiceID, FFincdate, FRP, '销售 ' || FNumber FROM t_rp_invoice) b
    ON b.kind = v.kind AND b.id = v.src
  JOIN t_period p ON b.day BETWEEN p.FStartDate AND p.FEndDate;
INSERT INTO t_voucher_entry (FVoucherID, FEntryID, FAccountID, FExplanation, FCurrencyID,
  FAmountFor, FDebit, FCredit)
  SELECT v.FVoucherID, e.n, CASE WHEN (e.n = 1) = (v.FRP = 1)
           THEN (SELECT FAccountID FROM t_account WHERE FNumber = CASE v.FRP WHEN 1 THEN '1122' ELSE '2202' END)
           ELSE CASE v.FSourceKind WHEN 3 THEN (SELECT FAccountID FROM t_account WHERE FNumber = '6001')
                ELSE coalesce(nullif(b.FAccountID, 0), t.FAccountID) END END,
         v.FExplanation, 1, total, CASE e.n WHEN 1 THEN total ELSE 0 END,
         CASE e.n WHEN 2 THEN total ELSE 0 END
  FROM t_voucher v CROSS JOIN (SELECT 1 AS n UNION ALL SELECT 2) e
  JOIN (SELECT 4 AS kind, FBillID AS id, FAmount AS total, FAccountID, FBillType, FRP FROM t_rp_bill
        UNION ALL SELECT 3, FInvoiceID, FAmountIncludeTax, 0, 0, FRP FROM t_rp_invoice) b
    ON b.kind = v.FSourceKind AND b.id = v.FSourceID
  LEFT JOIN t_billtype t ON t.FTypeID = b.FBillType AND t.FCatalogue = CASE b.FRP WHEN 1 THEN 11 ELSE 12 END;
)SQL";

// Fiscal year and period of every stored bill, from its financial date.
constexpr char kPeriodsOfBills[] = R"SQL(
UPDATE t_rp_bill SET
  FYear = (SELECT FYear FROM t_period p WHERE t_rp_bill.FfincDate BETWEEN p.FStartDate AND p.FEndDate),
  FPeriod = (SELECT FPeriod FROM t_period p WHERE t_rp_bill.FfincDate BETWEEN p.FStartDate AND p.FEndDate);
UPDATE t_rp_invoice SET
  FYear = (SELECT FYear FROM t_period p WHERE t_rp_invoice.FFincdate BETWEEN p.FStartDate AND p.FEndDate),
  FPeriod = (SELECT FPeriod FROM t_period p WHERE t_rp_invoice.FFincdate BETWEEN p.FStartDate AND p.FEndDate);
UPDATE t_rp_receive SET
  FYear = (SELECT FYear FROM t_period p WHERE t_rp_receive.FFincDate BETWEEN p.FStartDate AND p.FEndDate),
  FPeriod = (SELECT FPeriod FROM t_period p WHERE t_rp_receive.FFincDate BETWEEN p.FStartDate AND p.FEndDate);
)SQL";

// Runs one of the script's dated statements with `days` bound as ?1, ?2, ...
void RunDated(Ledger& ledger, const char* sql, std::vector<platform::Variant> days) {
  Statement statement(ledger.db(), sql);
  statement.BindAll(days);
  statement.Run();
}

// The calendar as of `today`: the current year and period of both sides, and monthly periods
// from January of last year to December of next year.
void SeedCalendar(Ledger& ledger, platform::Date today) {
  for (const char* side : {"AR", "AP"}) {
    ledger.Run(
        "INSERT INTO t_profile (FCategory, FKey, FValue) VALUES (?, 'CurrentYear', ?), "
        "(?, 'CurrentPeriod', ?)",
        {side, std::to_string(today.year()), side, std::to_string(today.month())});
  }
  const platform::Date first = platform::Date::FromYmd(today.year() - 1, 1, 1);
  for (int n = 0; n < 36; ++n) {
    const platform::Date start = first.AddMonths(n);
    ledger.Run("INSERT INTO t_period (FYear, FPeriod, FStartDate, FEndDate) VALUES (?, ?, ?, ?)",
               {start.year(), start.month(), start, start.AddMonths(1).AddDays(-1)});
  }
}

}  // namespace

bool HoldsNoData(Ledger& ledger) {
  return ledger.Scalar("SELECT 1 FROM t_item LIMIT 1", {}).IsEmpty();
}

void SeedDemoLedger(Ledger& ledger, HashStrength strength, platform::Date today) {
  if (!HoldsNoData(ledger)) {
    Fail(kStoreSource, "The ledger \"" + ledger.db().ShownPath() +
                           "\" already holds data; the demo company goes only into a new ledger");
  }
  const platform::Date this_month = platform::Date::FromYmd(today.year(), today.month(), 1);
  const platform::Date month_before = this_month.AddMonths(-1);
  Transaction unit(ledger.db());
  ledger.Run(
      "INSERT INTO t_user (FUserID, FName, FPasswordHash) VALUES (1, ?, ?), (2, ?, ?)",
      {"manager", HashPassword("m-pass", strength), "clerk", HashPassword("c-pass", strength)});
  SeedCalendar(ledger, today);
  ledger.db().Exec(kMasterData);
  RunDated(ledger, kContracts, {month_before});
  for (const char* script : {kContractLines, demo::kTradeCatalogue}) ledger.db().Exec(script);
  RunDated(ledger, kOtherBills, {this_month, month_before});
  ledger.db().Exec(kOtherBillBooks);
  RunDated(ledger, kInvoices, {this_month, month_before});
  ledger.db().Exec(kInvoiceLines);
  demo::LocalAmountsOfInvoiceLines(ledger);
  ledger.db().Exec(kInvoiceTotals);
  demo::SettlePartOfAnImportedPlan(ledger);
  RunDated(ledger, kReceipts, {this_month, month_before});
  ledger.db().Exec(kReceiptBooks);
  demo::SeedReceipts(ledger, today);
  for (const char* script : {kVouchers, kPeriodsOfBills}) ledger.db().Exec(script);
  ledger.Run("INSERT INTO t_credit_password VALUES (1, ?)", {HashPassword("credit-pw", strength)});
  unit.Commit();
}

void SeedLedger(Ledger& ledger, HashStrength strength) {
  SeedDemoLedger(ledger, strength, platform::SystemClock().Today());
}

}  // namespace pelmora::store
