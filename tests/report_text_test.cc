// The word that a check's report suggests for one that matched no row of a table: the nearest by
// edit distance, if it lies at most two edits away.
#include "language/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

TEST(NearestWord, TheNearestFullWordWithinTwoEditsOfTheWordOrOfItsLettersThatCount) {
  // Each full word followed by the letters that count.
  const std::vector<const char*> words = {"verbose", "verb", "baud", "baud", "time", "tim",
                                          "toss",    "toss", "com1", "com1", "com2", "com2"};
  struct Case {
    const char* word;
    const char* expected;
  };
  const Case cases[] = {
      {"bawd", "baud"},       // one letter replaced
      {"VERBOS", "verbose"},  // in capitals, one letter short
      {"verbx", "verbose"},   // one edit from the letters that count, three from the word
      {"ba", "baud"},         // two letters short: the lengths alone leave room
      {"xbaudx", "baud"},     // two letters too many
      {"b", ""},              // three edits from every word
      {"xxxxbaud", ""},       // four letters too many
      {"com3", "com1"},       // a tie goes to the earlier row
      {"", ""},               // every word has three letters or more
      {"tomes", "time"},      // two edits; "toss" is as far, and comes later
  };
  for (const Case& c : cases) EXPECT_EQ(nearest_word(c.word, words), c.expected) << c.word;
  // A long word that matched nothing is far from every word.
  EXPECT_EQ(nearest_word(std::string(200, 'x'), words), "");
  EXPECT_EQ(nearest_word(std::string(200, 'x') + "baud", words), "");
}

TEST(EditDistance, InsertionsDeletionsAndReplacements) {
  struct Case {
    const char* from;
    const char* to;
    std::size_t expected;
  };
  const Case cases[] = {
      {"", "", 0},         {"", "abc", 3},      {"abc", "", 3},          {"kitten", "sitting", 3},
      {"flaw", "lawn", 2}, {"same", "same", 0}, {"abcdef", "badcfe", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edit_distance(c.from, c.to), c.expected) << c.from << " -> " << c.to;
  }
  // Longer than any word of the tables.
  EXPECT_EQ(edit_distance(std::string(60, 'a'), std::string(50, 'a') + "bbbbb"), 10u);
}

}  // namespace
}  // namespace tarn
