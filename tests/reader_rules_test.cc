// Rules of the statement reader that are subtle on their own: the classes of all 256 bytes, the
// match rule of keywords, and the 16-bit wrap of numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/program_exit.h"
#include "common/text_bytes.h"
#include "compile/report.h"
#include "language/char_class.h"
#include "language/compilation.h"
#include "language/dispatcher.h"
#include "language/keywords.h"
#include "language/reader.h"
#include "language/text_reader.h"
#include "language/vocabulary.h"

namespace tarn {
namespace {

TEST(CharClasses, AsciiAndTheMirrorAbove128) {
  struct Case {
    int byte;
    CharClass expected;
  };
  const Case cases[] = {
      {0, CharClass::control},       {8, CharClass::control},       {9, CharClass::white},
      {13, CharClass::white},        {14, CharClass::control},      {31, CharClass::control},
      {32, CharClass::white},        {33, CharClass::punctuation},  {'0', CharClass::digit},
      {'9', CharClass::digit},       {'A', CharClass::upper},       {'Z', CharClass::upper},
      {'_', CharClass::punctuation}, {'a', CharClass::lower},       {'z', CharClass::lower},
      {'~', CharClass::punctuation}, {127, CharClass::control},     {128, CharClass::control},
      {137, CharClass::white},       {141, CharClass::white},       {142, CharClass::control},
      {160, CharClass::white},       {161, CharClass::punctuation}, {175, CharClass::punctuation},
      {176, CharClass::digit},       {185, CharClass::digit},       {193, CharClass::upper},
      {218, CharClass::upper},       {225, CharClass::lower},       {250, CharClass::lower},
      {255, CharClass::control},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(char_classes[static_cast<std::size_t>(c.byte)], c.expected) << "byte " << c.byte;
  }
}

// The reader lowers a letter by its class, so the mirror of A to Z above 128 too; the tools'
// ASCII lower case leaves every byte from 128 up as it is.
TEST(CharClasses, TheReaderLowersTheMirrorAbove128AndAsciiLowerCaseDoesNot) {
  struct Case {
    char byte;
    char by_the_reader;
    char in_ascii;
  };
  const Case cases[] = {
      {'A', 'a', 'a'},          {'Z', 'z', 'z'},          {'a', 'a', 'a'},
      {'@', '@', '@'},          {'[', '[', '['},          {'\xC1', '\xE1', '\xC1'},
      {'\xDA', '\xFA', '\xDA'}, {'\xC0', '\xC0', '\xC0'}, {'\xDB', '\xDB', '\xDB'},
      {'\xE1', '\xE1', '\xE1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.byte)));
    EXPECT_EQ(lower_case(c.byte), c.by_the_reader);
    EXPECT_EQ(ascii_lower(c.byte), c.in_ascii);
  }
  EXPECT_EQ(ascii_lowered("Baud \xC1-BC"), "baud \xC1-bc");
}

TEST(KeywordMatch, FirstNCharactersWithTheEndCounting) {
  struct Case {
    const char* word;
    const char* keyword;
    int length;
    bool matches;
  };
  const Case cases[] = {
      {"verbose", "verbo", 5, true},
      {"verbo", "verbo", 5, true},
      {"verb", "verbo", 5, false},
      {"msgarea", "msgarea", 8, true},
      {"msgareas", "msgarea", 8, false},
      {"receipts", "receipt", 6, true},
      {"receip", "receipt", 6, true},
      {"recei", "receipt", 6, false},
      {"file", "file", 6, true},
      {"files", "file", 6, false},
      {"", "area", 4, false},
      {"logon", "log", 3, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyword_matches(c.word, c.keyword, c.length), c.matches)
        << c.word << " against " << c.keyword << "/" << c.length;
  }
}

// The dispatcher finds a statement word through an index by first character; whatever the word, it
// must find the row that trying every row in table order finds ("logon" before "log").
TEST(StatementLookup, TheIndexFindsTheRowThatTheOrderedSearchFinds) {
  std::vector<std::string> words = {
      "",   "x",   "logoff",   "logo",  "lo",       "verbosity", "verb", "19200",
      "_x", "zzz", "\xe1\xe2", "exits", "external", "define",    "dd",   "sysops"};
  for (const VocabularyTable& table : every_keyword_table()) {
    for (const VocabularyWord& word : table.words) {
      for (const std::string& text : {word.full_word, word.prefix}) {
        for (std::size_t length = 0; length <= text.size(); ++length) {
          words.push_back(text.substr(0, length));
          words.push_back(text.substr(0, length) + "x");
        }
      }
    }
  }
  for (const std::string& word : words) {
    EXPECT_EQ(find_statement(word.c_str()), find_row(statement_words, word.c_str())) << word;
  }
  EXPECT_EQ(find_statement("logon")->prefix, std::string("logon"));
  EXPECT_EQ(find_statement("logoff")->prefix, std::string("log"));
}

class ReadNumber : public ::testing::Test {
 protected:
  void SetUp() override { start_compilation(c); }
  void set_line(const char* text) {
    std::strcpy(c.reader.line_buffer.data(), text);
    c.reader.line_pos = 0;
  }
  Compilation c;
};

TEST_F(ReadNumber, WrapsModulo65536AndPassesOverWhatStandsBefore) {
  struct Case {
    const char* line;
    std::int16_t value;
    std::size_t position_after;
  };
  const Case cases[] = {
      {"5", 5, 1},
      {"  -5 x", 5, 4},
      {"after 300", 300, 9},
      {"32767", 32767, 5},
      {"32768", -32768, 5},
      {"65535", -1, 5},
      {"65536", 0, 5},
      {"65541", 5, 5},
      {"0000012", 12, 7},
      {"12\xB0\xB1z", 12, 4},  // bytes of the digit class after the run are passed over
      {"\xB0"
       "7",
       0, 2},  // a digit-class byte first: the run of 0 to 9 is empty
  };
  for (const Case& t : cases) {
    set_line(t.line);
    EXPECT_EQ(read_number(c), t.value) << t.line;
    EXPECT_EQ(c.reader.line_pos, t.position_after) << t.line;
  }
}

TEST_F(ReadNumber, NoDigitOnTheLineIsAFault) {
  set_line("none here");
  KeptFindings findings;
  c.sink = &findings;
  EXPECT_THROW(read_number(c), StatementFailed);
  ASSERT_EQ(findings.findings.size(), 1u);
  EXPECT_STREQ(name_of(findings.findings[0]), "number_expected");
  EXPECT_EQ(findings.findings[0].detail, "none here");
}

// Counted in 64 bits, the line number of a fault past 2,147,483,647 lines is the true one.
TEST(LineNumbers, AFaultPastTheSigned32BitLimitReportsTheTrueLine) {
  Compilation c;
  start_compilation(c);
  c.reader.line_number = 2147483650;  // as if that many lines had been read already
  const std::string control = "\n\n\nverbose\nbawd 19200\n";
  MemorySource source(
      std::span(reinterpret_cast<const std::uint8_t*>(control.data()), control.size()));
  TextReader text(source);
  PlainReport plain;
  c.sink = &plain;
  testing::internal::CaptureStderr();
  EXPECT_THROW(compile_lines(c, text), StatementFailed);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(report,
            std::string("\nComment character is `") + '\0' +
                "'\n\aControl file error, line #2147483655\nCommand expected\n\t*** 19200\n");
}

}  // namespace
}  // namespace tarn
