// The ledger file itself: migrations, units of work, the failure hook and the consistency
// check.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/com_error.h"
#include "store/sqlite/schema.h"
#include "testing/fixture_ledger.h"
#include "testing/test_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;

TEST(Migrations, NewLedgerRecordsEveryStepWithItsDescription) {
  auto ledger = Ledger::Open(":memory:");
  EXPECT_EQ(SchemaVersion(ledger->db()), LatestSchemaVersion());
  auto rows = ledger->Query("SELECT FVersion, FDescription FROM t_migration ORDER BY FVersion", {});
  ASSERT_EQ(rows->RecordCount(), static_cast<long>(Migrations().size()));
  for (const Migration& step : Migrations()) {
    EXPECT_EQ(rows->Field("FVersion").ToInt32(), step.version);
    EXPECT_EQ(rows->Field("FDescription").ToString(), step.description);
    rows->MoveNext();
  }
  EXPECT_EQ(Migrate(ledger->db()), 0) << "a second run applies nothing";
}

TEST(Migrations, LedgerFromANewerProgramIsRefused) {
  auto ledger = Ledger::Open(":memory:");
  ledger->Run("INSERT INTO t_migration (FVersion, FDescription) VALUES (?, 'future')",
              {LatestSchemaVersion() + 1});
  EXPECT_COM_ERROR(Migrate(ledger->db()), kErrDatabase);
}

TEST(Migrations, OldLedgerIsBroughtUpToDate) {
  Database db(":memory:");
  db.Exec(
      "CREATE TABLE t_migration (FVersion INTEGER PRIMARY KEY, FDescription TEXT NOT NULL, "
      "FAppliedOn TEXT NOT NULL DEFAULT (datetime('now')))");
  // A ledger at version 1 only.
  Transaction unit(db);
  db.Exec(Migrations()[0].sql);
  db.Exec("INSERT INTO t_migration (FVersion, FDescription) VALUES (1, 'v1')");
  unit.Commit();
  EXPECT_EQ(Migrate(db), LatestSchemaVersion() - 1);
  EXPECT_EQ(SchemaVersion(db), LatestSchemaVersion());
}

TEST(UnitOfWork, RollsBackUnlessCommitted) {
  FixtureLedger fx;
  std::string before = fx.Dump();
  {
    Transaction unit(fx.ledger->db());
    fx.ledger->Run("DELETE FROM t_rp_plan", {});
  }
  EXPECT_EQ(fx.Dump(), before);
  {
    Transaction unit(fx.ledger->db());
    fx.ledger->Run("UPDATE t_currency SET FName = 'x' WHERE FCurrencyID = 3", {});
    unit.Commit();
  }
  EXPECT_NE(fx.Dump(), before);
}

TEST(UnitOfWork, InjectedFailureHitsTheKthWriteOnly) {
  FixtureLedger fx;
  fx.ledger->db().FailAtWrite(2);
  fx.ledger->Run("UPDATE t_currency SET FName = 'a' WHERE FCurrencyID = 3", {});
  EXPECT_COM_ERROR(fx.ledger->Run("UPDATE t_currency SET FName = 'b' WHERE FCurrencyID = 3", {}),
                   kErrInjected);
  fx.ledger->Run("UPDATE t_currency SET FName = 'c' WHERE FCurrencyID = 3", {});
  EXPECT_EQ(fx.ledger->db().WritesSeen(), 3);
  fx.ledger->db().FailAtWrite(0);
}

int SynchronousLevel(Database& db) {
  Statement level(db, "PRAGMA synchronous");
  return level.Step() ? level.Int32(0) : -1;
}

// A relaxed unit of work runs at synchronous=NORMAL (1) and the connection is back at FULL (2)
// afterwards, whether it committed or rolled back: the next bill waits for the disk again.
class Durabilities : public ::testing::TestWithParam<bool> {};

TEST_P(Durabilities, RelaxedUnitsDoNotLeaveTheConnectionRelaxed) {
  const bool commit = GetParam();
  char pattern[] = "/tmp/pelmora-sync-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  {
    Database db(dir + "/ledger.db");
    ASSERT_TRUE(db.wal());
    db.Exec("CREATE TABLE t (x INTEGER)");
    EXPECT_EQ(SynchronousLevel(db), 2);
    {
      Transaction unit(db, Durability::kRelaxed);
      EXPECT_EQ(SynchronousLevel(db), 1);
      db.Exec("INSERT INTO t VALUES (1)");
      if (commit) unit.Commit();
    }
    EXPECT_EQ(SynchronousLevel(db), 2);
    {
      Transaction unit(db);
      EXPECT_EQ(SynchronousLevel(db), 2) << "a full unit stays full";
      unit.Commit();
    }
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(UnitOfWork, Durabilities, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Committed" : "RolledBack"; });

TEST(Statements, BindingCountMustMatchAndOneStatementOnly) {
  FixtureLedger fx;
  EXPECT_COM_ERROR(fx.ledger->Query("SELECT * FROM t_item WHERE FItemID = ?", {}),
                   platform::err::kInvalidCall);
  EXPECT_COM_ERROR(fx.ledger->Query("SELECT 1; DELETE FROM t_item", {}), kErrDatabase);
  EXPECT_GT(fx.ledger->Query("SELECT * FROM t_item", {})->RecordCount(), 0);
}

TEST(StatementCache, LendsOneStatementPerTextAndResetsItWhenGivenBack) {
  Database db(":memory:");
  db.Exec("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1), (2)");
  const char* kRead = "SELECT x FROM t ORDER BY x";
  {
    CachedStatement outer = db.Cached(kRead);
    ASSERT_TRUE(outer->Step());
    {
      // The same text while it is on loan: a private statement with its own cursor.
      CachedStatement inner = db.Cached(kRead);
      ASSERT_TRUE(inner->Step());
      EXPECT_EQ(inner->Int64(0), 1);
    }
    ASSERT_TRUE(outer->Step());
    EXPECT_EQ(outer->Int64(0), 2) << "the inner loan did not move the outer cursor";
  }
  EXPECT_EQ(db.CachedCount(), 1u);
  {
    CachedStatement again = db.Cached(kRead);
    ASSERT_TRUE(again->Step());
    EXPECT_EQ(again->Int64(0), 1) << "a statement comes back reset";
  }
  // A statement left standing on a row would lock the table; the loan's end reset it.
  EXPECT_NO_THROW(db.Exec("DROP TABLE t"));
}

// A read sent ahead inside a unit of work goes with the unit's next waited statement: it
// sees the changes sent before it, and on a server its rows cost no round of their own.
TEST(ReadAhead, TravelsWithTheNextReadAndSeesWhatWasSentBeforeIt) {
  FixtureLedger fx;
  Database& db = fx.ledger->db();
  const char* kName = "SELECT FName FROM t_currency WHERE FCurrencyID = 3";
  // The second pass finds its statements prepared on the server.
  for (int pass = 1; pass <= 2; ++pass) {
    Transaction unit(db);
    CachedStatement rename = db.Cached("UPDATE t_currency SET FName = ? WHERE FCurrencyID = 3");
    rename->BindText(1, "港元改名").Send();
    CachedStatement ahead = db.Cached(kName);
    ahead->Ahead();
    {
      // Given back before it is read: its answer is dropped, the round goes on.
      CachedStatement dropped = db.Cached("SELECT FName FROM t_currency WHERE FCurrencyID = 1");
      dropped->Ahead();
    }
    const int64_t before = db.ServerRounds();
    CachedStatement count = db.Cached("SELECT count(*) FROM t_currency");
    ASSERT_TRUE(count->Step());
    ASSERT_TRUE(ahead->Step());
    EXPECT_EQ(ahead->Text(0), "港元改名");
    EXPECT_FALSE(ahead->Step());
    if (db.server() && pass == 2) {
      EXPECT_EQ(db.ServerRounds() - before, 1)
          << "the opening, the change and the three reads go in one round";
    }
    unit.Commit();
  }
  // Outside a unit it is read at its Step.
  CachedStatement outside = db.Cached(kName);
  outside->Ahead();
  ASSERT_TRUE(outside->Step());
  EXPECT_EQ(outside->Text(0), "港元改名");
}

TEST(ReadAhead, AReadThatFailsOnTheServerFailsItsUnit) {
  FixtureLedger fx;
  Database& db = fx.ledger->db();
  if (!db.server()) GTEST_SKIP() << "a ledger file runs each read at its Step";
  const std::string before = fx.Dump();
  EXPECT_COM_ERROR(
      {
        Transaction unit(db);
        db.Cached("UPDATE t_currency SET FName = 'x' WHERE FCurrencyID = 3")->Send();
        CachedStatement failing =
            db.Cached("SELECT 1 / (FCurrencyID - 3) FROM t_currency WHERE FCurrencyID = 3");
        failing->Ahead();
        CachedStatement next = db.Cached("SELECT count(*) FROM t_item");
        next->Step();
        failing->Step();
        unit.Commit();
      },
      kErrDatabase);
  EXPECT_EQ(fx.Dump(), before);
  // The connection goes on.
  EXPECT_GT(fx.ledger->Scalar("SELECT count(*) FROM t_item", {}).ToInt32(), 0);
}

TEST(Statements, MoneyAndDatesComeBackTyped) {
  FixtureLedger fx;
  auto row = fx.ledger->Query(
      "SELECT FAmountFor, FDate, FExchangeRate FROM t_rp_bill WHERE "
      "FBillID = 1",
      {});
  EXPECT_EQ(row->Field("FAmountFor").type(), platform::VarType::kCurrency);
  EXPECT_EQ(row->Field("FAmountFor").ToCurrency(), platform::Currency::FromInt(1000));
  EXPECT_EQ(row->Field("FDate").ToDate(), platform::Date::FromYmd(2024, 3, 5));
  EXPECT_EQ(row->Field("FExchangeRate").ToDouble(), 1.0);
}

TEST(Check, FixtureLedgerIsHealthy) {
  FixtureLedger fx;
  auto problems = fx.ledger->Check();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

struct BrokenLedgerCase {
  const char* name;
  const char* damage;
  const char* expected;  // part of the problem text
};

class CheckFinds : public ::testing::TestWithParam<BrokenLedgerCase> {};

TEST_P(CheckFinds, TheDamage) {
  FixtureLedger fx;
  if (fx.ledger->db().server() && std::string(GetParam().expected) == "foreign key") {
    GTEST_SKIP() << "the server keeps foreign keys itself; the check looks for broken ones in "
                    "a ledger file";
  }
  // The damage a foreign key would refuse: written past the keys as a broken file or a
  // restore past the server's checks would leave it.
  fx.ledger->db().Exec(fx.ledger->db().server() ? "SET session_replication_role = replica"
                                                : "PRAGMA foreign_keys = OFF");
  fx.ledger->db().Exec(GetParam().damage);
  auto problems = fx.ledger->Check();
  bool found = false;
  for (const std::string& p : problems) found |= p.find(GetParam().expected) != std::string::npos;
  EXPECT_TRUE(found) << ::testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Ledger, CheckFinds,
    ::testing::Values(
        BrokenLedgerCase{"PlanNotAddingUp", "UPDATE t_rp_plan SET FAmountFor = 1 WHERE FBillID = 1",
                         "plan does not add up"},
        BrokenLedgerCase{"VoucherBitWithoutVoucher",
                         "UPDATE t_rp_bill SET FStatus = 3 WHERE FBillID = 2",
                         "voucher bit and voucher id disagree"},
        BrokenLedgerCase{"UnknownStatusBit", "UPDATE t_rp_bill SET FStatus = 16 WHERE FBillID = 1",
                         "unknown status bits"},
        BrokenLedgerCase{"BillOutsidePeriods", "DELETE FROM t_period WHERE FPeriod = 3",
                         "outside every accounting period"},
        BrokenLedgerCase{"DanglingItem", "DELETE FROM t_item WHERE FItemID = 102", "foreign key"},
        BrokenLedgerCase{"MissingContactRow", "DELETE FROM t_rp_contact WHERE FType = 3",
                         "contact journal"},
        BrokenLedgerCase{"LocalCurrencyNotAtOne",
                         "UPDATE t_currency SET FExchangeRate = 2 WHERE FCurrencyID = 1",
                         "local currency"}),
    [](const auto& info) { return std::string(info.param.name); });

// add_days, the day so many days later, as the file ledger and the server both answer it:
// across the end of a month, of February in a leap year and of a year, back and forth.
TEST(LedgerFunctions, AddDaysCountsCalendarDays) {
  pelmora::testing::TestLedger place;
  auto ledger = Ledger::Open(place.location());
  using platform::Date;
  const struct {
    Date day;
    int days;
    Date expected;
  } kCases[] = {
      {Date::FromYmd(2026, 7, 1), 30, Date::FromYmd(2026, 7, 31)},
      {Date::FromYmd(2026, 7, 1), 31, Date::FromYmd(2026, 8, 1)},
      {Date::FromYmd(2028, 2, 28), 1, Date::FromYmd(2028, 2, 29)},
      {Date::FromYmd(2027, 2, 28), 1, Date::FromYmd(2027, 3, 1)},
      {Date::FromYmd(2026, 12, 1), 45, Date::FromYmd(2027, 1, 15)},
      {Date::FromYmd(2027, 1, 1), -1, Date::FromYmd(2026, 12, 31)},
      {Date::FromYmd(2026, 7, 15), 0, Date::FromYmd(2026, 7, 15)},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ledger->Scalar("SELECT add_days(?, ?)", {c.day, c.days}).ToDate(), c.expected)
        << c.day.ToIso() << " + " << c.days;
  }
  // A day stored in a date column, as the seed adds due days to a bill's date.
  ledger->Run("INSERT INTO t_period (FYear, FPeriod, FStartDate, FEndDate) VALUES (2024, 1, ?, ?)",
              {Date::FromYmd(2024, 1, 1), Date::FromYmd(2024, 1, 31)});
  EXPECT_EQ(ledger->Scalar("SELECT add_days(FStartDate, 40) FROM t_period", {}).ToDate(),
            Date::FromYmd(2024, 2, 10));
  EXPECT_TRUE(ledger->Scalar("SELECT add_days(NULL, 3)", {}).IsEmpty()) << "null in, null out";
}

// OpenExisting opens a ledger that is there, a file or a server database alike, and refuses
// one that is not, naming it without its password.
TEST(OpenExisting, OpensALedgerThatIsThereOnEitherEngine) {
  pelmora::testing::TestLedger place;
  char pattern[] = "/tmp/pelmora-open-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string location = place.server() ? place.location() : dir + "/ledger.db";
  FixtureLedger::Seed(*Ledger::Open(location));
  auto ledger = Ledger::OpenExisting(location, false);
  EXPECT_EQ(ledger->db().server(), place.server());
  EXPECT_EQ(SchemaVersion(ledger->db()), LatestSchemaVersion());
  EXPECT_TRUE(ledger->Check().empty());
  ledger.reset();
  std::filesystem::remove_all(dir);
}

TEST(OpenExisting, RefusesALedgerThatIsNotThereWithoutShowingAPassword) {
  pelmora::testing::TestLedger place;
  std::string absent = "/tmp/pelmora-absent-" + std::to_string(getpid()) + "/ledger.db";
  if (place.server()) {
    absent = pelmora::testing::ServerLocation(pelmora::testing::TestServer(),
                                              "t_absent_" + std::to_string(getpid()));
    // The same location with a password in it (the test server trusts its user anyway).
    const size_t at = absent.find('@');
    if (at != std::string::npos) absent.insert(at, ":s3cret-word");
  }
  try {
    Ledger::OpenExisting(absent, true);
    ADD_FAILURE() << "opened " << absent;
  } catch (const platform::ComError& error) {
    EXPECT_EQ(error.number(), kErrDatabase);
    EXPECT_EQ(error.description().find("s3cret-word"), std::string::npos) << error.description();
    EXPECT_NE(error.description().find(ShownLocation(absent)), std::string::npos)
        << error.description();
  }
  EXPECT_FALSE(std::filesystem::exists(absent)) << "nothing is created in its place";
}

TEST(Locations, ServerLocationsAreToldFromFilesAndShownWithoutTheirPassword) {
  EXPECT_TRUE(IsServerLocation("postgresql://ledger@/books?host=/tmp/x"));
  EXPECT_TRUE(IsServerLocation("postgres://ledger@db.example/books"));
  EXPECT_FALSE(IsServerLocation("/home/me/ledger.db"));
  EXPECT_FALSE(IsServerLocation(":memory:"));
  EXPECT_EQ(ShownLocation("/home/me/ledger.db"), "/home/me/ledger.db");
  const std::string shown = ShownLocation("postgresql://ledger:pw-42@db.example/books");
  EXPECT_EQ(shown.find("pw-42"), std::string::npos) << shown;
  EXPECT_NE(shown.find("db.example/books"), std::string::npos) << shown;
}

}  // namespace
}  // namespace pelmora::store
