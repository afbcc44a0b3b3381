// Keyword tables: rows of (keyword, match length, action), searched in order.
#pragma once

#include <array>
#include <cstddef>

namespace tarn {

template <typename Action>
struct Keyword {
  const char* word;
  int match_length;
  Action action;
};

/// Whether `word` matches `keyword`: their first `match_length` characters agree, the end of a
/// text counting as a character. Compared in line rather than with strncmp: most rows differ at
/// the first letter, where a library call for each row would cost more than the comparison.
inline bool keyword_matches(const char* word, const char* keyword, int match_length) {
  for (int i = 0; i < match_length; ++i) {
    if (word[i] != keyword[i]) return false;
    if (word[i] == '\0') return true;
  }
  return true;
}

/// The action of the first row of the table that `word` matches, or nullptr.
template <typename Action, std::size_t N>
const Action* find_keyword(const std::array<Keyword<Action>, N>& table, const char* word) {
  for (const Keyword<Action>& row : table) {
    if (keyword_matches(word, row.word, row.match_length)) return &row.action;
  }
  return nullptr;
}

}  // namespace tarn
