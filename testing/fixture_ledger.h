// FixtureLedger: a fresh in-memory ledger with small known data, the store's services
// registered in a registry of its own and user "manager" logged in. Each test builds its
// own; nothing is shared between tests.
//
// The known data (ids are fixed so tests can name them):
//   periods 2024-01 .. 2024-12 (monthly); current period AR 2024/3, AP 2024/2
//   currencies 1 RMB (local, "*", 2 places), 2 USD 6.8 "*", 3 JPY 20 "/" (0 places)
//   customers 101 C001, 102 C002 (credit days -5), 103 C003 (deleted), group 100 C0;
//   supplier 201 S001; department 301 D01; employee 401 E01
//   products (class 4; quantity / price decimals, tax %, sale / purchase price, unit):
//     501 P001 钢板 2/2, 13 %, 4.5 / 4, KG; 502 P002 精密轴承 0/4, 17 %, 12.3456 / 9.8765,
//     PCS; 503 P003 运输服务 (freight) 0/2, 7 %, - / 300, TIMES; 504 P004 出口样品 3/3, 0 %,
//     2.5 / 2, BOX; 505 P005 小麦 (agricultural) 1/2, 13 %, 2.6 / 2.4, KG; 506 P006
//     deleted; 500 P0 a group (not a detail item)
//   unit groups 1 重量 (default 1 KG; 2 T), 2 数量 (default 3 PCS; 4 BOX), 3 服务 (5 TIMES)
//   supplier 201's price list: P001 4.80 from 0, 4.50 from 50, 4.20 from 100; P003 300
//   project tasks 1 T01 基础施工, 2 T02 a group, 3 T0201 钢结构安装 under it, 4 T03 deleted;
//   resources 1 R01 塔吊, 2 R02 a group, 3 R0201 挖掘机 under it, 4 R03 deleted
//   accounts 1 1122, 2 2202, 3 6051, 4 6711, 5 222101, 6 222102, 7 1002 bank, 8 6603 discount
//   (the receipts' voucher accounts "BankAccount" / "DiscountAccount" of both sides)
//   user class 12 in the profile (FItemClassAR12 / FItemClassAP12)
//   users 1 manager (every right, password "m-pass"), 2 clerk (may add other receivable
//   bills only, password "c-pass"); credit: customer 101 limit 10000, 30 days, product 501
//   up to 100; credit password "credit-pw"; control mode 2
//   other bills (AR): 1 "QT-0001" customer 101, 1000 RMB, plan 600 on 2024-03-31 and 400 on
//   2024-04-30, unchecked; 2 "QT-0002" customer 102, 500, checked by manager
//   invoices (AR): 1 "XSFP000001" customer 101, 2260 incl. tax, unchecked;
//   2 "XSFP000002" customer 101, checked with voucher; 21 "XS-0003" customer 102, P002 100 x
//   12.5 at 17 %, 1462.50 incl. tax, unchecked (receipts settle it; customer 101's open
//   balance for the credit check stays 4390)
//   contracts (amounts excluding tax, line tax rates as fractions, 0.13 for 13 %): 1 XS-HT-001
//   sales, customer 102, RMB, lines P001 10 x 500 at 13 % and P002 100 x 12.5 at 17 %, total 6250;
//   2 CG-HT-001 purchase, supplier 201, RMB, line P001 50 x 4.5 at 13 %, total 225 receipt bills
//   (t_rp_receive, with contact rows of type 6 / 16 / 5):
//     11 SK000001 receipt, customer 102, 1000 RMB, discount 10, unchecked, waiting for its
//        write-off (FCheckType 3); lines: 300 of other bill 2 (QT-0002), 700 + 10 discount
//        of invoice 21 (XS-0003)
//     12 SK000002 multi-currency receipt, customer 102, checked by manager: settles 200 RMB
//        of other bill 2 (QT-0002); exchange chain RMB 200 x 0.147 = USD 29.40 + 0.60 expense,
//        USD 30 x 136 = JPY 4080 + 20 expense; received JPY 4100 (local 205)
//     13 YF000001 prepayment paid to supplier 201, 800 RMB; 14 YF000002 the same, USD 100 at
//        6.8 (local 680): supplier 201's prepayment balance is 1480
//     15 YS000001 prepayment received from customer 102, 300 RMB
//     16 TK000001 refund to customer 102, -200 RMB, of YS000001
//     17 SK000003 exchange adjustment receipt (type 985), customer 102, USD, local 35 only
//     18 FK000001 payment to supplier 201, 500 RMB, department D01, employee E01, checked by
//        manager, no lines yet; 19 TF000001 refund from supplier 201, -100 RMB, of YF000001
//   the receipts' lines took their part from the bills they settle: QT-0002 has 0 open,
//   XS-0003 752.50
//   not in the fixture but added on demand by AddCustomer2OpenBills (settlement_bills.h), so
//   the other bill windows keep two other bills: the bills customer 102 can still settle
//   beside XS-0003, 3 "arapBal-102" opening balance 800 RMB (FIsInit 1) and 4 "QT-0004"
//   600 RMB with plan 300 on 2024-03-20 and 300 on 2024-04-20 (kOpeningBalance,
//   kCustomer2Bill);
//   supplier 201's payable: invoice 31 "CGFP-0031", USD 500 at 6.8 (local 3400), unchecked
//   code rules 21..26, 41..46, 55, 57; rule 23 issues "000001", rule 21 "XSFP000003", rule 24
//   "SK000004", rule 44 "FK000002", rule 46 "TF000002"
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/class_registry.h"
#include "platform/dictionary.h"
#include "platform/vector.h"
#include "store/sqlite/ledger.h"
#include "store/sqlite/ledger_services.h"
#include "testing/test_ledger.h"

namespace pelmora::testing {

class FixtureLedger {
 public:
  static constexpr int32_t kCustomer = 101;
  static constexpr int32_t kCustomer2 = 102;
  static constexpr int32_t kDeletedCustomer = 103;
  static constexpr int32_t kSupplier = 201;
  static constexpr int32_t kDepartment = 301;
  static constexpr int32_t kEmployee = 401;
  static constexpr int32_t kProduct = 501;
  static constexpr int32_t kProductGroup = 500;
  static constexpr int32_t kProduct17 = 502;
  static constexpr int32_t kFreightService = 503;
  static constexpr int32_t kZeroTaxProduct = 504;
  static constexpr int32_t kFarmProduct = 505;
  static constexpr int32_t kDeletedProduct = 506;
  static constexpr int32_t kUnitKg = 1;
  static constexpr int32_t kUnitTon = 2;
  static constexpr int32_t kUnitPcs = 3;
  static constexpr int32_t kUnitBox = 4;
  static constexpr int32_t kUnitTimes = 5;
  static constexpr int32_t kUnitGroupWeight = 1;
  static constexpr int32_t kUnitGroupCount = 2;
  static constexpr int32_t kUnitGroupService = 3;
  static constexpr int32_t kTask = 1;
  static constexpr int32_t kTaskGroup = 2;
  static constexpr int32_t kSubTask = 3;
  static constexpr int32_t kDeletedTask = 4;
  static constexpr int32_t kResource = 1;
  static constexpr int32_t kResourceGroup = 2;
  static constexpr int32_t kSubResource = 3;
  static constexpr int32_t kDeletedResource = 4;
  static constexpr int32_t kManager = 1;
  static constexpr int32_t kClerk = 2;
  static constexpr int32_t kOpenBill = 1;
  static constexpr int32_t kCheckedBill = 2;
  static constexpr int32_t kOpenInvoice = 1;
  static constexpr int32_t kVoucherInvoice = 2;
  static constexpr int32_t kCustomer2Invoice = 21;
  static constexpr int32_t kSalesContract = 1;
  static constexpr int32_t kPurchaseContract = 2;
  static constexpr int32_t kStoredReceipt = 11;
  static constexpr int32_t kMultiCurrencyReceipt = 12;
  static constexpr int32_t kSupplierPrepayment = 13;
  static constexpr int32_t kSupplierUsdPrepayment = 14;
  static constexpr int32_t kCustomerPrepayment = 15;
  static constexpr int32_t kRefund = 16;
  static constexpr int32_t kAdjustmentReceipt = 17;
  static constexpr int32_t kPayment = 18;
  static constexpr int32_t kSupplierRefund = 19;
  static constexpr const char* kSupplierPrepaymentBalance = "1480";
  // Added by AddCustomer2OpenBills, not seeded.
  static constexpr int32_t kOpeningBalance = 3;
  static constexpr int32_t kCustomer2Bill = 4;
  static constexpr int32_t kUsdPayableInvoice = 31;

  // `path` ":memory:" (the default: the test's own ledger, in memory or on the test server,
  // see testing/test_ledger.h) or a file (tests that need two processes).
  explicit FixtureLedger(const std::string& path = ":memory:");

  // Seeds the known data into an open, migrated ledger.
  static void Seed(store::Ledger& ledger);

  template <class T>
  std::shared_ptr<T> Create(std::string_view class_id) {
    return registry.CreateObject<T>(class_id);
  }

  // Every row of every ledger table, in key order, as text: equal dumps = equal ledgers.
  std::string Dump();

  // A new other receivable bill record for customer 101, 1000 RMB, and its plan (two rows
  // 600 / 400 on 2024-03-20 and 2024-04-20), as the bill window builds them.
  static platform::DictionaryPtr NewOtherBill(const std::string& number);
  static platform::VectorPtr PlanOf(std::initializer_list<std::pair<const char*, int>> rows);

  TestLedger place;  // before the ledger: its database outlives the ledger's connection
  store::LedgerPtr ledger;
  std::shared_ptr<store::PropertyBoard> board = std::make_shared<store::PropertyBoard>();
  platform::ClassRegistry registry;
  std::string props;
};

}  // namespace pelmora::testing
