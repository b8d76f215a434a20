// CurrencyBook: the ledger's currencies as one bill window reads them, once in the window's
// life. Currencies belong to the ledger's set-up, not to bill entry, so they do not change
// while a bill window is open; a window opened later reads them afresh. The window owns its
// book; the book holds what it read, never a result set.
//
// The set (the currency list's rows, in the ledger's order) is read on first use. A
// currency's record (its decimals, ScaleX) is read the first time it is asked for; a
// currency the ledger does not have is remembered as none, too. A failed read raises as
// the service raised and leaves nothing remembered, so the next call reads again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/gl_view.h"
#include "services/services.h"

namespace pelmora::support {

// One row of the currency set.
struct CurrencyRow {
  int32_t id = 0;
  std::string name;
  double rate = 1;  // FExchangeRate; a Null rate reads as 1
  std::string op;   // FOperator as stored: "*" multiplies, anything else divides
};

class CurrencyBook {
 public:
  explicit CurrencyBook(services::Services& services) : services_(services) {}
  CurrencyBook(const CurrencyBook&) = delete;
  CurrencyBook& operator=(const CurrencyBook&) = delete;

  // The currency set without rows of id 0 (which name no currency), read on the first call.
  const std::vector<CurrencyRow>& Rows();
  // What Rows read so far: empty before the first call.
  const std::vector<CurrencyRow>& rows() const { return rows_ ? *rows_ : kNoRows; }
  // Currency `id`; nullptr when the ledger has none.
  std::shared_ptr<services::GLCurrency> Get(int32_t id);

 private:
  static const std::vector<CurrencyRow> kNoRows;
  services::Services& services_;
  std::optional<std::vector<CurrencyRow>> rows_;
  std::map<int32_t, std::shared_ptr<services::GLCurrency>> records_;
};

}  // namespace pelmora::support
