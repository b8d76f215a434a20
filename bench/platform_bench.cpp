// Platform speed: Recordset Find and MoveNext over 100,000 rows (the windows walk result sets
// of that size when a list is long), and Dictionary lookups on a bill-header-sized record.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/dictionary.h"
#include "platform/recordset.h"

namespace pelmora::platform {
namespace {

constexpr int kRows = 100000;

RecordsetPtr MakeBills() {
  auto rs = Recordset::Create({"FBillID", "FNumber", "FAmount", "FDate", "FStatus"});
  rs->Reserve(kRows);
  Date first = Date::FromYmd(2024, 1, 1);
  for (int i = 1; i <= kRows; ++i) {
    rs->AddRow({i, "AR-" + std::to_string(i), i * 1.25, first.AddDays(i % 366), i % 3});
  }
  return rs;
}

// Finds the last row by a numeric field, starting from the first: a full scan.
void BM_RecordsetFindLastRow(benchmark::State& state) {
  RecordsetPtr rs = MakeBills();
  const std::string criteria = "FBillID = " + std::to_string(kRows);
  for (auto _ : state) {
    rs->MoveFirst();
    bool found = rs->Find(criteria);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RecordsetFindLastRow)->Unit(benchmark::kMillisecond);

// The same scan on a text field compared without regard to case.
void BM_RecordsetFindLastRowByText(benchmark::State& state) {
  RecordsetPtr rs = MakeBills();
  const std::string criteria = "FNumber = 'ar-" + std::to_string(kRows) + "'";
  for (auto _ : state) {
    rs->MoveFirst();
    bool found = rs->Find(criteria);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RecordsetFindLastRowByText)->Unit(benchmark::kMillisecond);

void BM_RecordsetMoveNext(benchmark::State& state) {
  RecordsetPtr rs = MakeBills();
  for (auto _ : state) {
    long rows = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) ++rows;
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RecordsetMoveNext)->Unit(benchmark::kMillisecond);

// MoveNext reading one field by name per row, as a window filling a grid does.
void BM_RecordsetMoveNextReadingAField(benchmark::State& state) {
  RecordsetPtr rs = MakeBills();
  for (auto _ : state) {
    double total = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) total += rs->Field("FAmount").ToDouble();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RecordsetMoveNextReadingAField)->Unit(benchmark::kMillisecond);

// GetValue on a 40-key record, keys asked in another letter case than they were stored.
void BM_DictionaryGetValue(benchmark::State& state) {
  Dictionary record;
  std::vector<std::string> asked;
  for (int i = 0; i < 40; ++i) {
    std::string key = "FField" + std::to_string(i) + "Name";
    record.SetValue(key, i);
    std::string other = key;
    for (char& c : other) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    asked.push_back(other);
  }
  size_t next = 0;
  for (auto _ : state) {
    Variant value = record.GetValue(asked[next]);
    benchmark::DoNotOptimize(value);
    next = next + 1 == asked.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DictionaryGetValue);

}  // namespace
}  // namespace pelmora::platform
