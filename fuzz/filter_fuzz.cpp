// The criteria language of Recordset Filter and Find: any text parses into a tree or raises
// ComError, and a parsed tree evaluates against rows of every kind of value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/filter_expr.h"
#include "platform/recordset.h"
#include "platform/variant.h"

namespace {

using pelmora::platform::Variant;

Variant Sample(uint8_t pick) {
  using namespace pelmora::platform;
  switch (pick % 9) {
    case 0:
      return kNull;
    case 1:
      return Variant();
    case 2:
      return Variant(42);
    case 3:
      return Variant(-0.5);
    case 4:
      return Variant("Abc");
    case 5:
      return Variant(" 12 ");
    case 6:
      return Variant(Date::FromYmd(2024, 3, 5));
    case 7:
      return Variant(Currency::FromRaw(123456));
    default:
      return Variant(true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmora;
  fuzz::FuzzInput in(data, size);
  const uint8_t seed = in.Byte();
  const std::string criteria = in.Rest();
  fuzz::Refusable([&] {
    const platform::FilterExpr expr = platform::FilterExpr::Parse(criteria);
    for (size_t i = 0; i < expr.terms().size(); ++i) {
      for (uint8_t pick = 0; pick < 9; ++pick) expr.TermMatches(i, Sample(pick));
    }
    expr.Matches([&](size_t term) { return Sample(static_cast<uint8_t>(seed + term)); });
  });
  // The same text through a recordset, as a window filters its rows.
  auto rows = platform::Recordset::Create({"FBillID", "FName", "FDate"});
  for (uint8_t pick = 0; pick < 9; ++pick) {
    rows->AddRow({Sample(pick), Sample(static_cast<uint8_t>(pick + seed)), Sample(seed)});
  }
  fuzz::Refusable([&] { rows->SetFilter(criteria); });
  fuzz::Refusable([&] { rows->Find(criteria, seed % 3 - 1, seed % 2 == 0); });
  return 0;
}
