// The lines of statements, in full words where they fit in one piece.
#include "decompile/statement_writer.h"

#include "language/char_class.h"
#include "language/text_reader.h"

namespace tarn {
namespace {

enum class Wording { full, shortest, shortest_close };

std::string line_in(const StatementLine& statement, Wording wording) {
  std::string line;
  for (const Word& word : statement.words) {
    if (!line.empty()) line += ' ';
    line += wording == Wording::full ? word.full : word.shortest;
  }
  if (statement.argument && !statement.argument->empty()) {
    // A word ends at the first character that is not a letter, digit or underscore, so the blank
    // may go where the argument begins with any other character.
    const bool needs_blank = wording != Wording::shortest_close || line.empty() ||
                             is_word_char(statement.argument->front());
    if (needs_blank) line += ' ';
    line += *statement.argument;
  }
  return line;
}

}  // namespace

std::optional<std::string> write_statement(const StatementLine& statement) {
  for (const Wording wording : {Wording::full, Wording::shortest, Wording::shortest_close}) {
    std::string line = line_in(statement, wording);
    if (line.size() <= PIECE_LIMIT) return line;
  }
  return std::nullopt;
}

}  // namespace tarn
