// Reading a fuzzer's bytes as the arguments of one call: a few leading bytes choose kinds and
// numbers, the rest is text cut into pieces at line breaks. Running out of bytes is not an
// error: what is missing reads as zero or "".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/com_error.h"

namespace pelmora::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  uint8_t Byte() {
    if (rest_.empty()) return 0;
    const uint8_t b = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }

  template <class T>
  T Number() {
    T value{};
    const size_t n = std::min(sizeof(T), rest_.size());
    std::memcpy(&value, rest_.data(), n);
    rest_.remove_prefix(n);
    return value;
  }

  // Text up to the next line break (which is consumed), or all that is left.
  std::string Line() {
    const size_t end = rest_.find('\n');
    std::string line(rest_.substr(0, end));
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return line;
  }

  std::string Rest() {
    std::string all(rest_);
    rest_ = {};
    return all;
  }

 private:
  std::string_view rest_;
};

// A broken promise of the code under test: stops the run so that libFuzzer keeps the input.
[[noreturn]] inline void Broken() { __builtin_trap(); }

// Runs `call`; a ComError is an answer the product gives to bad input, anything else that
// escapes (std::bad_alloc, std::out_of_range, ...) is a fault and reaches libFuzzer.
template <class Call>
void Refusable(Call call) {
  try {
    call();
  } catch (const platform::ComError&) {
  }
}

}  // namespace pelmora::fuzz
