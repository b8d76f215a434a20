// Saving invoices on the fixture ledger: header, lines and plan stored together with local
// amounts by the currency's operator, the plan adding up to the invoice, numbers per kind, the
// duplicate number, stored invoices changed or refused, imported invoices with only their plan,
// and a save interrupted at each of its writes.
#include <gtest/gtest.h>

#include "services/lgsar_bill.h"
#include "testing/fixture_ledger.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::store {
namespace {

using pelmora::testing::FixtureLedger;
using platform::Currency;
using platform::DictionaryPtr;
using platform::VectorPtr;
using platform::err::kDuplicateKey;
using services::RPInvoice;

// One line of `quantity` x `price` at 13% tax, amounts in foreign currency.
DictionaryPtr Line(int32_t product, double quantity, double price, double tax_rate = 0.13) {
  // Amount and tax are both taken from quantity × price before rounding, so 10 × 100 gives 1000 +
  // 130 = 1130 including tax. The unit is always kUnitKg.
  auto line = platform::Dictionary::Create();
  const Currency amount = Currency::FromDouble(quantity * price);
  const Currency tax = Currency::FromDouble(quantity * price * tax_rate);
  line->SetValue("IsValid", true);
  line->SetValue("FProductID", product);
  line->SetValue("FUnitID", FixtureLedger::kUnitKg);
  line->SetValue("FQuantity", quantity);
  line->SetValue("FPriceFor", price);
  line->SetValue("FTaxRate", tax_rate);
  line->SetValue("FAmountFor", amount);
  line->SetValue("FTaxFor", tax);
  line->SetValue("FAmountIncludeTaxFor", amount + tax);
  line->SetValue("FExplanation", "备注");
  return line;
}

// FInvoiceID 0 makes this a new invoice; tests that rewrite a stored invoice overwrite it. `arp`
// picks the receivable side (customer, item class 1, sales group) or the payable side (vendor,
// item class 8, employee).
DictionaryPtr Header(bool arp, int type, const std::string& number) {
  auto h = platform::Dictionary::Create();
  h->SetValue("FRP", arp);
  h->SetValue("FImport", false);
  h->SetValue("FType", type);
  h->SetValue("FInvoiceID", 0);
  h->SetValue(arp ? "FCustomer" : "FVendor",
              arp ? FixtureLedger::kCustomer : FixtureLedger::kSupplier);
  h->SetValue("FItemClassID", arp ? 1 : 8);
  h->SetValue("FDate", platform::Date::FromYmd(2024, 3, 10));
  h->SetValue("FFincdate", platform::Date::FromYmd(2024, 3, 10));
  h->SetValue("FNumber", number);
  h->SetValue("FCurrencyID", 1);
  h->SetValue("FExchangeRate", 1.0);
  h->SetValue("FDepartment", FixtureLedger::kDepartment);
  h->SetValue(arp ? "FSalerGroup" : "FEmployee", FixtureLedger::kEmployee);
  h->SetValue("FPreparer", FixtureLedger::kManager);
  // -2 is stored as given; the first test reads it back unchanged.
  h->SetValue("FChecker", -2);
  return h;
}

class InvoiceSave : public ::testing::Test {
 protected:
  // Each call creates a fresh service instance on the same fixture ledger.
  std::shared_ptr<RPInvoice> Service() { return fx.Create<RPInvoice>(services::kRPInvoiceClass); }

  int32_t Save(DictionaryPtr& header, VectorPtr& lines, VectorPtr& plan,
               DictionaryPtr* result_out = nullptr) {
    // Save fills this dictionary, for example with NewBillNo when a typed number was taken, and it
    // is handed back only when the caller asks for it.
    auto result = platform::Dictionary::Create();
    const int32_t id = Service()->Save(fx.props, header, lines, plan, result);
    if (result_out) *result_out = result;
    return id;
  }

  static VectorPtr Lines(std::initializer_list<DictionaryPtr> rows) {
    auto v = platform::Vector::Create();
    for (const auto& r : rows) v->Add(r);
    return v;
  }

  Currency Money(const char* sql, int32_t id) { return fx.ledger->Scalar(sql, {id}).ToCurrency(); }

  // Whether the plan's and the lines' local amounts add up exactly to the header's local total.
  bool PlanAndLinesAddUp(int32_t id) {
    // The query yields 1 only when the plan rows' local amounts and the lines' local totals each
    // equal the header's local total including tax.
    return fx.ledger
               ->Scalar(
                   "SELECT (SELECT sum(FAmount) FROM t_rp_invoice_plan p WHERE p.FInvoiceID = "
                   "h.FInvoiceID) = h.FAmountIncludeTax AND (SELECT sum(FAmountIncludeTax) FROM "
                   "t_rp_invoice_entry e WHERE e.FInvoiceID = h.FInvoiceID) = h.FAmountIncludeTax "
                   "FROM t_rp_invoice h WHERE h.FInvoiceID = ?",
                   {id})
               .ToInt32() == 1;
  }

  // gtest builds a new fixture object for each test, so every test starts from an untouched
  // fixture ledger.
  FixtureLedger fx;
};

TEST_F(InvoiceSave, NewSalesInvoiceStoresHeaderLinesPlanAndContactRow) {
  auto header = Header(true, 1, "XSFP000003");
  auto lines =
      Lines({Line(FixtureLedger::kProduct, 10, 100), Line(FixtureLedger::kProduct, 5, 20)});
  auto plan = fx.PlanOf({{"2024-03-31", 700}, {"2024-04-30", 543}});
  DictionaryPtr result;
  const int32_t id = Save(header, lines, plan, &result);
  ASSERT_GT(id, 21);
  // The typed number was free, so no replacement number is reported.
  EXPECT_FALSE(result->Exists("NewBillNo"));
  // Save writes the new id back into the caller's header dictionary.
  EXPECT_EQ(header->GetValue("FInvoiceID").ToInt32(), id);
  EXPECT_EQ(Money("SELECT FAmountFor FROM t_rp_invoice WHERE FInvoiceID = ?", id),
            Currency::FromInt(1100));
  EXPECT_EQ(Money("SELECT FAmountIncludeTax FROM t_rp_invoice WHERE FInvoiceID = ?", id),
            Currency::FromInt(1243));
  EXPECT_EQ(fx.ledger->Scalar("SELECT count(*) FROM t_rp_invoice_entry WHERE FInvoiceID = ?", {id})
                .ToInt32(),
            2);
  EXPECT_TRUE(PlanAndLinesAddUp(id));
  // Nothing has been settled yet, so the contact row still holds the whole 1243.
  EXPECT_EQ(Money("SELECT FRemainAmount FROM t_rp_contact WHERE FType = 1 AND FBillID = ?", id),
            Currency::FromInt(1243));
  // The stored date is the first plan row's date, not the invoice date of 2024-03-10.
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT FRPDate FROM t_rp_invoice WHERE FInvoiceID = ?", {id}).ToString(),
      "2024-03-31");
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT FChecker FROM t_rp_invoice WHERE FInvoiceID = ?", {id}).ToInt32(),
      -2);
  // The rule's number was consumed with the invoice.
  EXPECT_EQ(fx.ledger->Scalar("SELECT FNext FROM t_coderule WHERE FRuleID = 21", {}).ToInt32(), 4);
  ASSERT_EQ(plan->Count(), 2u);
  // Item is 1-based (PlanShort reaches its single plan row as Item(1)), so this is the first line,
  // which the save numbered 1.
  EXPECT_EQ(lines->Item(1).As<platform::Dictionary>()->GetValue("FEntryID").ToInt32(), 1);
  // An empty Check result means the ledger's cross-table checks found nothing.
  EXPECT_TRUE(fx.ledger->Check().empty());
}

TEST_F(InvoiceSave, PayablePlanPaysTheLinesAndTheExpense) {
  auto header = Header(false, 1, "CGFP000001");
  // On the payable side the plan must cover the lines' 1130 plus this 50 of expense, so the plan
  // total needed is 1180.
  header->SetValue("FTotalExpenseFor", Currency::FromInt(50));
  auto lines = Lines({Line(FixtureLedger::kProduct, 10, 100)});
  auto short_plan = fx.PlanOf({{"2024-03-31", 1130}});
  const std::string before = fx.Dump();
  auto result = platform::Dictionary::Create();
  EXPECT_COM_ERROR(Service()->Save(fx.props, header, lines, short_plan, result), kErrLedgerRule);
  // The refused save leaves every table exactly as it was.
  EXPECT_EQ(fx.Dump(), before);
  auto plan = fx.PlanOf({{"2024-03-31", 1180}});
  const int32_t id = Save(header, lines, plan);
  ASSERT_GT(id, 0);
  // FTotalAmountFor keeps the lines' 1130, while FTotalCost and the contact row carry the 1180
  // that includes the expense.
  EXPECT_EQ(Money("SELECT FTotalAmountFor FROM t_rp_invoice WHERE FInvoiceID = ?", id),
            Currency::FromInt(1130));
  EXPECT_EQ(Money("SELECT FTotalCost FROM t_rp_invoice WHERE FInvoiceID = ?", id),
            Currency::FromInt(1180));
  EXPECT_EQ(Money("SELECT FAmountFor FROM t_rp_contact WHERE FType = 1 AND FBillID = ?", id),
            Currency::FromInt(1180));
  EXPECT_TRUE(fx.ledger->Check().empty());
}

// Each kind numbers by its own rule and answers the rule's next number when it is taken.
struct KindCase {
  // Used as the test name suffix.
  const char* name;
  bool arp;
  int type;
  // The t_coderule row whose FNext the kind consumes.
  int rule;
};

class InvoiceKinds : public InvoiceSave, public ::testing::WithParamInterface<KindCase> {};

TEST_P(InvoiceKinds, NewInvoiceConsumesItsKindsNumber) {
  const KindCase& c = GetParam();
  // Builds the rule's next number as its prefix plus FNext zero-padded to six digits: for FNext 3,
  // '000000' || 3 is '0000003', which has length 7, so the substring from position 2 gives
  // '000003'.
  const std::string number =
      fx.ledger
          ->Scalar(
              "SELECT FPrefix || substr('000000' || FNext, length('000000' || FNext) - 5) FROM "
              "t_coderule WHERE "
              "FRuleID = ?",
              {c.rule})
          .ToString();
  auto header = Header(c.arp, c.type, number);
  // 2 × 50 = 100 plus 13 tax gives 113, the single plan row below.
  auto lines = Lines({Line(FixtureLedger::kProduct, 2, 50)});
  auto plan = fx.PlanOf({{"2024-03-31", 113}});
  const int32_t id = Save(header, lines, plan);
  ASSERT_GT(id, 0);
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT FType FROM t_rp_invoice WHERE FInvoiceID = ?", {id}).ToInt32(),
      c.type);
  // A second invoice typed with the same number gets the rule's next one.
  auto again = Header(c.arp, c.type, number);
  auto lines2 = Lines({Line(FixtureLedger::kProduct, 2, 50)});
  auto plan2 = fx.PlanOf({{"2024-03-31", 113}});
  DictionaryPtr result;
  // The number was consumed by the first invoice, so this save is given a new one.
  const int32_t second = Save(again, lines2, plan2, &result);
  EXPECT_GT(second, id);
  ASSERT_TRUE(result->Exists("NewBillNo"));
  EXPECT_NE(result->GetValue("NewBillNo").ToString(), number);
  // The replacement number is also written into the caller's header.
  EXPECT_EQ(again->GetValue("FNumber").ToString(), result->GetValue("NewBillNo").ToString());
  EXPECT_TRUE(fx.ledger->Check().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, InvoiceKinds,
                         ::testing::Values(KindCase{"SalesOrdinary", true, 1, 21},
                                           KindCase{"SalesVat", true, 3, 22},
                                           KindCase{"PurchaseOrdinary", false, 1, 41},
                                           KindCase{"PurchaseVat", false, 3, 42},
                                           KindCase{"Agricultural", false, 5, 55},
                                           KindCase{"Freight", false, 7, 57}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvoiceSave, ForeignInvoiceConvertsByTheOperatorAndThePlanAddsUp) {
  struct Case {
    int currency;
    double rate;
  };
  // Currency 2 converts by multiplying by the rate and currency 3 by dividing, as the expected
  // value below shows: 99.99 × 6.8 = 679.932, 99.99 / 20 = 4.9995 and 99.99 / 7 ≈ 14.284. Currency
  // 3 is tried at two rates.
  for (const Case c : {Case{2, 6.8}, Case{3, 20}, Case{3, 7}}) {
    auto header =
        Header(true, 1, "FX-" + std::to_string(c.currency) + "-" + std::to_string(c.rate));
    header->SetValue("FCurrencyID", c.currency);
    header->SetValue("FExchangeRate", c.rate);
    auto lines = Lines({Line(FixtureLedger::kProduct, 3, 33.33)});
    // 99.99 + 13% tax 13.00 (rounded by the line) = 112.99, over three plan rows.
    const Currency total = Currency::FromDouble(99.99) + Currency::FromDouble(99.99 * 0.13);
    auto plan = platform::Vector::Create();
    // Two rows of 37.66, with the last row taking the rest: 112.99 − 75.32 = 37.67, so the foreign
    // plan total equals the invoice total exactly.
    const Currency third = Currency::FromDouble(37.66);
    const char* dates[] = {"2024-03-20", "2024-03-21", "2024-03-22"};
    for (int i = 0; i < 3; ++i) {
      auto row = platform::Dictionary::Create();
      row->SetValue("FDate", dates[i]);
      row->SetValue("FAmountFor", i < 2 ? third : total - third - third);
      plan->Add(row);
    }
    const int32_t id = Save(header, lines, plan);
    ASSERT_GT(id, 0);
    // The plan, the lines and the header are each converted, yet the local amounts must still add
    // up exactly.
    EXPECT_TRUE(PlanAndLinesAddUp(id)) << c.currency << " " << c.rate;
    const Currency line_local =
        Money("SELECT FAmount FROM t_rp_invoice_entry WHERE FInvoiceID = ?", id);
    const double expected = c.currency == 2 ? 99.99 * c.rate : 99.99 / c.rate;
    // The tolerance for currency 3 is wider than for currency 2.
    EXPECT_NEAR(line_local.ToDouble(), expected, c.currency == 3 ? 0.5 : 0.005);
  }
  EXPECT_TRUE(fx.ledger->Check().empty());
}

struct RefusalCase {
  const char* name;
  // Mutates otherwise valid inputs in place, so one change turns a savable invoice into a refused
  // one.
  void (*spoil)(DictionaryPtr&, VectorPtr&, VectorPtr&);
  // A fragment that must appear in the error's description.
  const char* message;
};

class InvoiceRefusals : public InvoiceSave, public ::testing::WithParamInterface<RefusalCase> {};

// Unspoiled, these inputs would save: 10 × 100 plus 13% tax is the plan's 1130.
TEST_P(InvoiceRefusals, LeaveTheLedgerAlone) {
  const std::string before = fx.Dump();
  auto header = Header(true, 1, "XSFP000003");
  auto lines = Lines({Line(FixtureLedger::kProduct, 10, 100)});
  auto plan = fx.PlanOf({{"2024-03-31", 1130}});
  GetParam().spoil(header, lines, plan);
  auto result = platform::Dictionary::Create();
  try {
    Service()->Save(fx.props, header, lines, plan, result);
    ADD_FAILURE() << "saved";
  } catch (const platform::ComError& e) {
    // A refusal must not be reported as the duplicate-number error.
    EXPECT_NE(e.number(), kDuplicateKey);
    EXPECT_NE(e.description().find(GetParam().message), std::string::npos) << e.description();
  }
  EXPECT_EQ(fx.Dump(), before);
}

INSTANTIATE_TEST_SUITE_P(
    BadInvoices, InvoiceRefusals,
    ::testing::Values(RefusalCase{"PlanShort",
                                  [](DictionaryPtr&, VectorPtr&, VectorPtr& p) {
                                    // The plan has only one row, reached as Item(1), and it is cut
                                    // from 1130 to 1000.
                                    p->Item(1).As<platform::Dictionary>()->SetValue(
                                        "FAmountFor", Currency::FromInt(1000));
                                  },
                                  "发票总额与收款计划总额不等."},
                      RefusalCase{"NoLines",
                                  [](DictionaryPtr&, VectorPtr& l, VectorPtr&) {
                                    // Replaces the caller's lines with an empty vector.
                                    l = platform::Vector::Create();
                                  },
                                  "缺少分录."},
                      RefusalCase{"LocalRateNotOne",
                                  [](DictionaryPtr& h, VectorPtr&, VectorPtr&) {
                                    // Currency 1 at any rate other than 1.0 is refused.
                                    h->SetValue("FExchangeRate", 1.5);
                                  },
                                  "本位币汇率必须等于1."},
                      RefusalCase{"ClosedPeriod",
                                  [](DictionaryPtr& h, VectorPtr&, VectorPtr&) {
                                    // Only the financial date moves, to January; the invoice date
                                    // stays 2024-03-10.
                                    h->SetValue("FFincdate", "2024-01-10");
                                  },
                                  "财务日期"},
                      RefusalCase{"NoNumber",
                                  [](DictionaryPtr& h, VectorPtr&, VectorPtr&) {
                                    // A number made only of spaces counts as missing.
                                    h->SetValue("FNumber", "  ");
                                  },
                                  "缺少发票号."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvoiceSave, TypedNumberInUseIsTheDuplicateNumberError) {
  auto header = Header(true, 1, "XS-0003");
  auto lines = Lines({Line(FixtureLedger::kProduct, 10, 100)});
  auto plan = fx.PlanOf({{"2024-03-31", 1130}});
  const std::string before = fx.Dump();
  auto result = platform::Dictionary::Create();
  // "XS-0003" is already held by an invoice in the fixture, and a typed number in use is refused
  // with kDuplicateKey instead of being replaced the way a rule's number is.
  EXPECT_COM_ERROR(Service()->Save(fx.props, header, lines, plan, result), kDuplicateKey);
  EXPECT_EQ(fx.Dump(), before);
  // A stored invoice renamed to another invoice's number likewise.
  header->SetValue("FInvoiceID", FixtureLedger::kOpenInvoice);
  EXPECT_COM_ERROR(Service()->Save(fx.props, header, lines, plan, result), kDuplicateKey);
  EXPECT_EQ(fx.Dump(), before);
}

// Rewriting replaces the stored lines, so a single line of 1 × 100 plus 13 tax leaves one entry
// and a contact row of 113.
TEST_F(InvoiceSave, StoredInvoiceIsRewrittenAndKeepsItsId) {
  auto header = Header(true, 1, "XSFP000001");
  header->SetValue("FInvoiceID", FixtureLedger::kOpenInvoice);
  auto lines = Lines({Line(FixtureLedger::kProduct, 1, 100)});
  auto plan = fx.PlanOf({{"2024-04-10", 113}});
  EXPECT_EQ(Save(header, lines, plan), FixtureLedger::kOpenInvoice);
  EXPECT_EQ(fx.ledger->Scalar("SELECT count(*) FROM t_rp_invoice_entry WHERE FInvoiceID = 1", {})
                .ToInt32(),
            1);
  EXPECT_EQ(Money("SELECT FAmount FROM t_rp_contact WHERE FType = 1 AND FBillID = ?", 1),
            Currency::FromInt(113));
  EXPECT_TRUE(fx.ledger->Check().empty());
}

TEST_F(InvoiceSave, CheckedInvoiceCannotBeChangedOrDeleted) {
  // After the open invoice is checked, both saving and deleting it are refused with kErrLedgerRule
  // and the ledger is unchanged.
  fx.Create<services::RPAudit>(services::kRPAuditClass)
      ->CheckBill(fx.props, services::kAuditSalesInvoice, FixtureLedger::kOpenInvoice, 1, true,
                  false, false);
  auto header = Header(true, 1, "XSFP000001");
  header->SetValue("FInvoiceID", FixtureLedger::kOpenInvoice);
  auto lines = Lines({Line(FixtureLedger::kProduct, 1, 100)});
  auto plan = fx.PlanOf({{"2024-04-10", 113}});
  const std::string before = fx.Dump();
  auto result = platform::Dictionary::Create();
  EXPECT_COM_ERROR(Service()->Save(fx.props, header, lines, plan, result), kErrLedgerRule);
  EXPECT_COM_ERROR(Service()->Delete(fx.props, FixtureLedger::kOpenInvoice, true), kErrLedgerRule);
  EXPECT_EQ(fx.Dump(), before);
}

TEST_F(InvoiceSave, ImportedInvoiceStoresOnlyItsPlanWhileNothingIsSettled) {
  // Marks the fixture's open invoice as imported directly in the table.
  fx.ledger->Run("UPDATE t_rp_invoice SET FImport = 1 WHERE FInvoiceID = 1", {});
  auto header = Header(true, 1, "CHANGED");
  header->SetValue("FInvoiceID", FixtureLedger::kOpenInvoice);
  auto lines = Lines({Line(FixtureLedger::kProduct, 1, 1)});
  // The plan adds up to 2260, the stored invoice's total, even though the line passed in is only 1
  // × 1. The stored number stays XSFP000001 after the save, so only the plan is taken from this
  // call.
  auto plan = fx.PlanOf({{"2024-04-08", 1000}, {"2024-05-08", 1260}});
  EXPECT_EQ(Save(header, lines, plan), FixtureLedger::kOpenInvoice);
  EXPECT_EQ(
      fx.ledger->Scalar("SELECT FNumber FROM t_rp_invoice WHERE FInvoiceID = 1", {}).ToString(),
      "XSFP000001");
  EXPECT_EQ(fx.ledger->Scalar("SELECT count(*) FROM t_rp_invoice_plan WHERE FInvoiceID = 1", {})
                .ToInt32(),
            2);
  // Once a plan row is settled, the plan is refused.
  fx.ledger->Run(
      "UPDATE t_rp_invoice_plan SET FRemainAmountFor = 0, FRemainAmount = 0 WHERE FInvoiceID = 1 "
      "AND FEntryID = 1",
      {});
  const std::string before = fx.Dump();
  // Only the first row's date changes, and that row is now settled.
  auto plan2 = fx.PlanOf({{"2024-04-09", 1000}, {"2024-05-08", 1260}});
  auto result = platform::Dictionary::Create();
  EXPECT_COM_ERROR(Service()->Save(fx.props, header, lines, plan2, result), kErrLedgerRule);
  EXPECT_EQ(fx.Dump(), before);
}

class InterruptedInvoiceSave : public ::testing::TestWithParam<bool> {};

TEST_P(InterruptedInvoiceSave, LeavesTheLedgerExactlyAsBefore) {
  const bool update = GetParam();
  // Builds fresh inputs for each attempt, because Save writes into the header it is given, and a
  // reused header would change what the next attempt saves. The two lines come to 300 + 39 tax =
  // 339, which the plan splits as 100 + 239.
  auto make = [&](DictionaryPtr& h, VectorPtr& l, VectorPtr& p, FixtureLedger& f) {
    h = Header(true, 1, update ? "XSFP000001" : "XSFP000003");
    if (update) h->SetValue("FInvoiceID", FixtureLedger::kOpenInvoice);
    l = platform::Vector::Create();
    l->Add(Line(FixtureLedger::kProduct, 1, 100));
    l->Add(Line(FixtureLedger::kProduct, 2, 100));
    p = f.PlanOf({{"2024-03-20", 100}, {"2024-03-21", 239}});
  };
  FixtureLedger fx;
  auto service = fx.Create<RPInvoice>(services::kRPInvoiceClass);
  const std::string before = fx.Dump();
  int writes = 0;
  {
    // A separate ledger runs the same save with FailAtWrite(0), the setting used before the final
    // save that must succeed, so that WritesSeen can count every write the save makes.
    FixtureLedger counter;
    counter.ledger->db().FailAtWrite(0);
    DictionaryPtr h;
    VectorPtr l, p;
    make(h, l, p, counter);
    auto result = platform::Dictionary::Create();
    counter.Create<RPInvoice>(services::kRPInvoiceClass)->Save(counter.props, h, l, p, result);
    writes = counter.ledger->db().WritesSeen();
  }
  ASSERT_GE(writes, 6) << "header, two lines, two plan rows and the contact row at least";
  // Fails the save at each of its writes in turn, on one ledger and one service instance.
  for (int k = 1; k <= writes; ++k) {
    fx.ledger->db().FailAtWrite(k);
    DictionaryPtr h;
    VectorPtr l, p;
    make(h, l, p, fx);
    auto result = platform::Dictionary::Create();
    EXPECT_COM_ERROR(service->Save(fx.props, h, l, p, result), kErrInjected) << "write " << k;
    // Clears the injected failure before the ledger is compared and the next attempt is made.
    fx.ledger->db().FailAtWrite(0);
    // ASSERT stops at the first write after which a failed save left anything behind.
    ASSERT_EQ(fx.Dump(), before) << "after a failure at write " << k << " of " << writes;
  }
  DictionaryPtr h;
  VectorPtr l, p;
  make(h, l, p, fx);
  auto result = platform::Dictionary::Create();
  // After all those failures, the same service still saves, and this time the ledger changes.
  EXPECT_GT(service->Save(fx.props, h, l, p, result), 0);
  EXPECT_NE(fx.Dump(), before);
}

// Runs once as a new invoice and once as a rewrite of the stored open invoice.
INSTANTIATE_TEST_SUITE_P(Invoice, InterruptedInvoiceSave, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Update" : "New"; });

}  // namespace
}  // namespace pelmora::store
