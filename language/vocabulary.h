// The one vocabulary of the control language: every keyword table of the compiler with its rows,
// for the tools that read the words rather than act on them (the check mode's suggestions, the
// decompiler, the documentation test). The typed tables themselves are declared in the headers
// of their statements, which this header brings in.
#pragma once

#include <string>
#include <vector>

#include "language/dispatcher.h"
#include "language/keywords.h"
#include "language/messages.h"
#include "language/statements/class_statements.h"
#include "language/statements/file_statements.h"
#include "language/statements/mail_statements.h"
#include "language/statements/modem_statements.h"
#include "language/statements/privilege_parser.h"

namespace tarn {

/// One row of a keyword table without its action.
struct VocabularyWord {
  std::string full_word;
  std::string prefix;
  int match_length;
};

/// One keyword table without its actions.
struct VocabularyTable {
  std::string name;
  std::vector<VocabularyWord> words;
  Fault fault;
};

/// The words of a typed table.
template <typename Action, std::size_t N>
VocabularyTable words_of(const KeywordTable<Action, N>& table) {
  VocabularyTable result{table.name, {}, table.fault};
  for (const Keyword<Action>& row : table.rows) {
    result.words.push_back({row.full_word, row.prefix, row.match_length});
  }
  return result;
}

/// Every keyword table of the compiler, the statement words first.
std::vector<VocabularyTable> every_keyword_table();

}  // namespace tarn
