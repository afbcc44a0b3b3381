// The words in which the settings and diff modes show coded values, held to the language's keyword
// tables: each word is the full word of the row that stores the same code, so that a value reads
// as a control file writes it; and every code that a statement can store has its word.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/code_words.h"
#include "language/keywords.h"
#include "language/statements/mail_statements.h"
#include "language/statements/modem_statements.h"
#include "language/statements/privilege_parser.h"

namespace tarn {
namespace {

// Expects the words to be those of the table's rows with the same codes, every row's code worded.
template <typename Code, std::size_t N>
void expect_words_of_table(std::span<const CodeWord> words, const KeywordTable<Code, N>& table) {
  std::set<int> worded;
  for (const CodeWord& word : words) {
    SCOPED_TRACE(word.word);
    const Keyword<Code>* row = find_row(table, word.word);
    ASSERT_NE(row, nullptr) << "no row of the " << table.name << " table reads it";
    EXPECT_STREQ(row->full_word, word.word);
    EXPECT_EQ(static_cast<int>(row->action), word.code);
    worded.insert(word.code);
  }
  for (const Keyword<Code>& row : table.rows) {
    EXPECT_TRUE(worded.contains(static_cast<int>(row.action)))
        << "the " << table.name << " \"" << row.full_word << "\" has no word";
  }
}

TEST(SettingWords, MethodsDateStylesAndKillModesAreTheWordsOfTheirTables) {
  expect_words_of_table(method_value_words, method_words);
  expect_words_of_table(kill_value_words, kill_words);
  // The date style "none", which every negative style shows as, is a row of the table too.
  std::vector<CodeWord> styles(date_style_value_words.begin(), date_style_value_words.end());
  styles.push_back({DATE_NONE, NO_DATE_WORD});
  expect_words_of_table(styles, date_styles);
}

TEST(SettingWords, PortsAndBusyModesAreWordsOfTheModemStatement) {
  // The modem statement's rows act on the record themselves; which word stores which code is
  // tested with the built programs, in the settings mode's test.
  for (const auto& words :
       {std::span<const CodeWord>(port_value_words), std::span<const CodeWord>(busy_value_words)}) {
    for (const CodeWord& word : words) {
      const auto* row = find_row(modem_words, word.word);
      ASSERT_NE(row, nullptr) << word.word;
      EXPECT_STREQ(row->full_word, word.word);
    }
  }
}

TEST(SettingWords, AttributeWordsAreThoseOfTheMatrixStatementInTheTablesOrder) {
  std::vector<std::pair<std::string, std::uint16_t>> rows;
  for (const auto& row : leading_attribute_words.rows) rows.emplace_back(row.full_word, row.action);
  for (const auto& row : file_attribute_words.rows) {
    rows.emplace_back(std::string(file_attribute_word.rows[0].full_word) + " " + row.full_word,
                      row.action);
  }
  for (const auto& row : trailing_attribute_words.rows)
    rows.emplace_back(row.full_word, row.action);
  ASSERT_EQ(rows.size(), attribute_value_words.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(attribute_value_words[i].words, rows[i].first) << i;
    EXPECT_EQ(attribute_value_words[i].bit, rows[i].second) << i;
  }
}

TEST(SettingWords, EveryNamedLevelIsWrittenAsAWordThatReadsItBack) {
  // The level table's names in small letters, each read by the level words as the same level.
  const std::vector<std::pair<std::int16_t, std::string>> levels = {
      {LEVEL_TWIT, "twit"},     {LEVEL_DISGRACE, "disgrace"}, {LEVEL_NORMAL, "normal"},
      {LEVEL_PRIVIL, "privil"}, {LEVEL_EXTRA, "extra"},       {LEVEL_ASSTSYSOP, "asstsysop"},
      {LEVEL_SYSOP, "sysop"},   {LEVEL_HIDDEN, "hidden"},
  };
  for (const auto& [level, name] : levels) {
    EXPECT_EQ(level_word(level), name);
    const auto* row = find_row(privilege_words, name.c_str());
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->action, level) << name;
  }
  EXPECT_EQ(level_word(PRE_REGISTER_LEVEL), std::nullopt);
  EXPECT_EQ(level_word(1), std::nullopt);
}

}  // namespace
}  // namespace tarn
