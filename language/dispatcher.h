// The statement dispatcher: finds and reads the control file and hands each statement to its
// handler.
#pragma once

#include <string>

#include "language/char_class.h"
#include "language/compilation.h"
#include "language/keywords.h"
#include "language/reader.h"
#include "language/text_reader.h"

namespace tarn {

/// What a statement word selects.
using Statement = void (*)(Compilation&);

/// The statement words, in the order in which they are tried.
inline constexpr std::size_t STATEMENT_COUNT = 26;
extern const KeywordTable<Statement, STATEMENT_COUNT> statement_words;

/// The row of the statement word that `word` selects, or nullptr: the first row that it matches.
const Keyword<Statement>* find_statement(const char* word);

/// Compiles the lines of an open control file into the compilation, which start_compilation has
/// prepared; returns 0, or the system's error code of a read that failed.
int compile_lines(Compilation& c, TextReader& text);

// The steps of compile_lines for one line, inline: a check runs them between its own, for every
// line, and compile_lines in its loop.

/// Turns TABs into blanks and every other control character into NUL, so that the line ends at
/// the first of them. The whole buffer is cleaned, whatever the piece's length: a loop of a fixed
/// length, without branches, that the compiler does many characters at a time, where one that
/// stops behind the piece would cost a mispredicted branch on every line.
inline void clean_line(char* line, std::size_t length) {
  for (std::size_t i = 0; i < LINE_BUFFER_SIZE; ++i) {
    const auto ch = static_cast<unsigned char>(line[i]);
    line[i] = ch == '\t' ? ' ' : ch < 32 ? '\0' : line[i];
  }
  line[length] = '\0';
}

/// Reads the next piece of the file into the line buffer (at most 126 characters, up to and
/// including a line end), cleans it and counts it; returns how many characters were read. The
/// text reader's error tells whether the read failed.
inline std::size_t read_line(Compilation& c, TextReader& text) {
  ReaderState& reader = c.reader;
  char* const line = reader.line_buffer.data();
  const std::size_t length = text.read_piece(line);
  clean_line(line, length);
  ++reader.line_number;
  return length;
}

/// Refuses a piece that stopped at a character that the DOS character set lacks; passes over a
/// line that is empty, blank or a comment (a line that begins with punctuation while none is
/// known settles the comment character) and otherwise reads the statement word. Returns whether
/// there is a statement word.
inline bool begin_statement(Compilation& c, const TextReader& text) {
  if (const auto& foreign = text.foreign_text()) {
    control_file_error(c, Fault::foreign_character, foreign->c_str());
  }
  ReaderState& reader = c.reader;
  const char* const line = reader.line_buffer.data();
  if (line[0] == '\0') return false;
  reader.line_pos = 0;
  skip_white_space(c);
  const char first = line[reader.line_pos];
  if (reader.comment_char == 0 && is_punctuation(first)) reader.comment_char = first;
  if (first == reader.comment_char) return false;
  next_word(c);
  return current_word(c)[0] != '\0';
}

/// Carries out the statement of the word just read; a word that is no statement word ends the
/// statement with its fault.
inline const Keyword<Statement>& carry_out_statement(Compilation& c) {
  const Keyword<Statement>* row = find_statement(current_word(c));
  if (row == nullptr) report_no_match(c, statement_words, current_word(c));
  row->action(c);
  return *row;
}

/// Where the statement word of a line lies, once it has been read.
struct StatementWord {
  bool read = false;      // a statement word was read (its statement may still have failed)
  std::size_t begin = 0;  // on the line
  std::size_t end = 0;
};

/// The rest of compile_lines for the line just read, for a check that looks around it: begins
/// the statement, notes where its word lies in `word` and carries it out. Returns the statement's
/// row, or nullptr when the line holds none.
inline const Keyword<Statement>* carry_out_line(Compilation& c, const TextReader& text,
                                                StatementWord& word) {
  if (!begin_statement(c, text)) return nullptr;
  word.read = true;
  word.begin = c.reader.read_begin;
  word.end = c.reader.line_pos;
  return &carry_out_statement(c);
}

}  // namespace tarn
