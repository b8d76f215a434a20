// The open bills of customer 102 added on demand (see settlement_bills.h).
#include "testing/settlement_bills.h"

#include <string>

#include "platform/currency.h"

namespace pelmora::testing {

// Fixed bill ids 3 and 4 are written in one Exec batch, so this goes once onto a ledger that lacks
// them. Amounts are raw column values: the header's 800 RMB is written as 8000000 here.
void AddCustomer2OpenBills(store::Ledger& ledger) {
  // Bill 4's two plan rows of 3000000 add up to its 6000000. Each journal row has its remaining
  // amount equal to the full amount, which keeps both bills open for settling.
  ledger.db().Exec(R"SQL(
INSERT INTO t_rp_bill (FBillID, FRP, FBillType, FNumber, FDate, FfincDate, FYear, FPeriod,
  FItemClassID, FCustomer, FDepartment, FEmployee, FRPDate, FCurrencyID, FExchangeRate,
  FAmountFor, FAmount, FExplanation, FPreparer, FChecker, FStatus, FIsInit) VALUES
  (3, 1, 995, 'arapBal-102', '2024-01-01', '2024-01-01', 2024, 1, 1, 102, 0, 0, '2024-01-01',
   1, 1, 8000000, 8000000, '期初余额', 1, 0, 0, 1),
  (4, 1, 995, 'QT-0004', '2024-03-07', '2024-03-07', 2024, 3, 1, 102, 0, 0, '2024-03-20',
   1, 1, 6000000, 6000000, '租金', 1, 0, 0, 0);
INSERT INTO t_rp_plan VALUES (3, 1, '2024-01-01', 8000000, 8000000, 8000000, 8000000),
  (4, 1, '2024-03-20', 3000000, 3000000, 3000000, 3000000),
  (4, 2, '2024-04-20', 3000000, 3000000, 3000000, 3000000);
INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FCustomer, FEmployee, FCurrencyID, FDate,
  FAmountFor, FAmount, FRemainAmountFor, FRemainAmount) VALUES
  (1, 3, 3, 'arapBal-102', 102, 0, 1, '2024-01-01', 8000000, 8000000, 8000000, 8000000),
  (1, 3, 4, 'QT-0004', 102, 0, 1, '2024-03-07', 6000000, 6000000, 6000000, 6000000);
)SQL");
}

// Ids run from 1001 to 1000 + count, so a count of 3 gives OB1001, OB1002 and OB1003. A count of 0
// inserts nothing and commits an empty transaction.
void AddManyOpenBills(store::Ledger& ledger, int count) {
  // All three inserts of every bill share this transaction, which is committed once after the
  // loop.
  store::Transaction unit(ledger.db());
  // The amount is bound as a Currency parameter, not written as a raw number like in the batch
  // above.
  const platform::Currency amount = platform::Currency::FromInt(100);
  for (int i = 0; i < count; ++i) {
    const int id = 1001 + i;
    const std::string number = "OB" + std::to_string(id);
    ledger.Run(
        "INSERT INTO t_rp_bill (FBillID, FRP, FBillType, FNumber, FDate, FfincDate, FYear, "
        "FPeriod, FItemClassID, FCustomer, FRPDate, FCurrencyID, FExchangeRate, FAmountFor, "
        "FAmount) VALUES (?, 1, 995, ?, '2024-03-01', '2024-03-01', 2024, 3, 1, 102, "
        "'2024-03-01', 1, 1, ?, ?)",
        {id, number, amount, amount});
    ledger.Run("INSERT INTO t_rp_plan VALUES (?, 1, '2024-03-01', ?, ?, ?, ?)",
               {id, amount, amount, amount, amount});
    ledger.Run(
        "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FCustomer, FCurrencyID, FDate, "
        "FAmountFor, FAmount, FRemainAmountFor, FRemainAmount) VALUES (1, 3, ?, ?, 102, 1, "
        "'2024-03-01', ?, ?, ?, ?)",
        {id, number, amount, amount, amount, amount});
  }
  // Nothing is committed before this point; an exception from Run leaves the loop before it.
  unit.Commit();
}

}  // namespace pelmora::testing
