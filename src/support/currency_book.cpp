/*
 * Reads the ledger's currency set and single currency records through GlData when first asked and
 * keeps them for the CurrencyBook's life, so a successful read is never repeated.
 */
#include "support/currency_book.h"

#include "platform/recordset.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace pelmora::support {

namespace {

using platform::Variant;

// Null, Empty and blank text such as "  " read as 0, which makes Rows skip the row.
int32_t IdOf(const Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return 0;
  if (value.IsString() && platform::Trim(*value.StringIf()).empty()) return 0;
  return value.ToInt32();
}

std::string TextOf(const Variant& value) { return platform::NullTo(value, Variant("")).ToString(); }

}  // namespace

// Lets rows() hand out a reference before the first read.
const std::vector<CurrencyRow> CurrencyBook::kNoRows;

const std::vector<CurrencyRow>& CurrencyBook::Rows() {
  if (rows_) return *rows_;
  std::vector<CurrencyRow> rows;
  platform::RecordsetPtr set = services_.GlData().CurrencySet();
  if (set && set->RecordCount() > 0) {
    for (set->MoveFirst(); !set->Eof(); set->MoveNext()) {
      const int32_t id = IdOf(set->Field("FCurrencyID"));
      if (id == 0) continue;
      rows.push_back(CurrencyRow{
          .id = id,
          .name = TextOf(set->Field("FName")),
          .rate = platform::NullTo(set->Field("FExchangeRate"), Variant(1.0)).ToDouble(),
          .op = TextOf(set->Field("FOperator")),
      });
    }
  }
  // Assigned only after the loop, so a throw mid-read keeps nothing; a null or empty set is kept
  // as no rows.
  rows_ = std::move(rows);
  return *rows_;
}

std::shared_ptr<services::GLCurrency> CurrencyBook::Get(int32_t id) {
  auto found = records_.find(id);
  if (found != records_.end()) return found->second;
  std::shared_ptr<services::GLCurrency> record = services_.GlData().GetCurrency(id);
  // A nullptr answer is stored too, so a missing currency is not asked for again.
  records_.emplace(id, record);
  return record;
}

}  // namespace pelmora::support
