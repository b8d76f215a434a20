// The invoice line arithmetic on long invoices: filling 10,000 lines (quantity and price
// typed, amounts and tax worked out, totals kept), and editing one line of an invoice of
// 1 or 10,000 lines. The edit must cost the same whatever the length: the totals move by the
// edited line's difference and no other line is read.
#include <benchmark/benchmark.h>

#include <vector>

#include "bills/invoice/invoice_lines.h"

namespace {

using pelmora::bills::EditLine;
using pelmora::bills::LineDecimals;
using pelmora::bills::LineField;
using pelmora::bills::LineFormulas;
using pelmora::bills::LineRules;
using pelmora::bills::LineTotals;
using pelmora::bills::LineValues;
using pelmora::platform::Currency;

LineValues Typed(int64_t i) {
  LineValues line;
  line[LineField::kQuantity] = Currency::FromInt(1 + i % 97);
  line[LineField::kPrice] = Currency::FromRaw(1170000 + 137 * (i % 1000));
  line[LineField::kTaxRate] = Currency::FromInt(i % 3 == 0 ? 13 : 17);
  return line;
}

void BM_FillLines(benchmark::State& state) {
  const LineRules rules{static_cast<LineFormulas>(state.range(1))};
  const LineDecimals decimals;
  const int64_t n = state.range(0);
  for (auto _ : state) {
    std::vector<LineValues> lines;
    lines.reserve(static_cast<size_t>(n));
    LineTotals totals;
    for (int64_t i = 0; i < n; ++i) {
      LineValues line = Typed(i);
      EditLine(rules, decimals, line, LineField::kQuantity);
      totals.Add(line);
      lines.push_back(line);
    }
    benchmark::DoNotOptimize(totals.Of(LineField::kGross));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FillLines)
    ->ArgsProduct({{10000}, {0, 1, 2}})
    ->ArgNames({"lines", "formulas"})
    ->Unit(benchmark::kMillisecond);

void BM_EditOneLine(benchmark::State& state) {
  const LineRules rules{LineFormulas::kSales};
  const LineDecimals decimals;
  const int64_t n = state.range(0);
  std::vector<LineValues> lines;
  LineTotals totals;
  for (int64_t i = 0; i < n; ++i) {
    LineValues line = Typed(i);
    EditLine(rules, decimals, line, LineField::kQuantity);
    totals.Add(line);
    lines.push_back(line);
  }
  int64_t k = 0;
  for (auto _ : state) {
    LineValues& line = lines[static_cast<size_t>(n / 2)];
    const LineValues before = line;
    line[LineField::kQuantity] = Currency::FromInt(1 + (++k % 50));
    EditLine(rules, decimals, line, LineField::kQuantity);
    totals.Replace(before, line);
    benchmark::DoNotOptimize(totals.Of(LineField::kGross));
  }
}
BENCHMARK(BM_EditOneLine)->Arg(1)->Arg(10000)->ArgName("lines");

}  // namespace
