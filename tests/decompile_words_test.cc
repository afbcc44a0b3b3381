// The words that the decompiler writes: each row's full word and its shortest word select that row
// of its table and no earlier one, so that a line written in either selects what it must.
#include <gtest/gtest.h>

#include "decompile/statement_writer.h"
#include "language/vocabulary.h"

namespace tarn {
namespace {

template <typename Action, std::size_t N>
void expect_words_select_their_rows(const KeywordTable<Action, N>& table) {
  for (const Keyword<Action>& row : table.rows) {
    const Word word = word_of(table, row);
    EXPECT_EQ(find_row(table, word.full.c_str()), &row) << table.name << " " << row.full_word;
    EXPECT_EQ(find_row(table, word.shortest.c_str()), &row) << table.name << " " << word.shortest;
    EXPECT_LE(word.shortest.size(), word.full.size()) << table.name << " " << row.full_word;
  }
}

TEST(DecompileWords, EveryRowsFullAndShortestWordSelectIt) {
  expect_words_select_their_rows(statement_words);
  expect_words_select_their_rows(file_kinds);
  expect_words_select_their_rows(protocols);
  expect_words_select_their_rows(show_words);
  expect_words_select_their_rows(privilege_words);
  expect_words_select_their_rows(define_items);
  expect_words_select_their_rows(file_items);
  expect_words_select_their_rows(logon_options);
  expect_words_select_their_rows(matrix_options);
  expect_words_select_their_rows(refuse_words);
  expect_words_select_their_rows(mail_kinds);
  expect_words_select_their_rows(exit_words);
  expect_words_select_their_rows(leading_attribute_words);
  expect_words_select_their_rows(file_attribute_word);
  expect_words_select_their_rows(file_attribute_words);
  expect_words_select_their_rows(trailing_attribute_words);
  expect_words_select_their_rows(echo_words);
  expect_words_select_their_rows(kill_words);
  expect_words_select_their_rows(modem_words);
  expect_words_select_their_rows(method_words);
  expect_words_select_their_rows(date_styles);
}

TEST(DecompileWords, TheShortestWordIsTheLettersThatCount) {
  // Where a match length exceeds the word (msgarea, file among the attributes), the word is whole.
  const std::pair<Word, const char*> cases[] = {
      {word_named(statement_words, "outside"), "outsi"},
      {word_named(statement_words, "log"), "log"},
      {word_named(protocols, "wxmodem"), "wxmode"},
      {word_named(file_kinds, "questionnaire"), "question"},
      {word_named(file_kinds, "msgarea"), "msgarea"},
      {word_named(file_attribute_word, "file"), "file"},
      {word_named(privilege_words, "privilege"), "privil"},
  };
  for (const auto& [word, shortest] : cases) EXPECT_EQ(word.shortest, shortest) << word.full;
}

}  // namespace
}  // namespace tarn
