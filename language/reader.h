// The operations through which every statement reads its line: words, numbers, baud rates and the
// rest of the line; the report that ends the run on a fault; and the one step of reading a word
// and looking it up in a keyword table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "language/compilation.h"
#include "language/keywords.h"

namespace tarn {

/// The current line from the reading position to its end.
inline char* line_rest(Compilation& c) { return c.reader.line_buffer.data() + c.reader.line_pos; }

/// The current line from its start.
inline char* whole_line(Compilation& c) { return c.reader.line_buffer.data(); }

/// The current word.
inline const char* current_word(const Compilation& c) { return c.reader.word_buffer.data(); }

/// Moves the reading position past white space.
void skip_white_space(Compilation& c);

/// Reads the next word of the line into the word buffer, lower-cased; the word is empty at the end
/// of the line or at the comment character. The first punctuation character that begins a word
/// while none is known becomes the comment character.
void next_word(Compilation& c);

/// Passes over everything up to the next digit on the line (letters, signs, the comment character
/// alike) and reads the run of the digits 0 to 9 that starts there as a 16-bit number that wraps
/// modulo 65536; then passes over the digit-class bytes that follow. No digit on the rest of the
/// line ends the run with "Number expected".
std::int16_t read_number(Compilation& c);

/// The value of the current word's leading digits, in the arithmetic of read_number: a value past
/// 65535 wraps; 0 when the word does not begin with a digit.
std::int16_t current_word_value(Compilation& c);

/// Reads a number and refuses it when it is not a baud rate from 0 to 19200.
std::int16_t read_baud_rate(Compilation& c);

/// A copy of the line from its next non-blank character to its end, exactly as written; the
/// reading position stays at the start of that text.
std::string read_rest_of_line(Compilation& c);

/// Hands the fault of the statement being read, with its detail, to the compilation's sink and
/// ends the statement with StatementFailed.
[[noreturn]] void control_file_error(Compilation& c, Fault fault, const char* detail);

/// Hands a warning of the compile about the statement being read to the compilation's sink.
void report_warning(Compilation& c, FindingKind kind, const char* text);

/// Reports that the current word (or text) matched no row of a table, with the table's detail.
[[noreturn]] void report_unmatched(Compilation& c, Fault fault, FaultDetail detail);

/// Tells the observer, if there is one, that `subject` matched no row of the table.
template <typename Action, std::size_t N>
void observe_no_match(Compilation& c, const KeywordTable<Action, N>& table, const char* subject,
                      bool last) {
  if (c.observer == nullptr) return;
  std::array<const char*, 2 * N> words;
  for (std::size_t i = 0; i < N; ++i) {
    words[2 * i] = table.rows[i].full_word;
    words[2 * i + 1] = table.rows[i].prefix;
  }
  c.observer->no_match(subject, words, last);
}

/// The action of the first row that `subject` matches, or nullptr, for a table after which the
/// statement may try another.
template <typename Action, std::size_t N>
const Action* find_keyword(Compilation& c, const KeywordTable<Action, N>& table,
                           const char* subject) {
  const Action* action = find_keyword(table, subject);
  if (action == nullptr && c.observer != nullptr) observe_no_match(c, table, subject, false);
  return action;
}

/// Reports that `subject` matched no row of the table, with the table's fault. Kept out of the
/// lookups' own code, which runs for every statement.
template <typename Action, std::size_t N>
[[noreturn, gnu::noinline, gnu::cold]] void report_no_match(Compilation& c,
                                                            const KeywordTable<Action, N>& table,
                                                            const char* subject) {
  observe_no_match(c, table, subject, true);
  report_unmatched(c, table.fault, table.detail);
}

/// The first row that `subject` matches; a subject that matches none ends the run with the
/// table's fault.
template <typename Action, std::size_t N>
const Keyword<Action>& find_row_or_report(Compilation& c, const KeywordTable<Action, N>& table,
                                          const char* subject) {
  const Keyword<Action>* row = find_row(table, subject);
  if (row == nullptr) report_no_match(c, table, subject);
  return *row;
}

/// The action of that row.
template <typename Action, std::size_t N>
const Action& find_or_report(Compilation& c, const KeywordTable<Action, N>& table,
                             const char* subject) {
  return find_row_or_report(c, table, subject).action;
}

/// Reads the next word and returns the action of the first row that it matches; a word that
/// matches none ends the run with the table's fault.
template <typename Action, std::size_t N>
const Action& expect_keyword(Compilation& c, const KeywordTable<Action, N>& table) {
  next_word(c);
  return find_or_report(c, table, current_word(c));
}

}  // namespace tarn
