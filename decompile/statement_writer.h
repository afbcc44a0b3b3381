// Statement lines as the decompiler writes them: the words of the vocabulary in full, or, where a
// line would not fit in one piece of 126 characters, the shortest words that select the same rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "language/keywords.h"

namespace tarn {

/// A word of a keyword table as it can be written: in full, and as short as it may be.
struct Word {
  std::string full;
  std::string shortest;
};

/// The word of a row: its full word, and the shortest beginning of its letters that the table
/// still takes for this row and no earlier one.
template <typename Action, std::size_t N>
Word word_of(const KeywordTable<Action, N>& table, const Keyword<Action>& row) {
  const std::string letters = row.prefix;
  for (std::size_t length = 1; length <= letters.size(); ++length) {
    const std::string candidate = letters.substr(0, length);
    if (find_row(table, candidate.c_str()) == &row) return {row.full_word, candidate};
  }
  return {row.full_word, row.full_word};
}

/// The word of the first row of the table for which `chosen(row)` holds; the row must exist.
template <typename Action, std::size_t N, typename Choice>
Word word_where(const KeywordTable<Action, N>& table, Choice chosen) {
  for (const Keyword<Action>& row : table.rows) {
    if (chosen(row)) return word_of(table, row);
  }
  return {"", ""};
}

/// The word of the row whose full word is `full`.
template <typename Action, std::size_t N>
Word word_named(const KeywordTable<Action, N>& table, const char* full) {
  return word_where(
      table, [&](const Keyword<Action>& row) { return std::string_view(row.full_word) == full; });
}

/// A statement to be written: its words, then the text that the statement reads from the rest of
/// the line, if it reads one.
struct StatementLine {
  std::vector<Word> words;
  std::optional<std::string> argument;
};

/// The line of a statement: in full words with a blank before the argument; where that is longer
/// than one piece, in the shortest words, and without the blank where the argument cannot be taken
/// for part of the last word. Nothing when even that does not fit.
std::optional<std::string> write_statement(const StatementLine& statement);

}  // namespace tarn
