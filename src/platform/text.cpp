// UTF-8 character walking and the VB-style helpers built on it. Byte searches are confirmed
// on character boundaries so that a needle never matches inside a multi-byte character.
#include "platform/text.h"

#include <string>

#include "platform/com_error.h"

namespace pelmora::platform {

namespace {

// Continuation bytes have the form 10xxxxxx.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

[[noreturn]] void RaiseInvalidCall(const std::string& what) {
  Raise(err::kInvalidCall, "Invalid procedure call or argument: " + what);
}

// Byte offset of character `index` (0-based), or text.size() when the text is shorter.
size_t OffsetOf(std::string_view text, size_t index) {
  // Walks `index` characters forward. For example, in "aé b", index 2 gives offset 3 ('a' is 1
  // byte, 'é' is 2); an index past the end gives text.size().
  size_t pos = 0;
  while (index > 0 && pos < text.size()) {
    pos += CharLength(text, pos);
    --index;
  }
  return pos;
}

// Marks the byte offsets at which a character starts (size()+1 entries; the end counts).
std::vector<bool> CharStarts(std::string_view text) {
  std::vector<bool> starts(text.size() + 1, false);
  for (size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) starts[pos] = true;
  // The end offset counts as a start, so a match that ends the text passes the boundary check.
  starts[text.size()] = true;
  return starts;
}

}  // namespace

// Requires pos < text.size(). Invalid or cut-off sequences count as one byte, so every walk
// advances by at least one byte.
size_t CharLength(std::string_view text, size_t pos) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t left = text.size() - pos;
  unsigned char c = s[pos];
  if (c < 0x80) return 1;
  size_t need;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF fall to the final else and count as single bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    need = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 1;
  }
  if (left < need) return 1;
  // The lead byte's own range for the second byte rejects overlong forms; for example E0 80 80
  // gives 1, because 0x80 is below 0xA0. The remaining bytes only need to be continuations.
  if (s[pos + 1] < low || s[pos + 1] > high) return 1;
  for (size_t k = 2; k < need; ++k) {
    if (!IsContinuation(s[pos + k])) return 1;
  }
  return need;
}

// Uses the same stepping as OffsetOf, so each stray byte counts as one character.
size_t CharCount(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) ++count;
  return count;
}

// `start` is 1-based in characters. A start past the end gives "", and a length past the end gives
// the rest; for example Mid("héllo", 2, 3) gives "éll".
std::string Mid(std::string_view text, long start, std::optional<long> length) {
  if (start < 1) RaiseInvalidCall("Mid start " + std::to_string(start) + " is below 1");
  if (length && *length < 0) {
    RaiseInvalidCall("Mid length " + std::to_string(*length) + " is negative");
  }
  size_t begin = OffsetOf(text, static_cast<size_t>(start - 1));
  std::string_view rest = text.substr(begin);
  if (!length) return std::string(rest);
  return std::string(rest.substr(0, OffsetOf(rest, static_cast<size_t>(*length))));
}

std::string Left(std::string_view text, long length) {
  if (length < 0) RaiseInvalidCall("Left length " + std::to_string(length) + " is negative");
  // A length beyond the text gives the whole text.
  return std::string(text.substr(0, OffsetOf(text, static_cast<size_t>(length))));
}

std::string Right(std::string_view text, long length) {
  if (length < 0) RaiseInvalidCall("Right length " + std::to_string(length) + " is negative");
  size_t count = CharCount(text);
  if (static_cast<size_t>(length) >= count) return std::string(text);
  // Skips count − length characters. For example Right("héllo", 2) skips 3 characters and gives
  // "lo".
  return std::string(text.substr(OffsetOf(text, count - static_cast<size_t>(length))));
}

// Only spaces are trimmed, unlike the settings parser, which also strips tabs and carriage
// returns.
std::string LTrim(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin));
}

std::string RTrim(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

// Only ASCII letters change. Bytes of multi-byte characters lie outside 'a'..'z' and stay as they
// are.
std::string UCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string LCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

long InStr(long start, std::string_view haystack, std::string_view needle) {
  if (start < 1) RaiseInvalidCall("InStr start " + std::to_string(start) + " is below 1");
  size_t count = CharCount(haystack);
  // An empty needle finds `start` while start ≤ count+1. For example InStr(4, "abc", "") gives 4,
  // and start 5 gives 0.
  if (static_cast<size_t>(start) > count + (needle.empty() ? 1 : 0)) return 0;
  if (needle.empty()) return start;
  std::vector<bool> starts = CharStarts(haystack);
  size_t pos = OffsetOf(haystack, static_cast<size_t>(start - 1));
  // A byte match must begin and end on character starts. Otherwise the search resumes one byte
  // later.
  while ((pos = haystack.find(needle, pos)) != std::string_view::npos) {
    if (starts[pos] && starts[pos + needle.size()]) {
      // Turns the byte offset into a 1-based character position.
      return static_cast<long>(CharCount(haystack.substr(0, pos))) + 1;
    }
    ++pos;
  }
  return 0;
}

// An empty `find` returns the text unchanged. Matches are taken left to right without overlap, and
// the inserted text is never searched again; for example Replace("aaa", "aa", "b") gives "ba".
std::string Replace(std::string_view text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return std::string(text);
  std::vector<bool> starts = CharStarts(text);
  std::string out;
  size_t copied = 0, pos = 0;
  while ((pos = text.find(find, pos)) != std::string_view::npos) {
    if (starts[pos] && starts[pos + find.size()]) {
      out.append(text.substr(copied, pos - copied));
      out.append(replacement);
      pos += find.size();
      copied = pos;
    } else {
      ++pos;
    }
  }
  out.append(text.substr(copied));
  return out;
}

// An empty text gives no parts, and an empty delimiter gives the whole text as one part.
// Delimiters next to each other, or at either end, give empty parts; for example "a,,b" split on
// "," gives "a", "", "b".
std::vector<std::string> Split(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  if (delimiter.empty()) {
    parts.emplace_back(text);
    return parts;
  }
  std::vector<bool> starts = CharStarts(text);
  size_t begin = 0, pos = 0;
  while ((pos = text.find(delimiter, pos)) != std::string_view::npos) {
    if (starts[pos] && starts[pos + delimiter.size()]) {
      parts.emplace_back(text.substr(begin, pos - begin));
      pos += delimiter.size();
      begin = pos;
    } else {
      ++pos;
    }
  }
  parts.emplace_back(text.substr(begin));
  return parts;
}

// The delimiter goes only between parts, so one part is returned as it is and no parts give "".
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(delimiter);
    out.append(parts[i]);
  }
  return out;
}

}  // namespace pelmora::platform
