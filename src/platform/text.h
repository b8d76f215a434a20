// VB-style text helpers over UTF-8 strings. Positions and lengths count characters (code
// points), as the windows count them in Chinese text, never bytes. A byte that does not start
// a valid UTF-8 sequence counts as one character of its own, so malformed text is handled
// without loss and without crashing. Comparisons are binary (letter case matters).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::platform {

// Bytes taken by the character that starts at text[pos] (1 for an invalid byte); pos < size.
size_t CharLength(std::string_view text, size_t pos);
// Number of characters.
size_t CharCount(std::string_view text);

// Up to `length` characters (all when absent) from character `start` (1-based). A start past
// the end gives "". A start below 1 or a negative length raises ComError 5.
std::string Mid(std::string_view text, long start, std::optional<long> length = std::nullopt);
// The first / last `length` characters (all when the text is shorter). A negative length
// raises ComError 5.
std::string Left(std::string_view text, long length);
std::string Right(std::string_view text, long length);

// Blanks (" ") removed from both ends / the start / the end; tabs and other spaces are kept.
std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);

// ASCII letters changed; every other character kept.
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

// 1-based character position of the first `needle` at or after character `start`, 0 when
// there is none. An empty needle answers `start` (0 past the end). A start below 1 raises
// ComError 5.
long InStr(long start, std::string_view haystack, std::string_view needle);
inline long InStr(std::string_view haystack, std::string_view needle) {
  return InStr(1, haystack, needle);
}

// Every `find` replaced, left to right without overlap; an empty `find` changes nothing.
std::string Replace(std::string_view text, std::string_view find, std::string_view replacement);

// Pieces between delimiters. "" gives no pieces (as the host's Split); an empty delimiter
// gives the whole text as one piece.
std::vector<std::string> Split(std::string_view text, std::string_view delimiter);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter);

}  // namespace pelmora::platform
