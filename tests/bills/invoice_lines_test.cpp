// The invoice line arithmetic without a window: the worked examples of each window's
// formulas, lines that always add up, and totals kept by differences.
#include "bills/invoice/invoice_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/com_error.h"

namespace pelmora::bills {
namespace {

using platform::Currency;
using F = LineField;

// Shorthand for parsing a decimal literal into Currency, used for every cell and expected value
// below.
Currency C(const char* text) { return Currency::Parse(text); }

// A field and its value as text, so examples read as the numbers a user would type.
struct Cell {
  F field;
  const char* value;
};

// One worked example: the line before the edit, the field edited, and the cells the recalculation
// must leave. Fields not listed in `after` are not checked.
struct Example {
  std::string name;
  LineRules rules;
  std::vector<Cell> before;  // the line, with the edited cell already holding its new value
  F edited;
  std::vector<Cell> after;  // the cells the chain must leave
  bool error = false;       // a step fails (division by zero) and the rest still run

  // Lets gtest print an example by its name instead of its bytes.
  friend void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }
};

// Sets each listed field in turn, so a field listed twice takes its last value.
LineValues LineOf(const std::vector<Cell>& cells) {
  LineValues line;
  for (const Cell& c : cells) line[c.field] = C(c.value);
  return line;
}

// Rule sets per window: the formulas chosen and, where it matters, the purchase kind. kSalesManual
// also turns automatic calculation off, so a rate edit only moves the other price.
const LineRules kSales{LineFormulas::kSales};
const LineRules kVat{LineFormulas::kVat};
const LineRules kPurchase{LineFormulas::kPurchase};
const LineRules kAgricultural{LineFormulas::kPurchase, PurchaseKind::kAgricultural};
const LineRules kFreight{LineFormulas::kPurchase, PurchaseKind::kFreight};
const LineRules kSalesManual{LineFormulas::kSales, PurchaseKind::kOrdinary, false};

// Sales and purchase quantity edits work from the price including tax: 10 at 117 at 17% give 1170,
// then 1170 / 1.17 = 1000 excluding tax and 170 tax. The VAT window prices excluding tax: 2 at 100
// give 200, tax 34, total 234.
class WorkedExample : public ::testing::TestWithParam<Example> {};

// Applies the edit with default decimals and compares the listed cells as text. It requires errors
// exactly when the example expects one.
TEST_P(WorkedExample, ChainLeavesTheLine) {
  const Example& ex = GetParam();
  LineValues line = LineOf(ex.before);
  LineChange change = EditLine(ex.rules, LineDecimals{}, line, ex.edited);
  for (const Cell& c : ex.after) {
    EXPECT_EQ(line[c.field].ToString(), C(c.value).ToString())
        << "field " << static_cast<int>(c.field);
  }
  EXPECT_EQ(!change.errors.empty(), ex.error);
}

// At 20%, 24.99 / 1.2 = 20.825 rounds to 20.83, and tax is the rest, 4.16, so the line adds up.
// Freight takes the surcharge out before tax: (1000 - 100) x 7% = 63, leaving 837. Agricultural
// tax is taken from the amount: 1000 x 13% = 130, net 870. The full-discount example expects an
// error from one step, yet net and tax are still set.
INSTANTIATE_TEST_SUITE_P(
    Lines, WorkedExample,
    ::testing::Values(
        Example{"SalesQuantityFillsAmounts",
                kSales,
                {{F::kQuantity, "10"}, {F::kPrice, "117"}, {F::kTaxRate, "17"}},
                F::kQuantity,
                {{F::kGross, "1170"}, {F::kNet, "1000"}, {F::kTax, "170"}}},
        Example{"SalesRateMovesThePriceExcludingTax",
                kSales,
                {{F::kPrice, "117"}, {F::kTaxRate, "17"}},
                F::kTaxRate,
                {{F::kOtherPrice, "100"}}},
        Example{"SalesNegativeQuantityKeepsItsSign",
                kSales,
                {{F::kQuantity, "-5"}, {F::kPrice, "117"}, {F::kTaxRate, "17"}},
                F::kQuantity,
                {{F::kGross, "-585"}, {F::kNet, "-500"}, {F::kTax, "-85"}}},
        Example{
            "SalesAmountAtTwentyPercentAddsUp",
            kSales,
            {{F::kQuantity, "1"}, {F::kPrice, "24.99"}, {F::kTaxRate, "20"}, {F::kGross, "24.99"}},
            F::kGross,
            {{F::kNet, "20.83"}, {F::kTax, "4.16"}, {F::kPrice, "24.99"}}},
        Example{"SalesFullDiscountLeavesPriceAndQuantity",
                kSales,
                {{F::kQuantity, "10"},
                 {F::kPrice, "117"},
                 {F::kDiscount, "100"},
                 {F::kTaxRate, "17"},
                 {F::kGross, "500"}},
                F::kGross,
                {{F::kPrice, "117"}, {F::kQuantity, "10"}, {F::kNet, "427.35"}, {F::kTax, "72.65"}},
                true},
        Example{"SalesWithoutAutomaticCalculationOnlyThePriceFollows",
                kSalesManual,
                {{F::kQuantity, "10"}, {F::kPrice, "117"}, {F::kTaxRate, "17"}},
                F::kTaxRate,
                {{F::kOtherPrice, "100"}, {F::kGross, "0"}, {F::kNet, "0"}}},
        Example{"VatTotalGivesAmountAndTax",
                kVat,
                {{F::kQuantity, "10"},
                 {F::kPrice, "100"},
                 {F::kNet, "1000"},
                 {F::kTaxRate, "17"},
                 {F::kGross, "1170"}},
                F::kGross,
                {{F::kNet, "1000"}, {F::kTax, "170"}}},
        Example{"VatTotalAtRateZeroStillAddsUp",
                kVat,
                {{F::kQuantity, "10"},
                 {F::kPrice, "100"},
                 {F::kNet, "1000"},
                 {F::kTaxRate, "0"},
                 {F::kTax, "170"},
                 {F::kGross, "2000"}},
                F::kGross,
                {{F::kNet, "2000"}, {F::kTax, "0"}}},
        Example{
            "VatAmountAtNineteenPercentAddsUp",
            kVat,
            {{F::kQuantity, "1"}, {F::kPrice, "138.66"}, {F::kTaxRate, "19"}, {F::kNet, "138.66"}},
            F::kNet,
            {{F::kTax, "26.35"}, {F::kGross, "165.01"}}},
        Example{"VatQuantityWithoutPriceComesFromTheTotal",
                kVat,
                {{F::kQuantity, "10"}, {F::kTaxRate, "17"}, {F::kGross, "1170"}},
                F::kQuantity,
                {{F::kPrice, "100"}, {F::kNet, "1000"}, {F::kTax, "170"}, {F::kOtherPrice, "117"}}},
        Example{"VatPriceIncludingTaxGivesThePrice",
                kVat,
                {{F::kQuantity, "2"}, {F::kOtherPrice, "117"}, {F::kTaxRate, "17"}},
                F::kOtherPrice,
                {{F::kPrice, "100"}, {F::kNet, "200"}, {F::kTax, "34"}, {F::kGross, "234"}}},
        Example{"PurchaseQuantityFillsAmounts",
                kPurchase,
                {{F::kQuantity, "10"}, {F::kPrice, "117"}, {F::kTaxRate, "17"}},
                F::kQuantity,
                {{F::kGross, "1170"}, {F::kNet, "1000"}, {F::kTax, "170"}}},
        Example{"FreightSurchargeCarriesNoTax",
                kFreight,
                {{F::kTaxRate, "7"}, {F::kGross, "1000"}, {F::kSurcharge, "100"}},
                F::kSurcharge,
                {{F::kTax, "63"}, {F::kNet, "837"}}},
        Example{"AgriculturalTaxIsTakenFromTheAmount",
                kAgricultural,
                {{F::kQuantity, "10"}, {F::kTaxRate, "13"}, {F::kGross, "1000"}},
                F::kGross,
                {{F::kNet, "870"}, {F::kTax, "130"}, {F::kPrice, "100"}, {F::kOtherPrice, "87"}}},
        Example{"AgriculturalPriceExcludingTaxGivesThePrice",
                kAgricultural,
                {{F::kOtherPrice, "87"}, {F::kTaxRate, "13"}},
                F::kOtherPrice,
                {{F::kPrice, "100"}}}),
    [](const auto& info) { return info.param.name; });

// The quantity would come from the amount divided by a price of zero. RecalcCell throws ComError,
// and the target field must keep its old value.
TEST(InvoiceLines, DivisionByZeroLeavesTheTargetAsItWas) {
  // An amount with no price and no quantity: the quantity would divide by the price.
  LineValues line = LineOf({{F::kGross, "100"}, {F::kTaxRate, "17"}, {F::kQuantity, "0"}});
  // A snapshot is taken so the target can be compared after the throw.
  LineValues before = line;
  EXPECT_THROW(RecalcCell(kSales, LineDecimals{}, line, F::kQuantity, F::kGross),
               platform::ComError);
  EXPECT_EQ(line[F::kQuantity], before[F::kQuantity]);
}

// Each result is rounded to its cell's decimals: quantity 3, price 4, amounts 0. From 1000
// including tax over quantity 3 at 13%, the price is 333.3333 and the net 884.955 rounds to 885.
// Tax is the remaining 115.
TEST(InvoiceLines, ResultsAreRoundedToTheirCells) {
  LineDecimals decimals{.quantity = 3, .price = 4, .amount = 0};
  LineValues line = LineOf({{F::kQuantity, "3"}, {F::kTaxRate, "13"}, {F::kGross, "1000"}});
  EditLine(kSales, decimals, line, F::kGross);
  EXPECT_EQ(line[F::kPrice], C("333.3333"));  // 1000 / 3 at four places
  EXPECT_EQ(line[F::kNet], C("885"));         // 884.955... at the currency's 0 places
  EXPECT_EQ(line[F::kTax], C("115"));
  EXPECT_EQ(line[F::kOtherPrice], C("294.9852"));  // 333.3333 / 1.13
}

// Every chain that recalculates amounts leaves excluding + tax (+ surcharge) = including,
// in every window and kind, on random lines, and so do the totals of those lines.
struct Kind {
  const char* name;
  LineRules rules;

  friend void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }
};

class AddsUp : public ::testing::TestWithParam<Kind> {};

// The fixed seed gives the same 1000 random lines on every run, so a failing line number can be
// reproduced.
TEST_P(AddsUp, RandomLinesAndTheirTotals) {
  const LineRules& rules = GetParam().rules;
  std::mt19937 random(20261213);
  // Raw values are in ten-thousandths, so quantities run from -5 to 50 and prices from 0.0001 to
  // 9999.9999.
  std::uniform_int_distribution<int64_t> quantity(-50000, 500000);  // ten-thousandths
  std::uniform_int_distribution<int64_t> price(1, 99999999);
  // Picks one of the seven rates; for discounts the same kind of pick is reduced modulo 5.
  std::uniform_int_distribution<int> pick(0, 6);
  const char* rates[] = {"0", "3", "7", "13", "17", "19", "20"};
  const char* discounts[] = {"0", "0", "5", "12.5", "33"};
  const F edits[] = {F::kQuantity, F::kPrice, F::kTaxRate, F::kGross, F::kNet, F::kDiscount};
  LineTotals totals;
  Currency net, tax, gross, surcharge;
  for (int i = 0; i < 1000; ++i) {
    // Every seventh line uses zero amount decimals, as in a currency without cents.
    LineDecimals decimals{.quantity = 4, .price = 4, .amount = i % 7 == 0 ? 0 : 2};
    LineValues line;
    line[F::kQuantity] = Currency::FromRaw(quantity(random)).Round(decimals.quantity);
    line[F::kPrice] = Currency::FromRaw(price(random)).Round(decimals.price);
    line[F::kTaxRate] = C(rates[pick(random)]);
    line[F::kDiscount] = C(discounts[pick(random) % 5]);
    // Filling the line from its quantity first gives every later edit a complete line.
    EditLine(rules, decimals, line, F::kQuantity);
    // Freight lines get a surcharge of a tenth of the gross, rounded to the amount decimals, and
    // recalculated before the tested edit.
    if (rules.kind == PurchaseKind::kFreight) {
      line[F::kSurcharge] = Currency::FromRaw(line[F::kGross].raw() / 10).Round(decimals.amount);
      EditLine(rules, decimals, line, F::kSurcharge);
    }
    // Cycles through the six edited fields in turn.
    const F edit = edits[i % 6];
    if (edit == F::kGross || edit == F::kNet) {
      // As typed into a cell of the currency's decimals.
      line[edit] = (line[edit] + C("1.01")).Round(decimals.amount);
    }
    EditLine(rules, decimals, line, edit);
    // The ASSERT stops at the first line that does not add up and reports its index and field.
    ASSERT_EQ((line[F::kNet] + line[F::kTax] + line[F::kSurcharge]).ToString(),
              line[F::kGross].ToString())
        << "line " << i << " after editing field " << static_cast<int>(edit);
    // LineTotals is fed the same lines as the plain sums, so any drift in its bookkeeping shows in
    // the checks below.
    totals.Add(line);
    net += line[F::kNet];
    tax += line[F::kTax];
    gross += line[F::kGross];
    surcharge += line[F::kSurcharge];
  }
  EXPECT_EQ(totals.Of(F::kNet), net);
  EXPECT_EQ(totals.Of(F::kTax), tax);
  EXPECT_EQ(totals.Of(F::kGross), gross);
  EXPECT_EQ(totals.Of(F::kNet) + totals.Of(F::kTax) + totals.Of(F::kSurcharge),
            totals.Of(F::kGross));
  EXPECT_EQ(totals.Of(F::kSurcharge), surcharge);
}

INSTANTIATE_TEST_SUITE_P(Windows, AddsUp,
                         ::testing::Values(Kind{"Sales", kSales}, Kind{"Vat", kVat},
                                           Kind{"Purchase", kPurchase},
                                           Kind{"Agricultural", kAgricultural},
                                           Kind{"Freight", kFreight}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two lines total net 50, tax 8.5, gross 58.5. Replacing b by b2 moves the gross to 117 + 234
// = 351, and removing a leaves b2's 200 and 34. A field never set, such as quantity, totals zero.
TEST(InvoiceLines, TotalsFollowOneEditedLine) {
  LineTotals totals;
  LineValues a = LineOf({{F::kNet, "100"}, {F::kTax, "17"}, {F::kGross, "117"}});
  LineValues b = LineOf({{F::kNet, "-50"}, {F::kTax, "-8.5"}, {F::kGross, "-58.5"}});
  totals.Add(a);
  totals.Add(b);
  LineValues b2 = LineOf({{F::kNet, "200"}, {F::kTax, "34"}, {F::kGross, "234"}});
  totals.Replace(b, b2);
  EXPECT_EQ(totals.Of(F::kGross), C("351"));
  totals.Remove(a);
  EXPECT_EQ(totals.Of(F::kNet), C("200"));
  EXPECT_EQ(totals.Of(F::kTax), C("34"));
  EXPECT_EQ(totals.Of(F::kQuantity), Currency());
}

// Each window kind maps grid columns to line fields, and the same column can mean different
// fields. For example, 9 is the gross in sales but the net in VAT and purchase.
TEST(InvoiceLines, ColumnsOfEachWindow) {
  struct Case {
    LineFormulas formulas;
    int column;
    F field;
  };
  const Case cases[] = {
      {LineFormulas::kSales, 9, F::kGross},
      {LineFormulas::kSales, 12, F::kNet},
      {LineFormulas::kVat, 9, F::kNet},
      {LineFormulas::kVat, 12, F::kGross},
      {LineFormulas::kPurchase, 13, F::kSurcharge},
      {LineFormulas::kPurchase, 9, F::kNet},
  };
  for (const Case& c : cases) {
    F field = F::kQuantity;
    // FieldAt returns false for a column without a field; otherwise it writes the field through
    // the pointer.
    ASSERT_TRUE(ColumnsOf(c.formulas).FieldAt(c.column, &field)) << c.column;
    EXPECT_EQ(field, c.field) << c.column;
  }
  F none = F::kQuantity;
  // Column 13 holds no line field in the sales window.
  EXPECT_FALSE(ColumnsOf(LineFormulas::kSales).FieldAt(13, &none));
  EXPECT_EQ(ColumnsOf(LineFormulas::kPurchase).first_hidden, 18);
}

}  // namespace
}  // namespace pelmora::bills
