// The ledger on a PostgreSQL server: what a save costs against the plain client library
// writing the same rows, and how many bills eight workstations store at once.
//
// The server is the one PELMORA_TEST_SERVER names (e.g. "postgresql://ledger@/?host=/tmp/pg",
// see testing/test_ledger.h); each ledger below is a fresh database of its own on it, seeded
// with the fixture's known data and dropped afterwards. Without that variable every benchmark
// here says so and measures nothing (scripts/test runs them against its throwaway cluster).
//
// 1. BM_OtherBillAgainstRawInsert: a new other receivable bill (1000 RMB, one plan row) saved
//    through SaveOtherBill, against the rows that save writes inserted with libpq in one
//    BEGIN/COMMIT: the t_rp_bill header (RETURNING its id), its t_rp_plan row and its
//    t_rp_contact row. With "rule:1" the bill carries the number its code rule offers (as the
//    window gives it), which the save consumes with the bill; the raw side then takes its
//    number from t_coderule with one UPDATE … RETURNING as well. With "rule:0" the number is
//    typed by hand and the rule is left alone on both sides. Both ledgers start as ledgers
//    in use, with 5,000 other bills a side and the server's statistics of them (see
//    FillWorkingLedger). Goal: at most 1.5x.
// 2. BM_InvoiceAgainstRawInsert: a new 1,000-line sales invoice saved through
//    lgsarBill.RPInvoice.Save, against its rows inserted with libpq in one BEGIN/COMMIT: the
//    t_rp_invoice header (RETURNING its id), 1,000 t_rp_invoice_entry rows, one
//    t_rp_invoice_plan row and the t_rp_contact row (the same invoice as
//    bench/invoice_ledger_bench.cpp on a file ledger; the header columns the save fills with
//    their defaults are left to the defaults). Goal: at most 1.5x.
// 3. BM_WorkstationsSaving: "workstations" processes on one ledger, each saving "bills" new
//    other bills numbered by the code rule (the number peeked before each save, as the
//    window does; a number another workstation took meanwhile is replaced by the save).
//    Each workstation saves one bill first, not counted: its session's first save also
//    prepares its statements on the server. Then they start together and each save is
//    timed in its workstation: "bills/s" is all the counted bills over the wall time from
//    the first start to the last workstation's end, "p99_ms" and "median_ms" are of the
//    save times. The run with one workstation is the comparison.
//
// Both sides of 1. and 2. send every value as a typed parameter of a statement prepared once
// per connection (integers, money as bigint ten-thousandths, dates as date, numbers as
// double precision), one statement per row, each answered before the next is sent: the
// plain program a service should not be much slower than. Building the records (the
// window's work) and peeking the rule's number are outside the timed part; reading and
// checking the records, the facts read from the ledger, numbering and the writes are inside.
// Each side writes into a ledger of its own, so both tables grow alike.
//
// On a server most of a save's time is spent waiting for the server's answers and in the
// server's own work, which the client's CPU time does not see: the ratios here are of wall
// time. The machine's speed drifts between runs of separate benchmarks by more than the
// margins, so the two sides run in turn, one of each per iteration, and "ratio" is the
// median of the iterations' own ratios: that is the figure the goals are read from. Every
// round trip waits for the server's process to be given a processor, so other work on the
// machine swings the ratios far more than it would swing CPU times: read them from a run
// on an otherwise idle machine, with --benchmark_min_time=3 or more.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/invoice_records.h"
#include "bench/paired.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/dictionary.h"
#include "platform/vector.h"
#include "services/lgsar_bill.h"
#include "store/sqlite/bill_kinds.h"
#include "store/sqlite/code_rules.h"
#include "testing/fixture_ledger.h"
#include "testing/test_ledger.h"
#include "testing/workstations.h"

namespace {

using pelmora::bench::InTurn;
using pelmora::bench::InvoiceHeader;
using pelmora::bench::InvoiceLines;
using pelmora::bench::InvoiceServiceSave;
using pelmora::bench::kLineGross;
using pelmora::bench::kLineNet;
using pelmora::bench::kLineTax;
using pelmora::bench::OnePlanRow;
using pelmora::bench::WallSeconds;
using pelmora::platform::Currency;
using pelmora::platform::DictionaryPtr;
using pelmora::platform::VectorPtr;
using pelmora::testing::FixtureLedger;

constexpr char kNoServer[] =
    "no server: set PELMORA_TEST_SERVER to a ledger server's location, e.g. "
    "postgresql://ledger@/?host=/tmp/pgbench (scripts/pg-cluster start /tmp/pgbench)";

// Other receivable bills: no prefix, six digits.
constexpr int32_t kOtherBillRule = 23;

bool HaveServer(benchmark::State& state) {
  if (!pelmora::testing::TestServer().empty()) return true;
  state.SkipWithError(kNoServer);
  return false;
}

// ---------------------------------------------------------------------------------------
// The plain client library

// Type numbers of the server's built-in types the rows are sent as.
constexpr Oid kInt4 = 23;
constexpr Oid kInt8 = 20;
constexpr Oid kFloat8 = 701;
constexpr Oid kDate = 1082;
constexpr Oid kText = 25;

std::string Number(int64_t value) { return std::to_string(value); }
std::string Number(double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}
std::string Money(Currency value) { return std::to_string(value.raw()); }

// One connection to a ledger's database, its statements prepared once.
class RawConnection {
 public:
  explicit RawConnection(const std::string& location) : conn_(PQconnectdb(location.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      const std::string text = PQerrorMessage(conn_);
      PQfinish(conn_);
      throw std::runtime_error("the ledger server refused the connection: " + text);
    }
  }
  ~RawConnection() { PQfinish(conn_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  void Prepare(const char* name, const char* sql, const std::vector<Oid>& types) {
    Check(PQprepare(conn_, name, sql, static_cast<int>(types.size()), types.data()),
          PGRES_COMMAND_OK);
  }
  void Exec(const char* sql) { Check(PQexec(conn_, sql), PGRES_COMMAND_OK); }
  // Runs a prepared statement; null values are null pointers. Answers the first column of
  // the first row, or "" when it answers no row.
  std::string Run(const char* name, const std::vector<const char*>& values) {
    PGresult* result = PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(),
                                      nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Check(result, PGRES_TUPLES_OK);
    std::string first =
        PQntuples(result) > 0 && PQnfields(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    return first;
  }

 private:
  void Check(PGresult* result, ExecStatusType wanted) {
    const bool ok = PQresultStatus(result) == wanted;
    const std::string text = ok ? "" : PQresultErrorMessage(result);
    PQclear(result);
    if (!ok) throw std::runtime_error("the ledger server refused a statement: " + text);
  }

  PGconn* conn_;
};

// Pointers to the texts of `values`, for PQexecPrepared.
std::vector<const char*> Pointers(const std::vector<std::string>& values) {
  std::vector<const char*> out;
  out.reserve(values.size());
  for (const std::string& value : values) out.push_back(value.c_str());
  return out;
}

// A ledger in use: kWorkingBills other bills on each side with their plan and contact
// rows, and the server's statistics of them, as its autovacuum keeps them. Both sides of a
// comparison start from it. A ledger created empty and filled with thousands of bills inside
// one session instead keeps the plans the server made while it was nearly empty (a scan of
// every bill to tell whether a number is taken) until autovacuum next analyses it.
constexpr int kWorkingBills = 5000;

void FillWorkingLedger(const std::string& location) {
  RawConnection pg(location);
  const std::string count = std::to_string(kWorkingBills);
  const std::string customer = std::to_string(FixtureLedger::kCustomer);
  pg.Exec("BEGIN");
  pg.Exec(("INSERT INTO t_rp_bill (FRP, FBillType, FNumber, FDate, FfincDate, FYear, FPeriod, "
           "FItemClassID, FCustomer, FRPDate, FCurrencyID, FExchangeRate, FAmountFor, FAmount) "
           "SELECT s.rp, 995, 'W' || lpad(g::text, 6, '0'), DATE '2024-01-10', "
           "DATE '2024-01-10', 2024, 1, 1, " +
           customer + ", DATE '2024-01-31', 1, 1, 10000000, 10000000 FROM generate_series(1, " +
           count + ") g CROSS JOIN (VALUES (0), (1)) s(rp)")
              .c_str());
  pg.Exec(
      "INSERT INTO t_rp_plan (FBillID, FEntryID, FDate, FAmountFor, FRemainAmountFor, FAmount, "
      "FRemainAmount) SELECT FBillID, 1, FRPDate, FAmountFor, FAmountFor, FAmount, FAmount FROM "
      "t_rp_bill WHERE FNumber LIKE 'W%'");
  pg.Exec(
      "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FContractNo, FCustomer, FEmployee, "
      "FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount) SELECT FRP, 3, "
      "FBillID, FNumber, '', FCustomer, 0, 1, FDate, FAmountFor, FAmount, FAmountFor, FAmount "
      "FROM t_rp_bill WHERE FNumber LIKE 'W%'");
  pg.Exec("COMMIT");
  pg.Exec("ANALYZE");
}

// ---------------------------------------------------------------------------------------
// Running two sides in turn

// A save through the store against its raw side, built from the same argument, in turn; a
// `noun` (bill, invoice) names what one iteration saves.
template <class Save, class Raw, class Arg>
void SaveAgainstRaw(benchmark::State& state, Arg arg, const char* noun) {
  if (!HaveServer(state)) return;
  Save save(arg);
  Raw raw(arg);
  const std::string not_saved = std::string("the ") + noun + " was not saved";
  InTurn(
      state, WallSeconds, [&] { save.Prepare(); },
      [&] {
        if (!save.Save()) state.SkipWithError(not_saved.c_str());
      },
      [&] {
        if (!raw.Insert()) state.SkipWithError("the raw rows were not written");
      })
      .Report(state);
  state.SetLabel(std::string("per ") + noun + ", wall time");
}

// ---------------------------------------------------------------------------------------
// 1. Other receivable bills

// New bills saved through the store, on a ledger of their own.
class OtherBillSave {
 public:
  explicit OtherBillSave(bool rule_numbers) : rule_numbers_(rule_numbers) {
    FillWorkingLedger(fx_.place.location());
  }

  void Prepare() {
    const std::string number =
        rule_numbers_ ? pelmora::store::PeekRuleNumber(*fx_.ledger, kOtherBillRule, "bench")
                      : "QT-S" + std::to_string(++n_);
    bill_ = FixtureLedger::NewOtherBill(number);
    plan_ = FixtureLedger::PlanOf({{"2024-03-31", 1000}});
    result_ = pelmora::platform::Dictionary::Create();
  }
  bool Save() {
    return pelmora::store::SaveOtherBill(*fx_.ledger, fx_.props, bill_, plan_, result_) > 0;
  }

 private:
  bool rule_numbers_;
  FixtureLedger fx_;
  int n_ = 0;
  DictionaryPtr bill_, result_;
  VectorPtr plan_;
};

// The rows of the same bill inserted with libpq: header, plan row, contact row, and with
// rule numbers the rule moved on, in one transaction.
class OtherBillRaw {
 public:
  explicit OtherBillRaw(bool rule_numbers)
      : rule_numbers_(rule_numbers), pg_(fx_.place.location()) {
    FillWorkingLedger(fx_.place.location());
    pg_.Prepare("next_number",
                "UPDATE t_coderule SET FNext = FNext + 1 WHERE FRuleID = $1 RETURNING FNext - 1",
                {kInt4});
    pg_.Prepare("bill",
                "INSERT INTO t_rp_bill (FRP, FBillType, FNumber, FDate, FfincDate, FYear, "
                "FPeriod, FItemClassID, FCustomer, FDepartment, FEmployee, FAccountID, "
                "FContractID, FContractNo, FRPDate, FCurrencyID, FExchangeRate, FAmountFor, "
                "FAmount, FInterestRate, FExplanation, FPreparer) VALUES ($1, $2, $3, $4, $5, "
                "$6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, "
                "$22) RETURNING FBillID",
                {kInt4, kInt4, kText, kDate, kDate, kInt4,   kInt4, kInt4, kInt4,   kInt4, kInt4,
                 kInt4, kInt4, kText, kDate, kInt4, kFloat8, kInt8, kInt8, kFloat8, kText, kInt4});
    pg_.Prepare("plan",
                "INSERT INTO t_rp_plan (FBillID, FEntryID, FDate, FAmountFor, FRemainAmountFor, "
                "FAmount, FRemainAmount) VALUES ($1, $2, $3, $4, $5, $6, $7)",
                {kInt8, kInt4, kDate, kInt8, kInt8, kInt8, kInt8});
    pg_.Prepare("contact",
                "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FContractNo, FCustomer, "
                "FEmployee, FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, "
                "FRemainAmount) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)",
                {kInt4, kInt4, kInt8, kText, kText, kInt4, kInt4, kInt4, kDate, kInt8, kInt8, kInt8,
                 kInt8});
  }

  bool Insert() {
    const std::string amount = Money(Currency::FromInt(1000));
    pg_.Exec("BEGIN");
    std::string number;
    if (rule_numbers_) {
      const std::string rule = Number(int64_t{kOtherBillRule});
      const std::string next = pg_.Run("next_number", {rule.c_str()});
      char digits[16];
      std::snprintf(digits, sizeof digits, "%06lld", std::stoll(next));
      number = digits;
    } else {
      number = "QT-R" + std::to_string(++n_);
    }
    const std::vector<std::string> header = {"1",
                                             "995",
                                             number,
                                             "2024-03-10",
                                             "2024-03-10",
                                             "2024",
                                             "3",
                                             "1",
                                             Number(int64_t{FixtureLedger::kCustomer}),
                                             Number(int64_t{FixtureLedger::kDepartment}),
                                             Number(int64_t{FixtureLedger::kEmployee}),
                                             "0",
                                             "0",
                                             "",
                                             "2024-03-31",
                                             "1",
                                             Number(1.0),
                                             amount,
                                             amount,
                                             Number(0.0),
                                             "测试",
                                             Number(int64_t{FixtureLedger::kManager})};
    const std::string id = pg_.Run("bill", Pointers(header));
    if (id.empty()) return false;
    pg_.Run("plan", Pointers({id, "1", "2024-03-31", amount, amount, amount, amount}));
    pg_.Run("contact",
            Pointers({"1", "3", id, number, "", Number(int64_t{FixtureLedger::kCustomer}),
                      Number(int64_t{FixtureLedger::kEmployee}), "1", "2024-03-10", amount, amount,
                      amount, amount}));
    pg_.Exec("COMMIT");
    return true;
  }

 private:
  bool rule_numbers_;
  FixtureLedger fx_;  // its own database, with the customer and currency the rows name
  RawConnection pg_;
  int n_ = 0;
};

void BM_OtherBillAgainstRawInsert(benchmark::State& state) {
  SaveAgainstRaw<OtherBillSave, OtherBillRaw>(state, state.range(0) != 0, "bill");
}

// ---------------------------------------------------------------------------------------
// 2. A 1,000-line sales invoice

// The same rows inserted with libpq in one transaction.
class InvoiceRaw {
 public:
  explicit InvoiceRaw(int lines) : lines_(lines), pg_(fx_.place.location()) {
    pg_.Prepare("invoice",
                "INSERT INTO t_rp_invoice (FRP, FType, FNumber, FDate, FFincdate, FYear, FPeriod, "
                "FItemClassID, FCustomer, FDepartment, FEmployee, FCurrencyID, FExchangeRate, "
                "FRPDate, FAmountFor, FAmount, FTaxFor, FTax, FAmountIncludeTaxFor, "
                "FAmountIncludeTax, FPreparer, FChecker) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, "
                "$9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22) "
                "RETURNING FInvoiceID",
                {kInt4, kInt4,   kText, kDate, kDate, kInt4, kInt4, kInt4, kInt4, kInt4, kInt4,
                 kInt4, kFloat8, kDate, kInt8, kInt8, kInt8, kInt8, kInt8, kInt8, kInt4, kInt4});
    pg_.Prepare("line",
                "INSERT INTO t_rp_invoice_entry (FInvoiceID, FEntryID, FProductID, FModel, "
                "FUnitID, FQuantity, FPriceFor, FPrice, FTaxRate, FAmountFor, FAmount, FTaxFor, "
                "FTax, FAmountIncludeTaxFor, FAmountIncludeTax, FBusinessDiscountRate, "
                "FBusinessDiscountFor, FBusinessDiscount, FAddCostFor, FAddCost, FExplanation, "
                "FBatchNo, FFreeItem1, FFreeItem2) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, "
                "$10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24)",
                {kInt8,   kInt4, kInt4, kText, kInt4, kFloat8, kFloat8, kFloat8,
                 kFloat8, kInt8, kInt8, kInt8, kInt8, kInt8,   kInt8,   kFloat8,
                 kInt8,   kInt8, kInt8, kInt8, kText, kText,   kText,   kText});
    pg_.Prepare("invoice_plan",
                "INSERT INTO t_rp_invoice_plan (FInvoiceID, FEntryID, FDate, FAmountFor, "
                "FRemainAmountFor, FAmount, FRemainAmount) VALUES ($1, 1, $2, $3, $4, $5, $6)",
                {kInt8, kDate, kInt8, kInt8, kInt8, kInt8});
    pg_.Prepare("invoice_contact",
                "INSERT INTO t_rp_contact (FRP, FType, FBillID, FNumber, FCustomer, FEmployee, "
                "FCurrencyID, FDate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount) "
                "VALUES (1, 1, $1, $2, $3, $4, 1, $5, $6, $7, $8, $9)",
                {kInt8, kText, kInt4, kInt4, kDate, kInt8, kInt8, kInt8, kInt8});
  }

  bool Insert() {
    const std::string net = Money(kLineNet * lines_);
    const std::string tax = Money(kLineTax * lines_);
    const std::string gross = Money(kLineGross * lines_);
    const std::string number = "RAW" + std::to_string(++n_);
    const std::string customer = Number(int64_t{FixtureLedger::kCustomer});
    const std::string employee = Number(int64_t{FixtureLedger::kEmployee});
    pg_.Exec("BEGIN");
    const std::string id = pg_.Run("invoice", Pointers({"1",
                                                        "1",
                                                        number,
                                                        "2024-03-10",
                                                        "2024-03-10",
                                                        "2024",
                                                        "3",
                                                        "1",
                                                        customer,
                                                        Number(int64_t{FixtureLedger::kDepartment}),
                                                        employee,
                                                        "1",
                                                        Number(1.0),
                                                        "2024-04-10",
                                                        net,
                                                        net,
                                                        tax,
                                                        tax,
                                                        gross,
                                                        gross,
                                                        Number(int64_t{FixtureLedger::kManager}),
                                                        "-2"}));
    if (id.empty()) return false;
    // Every value of every line formatted and sent, as a program storing real lines (each one
    // different) must; the two free items are null.
    std::vector<std::string> line(22);
    std::vector<const char*> values(24, nullptr);
    for (int i = 1; i <= lines_; ++i) {
      line[0] = id;
      line[1] = Number(int64_t{i});
      line[2] = Number(int64_t{FixtureLedger::kProduct});
      line[3] = "";
      line[4] = Number(int64_t{FixtureLedger::kUnitKg});
      line[5] = Number(12.0);
      line[6] = Number(25.5);
      line[7] = Number(25.5);
      line[8] = Number(0.13);
      line[9] = Money(kLineNet);
      line[10] = Money(kLineNet);
      line[11] = Money(kLineTax);
      line[12] = Money(kLineTax);
      line[13] = Money(kLineGross);
      line[14] = Money(kLineGross);
      line[15] = Number(0.0);
      line[16] = Money(Currency());
      line[17] = Money(Currency());
      line[18] = Money(Currency());
      line[19] = Money(Currency());
      line[20] = "备注";
      line[21] = "";
      for (size_t k = 0; k < line.size(); ++k) values[k] = line[k].c_str();
      pg_.Run("line", values);
    }
    pg_.Run("invoice_plan", Pointers({id, "2024-04-10", gross, gross, gross, gross}));
    pg_.Run("invoice_contact",
            Pointers({id, number, customer, employee, "2024-03-10", gross, gross, gross, gross}));
    pg_.Exec("COMMIT");
    return true;
  }

 private:
  int lines_;
  FixtureLedger fx_;  // its own database, with the customer and currency the rows name
  RawConnection pg_;
  int n_ = 0;
};

void BM_InvoiceAgainstRawInsert(benchmark::State& state) {
  SaveAgainstRaw<InvoiceServiceSave, InvoiceRaw>(state, static_cast<int>(state.range(0)),
                                                 "invoice");
}

// ---------------------------------------------------------------------------------------
// 3. Workstations saving at once

// Memory the workstations' processes write and the benchmark reads after they end: per
// workstation the start and end of its saving, then every save's time.
class SharedTimes {
 public:
  SharedTimes(int workstations, int bills)
      : workstations_(workstations),
        bills_(bills),
        bytes_(sizeof(double) * static_cast<size_t>(workstations) * (2 + bills)) {
    void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("no memory shared with the workstations");
    times_ = static_cast<double*>(memory);
  }
  ~SharedTimes() { munmap(times_, bytes_); }
  SharedTimes(const SharedTimes&) = delete;
  SharedTimes& operator=(const SharedTimes&) = delete;

  double& start(int workstation) { return times_[2 * workstation]; }
  double& end(int workstation) { return times_[2 * workstation + 1]; }
  double& save(int workstation, int bill) {
    return times_[2 * workstations_ + workstation * bills_ + bill];
  }

 private:
  int workstations_;
  int bills_;
  size_t bytes_;
  double* times_ = nullptr;
};

void SleepUntil(double wall_seconds) {
  const double left = wall_seconds - WallSeconds();
  if (left <= 0) return;
  timespec pause{};
  pause.tv_sec = static_cast<time_t>(left);
  pause.tv_nsec = static_cast<long>((left - static_cast<double>(pause.tv_sec)) * 1e9);
  nanosleep(&pause, nullptr);
}

// Saves a new other bill with the number the rule offers now, as the window does; answers
// how long the save took, or a negative time when it stored nothing.
double SaveNextBill(pelmora::store::Ledger& ledger) {
  auto bill =
      FixtureLedger::NewOtherBill(pelmora::store::PeekRuleNumber(ledger, kOtherBillRule, "bench"));
  auto plan = FixtureLedger::PlanOf({{"2024-03-31", 1000}});
  auto result = pelmora::platform::Dictionary::Create();
  const double t0 = WallSeconds();
  if (pelmora::store::SaveOtherBill(ledger, "", bill, plan, result) <= 0) return -1;
  return WallSeconds() - t0;
}

// One workstation: opens the ledger and saves a first bill (a workstation's first save also
// prepares its statements on the server, once per session: not what a busy office waits
// for), waits for the common start, then saves `bills` new other bills, timing each save.
int SaveAsWorkstation(const std::string& location, int workstation, int bills, double start_at,
                      SharedTimes& times) {
  auto ledger = pelmora::store::Ledger::Open(location);
  if (SaveNextBill(*ledger) < 0) return 1;
  SleepUntil(start_at);
  times.start(workstation) = WallSeconds();
  for (int k = 0; k < bills; ++k) {
    const double seconds = SaveNextBill(*ledger);
    if (seconds < 0) return 1;
    times.save(workstation, k) = seconds;
  }
  times.end(workstation) = WallSeconds();
  return 0;
}

void BM_WorkstationsSaving(benchmark::State& state) {
  if (!HaveServer(state)) return;
  const int workstations = static_cast<int>(state.range(0));
  const int bills = static_cast<int>(state.range(1));
  pelmora::testing::SharedLedger shared;
  const std::string location = shared.location();
  SharedTimes times(workstations, bills);
  std::vector<double> saves;
  double wall = 0;
  for (auto _ : state) {
    // Time for every workstation to be forked and connected before the first save.
    const double start_at = WallSeconds() + 0.2 + 0.05 * workstations;
    const std::vector<int> codes = pelmora::testing::RunWorkstations(workstations, [&](int i) {
      return SaveAsWorkstation(location, i, bills, start_at, times);
    });
    if (std::any_of(codes.begin(), codes.end(), [](int code) { return code != 0; })) {
      state.SkipWithError("a workstation did not save all its bills");
      break;
    }
    double first = times.start(0), last = times.end(0);
    for (int i = 0; i < workstations; ++i) {
      first = std::min(first, times.start(i));
      last = std::max(last, times.end(i));
      for (int k = 0; k < bills; ++k) saves.push_back(times.save(i, k));
    }
    state.SetIterationTime(last - first);
    wall += last - first;
  }
  if (saves.empty() || wall <= 0) return;
  std::sort(saves.begin(), saves.end());
  const size_t p99 = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(saves.size()))) - 1;
  state.counters["bills/s"] = static_cast<double>(saves.size()) / wall;
  state.counters["p99_ms"] = saves[p99] * 1e3;
  state.counters["median_ms"] = saves[saves.size() / 2] * 1e3;
  state.SetLabel("per run of every workstation's bills, wall time");
}

BENCHMARK(BM_OtherBillAgainstRawInsert)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("rule")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceAgainstRawInsert)
    ->Arg(1000)
    ->ArgName("lines")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Few bills per workstation, so the short run of scripts/test stays short; a measuring run
// gathers more by running several iterations.
BENCHMARK(BM_WorkstationsSaving)
    ->Args({1, 25})
    ->Args({8, 25})
    ->ArgNames({"workstations", "bills"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
