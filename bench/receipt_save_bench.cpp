// Receipts against the ledger file, each beside raw SQLite doing the same rows in the same run:
// - a receipt settling 1,000 open bills through SaveReceiveBill (header, 1,000 settlement
//   lines, each bill's plan row and journal row taken down, the receipt's journal row), against
//   the same rows written with raw statements in one transaction: the facts each line records
//   of its bill read (one select for all), each plan row and journal row taken down, every
//   column of the line. Goal: the
//   "per receipt" times within 1.5x. Each receipt settles 0.01 of every bill, so the bills stay
//   open for the next one; building the record (the window's work) is not timed.
// - the settlement pick list's rows over 10,000 open bills of one customer
//   (GetARBillForRP), against a raw SELECT of the same journal rows; report the time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"
#include "testing/settlement_bills.h"

namespace {

using pelmora::platform::Currency;
using pelmora::platform::Variant;
using pelmora::testing::FixtureLedger;

// Number of bills one receipt settles, and also the number of open bills seeded for the receipt
// pair. The lines and the raw select address bills 1001 through 1000 + kSettled.
constexpr int kSettled = 1000;
// Bills seeded for the pick-list pair; either side is marked failed when its list has fewer rows
// than this.
constexpr int kOpenBills = 10000;

// Removes any leftover directory of this name under the system temp directory and recreates it, so
// each benchmark starts on a new ledger file of its own, and answers the path of ledger.db in it.
std::string TempLedger(const char* name) {
  std::string dir = std::filesystem::temp_directory_path() / ("pelmora-bench-" + std::string(name));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir + "/ledger.db";
}

// Builds the receipt header: fixed customer, date and currency fields, the given number, and
// `received` in every amount field. For example, 0.01 × 1000 gives 10.00 in all six.
pelmora::platform::DictionaryPtr Header(const std::string& number, Currency received) {
  auto h = pelmora::platform::Dictionary::Create();
  const std::pair<const char*, pelmora::platform::Variant> kFields[] = {{"FRP", 1},
                                                                        {"FBillType", 1000},
                                                                        {"FDate", "2024-03-20"},
                                                                        {"FFincDate", "2024-03-20"},
                                                                        {"FNumber", number},
                                                                        {"FItemClassID", 1},
                                                                        {"FCustomer", 102},
                                                                        {"FCurrencyID", 1},
                                                                        {"FSettleCyID", 1},
                                                                        {"FReceiveCyID", 1},
                                                                        {"FExchangeRate", 1.0},
                                                                        {"FMulCy", 0},
                                                                        {"FPre", 0},
                                                                        {"FBillID", 0},
                                                                        {"FPreparer", 1}};
  for (const auto& [key, value] : kFields) h->SetValue(key, value);
  // One currency at rate 1.0, so the foreign and local amounts are all the same value.
  for (const char* key : {"FReceiveAmountFor", "FSettleAmountFor", "FAmountFor", "FAmount",
                          "FReceiveAmount", "FSettleAmount"}) {
    h->SetValue(key, received);
  }
  return h;
}

// One settlement line per settled bill: entry i + 1 settles bill 1001 + i (i = 0 gives entry 1,
// bill 1001). The foreign fields take `each` as Currency, and the local fields take it as a
// double.
pelmora::platform::VectorPtr Lines(Currency each) {
  auto lines = pelmora::platform::Vector::Create();
  for (int i = 0; i < kSettled; ++i) {
    auto d = pelmora::platform::Dictionary::Create();
    d->SetValue("FEntryID", i + 1);
    d->SetValue("FID", 1001 + i);
    d->SetValue("FType", 1);
    d->SetValue("FReceiveCyID", 1);
    d->SetValue("FSettleCyID", 1);
    d->SetValue("FSettleAmountFor", each);
    d->SetValue("FDiscountFor", Currency());
    d->SetValue("FReceiveAmountFor", each);
    d->SetValue("FReceiveExchangeRate", 1.0);
    d->SetValue("FSettleExchangeRate", 1.0);
    d->SetValue("FReceiveAmount", each.ToDouble());
    d->SetValue("FSettleAmount", each.ToDouble());
    d->SetValue("FDiscount", 0.0);
    lines->Add(d);
  }
  return lines;
}

void BM_SaveReceiptSettling1000(benchmark::State& state) {
  FixtureLedger fx(TempLedger("receipt-service"));
  pelmora::testing::AddManyOpenBills(*fx.ledger, kSettled);
  auto service =
      fx.Create<pelmora::services::NewBillUpdate>(pelmora::services::kNewBillUpdateClass);
  // Amount taken from each bill by one receipt; the header total is each × kSettled.
  const Currency each = Currency::Parse("0.01");
  int n = 0;
  for (auto _ : state) {
    // Building the header and lines is the window's work, so it is kept out of the measured time.
    state.PauseTiming();
    auto header = Header("R" + std::to_string(++n), each * kSettled);
    auto lines = Lines(each);
    auto exchange = pelmora::platform::Vector::Create();
    auto result = pelmora::platform::Dictionary::Create();
    state.ResumeTiming();
    benchmark::DoNotOptimize(service->SaveReceiveBill(fx.props, header, exchange, lines, result));
  }
  state.SetLabel("per receipt");
}

// The raw side on its own ledger. Statements are prepared once, and each iteration writes one
// receipt in a single transaction: header, one select of every bill's facts, then per bill its
// plan row, its journal row and its line, and finally the receipt's journal row.
void BM_RawReceiptSettling1000(benchmark::State& state) {
  FixtureLedger fx(TempLedger("receipt-raw"));
  pelmora::testing::AddManyOpenBills(*fx.ledger, kSettled);
  auto& db = fx.ledger->db();
  using pelmora::store::Statement;
  // Placeholder 1 is the number; placeholders 2 to 9 are the eight amount columns, all bound to
  // the total.
  Statement header(db,
                   "INSERT INTO t_rp_receive (FRP, FPre, FBillType, FNumber, FDate, FFincDate, "
                   "FYear, FPeriod, FItemClassID, FCustomer, FCurrencyID, FExchangeRate, "
                   "FAmountFor, FAmount, FRemainAmountFor, FRemainAmount, FSettleCyID, "
                   "FSettleAmountFor, FSettleAmount, FReceiveCyID, FReceiveAmountFor, "
                   "FReceiveAmount, FCheckType, FPreparer) VALUES (1, 0, 1000, ?, '2024-03-20', "
                   "'2024-03-20', 2024, 3, 1, 102, 1, 1, ?, ?, ?, ?, 1, ?, ?, 1, ?, ?, 3, 1)");
  // Every column the service writes for a line, the settled bill's facts among them.
  Statement line(db,
                 "INSERT INTO t_rp_receive_settle (FBillID, FEntryID, FType, FID, FNumber, "
                 "FCheckAmountFor, FCheckAmount, FDiscountFor, FDiscount, FCurrencyID, "
                 "FExchangeRate, FDate, FContractNo, FRemainAmountFor, FRemainAmount, "
                 "FReceiveCyID, FReceiveAmountFor, FReceiveAmount, FReceiveExchangeRate, "
                 "FSettleCyID, FSettleAmountFor, FSettleAmount, FSettleExchangeRate, FCheckType, "
                 "FBillCheckType, FInvoiceID, FZ7Import, FIsInit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // What a line records of its bill, and the bill's plan row to take from: all the bills read
  // in one select, the least a raw reader can do.
  Statement facts(db,
                  "SELECT c.FBillID, c.FNumber, c.FDate, c.FContractNo, c.FRemainAmountFor, "
                  "c.FRemainAmount, coalesce(b.FExchangeRate, 1), coalesce(b.FIsInit, 0), "
                  "p.FEntryID FROM t_rp_contact c LEFT JOIN t_rp_bill b ON b.FBillID = "
                  "c.FBillID LEFT JOIN t_rp_plan p ON p.FBillID = c.FBillID WHERE c.FType = 3 "
                  "AND c.FBillID BETWEEN ? AND ? ORDER BY c.FBillID, p.FDate, p.FEntryID");
  // One bill's values as read, kept as Variants so they are bound to the line unchanged; entry is
  // the FEntryID of the plan row to take from.
  struct Facts {
    Variant number, date, contract, remain_for, remain, rate, is_init;
    int32_t entry = 0;
  };
  // ?1 appears twice, so a single bind subtracts the same amount from both remaining columns of
  // the row named by bill (?2) and entry (?3).
  Statement plan(db,
                 "UPDATE t_rp_plan SET FRemainAmountFor = FRemainAmountFor - ?1, FRemainAmount = "
                 "FRemainAmount - ?1 WHERE FBillID = ?2 AND FEntryID = ?3");
  // The FRemainAmountFor >= ?1 condition leaves a bill untouched once less than 0.01 remains.
  // Changes() then reports 0 and the run is marked failed.
  Statement take(db,
                 "UPDATE t_rp_contact SET FRemainAmountFor = FRemainAmountFor - ?1, FRemainAmount "
                 "= FRemainAmount - ?1 WHERE FType = 3 AND FBillID = ?2 AND FRemainAmountFor >= "
                 "?1");
  // The receipt's own journal row, with the total in all four amount columns.
  Statement contact(db,
                    "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FCustomer, "
                    "FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount) "
                    "VALUES (1, 6, ?, ?, 102, 1, '2024-03-20', ?, ?, ?, ?)");
  const Currency each = Currency::Parse("0.01");
  const Currency total = each * kSettled;
  int n = 0;
  for (auto _ : state) {
    const std::string number = "R" + std::to_string(++n);
    // Every write of this receipt is committed together by unit.Commit() at the end of the
    // iteration.
    pelmora::store::Transaction unit(db);
    header.Reset();
    header.BindText(1, number);
    for (int i = 2; i <= 9; ++i) header.Bind(i, total);
    header.Run();
    // Read right after the header insert, this is the new receipt's id, used for every line and
    // for the receipt's journal row.
    const int64_t id = db.LastInsertId();
    std::vector<Facts> bills;
    bills.reserve(kSettled);
    facts.Reset();
    // Binds the contiguous range 1001 to 1000 + kSettled, which is 1001 to 2000 here.
    facts.Bind(1, 1001).Bind(2, 1000 + kSettled);
    // Column 0 (FBillID) is not kept, because a bill's position in `bills` identifies it. A bill
    // with more than one plan row yields more than one row, which breaks the count checked below.
    while (facts.Step()) {
      bills.push_back({facts.Value(1), facts.Value(2), facts.Value(3), facts.Value(4),
                       facts.Value(5), facts.Value(6), facts.Value(7), facts.Int32(8)});
    }
    // Any row count other than one per bill marks the run failed.
    if (bills.size() != static_cast<size_t>(kSettled)) state.SkipWithError("bills gone");
    for (int i = 0; i < kSettled; ++i) {
      const int bill = 1001 + i;
      // Position i holds bill 1001 + i because the select is ordered by FBillID over a contiguous
      // range.
      const Facts& f = bills[static_cast<size_t>(i)];
      const Variant &number = f.number, &date = f.date, &contract = f.contract;
      const Variant &remain_for = f.remain_for, &remain = f.remain;
      const Variant &rate = f.rate, &is_init = f.is_init;
      const int32_t entry = f.entry;
      plan.Reset();
      plan.Bind(1, each).Bind(2, bill).Bind(3, entry).Run();
      take.Reset();
      take.Bind(1, each).Bind(2, bill).Run();
      // Checks the row count changed by `take`, the statement just run.
      if (db.Changes() != 1) state.SkipWithError("balance gone");
      line.Reset();
      // Placeholders 1 to 28 follow the column list. The remaining amounts (14, 15) are the bill's
      // remainder as read before this receipt's take.
      line.BindInt64(1, id).Bind(2, i + 1).Bind(3, 1).Bind(4, bill).Bind(5, number);
      line.Bind(6, each).Bind(7, each).Bind(8, Currency()).Bind(9, Currency()).Bind(10, 1);
      line.Bind(11, rate).Bind(12, date).Bind(13, contract).Bind(14, remain_for);
      line.Bind(15, remain).Bind(16, 1).Bind(17, each).Bind(18, each).Bind(19, 1.0);
      line.Bind(20, 1).Bind(21, each).Bind(22, each).Bind(23, 1.0).Bind(24, 0).Bind(25, 0);
      line.Bind(26, 0).Bind(27, 0).Bind(28, is_init).Run();
    }
    contact.Reset();
    contact.BindInt64(1, id).BindText(2, number);
    for (int k = 3; k <= 6; ++k) contact.Bind(k, total);
    contact.Run();
    // The receipt's rows become visible only here, all at once.
    unit.Commit();
  }
  state.SetLabel("per receipt");
}

// Times the service building the pick list of customer 102's open bills from kOpenBills seeded
// bills, in the form the window receives it.
void BM_PickListRows10000(benchmark::State& state) {
  FixtureLedger fx(TempLedger("picklist-service"));
  pelmora::testing::AddManyOpenBills(*fx.ledger, kOpenBills);
  auto info = fx.Create<pelmora::services::NewBillInfo>(pelmora::services::kNewBillInfoClass);
  for (auto _ : state) {
    auto rows = info->GetARBillForRP(fx.props, true, 1, 102, false, "");
    if (rows->RecordCount() < kOpenBills) state.SkipWithError("bills missing");
    benchmark::DoNotOptimize(rows);
  }
  state.SetLabel("per list");
}

// Raw counterpart: one prepared select, re-run from the start each iteration and read whole into a
// recordset, so both sides end with the same kind of result.
void BM_RawPickListRows10000(benchmark::State& state) {
  FixtureLedger fx(TempLedger("picklist-raw"));
  pelmora::testing::AddManyOpenBills(*fx.ledger, kOpenBills);
  // Filters on the same customer and currency, and keeps only rows whose remaining amount is not
  // zero.
  pelmora::store::Statement rows(
      fx.ledger->db(),
      "SELECT c.FBillID, c.FType, c.FNumber, c.FDate, c.FCurrencyID, b.FExchangeRate, "
      "c.FAmountFor, c.FAmount, c.FRemainAmountFor, c.FRemainAmount, c.FContractNo, b.FIsInit "
      "FROM t_rp_contact c JOIN t_rp_bill b ON b.FBillID = c.FBillID WHERE c.FRP = 1 AND "
      "c.FCustomer = 102 AND c.FCurrencyID = 1 AND c.FType = 3 AND c.FRemainAmountFor <> 0 "
      "ORDER BY c.FDate, c.FBillID");
  for (auto _ : state) {
    rows.Reset();
    // Reads every row into a recordset, so the cost includes materializing the rows as well as
    // stepping through them.
    auto rs = rows.ToRecordset();
    if (rs->RecordCount() < kOpenBills) state.SkipWithError("bills missing");
    benchmark::DoNotOptimize(rs);
  }
  state.SetLabel("per list");
}

// Each service benchmark is registered just before its raw counterpart, so each pair reports in
// milliseconds on adjacent lines.
BENCHMARK(BM_SaveReceiptSettling1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReceiptSettling1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickListRows10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPickListRows10000)->Unit(benchmark::kMillisecond);

}  // namespace
