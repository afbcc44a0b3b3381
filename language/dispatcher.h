// The statement dispatcher: finds and reads the control file and hands each statement to its
// handler.
#pragma once

#include <string>

#include "language/compilation.h"
#include "language/keywords.h"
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

/// The three steps of compile_lines for one line, for a check that looks between them. Reads the
/// next piece of the file into the line buffer (at most 126 characters, up to and including a
/// line end), cleans it and counts it; returns how many characters were read. The text reader's
/// error tells whether the read failed.
std::size_t read_line(Compilation& c, TextReader& text);

/// Where the statement word of a line lies, once it has been read.
struct StatementWord {
  bool read = false;      // a statement word was read (its statement may still have failed)
  std::size_t begin = 0;  // on the line
  std::size_t end = 0;
};

/// The rest of compile_lines for the line just read, for a check that looks around it: refuses a
/// piece that stopped at a character that the DOS character set lacks; passes over a line that is
/// empty, blank or a comment (a line that begins with punctuation while none is known settles the
/// comment character) and otherwise reads the statement word, notes where it lies in `word` and
/// carries out its statement. Returns the statement's row, or nullptr when the line holds none.
const Keyword<Statement>* carry_out_line(Compilation& c, const TextReader& text,
                                         StatementWord& word);

}  // namespace tarn
