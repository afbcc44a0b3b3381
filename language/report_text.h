// The texts of a check's report: quoted bytes without control characters, UTF-8 sequences, and
// the nearest full word for a suggestion.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tarn {

/// The text that printf would print with the format and the arguments.
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...);

/// The bytes as a report quotes them: a byte below 32 as "^" and the character 64 above it
/// (NUL as "^@"), DEL as "^?", every other byte as it is.
std::string shown(std::string_view text);

/// The number of single-character insertions, deletions and replacements that turn one text into
/// the other.
std::size_t edit_distance(std::string_view from, std::string_view to);

/// Of the words of tables (each full word followed by the letters that count), the first full
/// word whose edit distance from `word` (lower-cased), or whose letters' distance, is smallest,
/// if that distance is at most 2; empty otherwise.
std::string nearest_word(std::string_view word, std::span<const char* const> words);

}  // namespace tarn
