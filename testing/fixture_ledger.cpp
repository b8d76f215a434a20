// The fixture ledger: its small known data (a fixed script; the secrets are hashed at the
// fast strength and bound), and helpers. The demo company of the store's seed is another,
// richer ledger; tests name the ids below and never depend on the demo.
#include "testing/fixture_ledger.h"

#include <sstream>

#include "platform/currency.h"
#include "store/sqlite/passwords.h"

namespace pelmora::testing {

namespace {

// One script run by Seed in a single Exec, so statement order matters. Amounts are stored scaled:
// 10000000 is bill QT-0001's 1000 RMB, and invoice 21's 100 x 12.5 = 1250 is stored as 12500000.
// The INSERT ... SELECT into t_rp_contact has to follow the t_rp_receive rows. It turns FPre into
// the contact type: receipt 11 (FPre 0) gets 6, prepayment 13 (FPre 1) gets 16, and refund 16
// (FPre -1) gets 5. The closing UPDATEs lower open balances by what receipts 11 and 12 settle.
constexpr char kKnownData[] = R"SQL(
INSERT INTO t_itemclass VALUES (1, '001', '客户'), (2, '002', '部门'), (3, '003', '职员'),
  (4, '004', '物料'), (8, '008', '供应商'), (12, '012', '项目');
INSERT INTO t_profile VALUES ('AR', 'CurrentYear', '2024'), ('AR', 'CurrentPeriod', '3'),
  ('AP', 'CurrentYear', '2024'), ('AP', 'CurrentPeriod', '2'), ('Base', 'AcctType', 'GY'),
  ('Base', 'FItemClassAR12', '项目'), ('Base', 'FItemClassAP12', '项目'),
  ('COM', 'CMNeeded', '1'), ('COM', 'CreditCtlType', '2'),
  ('AR', 'ContactAccount', '1122'), ('AR', 'OffsetAccount', '6051'),
  ('AR', 'OutputTaxAccount', '222102'), ('AP', 'ContactAccount', '2202'),
  ('AP', 'OffsetAccount', '6711'), ('AP', 'InputTaxAccount', '222101'),
  ('AR', 'BankAccount', '1002'), ('AR', 'DiscountAccount', '6603'),
  ('AP', 'BankAccount', '1002'), ('AP', 'DiscountAccount', '6603');
INSERT INTO t_option VALUES ('FARSaveAdd', '0'), ('FAPSaveAdd', '0'),
  ('FARVoucherNeedAudit', '1'), ('FAPVoucherNeedAudit', '1');
INSERT INTO t_period VALUES (2024, 1, '2024-01-01', '2024-01-31'), (2024, 2, '2024-02-01', '2024-02-29'),
  (2024, 3, '2024-03-01', '2024-03-31'), (2024, 4, '2024-04-01', '2024-04-30'),
  (2024, 5, '2024-05-01', '2024-05-31'), (2024, 6, '2024-06-01', '2024-06-30'),
  (2024, 7, '2024-07-01', '2024-07-31'), (2024, 8, '2024-08-01', '2024-08-31'),
  (2024, 9, '2024-09-01', '2024-09-30'), (2024, 10, '2024-10-01', '2024-10-31'),
  (2024, 11, '2024-11-01', '2024-11-30'), (2024, 12, '2024-12-01', '2024-12-31');
INSERT INTO t_currency VALUES (1, 'RMB', '人民币', 1, '*', 2, 1), (2, 'USD', '美元', 6.8, '*', 2, 2),
  (3, 'JPY', '日元', 20, '/', 0, 3);
INSERT INTO t_unitgroup VALUES (1, '重量', 1), (2, '数量', 3), (3, '服务', 5);
INSERT INTO t_unit VALUES (1, 1, 'KG', '公斤', 1), (2, 1, 'T', '吨', 1000),
  (3, 2, 'PCS', '个', 1), (4, 2, 'BOX', '箱', 10), (5, 3, 'TIMES', '次', 1);
INSERT INTO t_account (FAccountID, FNumber, FName) VALUES (1, '1122', '应收账款'),
  (2, '2202', '应付账款'), (3, '6051', '其他业务收入'), (4, '6711', '营业外支出'),
  (5, '222101', '进项税额'), (6, '222102', '销项税额'), (7, '1002', '银行存款'),
  (8, '6603', '财务费用');
INSERT INTO t_item (FItemID, FItemClassID, FNumber, FName, FDetail, FParentID, FDeleted) VALUES
  (100, 1, 'C0', '客户组', 0, 0, 0), (101, 1, 'C001', '华东商贸', 1, 100, 0),
  (102, 1, 'C002', '北方实业', 1, 100, 0), (103, 1, 'C003', '旧客户', 1, 100, 1),
  (201, 8, 'S001', '江南材料', 1, 0, 0), (301, 2, 'D01', '销售部', 1, 0, 0),
  (401, 3, 'E01', '张三', 1, 0, 0), (501, 4, 'P001', '钢板', 1, 0, 0),
  (601, 12, 'X01', '工程一', 1, 0, 0), (500, 4, 'P0', '物料组', 0, 0, 0),
  (502, 4, 'P002', '精密轴承', 1, 500, 0), (503, 4, 'P003', '运输服务', 1, 500, 0),
  (504, 4, 'P004', '出口样品', 1, 500, 0), (505, 4, 'P005', '小麦', 1, 500, 0),
  (506, 4, 'P006', '停用物料', 1, 500, 1);
INSERT INTO t_customer (FItemID, FDepartment, FEmployee, FMaxDebtDays, FBank, FTaxNum) VALUES
  (101, 301, 401, 30, '工行 123', '310100'), (102, 0, 0, -5, '', ''), (201, 0, 0, 45, '', '');
INSERT INTO t_employee VALUES (401, 301);
INSERT INTO t_product (FItemID, FModel, FUnitGroupID, FUnitID, FQtyDecimal, FPriceDecimal,
  FSalePrice, FInPrice, FTaxRate) VALUES (501, 'Q235', 1, 1, 2, 2, 45000, 40000, 13),
  (502, '6204-2RS', 2, 3, 0, 4, 123456, 98765, 17), (503, '', 3, 5, 0, 2, 0, 3000000, 7),
  (504, 'DEMO-01', 2, 4, 3, 3, 25000, 20000, 0), (505, '三等', 1, 1, 1, 2, 26000, 24000, 13),
  (506, '', 1, 1, 2, 2, 10000, 10000, 13);
INSERT INTO t_vendor_price (FSupplierID, FProductID, FMinQty, FPrice) VALUES
  (201, 501, 0, 48000), (201, 501, 50, 45000), (201, 501, 100, 42000), (201, 503, 0, 3000000);
INSERT INTO t_project_task (FTaskID, FNumber, FName, FDetail, FParentID, FDeleted) VALUES
  (1, 'T01', '基础施工', 1, 0, 0), (2, 'T02', '主体结构', 0, 0, 0),
  (3, 'T0201', '钢结构安装', 1, 2, 0), (4, 'T03', '旧任务', 1, 0, 1);
INSERT INTO t_project_resource (FResourceID, FNumber, FName, FDetail, FParentID, FDeleted) VALUES
  (1, 'R01', '塔吊', 1, 0, 0), (2, 'R02', '机械', 0, 0, 0), (3, 'R0201', '挖掘机', 1, 2, 0),
  (4, 'R03', '旧设备', 1, 0, 1);
INSERT INTO t_billtype (FCatalogue, FTypeID, FName, FOrder) VALUES (11, 995, '其它应收单', 1), (11, 987, '期末调汇', 2),
  (12, 992, '其它应付单', 1), (12, 988, '期末调汇', 2), (13, 1000, '收款单', 1),
  (13, 985, '期末调汇', 2), (14, 998, '付款单', 1), (14, 986, '期末调汇', 2);
INSERT INTO t_coderule VALUES (21, '销售发票', 'XSFP', 6, 3), (22, '增值税销售发票', 'ZZXS', 6, 1),
  (23, '其它应收单', '', 6, 1), (24, '收款单', 'SK', 6, 4), (25, '预收单', 'YS', 6, 2),
  (26, '退款单', 'TK', 6, 2), (41, '采购发票', 'CGFP', 6, 1), (42, '增值税采购发票', 'ZZCG', 6, 1),
  (43, '其它应付单', '', 6, 1), (44, '付款单', 'FK', 6, 2), (45, '预付单', 'YF', 6, 3),
  (46, '退款单', 'TF', 6, 2), (55, '农产品发票', 'NCP', 6, 1), (57, '运费发票', 'YFFP', 6, 1);
INSERT INTO t_right VALUES (1, 101, 1, 2147483647), (1, 101, 2, 2147483647),
  (1, 101, 4, 2147483647), (1, 101, 5, 2147483647), (1, 111, 1, 2147483647),
  (1, 111, 2, 2147483647), (1, 111, 4, 2147483647), (1, 111, 5, 2147483647),
  (2, 101, 2, 33554432);
INSERT INTO t_credit VALUES (1, 101, 100000000, 30, 1);
INSERT INTO t_credit_qty VALUES (1, 101, 501, 100);
INSERT INTO t_rp_bill (FBillID, FRP, FBillType, FNumber, FDate, FfincDate, FYear, FPeriod,
  FItemClassID, FCustomer, FDepartment, FEmployee, FRPDate, FCurrencyID, FExchangeRate,
  FAmountFor, FAmount, FExplanation, FPreparer, FChecker, FStatus) VALUES
  (1, 1, 995, 'QT-0001', '2024-03-05', '2024-03-05', 2024, 3, 1, 101, 301, 401, '2024-03-31',
   1, 1, 10000000, 10000000, '服务费', 1, 0, 0),
  (2, 1, 995, 'QT-0002', '2024-03-06', '2024-03-06', 2024, 3, 1, 102, 0, 0, '2024-03-06',
   1, 1, 5000000, 5000000, '利息', 1, 1, 1);
INSERT INTO t_rp_plan VALUES (1, 1, '2024-03-31', 6000000, 6000000, 6000000, 6000000),
  (1, 2, '2024-04-30', 4000000, 4000000, 4000000, 4000000),
  (2, 1, '2024-03-06', 5000000, 5000000, 5000000, 5000000);
INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FCustomer, FEmployee, FCurrencyID, FDate,
  FAmountFor, FAmount, FRemainAmountFor, FRemainAmount) VALUES
  (1, 3, 1, 'QT-0001', 101, 401, 1, '2024-03-05', 10000000, 10000000, 10000000, 10000000),
  (1, 3, 2, 'QT-0002', 102, 0, 1, '2024-03-06', 5000000, 5000000, 5000000, 5000000),
  (1, 1, 1, 'XSFP000001', 101, 401, 1, '2024-03-08', 22600000, 22600000, 22600000, 22600000),
  (1, 1, 2, 'XSFP000002', 101, 401, 1, '2024-02-10', 11300000, 11300000, 11300000, 11300000),
  (1, 1, 21, 'XS-0003', 102, 0, 1, '2024-03-09', 14625000, 14625000, 14625000, 14625000);
INSERT INTO t_rp_invoice (FInvoiceID, FRP, FType, FNumber, FDate, FFincdate, FYear, FPeriod,
  FCustomer, FDepartment, FEmployee, FCurrencyID, FExchangeRate, FRPDate, FAmountFor, FAmount,
  FTaxFor, FTax, FAmountIncludeTaxFor, FAmountIncludeTax, FPreparer, FChecker, FStatus,
  FVoucherID) VALUES
  (1, 1, 1, 'XSFP000001', '2024-03-08', '2024-03-08', 2024, 3, 101, 301, 401, 1, 1,
   '2024-04-07', 20000000, 20000000, 2600000, 2600000, 22600000, 22600000, 1, -2, 0, 0),
  (2, 1, 1, 'XSFP000002', '2024-02-10', '2024-02-10', 2024, 2, 101, 301, 401, 1, 1,
   '2024-02-10', 10000000, 10000000, 1300000, 1300000, 11300000, 11300000, 1, 1, 3, 1),
  (21, 1, 1, 'XS-0003', '2024-03-09', '2024-03-09', 2024, 3, 102, 0, 0, 1, 1, '2024-04-08',
   12500000, 12500000, 2125000, 2125000, 14625000, 14625000, 1, -2, 0, 0);
INSERT INTO t_rp_invoice_entry (FInvoiceID, FEntryID, FProductID, FUnitID, FQuantity, FPriceFor,
  FPrice, FTaxRate, FAmountFor, FAmount, FTaxFor, FTax, FAmountIncludeTaxFor,
  FAmountIncludeTax) VALUES
  (1, 1, 501, 1, 40, 500, 500, 0.13, 20000000, 20000000, 2600000, 2600000, 22600000, 22600000),
  (2, 1, 501, 1, 20, 500, 500, 0.13, 10000000, 10000000, 1300000, 1300000, 11300000, 11300000),
  (21, 1, 502, 3, 100, 12.5, 12.5, 0.17, 12500000, 12500000, 2125000, 2125000, 14625000, 14625000);
INSERT INTO t_rp_invoice_plan VALUES (1, 1, '2024-04-07', 22600000, 22600000, 22600000, 22600000),
  (2, 1, '2024-02-10', 11300000, 11300000, 11300000, 11300000),
  (21, 1, '2024-04-08', 14625000, 14625000, 14625000, 14625000);
INSERT INTO t_voucher VALUES (1, 2024, 2, 1, '2024-02-10', 1, 3, 2, '销售', 1);
INSERT INTO t_voucher_entry VALUES (1, 1, 1, '销售', 1, 11300000, 11300000, 0),
  (1, 2, 3, '销售', 1, 11300000, 0, 11300000);
INSERT INTO t_freeitem (FBillType, FFieldName, FCaption, FHead, FShow, FDataType,
  FLength, FOrder) VALUES (1, 'FFreeItem1', '运输方式', 1, 1, 0, 50, 1);
INSERT INTO t_rPcontract (FContractID, FContractNo, FRP, FCustomer, FDepartment, FEmployee,
  FCurrencyID, FExchangeRate, FDate, FTotalAmountFor, FTotalAmount) VALUES
  (1, 'XS-HT-001', 1, 102, 301, 401, 1, 1, '2024-03-01', 62500000, 62500000),
  (2, 'CG-HT-001', 0, 201, 0, 0, 1, 1, '2024-02-01', 2250000, 2250000);
INSERT INTO t_rPcontractEntry (FContractID, FEntryID, FProductID, FUnitID, FQuantity, FPriceFor,
  FTaxRate, FAmountFor, FTaxPriceFor, FBusinessDiscountRate, FAmountIncludeTaxFor,
  FExplanation) VALUES
  (1, 1, 501, 1, 10, 500, 0.13, 50000000, 565, 0, 56500000, '首批'),
  (1, 2, 502, 3, 100, 12.5, 0.17, 12500000, 14.625, 0, 14625000, ''),
  (2, 1, 501, 1, 50, 4.5, 0.13, 2250000, 5.085, 0.05, 2542500, '');
INSERT INTO t_rp_receive (FBillID, FRP, FPre, FBillType, FNumber, FDate, FFincDate, FYear,
  FPeriod, FItemClassID, FCustomer, FDepartment, FEmployee, FCurrencyID, FExchangeRate, FMulCy,
  FSettle, FSettleNo, FRPBank, FBankAcct, FARNumber, FAmountFor, FAmount, FDiscountFor,
  FDiscount, FRemainAmountFor, FRemainAmount, FExplanation, FPreparer, FChecker, FCheckDate,
  FStatus, FSettleCyID, FSettleAmountFor, FSettleAmount, FSettleDiscountFor, FSettleDiscount,
  FReceiveCyID, FReceiveAmountFor, FReceiveAmount, FDiscountAmountFor, FDiscountAmount,
  FCheckType) VALUES
  (11, 1, 0, 1000, 'SK000001', '2024-03-12', '2024-03-12', 2024, 3, 1, 102, 301, 401, 1, 1, 0,
   3, 'ZP-01', '工行', '123', '', 10000000, 10000000, 100000, 100000, 10000000, 10000000, '货款',
   1, 0, NULL, 0, 1, 10000000, 10000000, 100000, 100000, 1, 10000000, 10000000, 100000, 100000,
   3),
  (12, 1, 0, 1000, 'SK000002', '2024-03-13', '2024-03-13', 2024, 3, 1, 102, 0, 0, 1, 1, 1, 2,
   'TT-01', '', '', '', 2000000, 2000000, 0, 0, 2000000, 2000000, '日元结汇', 1, 1, '2024-03-14',
   1, 1, 2000000, 2000000, 0, 0, 3, 41000000, 2050000, 0, 0, 3),
  (13, 0, 1, 0, 'YF000001', '2024-02-10', '2024-02-10', 2024, 2, 8, 201, 0, 0, 1, 1, 0, 2, '',
   '', '', '', 8000000, 8000000, 0, 0, 8000000, 8000000, '预付材料款', 1, 0, NULL, 0, 1, 8000000,
   8000000, 0, 0, 1, 8000000, 8000000, 0, 0, 0),
  (14, 0, 1, 0, 'YF000002', '2024-02-11', '2024-02-11', 2024, 2, 8, 201, 0, 0, 2, 6.8, 0, 2, '',
   '', '', '', 1000000, 6800000, 0, 0, 1000000, 6800000, '预付美元货款', 1, 0, NULL, 0, 2,
   1000000, 6800000, 0, 0, 2, 1000000, 6800000, 0, 0, 0),
  (15, 1, 1, 0, 'YS000001', '2024-03-05', '2024-03-05', 2024, 3, 1, 102, 0, 0, 1, 1, 0, 1, '',
   '', '', '', 3000000, 3000000, 0, 0, 3000000, 3000000, '预收货款', 1, 0, NULL, 0, 1, 3000000,
   3000000, 0, 0, 1, 3000000, 3000000, 0, 0, 0),
  (16, 1, -1, 0, 'TK000001', '2024-03-15', '2024-03-15', 2024, 3, 1, 102, 0, 0, 1, 1, 0, 1, '',
   '', '', 'YS000001', -2000000, -2000000, 0, 0, -2000000, -2000000, '退回预收款', 1, 0, NULL, 0,
   1, -2000000, -2000000, 0, 0, 1, -2000000, -2000000, 0, 0, 0),
  (17, 1, 0, 985, 'SK000003', '2024-03-31', '2024-03-31', 2024, 3, 1, 102, 0, 0, 2, 6.9, 0, 0,
   '', '', '', '', 0, 350000, 0, 0, 0, 350000, '期末调汇', 1, 0, NULL, 0, 2, 0, 350000, 0, 0, 2,
   0, 350000, 0, 0, 0),
  (18, 0, 0, 1000, 'FK000001', '2024-03-20', '2024-03-20', 2024, 3, 8, 201, 301, 401, 1, 1, 0,
   2, 'ZZ-01', '建行', '456', '', 5000000, 5000000, 0, 0, 5000000, 5000000, '付材料款', 1, 1,
   '2024-03-21', 1, 1, 5000000, 5000000, 0, 0, 1, 5000000, 5000000, 0, 0, 0),
  (19, 0, -1, 0, 'TF000001', '2024-03-22', '2024-03-22', 2024, 3, 8, 201, 0, 0, 1, 1, 0, 1, '',
   '', '', 'YF000001', -1000000, -1000000, 0, 0, -1000000, -1000000, '退回预付款', 1, 0, NULL, 0,
   1, -1000000, -1000000, 0, 0, 1, -1000000, -1000000, 0, 0, 0);
INSERT INTO t_rp_receive_settle (FBillID, FEntryID, FType, FID, FNumber, FCheckAmountFor,
  FCheckAmount, FDiscountFor, FDiscount, FCurrencyID, FExchangeRate, FDate, FContractNo,
  FRemainAmountFor, FRemainAmount, FReceiveCyID, FReceiveAmountFor, FReceiveAmount,
  FReceiveExchangeRate, FSettleCyID, FSettleAmountFor, FSettleAmount, FSettleExchangeRate,
  FCheckType, FBillCheckType, FInvoiceID, FZ7Import) VALUES
  (11, 1, 1, 2, 'QT-0002', 3000000, 3000000, 0, 0, 1, 1, '2024-03-06', '', 5000000, 5000000,
   1, 3000000, 3000000, 1, 1, 3000000, 3000000, 1, 0, 0, 0, 0),
  (11, 2, 3, 21, 'XS-0003', 7100000, 7100000, 100000, 100000, 1, 1, '2024-03-09', '', 14625000,
   14625000, 1, 7000000, 7000000, 1, 1, 7000000, 7000000, 1, 0, 0, 21, 0),
  (12, 1, 1, 2, 'QT-0002', 2000000, 2000000, 0, 0, 1, 1, '2024-03-06', '', 5000000, 5000000, 3,
   41000000, 2050000, 20, 1, 2000000, 2000000, 1, 0, 0, 0, 0);
INSERT INTO t_rp_receive_exchange (FBillID, FEntryID, FCurrencyID, FExchangeRate, FAmountFor,
  FAmount, FSettleCyID, FSettleAmountFor, FSettleAmount, FExchangeCyID, FExchangeAmountFor,
  FExchangeAmount, FExchangeExpenseFor, FExchangeExpense) VALUES
  (12, 1, 1, 0.147, 2000000, 2000000, 1, 2000000, 2000000, 2, 294000, 1999200, 6000, 40800),
  (12, 2, 2, 136, 300000, 2040000, 2, 300000, 2040000, 3, 40800000, 2040000, 200000, 10000);
INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FCustomer, FEmployee, FCurrencyID, FDate,
  FAmountFor, FAmount, FRemainAmountFor, FRemainAmount)
  SELECT FRP, CASE FPre WHEN 1 THEN 16 WHEN -1 THEN 5 ELSE 6 END, FBillID, FNumber, FCustomer,
         FEmployee, FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount
  FROM t_rp_receive;
-- Supplier 201's USD purchase invoice (31) for a payment through a chain of currencies.
INSERT INTO t_rp_invoice (FInvoiceID, FRP, FType, FNumber, FDate, FFincdate, FYear, FPeriod,
  FItemClassID, FCustomer, FDepartment, FEmployee, FCurrencyID, FExchangeRate, FRPDate,
  FAmountFor, FAmount, FTaxFor, FTax, FAmountIncludeTaxFor, FAmountIncludeTax, FPreparer,
  FChecker, FStatus, FVoucherID) VALUES
  (31, 0, 1, 'CGFP-0031', '2024-02-15', '2024-02-15', 2024, 2, 8, 201, 0, 0, 2, 6.8,
   '2024-03-15', 5000000, 34000000, 0, 0, 5000000, 34000000, 1, -2, 0, 0);
INSERT INTO t_rp_invoice_entry (FInvoiceID, FEntryID, FProductID, FUnitID, FQuantity, FPriceFor,
  FPrice, FTaxRate, FAmountFor, FAmount, FTaxFor, FTax, FAmountIncludeTaxFor,
  FAmountIncludeTax) VALUES
  (31, 1, 504, 4, 100, 5, 34, 0, 5000000, 34000000, 0, 0, 5000000, 34000000);
INSERT INTO t_rp_invoice_plan VALUES
  (31, 1, '2024-03-15', 5000000, 5000000, 34000000, 34000000);
INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FCustomer, FEmployee, FCurrencyID, FDate,
  FAmountFor, FAmount, FRemainAmountFor, FRemainAmount) VALUES
  (0, 1, 31, 'CGFP-0031', 201, 0, 2, '2024-02-15', 5000000, 34000000, 5000000, 34000000);
-- The lines of receipts 11 and 12 took their part from the bills they settle when saved.
UPDATE t_rp_contact SET FRemainAmountFor = 0, FRemainAmount = 0 WHERE FType = 3 AND FBillID = 2;
UPDATE t_rp_plan SET FRemainAmountFor = 0, FRemainAmount = 0 WHERE FBillID = 2;
UPDATE t_rp_contact SET FRemainAmountFor = 7525000, FRemainAmount = 7525000 WHERE FType = 1 AND
  FBillID = 21;
UPDATE t_rp_invoice_plan SET FRemainAmountFor = 7525000, FRemainAmount = 7525000 WHERE
  FInvoiceID = 21;
)SQL";

}  // namespace

// Loads the users, the script and the credit password into a ledger that is already open and
// migrated. The t_right, t_credit and t_rp_* rows refer to users 1 and 2 by id, and only this step
// creates those users.
void FixtureLedger::Seed(store::Ledger& ledger) {
  const auto fast = store::HashStrength::kFast;
  // Commit is the last statement, so all three steps are committed as one unit; an exception from
  // any of them leaves Commit uncalled.
  store::Transaction unit(ledger.db());
  // The ids 1 and 2 are the header's kManager and kClerk. The names are the ones Login and the
  // tests use, so the ids must not change. The hashes are bound as parameters, not written into
  // the script text.
  ledger.Run("INSERT INTO t_user (FUserID, FName, FPasswordHash) VALUES (1, ?, ?), (2, ?, ?)",
             {"manager", store::HashPassword("m-pass", fast), "clerk",
              store::HashPassword("c-pass", fast)});
  // Exec takes the whole multi-statement script with no bound values, unlike Run, which takes one
  // statement and its parameters.
  ledger.db().Exec(kKnownData);
  // t_credit_password gets a single row keyed 1, holding the hash of "credit-pw" at the same fast
  // strength as the user passwords.
  ledger.Run("INSERT INTO t_credit_password VALUES (1, ?)",
             {store::HashPassword("credit-pw", fast)});
  unit.Commit();
}

// The default ":memory:" is replaced by the TestLedger's own location, while any other path is
// opened as a file. The header declares place before ledger, and members are built in declaration
// order, so place.location() is already valid in this initializer.
FixtureLedger::FixtureLedger(const std::string& path)
    : ledger(store::Ledger::Open(path == ":memory:" ? place.location() : path)) {
  // Seeding runs before registration and login, because user "manager" exists only once the script
  // has run.
  Seed(*ledger);
  // The store's services go into this fixture's own registry, sharing the same ledger and board,
  // so Create<T> on one fixture never reaches another test's objects.
  store::RegisterLedgerServices(registry, ledger, board, nullptr);
  // props keeps the text Login returns for "manager". Login needs both the seeded user and the
  // board that was just registered.
  props = store::Login(ledger, *board, {.user = "manager"});
}

// The output has one "[table]" header per table, then one line per row with every value followed
// by '|'. Two ledgers with the same rows give the same text whatever order the rows were written
// in.
std::string FixtureLedger::Dump() {
  std::ostringstream out;
  // A server connection lists its tables from pg_tables in the current schema. SQLite lists them
  // from sqlite_master without its internal "sqlite_" tables. Both sort by name, so tables come
  // out in the same order on either engine.
  store::Statement tables(ledger->db(),
                          ledger->db().server()
                              ? "SELECT tablename FROM pg_tables WHERE schemaname = "
                                "current_schema() ORDER BY tablename"
                              : "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                "LIKE 'sqlite_%' ORDER BY name");
  // All table names are read before any row query opens, so the catalogue statement is finished
  // before the per-table statements step.
  std::vector<std::string> names;
  while (tables.Step()) names.push_back(tables.Text(0));
  for (const std::string& name : names) {
    out << "[" << name << "]\n";
    // Table names come from the ledger's own catalogue, never from outside.
    store::Statement rows(ledger->db(), "SELECT * FROM \"" + name + "\" ORDER BY 1, 2");
    // Rows come sorted by their first two columns rather than in storage order. For example,
    // t_rp_plan rows (1, 1), (1, 2) and (2, 1) always dump in that order.
    while (rows.Step()) {
      for (int i = 0; i < rows.ColumnCount(); ++i) {
        // A NULL is written as the word NULL, so it differs from empty text. Receipt 11's
        // FCheckDate (NULL) and its FARNumber ('') dump differently.
        out << (rows.IsNull(i) ? std::string("NULL") : rows.Text(i)) << '|';
      }
      // Each row ends with '|' then a newline, so a row of values a, b, c reads "a|b|c|".
      out << '\n';
    }
  }
  return out.str();
}

// Builds an unsaved record with the fields of a t_rp_bill row. FNumber is the only field taken
// from the caller, and every other value is fixed.
platform::DictionaryPtr FixtureLedger::NewOtherBill(const std::string& number) {
  auto bill = platform::Dictionary::Create();
  // FRP 1 and FBillType 995 match the seeded other bills QT-0001 and QT-0002. In t_billtype, 995
  // is 其它应收单, first in catalogue 11.
  bill->SetValue("FRP", 1);
  bill->SetValue("FBillType", 995);
  // 2024-03-10 falls in period 2024/3, which is the AR current period in t_profile.
  bill->SetValue("FDate", "2024-03-10");
  bill->SetValue("FfincDate", "2024-03-10");
  bill->SetValue("FNumber", number);
  // Item class 1 is 客户 in t_itemclass, so FCustomer is read as customer 101 C001 and not as a
  // supplier.
  bill->SetValue("FItemClassID", 1);
  bill->SetValue("FCustomer", kCustomer);
  // Department 301 and employee 401 are the ones t_customer holds for customer 101, and employee
  // 401 belongs to department 301 in t_employee.
  bill->SetValue("FDepartment", kDepartment);
  bill->SetValue("FEmployee", kEmployee);
  bill->SetValue("FAccountID", 0);
  bill->SetValue("FContractID", 0);
  bill->SetValue("FContractNo", "");
  // FRPDate is a Date value, while FDate and FfincDate are plain text.
  bill->SetValue("FRPDate", platform::Date::FromYmd(2024, 3, 20));
  // Currency 1 is RMB, whose t_currency rate is 1, so FExchangeRate 1.0 makes FAmount equal
  // FAmountFor.
  bill->SetValue("FCurrencyID", 1);
  bill->SetValue("FExchangeRate", 1.0);
  // FromInt(1000) is 1000 whole RMB, the same as the script's stored 10000000 for QT-0001.
  bill->SetValue("FAmountFor", platform::Currency::FromInt(1000));
  bill->SetValue("FAmount", platform::Currency::FromInt(1000));
  bill->SetValue("FInterestRate", 0.0);
  bill->SetValue("FExplanation", "测试");
  bill->SetValue("FBillID", 0);
  // The preparer is user 1, the manager who is logged in, so a save made as the fixture's own user
  // passes as that bill's preparer.
  bill->SetValue("FPreparer", kManager);
  return bill;
}

// Builds plan rows in the order given, one Dictionary per pair. PlanOf({{"2024-03-20", 600},
// {"2024-04-20", 400}}) gives two rows totalling 1000, which matches NewOtherBill's FAmountFor.
platform::VectorPtr FixtureLedger::PlanOf(std::initializer_list<std::pair<const char*, int>> rows) {
  auto plan = platform::Vector::Create();
  for (const auto& [date, amount] : rows) {
    auto row = platform::Dictionary::Create();
    row->SetValue("FDate", date);
    row->SetValue("FAmountFor", platform::Currency::FromInt(amount));
    // Setting the remaining amount equal to the amount marks each row as fully open, the same as
    // the script's t_rp_plan rows before settlement.
    row->SetValue("FRemainAmountFor", platform::Currency::FromInt(amount));
    plan->Add(row);
  }
  return plan;
}

}  // namespace pelmora::testing
