// The ledger's migrations. Migration 1 lays out the whole ledger as the first release knew
// it; later ones are small steps. A step is never edited once released: a change is a new
// migration.
#include "store/sqlite/schema.h"

#include "store/sqlite/direct_query.h"
#include "store/sqlite/server_scope.h"

#include <cctype>
#include <string>
#include <utility>

namespace pelmora::store {

namespace {

// This is migration 1 as SQLite reads it. MONEY and DATE are not SQLite storage types, so those
// columns take numeric affinity, but their declared names stay in the schema; on the server
// ServerSchema turns MONEY into ledger_money. An INTEGER PRIMARY KEY aliases the rowid, so an
// insert that names no id gets one above the highest. The CHECKs keep FRP at 0 or 1, FPre at -1, 0
// or 1, exchange rates above zero, and t_credit_password to its FID 1 row. t_rp_contact allows one
// row per FType and FBillID.
constexpr char kSchemaV1[] = R"SQL(
CREATE TABLE t_itemclass (
  FItemClassID INTEGER PRIMARY KEY,
  FNumber TEXT NOT NULL,
  FName TEXT NOT NULL
);
CREATE TABLE t_item (
  FItemID INTEGER PRIMARY KEY,
  FItemClassID INTEGER NOT NULL REFERENCES t_itemclass(FItemClassID),
  FNumber TEXT NOT NULL,
  FName TEXT NOT NULL,
  FDetail INTEGER NOT NULL DEFAULT 1,
  FParentID INTEGER NOT NULL DEFAULT 0,
  FDeleted INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FItemClassID, FNumber)
);
CREATE TABLE t_currency (
  FCurrencyID INTEGER PRIMARY KEY,
  FNumber TEXT NOT NULL UNIQUE,
  FName TEXT NOT NULL,
  FExchangeRate REAL NOT NULL CHECK (FExchangeRate > 0),
  FOperator TEXT NOT NULL CHECK (FOperator IN ('*', '/')),
  FScale INTEGER NOT NULL DEFAULT 2 CHECK (FScale BETWEEN 0 AND 4),
  FOrder INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE t_unitgroup (
  FUnitGroupID INTEGER PRIMARY KEY,
  FName TEXT NOT NULL,
  FDefaultUnitID INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE t_unit (
  FMeasureUnitID INTEGER PRIMARY KEY,
  FUnitGroupID INTEGER NOT NULL REFERENCES t_unitgroup(FUnitGroupID),
  FNumber TEXT NOT NULL,
  FName TEXT NOT NULL,
  FCoefficient REAL NOT NULL DEFAULT 1,
  UNIQUE (FUnitGroupID, FNumber)
);
CREATE TABLE t_account (
  FAccountID INTEGER PRIMARY KEY,
  FNumber TEXT NOT NULL UNIQUE,
  FName TEXT NOT NULL,
  FDetail INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE t_customer (
  FItemID INTEGER PRIMARY KEY REFERENCES t_item(FItemID),
  FDepartment INTEGER NOT NULL DEFAULT 0,
  FEmployee INTEGER NOT NULL DEFAULT 0,
  FMaxDebtDays INTEGER NOT NULL DEFAULT 0,
  FAccount TEXT NOT NULL DEFAULT '',
  FBank TEXT NOT NULL DEFAULT '',
  FTaxNum TEXT NOT NULL DEFAULT '',
  FAddress TEXT NOT NULL DEFAULT ''
);
CREATE TABLE t_employee (
  FItemID INTEGER PRIMARY KEY REFERENCES t_item(FItemID),
  FDepartment INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE t_product (
  FItemID INTEGER PRIMARY KEY REFERENCES t_item(FItemID),
  FModel TEXT NOT NULL DEFAULT '',
  FUnitGroupID INTEGER NOT NULL DEFAULT 0,
  FUnitID INTEGER NOT NULL DEFAULT 0,
  FQtyDecimal INTEGER NOT NULL DEFAULT 0,
  FPriceDecimal INTEGER NOT NULL DEFAULT 2,
  FSalePrice MONEY NOT NULL DEFAULT 0,
  FTaxRate REAL NOT NULL DEFAULT 0
);
CREATE TABLE t_billtype (
  FCatalogue INTEGER NOT NULL,
  FTypeID INTEGER NOT NULL,
  FName TEXT NOT NULL,
  FOrder INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (FCatalogue, FTypeID)
);
CREATE TABLE t_coderule (
  FRuleID INTEGER PRIMARY KEY,
  FName TEXT NOT NULL,
  FPrefix TEXT NOT NULL DEFAULT '',
  FDigits INTEGER NOT NULL DEFAULT 6 CHECK (FDigits BETWEEN 1 AND 12),
  FNext INTEGER NOT NULL DEFAULT 1 CHECK (FNext >= 1)
);
CREATE TABLE t_coderule_back (
  FRuleID INTEGER NOT NULL REFERENCES t_coderule(FRuleID),
  FNumber INTEGER NOT NULL,
  PRIMARY KEY (FRuleID, FNumber)
);
CREATE TABLE t_period (
  FYear INTEGER NOT NULL,
  FPeriod INTEGER NOT NULL,
  FStartDate DATE NOT NULL,
  FEndDate DATE NOT NULL,
  PRIMARY KEY (FYear, FPeriod)
);
CREATE TABLE t_profile (
  FCategory TEXT NOT NULL,
  FKey TEXT NOT NULL,
  FValue TEXT NOT NULL,
  PRIMARY KEY (FCategory, FKey)
);
CREATE TABLE t_option (
  FKey TEXT PRIMARY KEY COLLATE NOCASE,
  FValue TEXT NOT NULL
);
CREATE TABLE t_user (
  FUserID INTEGER PRIMARY KEY,
  FName TEXT NOT NULL UNIQUE,
  FPasswordHash TEXT NOT NULL,
  FDeleted INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE t_right (
  FUserID INTEGER NOT NULL REFERENCES t_user(FUserID),
  FSystemID INTEGER NOT NULL,
  FObjectType INTEGER NOT NULL,
  FAccess INTEGER NOT NULL,
  PRIMARY KEY (FUserID, FSystemID, FObjectType)
);
CREATE TABLE t_rPcontract (
  FContractID INTEGER PRIMARY KEY,
  FContractNo TEXT NOT NULL UNIQUE,
  FRP INTEGER NOT NULL,
  FCustomer INTEGER NOT NULL REFERENCES t_item(FItemID),
  FDepartment INTEGER NOT NULL DEFAULT 0,
  FEmployee INTEGER NOT NULL DEFAULT 0,
  FCurrencyID INTEGER NOT NULL REFERENCES t_currency(FCurrencyID),
  FExchangeRate REAL NOT NULL DEFAULT 1,
  FDate DATE NOT NULL,
  FTotalAmountFor MONEY NOT NULL DEFAULT 0,
  FTotalAmount MONEY NOT NULL DEFAULT 0
);
CREATE TABLE t_rPcontractEntry (
  FContractID INTEGER NOT NULL REFERENCES t_rPcontract(FContractID) ON DELETE CASCADE,
  FEntryID INTEGER NOT NULL,
  FProductID INTEGER NOT NULL,
  FUnitID INTEGER NOT NULL DEFAULT 0,
  FQuantity REAL NOT NULL DEFAULT 0,
  FPriceFor REAL NOT NULL DEFAULT 0,
  FTaxRate REAL NOT NULL DEFAULT 0,
  FAmountFor MONEY NOT NULL DEFAULT 0,
  PRIMARY KEY (FContractID, FEntryID)
);
CREATE TABLE t_rp_bill (
  FBillID INTEGER PRIMARY KEY,
  FRP INTEGER NOT NULL CHECK (FRP IN (0, 1)),
  FBillType INTEGER NOT NULL DEFAULT 0,
  FNumber TEXT NOT NULL CHECK (length(trim(FNumber)) > 0),
  FDate DATE NOT NULL,
  FfincDate DATE NOT NULL,
  FYear INTEGER NOT NULL DEFAULT 0,
  FPeriod INTEGER NOT NULL DEFAULT 0,
  FItemClassID INTEGER NOT NULL,
  FCustomer INTEGER NOT NULL REFERENCES t_item(FItemID),
  FDepartment INTEGER NOT NULL DEFAULT 0,
  FEmployee INTEGER NOT NULL DEFAULT 0,
  FAccountID INTEGER NOT NULL DEFAULT 0,
  FContractID INTEGER NOT NULL DEFAULT 0,
  FContractNo TEXT NOT NULL DEFAULT '',
  FRPDate DATE,
  FCurrencyID INTEGER NOT NULL REFERENCES t_currency(FCurrencyID),
  FExchangeRate REAL NOT NULL CHECK (FExchangeRate > 0),
  FAmountFor MONEY NOT NULL DEFAULT 0,
  FAmount MONEY NOT NULL DEFAULT 0,
  FInterestRate REAL NOT NULL DEFAULT 0,
  FExplanation TEXT NOT NULL DEFAULT '',
  FPreparer INTEGER NOT NULL DEFAULT 0,
  FChecker INTEGER NOT NULL DEFAULT 0,
  FCheckDate DATE,
  FStatus INTEGER NOT NULL DEFAULT 0,
  FSource INTEGER NOT NULL DEFAULT 0,
  FVoucherID INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FRP, FNumber)
);
CREATE TABLE t_rp_plan (
  FBillID INTEGER NOT NULL REFERENCES t_rp_bill(FBillID) ON DELETE CASCADE,
  FEntryID INTEGER NOT NULL,
  FDate DATE NOT NULL,
  FAmountFor MONEY NOT NULL,
  FRemainAmountFor MONEY NOT NULL,
  FAmount MONEY NOT NULL,
  FRemainAmount MONEY NOT NULL,
  PRIMARY KEY (FBillID, FEntryID),
  UNIQUE (FBillID, FDate)
);
CREATE TABLE t_rp_invoice (
  FInvoiceID INTEGER PRIMARY KEY,
  FRP INTEGER NOT NULL CHECK (FRP IN (0, 1)),
  FType INTEGER NOT NULL DEFAULT 1,
  FNumber TEXT NOT NULL CHECK (length(trim(FNumber)) > 0),
  FDate DATE NOT NULL,
  FFincdate DATE NOT NULL,
  FYear INTEGER NOT NULL DEFAULT 0,
  FPeriod INTEGER NOT NULL DEFAULT 0,
  FItemClassID INTEGER NOT NULL DEFAULT 1,
  FCustomer INTEGER NOT NULL REFERENCES t_item(FItemID),
  FDepartment INTEGER NOT NULL DEFAULT -2,
  FEmployee INTEGER NOT NULL DEFAULT -2,
  FInvoicer INTEGER NOT NULL DEFAULT -2,
  FCurrencyID INTEGER NOT NULL REFERENCES t_currency(FCurrencyID),
  FExchangeRate REAL NOT NULL CHECK (FExchangeRate > 0),
  FInterestRate REAL NOT NULL DEFAULT 0,
  FSaleOrder TEXT NOT NULL DEFAULT '',
  FBank TEXT NOT NULL DEFAULT '',
  FTaxID TEXT NOT NULL DEFAULT '',
  FExplanation TEXT NOT NULL DEFAULT '',
  FRPDate DATE,
  FAmountFor MONEY NOT NULL DEFAULT 0,
  FAmount MONEY NOT NULL DEFAULT 0,
  FTaxFor MONEY NOT NULL DEFAULT 0,
  FTax MONEY NOT NULL DEFAULT 0,
  FAmountIncludeTaxFor MONEY NOT NULL DEFAULT 0,
  FAmountIncludeTax MONEY NOT NULL DEFAULT 0,
  FImport INTEGER NOT NULL DEFAULT 0,
  FPreparer INTEGER NOT NULL DEFAULT 0,
  FChecker INTEGER NOT NULL DEFAULT -2,
  FCheckDate DATE,
  FStatus INTEGER NOT NULL DEFAULT 0,
  FVoucherID INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FRP, FNumber)
);
CREATE TABLE t_rp_invoice_entry (
  FInvoiceID INTEGER NOT NULL REFERENCES t_rp_invoice(FInvoiceID) ON DELETE CASCADE,
  FEntryID INTEGER NOT NULL,
  FProductID INTEGER NOT NULL,
  FModel TEXT NOT NULL DEFAULT '',
  FUnitID INTEGER NOT NULL DEFAULT 0,
  FQuantity REAL NOT NULL DEFAULT 0,
  FPriceFor REAL NOT NULL DEFAULT 0,
  FPrice REAL NOT NULL DEFAULT 0,
  FTaxRate REAL NOT NULL DEFAULT 0,
  FAmountFor MONEY NOT NULL DEFAULT 0,
  FAmount MONEY NOT NULL DEFAULT 0,
  FTaxFor MONEY NOT NULL DEFAULT 0,
  FTax MONEY NOT NULL DEFAULT 0,
  FAmountIncludeTaxFor MONEY NOT NULL DEFAULT 0,
  FAmountIncludeTax MONEY NOT NULL DEFAULT 0,
  PRIMARY KEY (FInvoiceID, FEntryID)
);
CREATE TABLE t_rp_invoice_plan (
  FInvoiceID INTEGER NOT NULL REFERENCES t_rp_invoice(FInvoiceID) ON DELETE CASCADE,
  FEntryID INTEGER NOT NULL,
  FDate DATE NOT NULL,
  FAmountFor MONEY NOT NULL,
  FRemainAmountFor MONEY NOT NULL,
  FAmount MONEY NOT NULL,
  FRemainAmount MONEY NOT NULL,
  PRIMARY KEY (FInvoiceID, FEntryID)
);
CREATE TABLE t_rp_receive (
  FBillID INTEGER PRIMARY KEY,
  FRP INTEGER NOT NULL CHECK (FRP IN (0, 1)),
  FPre INTEGER NOT NULL DEFAULT 0 CHECK (FPre IN (-1, 0, 1)),
  FBillType INTEGER NOT NULL DEFAULT 0,
  FNumber TEXT NOT NULL CHECK (length(trim(FNumber)) > 0),
  FDate DATE NOT NULL,
  FFincDate DATE NOT NULL,
  FYear INTEGER NOT NULL DEFAULT 0,
  FPeriod INTEGER NOT NULL DEFAULT 0,
  FItemClassID INTEGER NOT NULL DEFAULT 1,
  FCustomer INTEGER NOT NULL REFERENCES t_item(FItemID),
  FDepartment INTEGER NOT NULL DEFAULT 0,
  FEmployee INTEGER NOT NULL DEFAULT 0,
  FCurrencyID INTEGER NOT NULL REFERENCES t_currency(FCurrencyID),
  FExchangeRate REAL NOT NULL CHECK (FExchangeRate > 0),
  FMulCy INTEGER NOT NULL DEFAULT 0,
  FSettle INTEGER NOT NULL DEFAULT 0,
  FSettleNo TEXT NOT NULL DEFAULT '',
  FAccountID INTEGER NOT NULL DEFAULT 0,
  FContractNo TEXT NOT NULL DEFAULT '',
  FAmountFor MONEY NOT NULL DEFAULT 0,
  FAmount MONEY NOT NULL DEFAULT 0,
  FDiscountFor MONEY NOT NULL DEFAULT 0,
  FDiscount MONEY NOT NULL DEFAULT 0,
  FRemainAmountFor MONEY NOT NULL DEFAULT 0,
  FRemainAmount MONEY NOT NULL DEFAULT 0,
  FExplanation TEXT NOT NULL DEFAULT '',
  FPreparer INTEGER NOT NULL DEFAULT 0,
  FChecker INTEGER NOT NULL DEFAULT 0,
  FCheckDate DATE,
  FStatus INTEGER NOT NULL DEFAULT 0,
  FVoucherID INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FRP, FNumber)
);
CREATE TABLE t_rp_receive_settle (
  FBillID INTEGER NOT NULL REFERENCES t_rp_receive(FBillID) ON DELETE CASCADE,
  FEntryID INTEGER NOT NULL,
  FType INTEGER NOT NULL,
  FID INTEGER NOT NULL,
  FNumber TEXT NOT NULL DEFAULT '',
  FCheckAmountFor MONEY NOT NULL DEFAULT 0,
  FCheckAmount MONEY NOT NULL DEFAULT 0,
  FDiscountFor MONEY NOT NULL DEFAULT 0,
  FDiscount MONEY NOT NULL DEFAULT 0,
  PRIMARY KEY (FBillID, FEntryID)
);
CREATE TABLE t_rp_receive_exchange (
  FBillID INTEGER NOT NULL REFERENCES t_rp_receive(FBillID) ON DELETE CASCADE,
  FEntryID INTEGER NOT NULL,
  FCurrencyID INTEGER NOT NULL REFERENCES t_currency(FCurrencyID),
  FExchangeRate REAL NOT NULL CHECK (FExchangeRate > 0),
  FAmountFor MONEY NOT NULL DEFAULT 0,
  FAmount MONEY NOT NULL DEFAULT 0,
  PRIMARY KEY (FBillID, FEntryID)
);
CREATE TABLE t_rp_contact (
  FContactID INTEGER PRIMARY KEY,
  FRP INTEGER NOT NULL,
  FType INTEGER NOT NULL,
  FBillID INTEGER NOT NULL,
  FNumber TEXT NOT NULL,
  FContractNo TEXT NOT NULL DEFAULT '',
  FCustomer INTEGER NOT NULL,
  FEmployee INTEGER NOT NULL DEFAULT 0,
  FCurrencyID INTEGER NOT NULL,
  FDate DATE NOT NULL,
  FAmountFor MONEY NOT NULL DEFAULT 0,
  FAmount MONEY NOT NULL DEFAULT 0,
  FRemainAmountFor MONEY NOT NULL DEFAULT 0,
  FRemainAmount MONEY NOT NULL DEFAULT 0,
  UNIQUE (FType, FBillID)
);
CREATE TABLE t_voucher (
  FVoucherID INTEGER PRIMARY KEY,
  FYear INTEGER NOT NULL,
  FPeriod INTEGER NOT NULL,
  FNumber INTEGER NOT NULL,
  FDate DATE NOT NULL,
  FRP INTEGER NOT NULL,
  FSourceKind INTEGER NOT NULL,
  FSourceID INTEGER NOT NULL,
  FExplanation TEXT NOT NULL DEFAULT '',
  FPreparer INTEGER NOT NULL DEFAULT 0,
  UNIQUE (FYear, FPeriod, FNumber),
  UNIQUE (FSourceKind, FSourceID)
);
CREATE TABLE t_voucher_entry (
  FVoucherID INTEGER NOT NULL REFERENCES t_voucher(FVoucherID) ON DELETE CASCADE,
  FEntryID INTEGER NOT NULL,
  FAccountID INTEGER NOT NULL,
  FExplanation TEXT NOT NULL DEFAULT '',
  FCurrencyID INTEGER NOT NULL,
  FAmountFor MONEY NOT NULL DEFAULT 0,
  FDebit MONEY NOT NULL DEFAULT 0,
  FCredit MONEY NOT NULL DEFAULT 0,
  PRIMARY KEY (FVoucherID, FEntryID)
);
CREATE TABLE t_attachment (
  FAttachID INTEGER PRIMARY KEY,
  FScreenID INTEGER NOT NULL,
  FBillID INTEGER NOT NULL CHECK (FBillID <> 0),
  FFileName TEXT NOT NULL,
  FSize INTEGER NOT NULL,
  FData BLOB NOT NULL,
  FAddedBy INTEGER NOT NULL DEFAULT 0,
  FAddedOn DATE NOT NULL
);
CREATE TABLE t_freeitem (
  FBillType INTEGER NOT NULL,
  FFieldName TEXT NOT NULL,
  FCaption TEXT NOT NULL,
  FHead INTEGER NOT NULL DEFAULT 1,
  FShow INTEGER NOT NULL DEFAULT 1,
  FDataType INTEGER NOT NULL DEFAULT 0,
  FLength INTEGER NOT NULL DEFAULT 50,
  FOrder INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (FBillType, FFieldName)
);
CREATE TABLE t_credit (
  FItemClassID INTEGER NOT NULL CHECK (FItemClassID IN (1, 3)),
  FItemID INTEGER NOT NULL REFERENCES t_item(FItemID),
  FCreditLimit MONEY NOT NULL DEFAULT 0,
  FCreditDays INTEGER NOT NULL DEFAULT 0,
  FEnabled INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (FItemClassID, FItemID)
);
CREATE TABLE t_credit_qty (
  FItemClassID INTEGER NOT NULL,
  FItemID INTEGER NOT NULL,
  FProductID INTEGER NOT NULL REFERENCES t_item(FItemID),
  FMaxQty REAL NOT NULL,
  PRIMARY KEY (FItemClassID, FItemID, FProductID)
);
CREATE TABLE t_credit_password (
  FID INTEGER PRIMARY KEY CHECK (FID = 1),
  FPasswordHash TEXT NOT NULL
);
)SQL";

// This step adds only indexes, so a version 1 ledger gains them without any data being rewritten.
// Each index leads with the columns its lookups filter on: side (FRP) and customer for journal
// rows, bills and invoices; contract number for journal rows; screen and bill id for attachments.
// The attachment pair is the one the receipt bill delete filters on.
constexpr char kIndexesV2[] = R"SQL(
CREATE INDEX ix_contact_customer ON t_rp_contact (FRP, FCustomer);
CREATE INDEX ix_contact_contract ON t_rp_contact (FContractNo);
CREATE INDEX ix_bill_customer ON t_rp_bill (FRP, FCustomer);
CREATE INDEX ix_invoice_customer ON t_rp_invoice (FRP, FCustomer);
CREATE INDEX ix_attachment_bill ON t_attachment (FScreenID, FBillID);
)SQL";

// t_task holds one row per network task. AUTOINCREMENT keeps SQLite from giving a deleted task's
// id to a new one, and on the server the first ServerSchema rule turns it into an identity column.
// FStarted defaults to the UTC time as 'YYYY-MM-DD HH:MM:SS' text, and the server's rewrite of
// that default yields the same format. In this step FBillID is the only column that may be NULL.
// ix_task_bill finds the tasks of one system and bill.
constexpr char kTasksV3[] = R"SQL(
CREATE TABLE t_task (
  FTaskID INTEGER PRIMARY KEY AUTOINCREMENT,
  FSystem INTEGER NOT NULL,
  FTaskCode TEXT NOT NULL,
  FComputer TEXT NOT NULL,
  FHost TEXT NOT NULL,
  FPid INTEGER NOT NULL,
  FYear INTEGER NOT NULL,
  FPeriod INTEGER NOT NULL,
  FBillID INTEGER,
  FUserID INTEGER NOT NULL DEFAULT 0,
  FStarted TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX ix_task_bill ON t_task (FSystem, FBillID);
)SQL";

// Columns of invoices and receipt bills that the invoice and receipt windows write and read
// back, added before their windows arrive so a demo ledger made now serves them unchanged.
// Free-item values keep the type of the item's definition, so those columns have none.
constexpr char kWindowFieldsV4[] = R"SQL(
ALTER TABLE t_rp_invoice ADD COLUMN FSaleType INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FPurType INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FOldBillNo TEXT NOT NULL DEFAULT '';
ALTER TABLE t_rp_invoice ADD COLUMN FTaskID REAL NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FResourceID REAL NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FTotalAmountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FTotalAmount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FTotalExpenseFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FTotalExpense MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FOffsetTaxFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FOffsetTax MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FTotalCostFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FTotalCost MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FIsInit INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice ADD COLUMN FFreeItem1;
ALTER TABLE t_rp_invoice ADD COLUMN FFreeItem2;
ALTER TABLE t_rp_invoice_entry ADD COLUMN FBusinessDiscountRate REAL NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice_entry ADD COLUMN FBusinessDiscountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice_entry ADD COLUMN FBusinessDiscount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice_entry ADD COLUMN FAddCostFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice_entry ADD COLUMN FAddCost MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_invoice_entry ADD COLUMN FExplanation TEXT NOT NULL DEFAULT '';
ALTER TABLE t_rp_invoice_entry ADD COLUMN FBatchNo TEXT NOT NULL DEFAULT '';
ALTER TABLE t_rp_invoice_entry ADD COLUMN FFreeItem1;
ALTER TABLE t_rp_invoice_entry ADD COLUMN FFreeItem2;
ALTER TABLE t_rPcontractEntry ADD COLUMN FTaxPriceFor REAL NOT NULL DEFAULT 0;
ALTER TABLE t_rPcontractEntry ADD COLUMN FBusinessDiscountRate REAL NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FContractID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FARNumber TEXT NOT NULL DEFAULT '';
ALTER TABLE t_rp_receive ADD COLUMN FRPBank TEXT NOT NULL DEFAULT '';
ALTER TABLE t_rp_receive ADD COLUMN FBankAcct TEXT NOT NULL DEFAULT '';
ALTER TABLE t_rp_receive ADD COLUMN FSettleCyID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FSettleAmountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FSettleAmount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FSettleDiscountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FSettleDiscount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FReceiveCyID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FReceiveAmountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FReceiveAmount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FDiscountAmountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FDiscountAmount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FCheckType INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive ADD COLUMN FSource INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FCurrencyID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FExchangeRate REAL NOT NULL DEFAULT 1;
ALTER TABLE t_rp_receive_settle ADD COLUMN FDate DATE;
ALTER TABLE t_rp_receive_settle ADD COLUMN FContractNo TEXT NOT NULL DEFAULT '';
ALTER TABLE t_rp_receive_settle ADD COLUMN FRemainAmountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FRemainAmount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FReceiveCyID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FReceiveAmountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FReceiveAmount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FReceiveExchangeRate REAL NOT NULL DEFAULT 1;
ALTER TABLE t_rp_receive_settle ADD COLUMN FSettleCyID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FSettleAmountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FSettleAmount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FSettleExchangeRate REAL NOT NULL DEFAULT 1;
ALTER TABLE t_rp_receive_settle ADD COLUMN FCheckType INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FBillCheckType INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FInvoiceID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FZ7Import INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_settle ADD COLUMN FIsInit INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_exchange ADD COLUMN FSettleCyID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_exchange ADD COLUMN FSettleAmountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_exchange ADD COLUMN FSettleAmount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_exchange ADD COLUMN FExchangeCyID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_exchange ADD COLUMN FExchangeAmountFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_exchange ADD COLUMN FExchangeAmount MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_exchange ADD COLUMN FExchangeExpenseFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rp_receive_exchange ADD COLUMN FExchangeExpense MONEY NOT NULL DEFAULT 0;
CREATE TABLE t_freeitem_v4 (
  FBillType INTEGER NOT NULL,
  FFieldName TEXT NOT NULL,
  FCaption TEXT NOT NULL,
  FHead INTEGER NOT NULL DEFAULT 1,
  FShow INTEGER NOT NULL DEFAULT 1,
  FDataType INTEGER NOT NULL DEFAULT 0,
  FLength INTEGER NOT NULL DEFAULT 50,
  FOrder INTEGER NOT NULL DEFAULT 0,
  FDecimal INTEGER NOT NULL DEFAULT 0,
  FMustInput INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (FBillType, FFieldName, FHead)
);
INSERT INTO t_freeitem_v4 (FBillType, FFieldName, FCaption, FHead, FShow, FDataType, FLength,
  FOrder) SELECT FBillType, FFieldName, FCaption, FHead, FShow, FDataType, FLength, FOrder
  FROM t_freeitem;
DROP TABLE t_freeitem;
ALTER TABLE t_freeitem_v4 RENAME TO t_freeitem;
ALTER TABLE t_billtype ADD COLUMN FAccountID INTEGER NOT NULL DEFAULT 0;
CREATE TABLE t_settletype (
  FSettleID INTEGER PRIMARY KEY,
  FNumber TEXT NOT NULL UNIQUE,
  FName TEXT NOT NULL
);
CREATE TABLE t_submessage (
  FTypeID INTEGER NOT NULL,
  FID INTEGER NOT NULL,
  FNumber TEXT NOT NULL,
  FName TEXT NOT NULL,
  PRIMARY KEY (FTypeID, FID),
  UNIQUE (FTypeID, FNumber)
);
)SQL";

// Liveness of a task's process beyond its pid (which the system reuses).
constexpr char kTaskProcessV5[] = R"SQL(
ALTER TABLE t_task ADD COLUMN FPidStart INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_task ADD COLUMN FBootID TEXT NOT NULL DEFAULT '';
CREATE INDEX ix_task_host ON t_task (FHost);
)SQL";

// What the invoice lines take from the catalogue: the purchase price beside the sale price,
// suppliers' price lists with quantity breaks (a row's price holds from its least quantity
// up to the next row's), and the project tasks and resources an invoice may be booked to.
constexpr char kTradeCatalogueV6[] = R"SQL(
ALTER TABLE t_product ADD COLUMN FInPrice MONEY NOT NULL DEFAULT 0;
CREATE TABLE t_vendor_price (
  FSupplierID INTEGER NOT NULL REFERENCES t_item(FItemID),
  FProductID INTEGER NOT NULL REFERENCES t_item(FItemID),
  FMinQty REAL NOT NULL CHECK (FMinQty >= 0),
  FPrice MONEY NOT NULL CHECK (FPrice >= 0),
  PRIMARY KEY (FSupplierID, FProductID, FMinQty)
);
CREATE TABLE t_project_task (
  FTaskID INTEGER PRIMARY KEY,
  FNumber TEXT NOT NULL UNIQUE,
  FName TEXT NOT NULL,
  FDetail INTEGER NOT NULL DEFAULT 1,
  FParentID INTEGER NOT NULL DEFAULT 0,
  FDeleted INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE t_project_resource (
  FResourceID INTEGER PRIMARY KEY,
  FNumber TEXT NOT NULL UNIQUE,
  FName TEXT NOT NULL,
  FDetail INTEGER NOT NULL DEFAULT 1,
  FParentID INTEGER NOT NULL DEFAULT 0,
  FDeleted INTEGER NOT NULL DEFAULT 0
);
)SQL";

// Goods lines of invoices written off by receipt bills (write-off by goods): what each
// receipt took from each line, so an invoice line's written-off balance is their sum.
constexpr char kGoodsWriteOffV7[] = R"SQL(
CREATE TABLE t_rp_receive_checkitem (
  FBillID INTEGER NOT NULL REFERENCES t_rp_receive(FBillID) ON DELETE CASCADE,
  FType INTEGER NOT NULL,
  FInvoiceID INTEGER NOT NULL REFERENCES t_rp_invoice(FInvoiceID),
  FItemEntryID INTEGER NOT NULL,
  FCheckAmountFor MONEY NOT NULL DEFAULT 0,
  FCheckAmount MONEY NOT NULL DEFAULT 0,
  FCheckQuantity REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (FBillID, FType, FInvoiceID, FItemEntryID)
);
CREATE INDEX ix_checkitem_invoice ON t_rp_receive_checkitem (FType, FInvoiceID);
)SQL";

// Contract lines carry what the contract import copies into an invoice line: the amount
// including tax and the line's remark.
constexpr char kContractLinesV8[] = R"SQL(
ALTER TABLE t_rPcontractEntry ADD COLUMN FAmountIncludeTaxFor MONEY NOT NULL DEFAULT 0;
ALTER TABLE t_rPcontractEntry ADD COLUMN FExplanation TEXT NOT NULL DEFAULT '';
)SQL";

// Opening balances of customers and suppliers are other bills marked as such; receipts settle
// them like any other bill. The settlement lines are found from the bill they settle. Cash
// discount terms: paid within FDays days of the bill, FRate percent off; item 0 holds the
// terms of every item without its own.
constexpr char kOpeningBalancesV9[] = R"SQL(
ALTER TABLE t_rp_bill ADD COLUMN FIsInit INTEGER NOT NULL DEFAULT 0;
CREATE INDEX ix_settle_bill ON t_rp_receive_settle (FID, FType);
CREATE INDEX ix_contact_open ON t_rp_contact (FRP, FCustomer, FCurrencyID, FType);
CREATE TABLE t_cash_discount (
  FItemID INTEGER NOT NULL,
  FDays INTEGER NOT NULL CHECK (FDays >= 0),
  FRate REAL NOT NULL CHECK (FRate >= 0 AND FRate < 100),
  PRIMARY KEY (FItemID, FDays)
);
)SQL";

// On a ledger server a task is a lock of the workstation's session on the server; its row
// names the session holding it, so a refusal can say who holds the bill and the rows of
// sessions that ended are swept.
constexpr char kServerTasksV10[] = R"SQL(
ALTER TABLE t_task ADD COLUMN FBackendPid INTEGER NOT NULL DEFAULT 0;
ALTER TABLE t_task ADD COLUMN FBackendStart TEXT NOT NULL DEFAULT '';
)SQL";

}  // namespace

// This is the ordered list of every schema step. MigrateLocked applies, in list order, each step
// whose version is above the one the ledger records. LatestSchemaVersion takes the last entry. So
// versions must ascend, and a new step goes at the end with the next number.
const std::vector<Migration>& Migrations() {
  // The list is built once, on the first call, and then shared by every caller. Each entry holds
  // the version written to t_migration, the description stored beside it, and the SQL run for it.
  // On a server that SQL first passes through ServerSchema.
  static const std::vector<Migration> kMigrations = {
      {1,
       "Ledger tables: items, currencies, units, accounts, bill types, code rules, periods, "
       "profile, options, users and rights, contracts, other bills with plans, invoices, "
       "receipt bills, contact journal, vouchers, attachments, free items, credit settings",
       kSchemaV1},
      {2, "Indexes for the credit check's balance queries, contract totals and attachments",
       kIndexesV2},
      {3, "Network tasks kept in the ledger so two workstations refuse each other's work",
       kTasksV3},
      {4,
       "Invoice, invoice line, contract line, receipt, settlement and exchange columns the "
       "invoice and receipt windows save and read; free items keyed by bill type, field and "
       "header/line (a header and a line item may share a field name), with decimals and a "
       "required flag; a default account per bill type for vouchers; settlement methods and "
       "bank entries",
       kWindowFieldsV4},
      {5,
       "Network tasks record their process's start time and the host's boot, so a task whose "
       "pid was reused by another process or that survived a reboot is released",
       kTaskProcessV5},
      {6,
       "Purchase prices of products, suppliers' price lists with quantity breaks, project "
       "tasks and resources",
       kTradeCatalogueV6},
      {7, "Goods lines of invoices written off by receipt bills", kGoodsWriteOffV7},
      {8, "Contract lines with their amount including tax and remark, for contract import",
       kContractLinesV8},
      {9,
       "Opening balances as marked other bills; settlement lines found by the bill they "
       "settle; open bills of an item by currency; cash discount terms",
       kOpeningBalancesV9},
      {10, "Network tasks on a ledger server name the server session that holds them",
       kServerTasksV10},
  };
  // This is a reference to the static list, valid for the life of the program.
  return kMigrations;
}

// Returns the version of the last step, which is 10 with the list above. MigrateLocked refuses a
// ledger that records more than this. Migrate on a server skips its lock when the ledger records
// exactly this.
int LatestSchemaVersion() { return Migrations().back().version; }

namespace {

// Letters, digits and underscore make up a word here. The cast to unsigned char keeps bytes above
// 127 from reaching std::isalnum as negative values, which it does not accept.
bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Every whole-word `from` in `text` as `to`.
std::string ReplaceWords(const std::string& text, std::string_view from, std::string_view to) {
  // out collects the result, and at marks the first character of text not yet copied into it.
  std::string out;
  size_t at = 0;
  // Each occurrence is tried in turn. The next search starts after the whole occurrence, whether
  // it was replaced or skipped.
  for (size_t found = text.find(from); found != std::string::npos;
       found = text.find(from, found + from.size())) {
    // A match counts only as a whole word: the text starts there or the character before is not a
    // word character. For example, with from "REAL", "FRate REAL NOT" matches, but "UNREAL" does
    // not, because N comes right before.
    const bool start = found == 0 || !WordChar(text[found - 1]);
    const size_t after = found + from.size();
    // The same test applies after the match: the text ends there, or the next character is not a
    // word character.
    const bool end = after >= text.size() || !WordChar(text[after]);
    // A skipped match stays in the text. at does not move past it, so the next copy carries it
    // unchanged.
    if (!start || !end) continue;
    // This copies what lies between the previous match and this one, then the replacement, and
    // moves at past the matched word.
    out.append(text, at, found - at);
    out.append(to);
    at = after;
  }
  // The tail after the last replaced word is copied, or the whole text when no word matched.
  out.append(text, at, std::string::npos);
  return out;
}

// "ADD COLUMN name;" (a column without a type) as "ADD COLUMN name text;".
std::string TypeUntypedColumns(const std::string& text) {
  std::string out;
  size_t at = 0;
  // Exactly one space must follow COLUMN, as the migrations write it; other spacing is not found.
  constexpr std::string_view kAdd = "ADD COLUMN ";
  // The next search starts one character after the last find, so every ADD COLUMN in a step is
  // visited.
  for (size_t found = text.find(kAdd); found != std::string::npos;
       found = text.find(kAdd, found + 1)) {
    // name_end moves over the column name's word characters.
    size_t name_end = found + kAdd.size();
    while (name_end < text.size() && WordChar(text[name_end])) ++name_end;
    // A column is untyped only when its name is followed at once by a semicolon. 'ADD COLUMN
    // FFreeItem1;' becomes 'ADD COLUMN FFreeItem1 text;'. 'ADD COLUMN FSaleType bigint NOT NULL'
    // has a space after the name and is left as it is.
    if (name_end < text.size() && text[name_end] == ';') {
      out.append(text, at, name_end - at);
      out.append(" text");
      // at moves to the semicolon, which the next copy carries.
      at = name_end;
    }
  }
  // This copies everything after the last inserted type.
  out.append(text, at, std::string::npos);
  return out;
}

}  // namespace

// Rewrites file ledger SQL for the server: each rule replaces its whole-word spelling through the
// entire text, then columns without a type get text. Words no rule names, such as TEXT, DATE,
// CHECK and REFERENCES, pass unchanged, so they must be spelled in a form both databases accept.
// Matching is case-sensitive. For example, 'FItemID INTEGER PRIMARY KEY,' becomes 'FItemID bigint
// GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,' and 'FRate REAL NOT NULL' becomes 'FRate double
// precision NOT NULL'.
std::string ServerSchema(std::string_view sql) {
  // Each rule: the file ledger's spelling and the server's. Order matters: key columns
  // before plain integers.
  static constexpr std::pair<std::string_view, std::string_view> kRules[] = {
      // Row ids the ledger hands out: an identity on the server (both give the next id above
      // the highest when a row names none).
      {"INTEGER PRIMARY KEY AUTOINCREMENT", "bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
      {"INTEGER PRIMARY KEY", "bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
      {"TEXT PRIMARY KEY COLLATE NOCASE", "citext PRIMARY KEY"},
      {"INTEGER", "bigint"},
      {"REAL", "double precision"},
      {"MONEY", "ledger_money"},
      {"BLOB", "bytea"},
      {"DEFAULT (datetime('now'))",
       "DEFAULT (to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'))"},
  };
  std::string out(sql);
  // Each rule works on the previous rule's output, so a longer spelling must run before a shorter
  // one inside it. Once "INTEGER PRIMARY KEY" is rewritten, the plain "INTEGER" rule no longer
  // sees that column. Had it run before the AUTOINCREMENT form, a stray AUTOINCREMENT would
  // remain. The lowercase bigint and ledger_money produced here are never matched again by the
  // uppercase rules.
  for (const auto& [from, to] : kRules) out = ReplaceWords(out, from, to);
  // Free-item columns keep whatever kind their item defines: text on the server.
  return TypeUntypedColumns(out);
}

namespace {

// What the server's schema needs before the first migration: the money domain by which the
// database layer knows money columns, case-blind texts for keys that are case-blind, and
// add_days(day, n), the day n days later, which the file ledger registers as its own
// function (store/sqlite/ledger.cpp) so that both read the same SQL.
constexpr char kServerPrelude[] = R"SQL(
CREATE EXTENSION IF NOT EXISTS citext;
DO $$ BEGIN
  CREATE DOMAIN ledger_money AS bigint;
EXCEPTION WHEN duplicate_object THEN NULL;
END $$;
CREATE OR REPLACE FUNCTION add_days(day date, days bigint) RETURNS date
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS 'SELECT day + CAST(days AS integer)';
)SQL";

}  // namespace

// Returns the highest version recorded in t_migration. It answers 0 when that table does not exist
// yet, which is how a new, empty ledger reads. The existence test asks the catalogue of whichever
// database is open: pg_tables in the current schema on the server, sqlite_master on a file.
int SchemaVersion(Database& db) {
  Statement exists(db, db.server()
                           ? "SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() "
                             "AND tablename = 't_migration'"
                           : "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                             "name = 't_migration'");
  exists.Step();
  if (exists.Int64(0) == 0) return 0;
  // max over an empty table is NULL, so coalesce also gives 0 when the table exists but holds no
  // rows.
  Statement version(db, "SELECT coalesce(max(FVersion), 0) FROM t_migration");
  version.Step();
  return version.Int32(0);
}

namespace {

// Declared here so Migrate, which is defined first, can call it. Both blocks are the same unnamed
// namespace of this file, so the declaration and the later definition are one function.
int MigrateLocked(Database& db);

}  // namespace

// Brings the ledger to the latest schema and answers how many steps it applied. A file ledger goes
// straight to MigrateLocked, with no advisory lock. On a server the version is first read without
// any lock, so an up-to-date ledger returns 0 at once.
int Migrate(Database& db) {
  if (!db.server()) return MigrateLocked(db);
  if (SchemaVersion(db) == LatestSchemaVersion()) return 0;
  // Workstations opening a ledger at the same moment migrate it one after the other (the
  // second finds nothing left to do); a ledger that is up to date takes no lock.
  ServerScope one_at_a_time(db, "SELECT pg_advisory_lock(0, 0)", "SELECT pg_advisory_unlock(0, 0)",
                            ServerScope::kLock);
  // Inside the lock MigrateLocked reads the version again. A workstation that waited behind
  // another therefore finds the steps already recorded and applies none.
  return MigrateLocked(db);
}

namespace {

int MigrateLocked(Database& db) {
  // The prelude runs on every server migration, before any step, because ServerSchema turns MONEY
  // into ledger_money. Each of its statements tolerates a second run: IF NOT EXISTS, the
  // duplicate_object handler, and CREATE OR REPLACE.
  if (db.server()) db.Exec(kServerPrelude);
  // On the server this text also passes through ServerSchema, so FVersion becomes an identity
  // column. GENERATED BY DEFAULT still accepts the version the insert below names. FAppliedOn gets
  // the same text timestamp format as on a file.
  const char* migrations_table =
      "CREATE TABLE IF NOT EXISTS t_migration (FVersion INTEGER PRIMARY KEY, "
      "FDescription TEXT NOT NULL, FAppliedOn TEXT NOT NULL DEFAULT (datetime('now')))";
  // IF NOT EXISTS leaves an existing t_migration and its rows as they are.
  db.Exec(db.server() ? ServerSchema(migrations_table) : migrations_table);
  // The version is read only after the table is sure to exist, so a new ledger reads 0 and gets
  // every step.
  int current = SchemaVersion(db);
  // A ledger already past this program's last step is refused before anything is applied.
  if (current > LatestSchemaVersion()) {
    throw platform::ComError(kErrDatabase, kStoreSource,
                             "The ledger was written by a newer program (schema version " +
                                 std::to_string(current) + ", this program knows up to " +
                                 std::to_string(LatestSchemaVersion()) +
                                 "); install the newer program to open it");
  }
  int applied = 0;
  // Steps at or below current are skipped. Each remaining step runs in its own unit together with
  // the insert of its t_migration row, and Commit is reached only after both succeed. A step that
  // throws is never recorded, it ends the loop, and the steps already committed stay. For example,
  // a ledger at version 7 gets steps 8, 9 and 10, and applied ends at 3.
  for (const Migration& step : Migrations()) {
    if (step.version <= current) continue;
    Transaction unit(db);
    db.Exec(db.server() ? ServerSchema(step.sql) : step.sql);
    Statement record(db, "INSERT INTO t_migration (FVersion, FDescription) VALUES (?, ?)");
    record.BindInt64(1, step.version).BindText(2, step.description).Run();
    unit.Commit();
    ++applied;
  }
  // The reader role is cluster-wide and needs the right to make roles: a server account
  // without it still gets its ledger; its direct queries are then refused by the server.
  if (db.server() && applied > 0) {
    // This runs after the last commit, outside every step's unit, and only when this call applied
    // a step. A ComError from it is dropped, so the migration still stands and the applied count
    // is still returned.
    try {
      GrantDirectQueryReader(db);
    } catch (const platform::ComError&) {
    }
  }
  // The result is 0 when the ledger was already current.
  return applied;
}

}  // namespace

}  // namespace pelmora::store
