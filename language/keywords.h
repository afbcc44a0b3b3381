// Keyword tables: rows of (full word, match prefix and length, action), searched in order, with
// the fault that a word matching no row is reported as.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "language/messages.h"

namespace tarn {

template <typename Action>
struct Keyword {
  const char* full_word;  // the word as a sysop writes it in full, as the reference spells it
  const char* prefix;     // the letters that count
  int match_length;       // how many characters are compared, the end of a text counting as one
  Action action;
  bool compares_text = false;  // a statement that compares the rest of its line as written
};

/// What the report of a word that matches no row shows as its detail.
enum class FaultDetail : std::uint8_t {
  word,          // the word as read, lower-cased
  rest_of_line,  // the line from the reading position on
  whole_line,    // the line from its start
  none,          // an empty detail
};

/// One keyword table of the control language: its rows in the order in which they are tried, and
/// how a word that matches none of them is reported.
template <typename Action, std::size_t N>
struct KeywordTable {
  const char* name;  // what its words are: "statement word", "file kind", ...
  std::array<Keyword<Action>, N> rows;
  Fault fault;
  FaultDetail detail;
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

/// Whether `word` matches the row.
template <typename Action>
bool row_matches(const char* word, const Keyword<Action>& row) {
  return keyword_matches(word, row.prefix, row.match_length);
}

/// The first row of the table that `word` matches, or nullptr.
template <typename Action, std::size_t N>
const Keyword<Action>* find_row(const KeywordTable<Action, N>& table, const char* word) {
  for (const Keyword<Action>& row : table.rows) {
    if (row_matches(word, row)) return &row;
  }
  return nullptr;
}

/// The action of the first row of the table that `word` matches, or nullptr.
template <typename Action, std::size_t N>
const Action* find_keyword(const KeywordTable<Action, N>& table, const char* word) {
  const Keyword<Action>* row = find_row(table, word);
  return row != nullptr ? &row->action : nullptr;
}

/// The rows of a table of at most 64 rows by the first character of their prefix, each a set of
/// row numbers. A word can only match a row whose prefix begins with the word's first character,
/// so only those rows need be tried, still in table order.
using FirstCharacterIndex = std::array<std::uint64_t, 256>;

template <typename Action, std::size_t N>
constexpr FirstCharacterIndex index_by_first_character(const KeywordTable<Action, N>& table) {
  static_assert(N <= 64);
  FirstCharacterIndex index{};
  for (std::size_t row = 0; row < N; ++row) {
    index[static_cast<std::uint8_t>(table.rows[row].prefix[0])] |= std::uint64_t{1} << row;
  }
  return index;
}

/// The first row of the table that `word` matches, found through the table's index: the same row
/// as `find_row`.
template <typename Action, std::size_t N>
const Keyword<Action>* find_row_indexed(const KeywordTable<Action, N>& table,
                                        const FirstCharacterIndex& index, const char* word) {
  for (std::uint64_t rows = index[static_cast<std::uint8_t>(word[0])]; rows != 0;
       rows &= rows - 1) {
    const Keyword<Action>& row = table.rows[static_cast<std::size_t>(std::countr_zero(rows))];
    if (row_matches(word, row)) return &row;
  }
  return nullptr;
}

}  // namespace tarn
