// Helpers for the credit tests: a private configuration folder (the shortage list keeps its
// column widths there), shortage lists in the layout the dialog reads, and the findings of
// the ledger's credit service.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com_error.h"
#include "platform/dictionary.h"
#include "platform/variant.h"
#include "platform/vector.h"
#include "tests/platform/error_matchers.h"

namespace pelmora::credit::test_support {

// Points the user's configuration folder ($XDG_CONFIG_HOME) at a fresh folder of the running
// test for as long as it lives, and puts the old value back afterwards.
class TempConfigFolder {
 public:
  TempConfigFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                       : std::string("none");
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = std::filesystem::absolute(std::filesystem::path(::testing::TempDir()) /
                                      ("pelmora-credit-" + std::to_string(getpid()) + "-" + name));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  ~TempConfigFolder() {
    if (old_) {
      setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempConfigFolder(const TempConfigFolder&) = delete;
  TempConfigFolder& operator=(const TempConfigFolder&) = delete;

  // Where the product keeps its per-user files while this lives.
  std::filesystem::path product_folder() const { return root_ / "pelmora"; }

 private:
  std::filesystem::path root_;
  std::optional<std::string> old_;
};

inline platform::DictionaryPtr Dict(
    std::vector<std::pair<std::string, platform::Variant>> entries) {
  auto dict = platform::Dictionary::Create();
  for (auto& [key, value] : entries) dict->SetValue(key, std::move(value));
  return dict;
}

// A shortage list: the column map, titles and settings, then the data rows.
inline platform::VectorPtr ShortageList(platform::DictionaryPtr columns,
                                        platform::DictionaryPtr titles,
                                        platform::DictionaryPtr settings,
                                        std::vector<platform::DictionaryPtr> rows = {}) {
  auto list = platform::Vector::Create();
  list->Add(columns);
  list->Add(titles);
  list->Add(settings);
  for (auto& row : rows) list->Add(row);
  return list;
}

// A two-column list of products: FNumber (column 1), FQty (column 2); one row per number.
inline platform::VectorPtr ProductList(std::vector<std::string> numbers) {
  std::vector<platform::DictionaryPtr> rows;
  for (auto& number : numbers) rows.push_back(Dict({{"FNumber", number}, {"FQty", 5}}));
  return ShortageList(Dict({{"FNumber", 1}, {"FQty", 2}}),
                      Dict({{"FNumber", "物料代码"}, {"FQty", "超出数量"}}), Dict({}),
                      std::move(rows));
}

// Texts the findings give the amount overruns.
inline constexpr char kCustomerOverrun[] = "客户应收余额超出信用额度100.00";
inline constexpr char kSalespersonOverrun[] = "职员应收余额超出信用额度50.00";

// Findings of the ledger's credit service with bits `found` in mode `mode`: both amount
// texts and all four lists are present, whatever the bits say. "strConfirmPwd" holds a
// decoy, so that a check comparing with it instead of asking the service is caught.
inline platform::DictionaryPtr Findings(int32_t found, int32_t mode) {
  return Dict({{"ReturnCreditType", found},
               {"CreditCtlType", mode},
               {"dicCustRetrunAmount", Dict({{"ResultString", kCustomerOverrun}})},
               {"dicEmpRetrunAmount", Dict({{"ResultString", kSalespersonOverrun}})},
               {"vecCustOverQtyItem", ProductList({"C-QTY"})},
               {"vecEmpOverQtyItem", ProductList({"E-QTY"})},
               {"vecCustOverTimeBill", ProductList({"C-TERM"})},
               {"vecEmpOverTimeBill", ProductList({"E-TERM"})},
               {"strConfirmPwd", "decoy"}});
}

using platform::testing_support::CatchComError;

}  // namespace pelmora::credit::test_support
