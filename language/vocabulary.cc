// Every keyword table of the compiler, listed once.
#include "language/vocabulary.h"

namespace tarn {

// Each call builds the list afresh. words_of copies the strings and drops the actions, so tables
// whose actions differ in type fit one vector. A new keyword table has to be added here by hand,
// or callers will not see its words.
std::vector<VocabularyTable> every_keyword_table() {
  return {
      words_of(statement_words),
      words_of(file_kinds),
      words_of(protocols),
      words_of(show_words),
      words_of(privilege_words),
      words_of(define_items),
      words_of(file_items),
      words_of(logon_options),
      words_of(matrix_options),
      words_of(refuse_words),
      words_of(mail_kinds),
      words_of(exit_words),
      words_of(leading_attribute_words),
      words_of(file_attribute_word),
      words_of(file_attribute_words),
      words_of(trailing_attribute_words),
      words_of(echo_words),
      words_of(kill_words),
      words_of(modem_words),
      words_of(method_words),
      words_of(date_styles),
  };
}

}  // namespace tarn
