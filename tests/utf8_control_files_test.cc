// Control files written in a UTF-8 editor: a file that begins with the byte-order mark is read as
// the DOS bytes of its characters; a character the DOS character set lacks ends the compile; a
// file without the mark is read as its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

const std::string mark = "\xEF\xBB\xBF";
const char* const foreign = "Character not in the DOS character set";

// The default file with the sysop's name as the one text of the pool.
std::string file_with_sysop(const std::string& name) {
  return expected_file({}, {{field::sysop_name, name}});
}

TEST(Utf8ControlFiles, TextsAreStoredAsDosBytes) {
  struct Case {
    const char* name;
    std::string control;
    std::string stored;  // the sysop's name in the parameter file
  };
  const Case cases[] = {
      {"a name with an umlaut", mark + "sysop J\xC3\xBCrgen\n", "\x4A\x81\x72\x67\x65\x6E"},
      {"box-drawing characters",
       mark + "sysop \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x94\x82 \xE2\x96\x91\xE2\x96\x92\n",
       "\xC9\xCD\xBB \xB3 \xB0\xB1"},
      {"the known characters", mark + "sysop \xC2\xA2\xC3\x9F\xC2\xA0.\n", "\x9B\xE1\xFF."},
      {"CR LF line ends and a comment with DOS characters",
       mark + "; Gr\xC3\xBC\xC3\x9F\x65\r\nsysop Stra\xC3\x9F\x65\r\n", "Stra\xE1\x65"},
      {"a last line without a line end", mark + "sysop \xC3\xA9t\xC3\xA9", "\x82t\x82"},
      {"without the mark UTF-8 is stored as it is", "sysop J\xC3\xBCrgen\n", "J\xC3\xBCrgen"},
      {"without the mark a euro sign is stored as it is", "sysop 5 \xE2\x82\xAC\n",
       "5 \xE2\x82\xAC"},
      {"a code page 437 file is stored as it is", "sysop J\x81rgen \xC9\xCD\n",
       "J\x81rgen \xC9\xCD"},
  };
  std::vector<Settings> settings;
  for (const Case& c : cases)
    settings.push_back({c.name, c.control, {}, {{field::sysop_name, c.stored}}});
  expect_settings(settings);
}

TEST(Utf8ControlFiles, TheMarkAloneIsAnEmptyControlFile) {
  const Compiled result = compile(mark);
  EXPECT_EQ(result.run.status, 0) << result.run.err;
  EXPECT_EQ(result.file, default_parameter_file());
}

TEST(Utf8ControlFiles, WhatTheDosCharacterSetLacksEndsTheCompile) {
  struct Case {
    const char* name;
    std::string control;
    std::string report;
  };
  const std::string long_start = "sysop " + std::string(130, 'a');
  const Case cases[] = {
      {"a euro sign", mark + "verbose\nsysop Preis 5 \xE2\x82\xAC netto\nterse\n",
       fault(no_comment, 2, foreign, "\xE2\x82\xAC netto")},
      {"a smiling face", mark + "sysop \xE2\x98\xBA\n",
       fault(no_comment, 1, foreign, "\xE2\x98\xBA")},
      {"a character beyond the first 65,536", mark + "sysop \xF0\x9F\x98\x80!\n",
       fault(no_comment, 1, foreign, "\xF0\x9F\x98\x80!")},
      {"a lone continuation byte", mark + "sysop J\xBCrgen\n",
       fault(no_comment, 1, foreign, "\\xBCrgen")},
      {"a truncated sequence", mark + "sysop J\xC3rgen\n",
       fault(no_comment, 1, foreign, "\\xC3rgen")},
      {"a three-byte sequence cut short", mark + "sysop \xE2\x94x\n",
       fault(no_comment, 1, foreign, "\\xE2\\x94x")},
      {"a sequence cut short by the end of the file", mark + "sysop J\xC3",
       fault(no_comment, 1, foreign, "\\xC3")},
      {"a sequence cut short by Ctrl-Z", mark + "sysop J\xC3\x1A\xBC\n",
       fault(no_comment, 1, foreign, "\\xC3")},
      {"an overlong form",
       mark + "sysop a\xC0\xAF"
              "b\n",
       fault(no_comment, 1, foreign,
             "\\xC0\\xAF"
             "b")},
      {"an overlong three-byte form", mark + "sysop \xE0\x81\xBC\n",
       fault(no_comment, 1, foreign, "\\xE0\\x81\\xBC")},
      {"a surrogate", mark + "sysop \xED\xA0\x80\n",
       fault(no_comment, 1, foreign, "\\xED\\xA0\\x80")},
      {"a second mark", mark + "verbose\n" + mark + "terse\n",
       fault(no_comment, 2, foreign, mark + "terse")},
      {"a byte that never begins a character", mark + "sysop \xFF\xC3\xBC\n",
       fault(no_comment, 1, foreign, "\\xFF\xC3\xBC")},
      {"the rest of the line as the file has it, a TAB shown as a blank",
       mark + "sysop \xE2\x82\xAC\tand \xC3\xBC\r\nterse\n",
       fault(no_comment, 1, foreign, "\xE2\x82\xAC and \xC3\xBC")},
      {"in a comment, after the comment character", mark + "; x\n; 5 \xE2\x82\xAC\n",
       fault(semicolon, 2, foreign, "\xE2\x82\xAC")},
      {"before a fault of the statement on the same line", mark + "bogus \xE2\x82\xAC\n",
       fault(no_comment, 1, foreign, "\xE2\x82\xAC")},
      {"after a fault of an earlier line", mark + "bogus\n\xE2\x82\xAC\n",
       fault(no_comment, 1, "Command expected", "")},
      {"in the second piece of a long line", mark + long_start + "\xE2\x82\xAC tail\n",
       fault(no_comment, 2, foreign, "\xE2\x82\xAC tail")},
      {"no more than the rest of the piece, read before the comment character",
       mark + "; " + std::string(120, 'x') + "\xE2\x82\xAC" + std::string(20, 'y') + "\n",
       fault(no_comment, 1, foreign,
             "\xE2\x82\xAC"
             "yyy")},
  };
  for (const Case& c : cases) expect_fault(c.name, c.control, c.report);
}

TEST(Utf8ControlFiles, BytesAfterCtrlZAreNeverDecoded) {
  const Compiled result = compile(mark + "sysop \xC3\xBC\n\x1A\xE2\x82\xAC\n");
  EXPECT_EQ(result.run.status, 0) << result.run.err;
  EXPECT_EQ(result.file, file_with_sysop("\x81"));
}

// Comment lines that fill a file so that the next line's bytes from its seventh on begin at
// `offset` of the file: the reader reads the file in blocks of 65,536 bytes.
std::string comments_up_to(std::size_t offset) {
  std::string text = mark;
  while (text.size() < offset - 100) text += "; " + std::string(47, 'c') + "\n";
  return text + "; " + std::string(offset - text.size() - 9, 'f') + "\n";
}

// A character split between two blocks reads as one, and a fault at the end of a block shows the
// rest of its line from the next block.
TEST(Utf8ControlFiles, CharactersAcrossTheReadersBlocks) {
  for (std::size_t offset = 65532; offset <= 65537; ++offset) {
    const std::string lines = comments_up_to(offset);
    ASSERT_EQ(lines.size() + 6, offset);
    const Compiled stored = compile(lines + "sysop \xE2\x95\x94\xC3\xBC\n");
    EXPECT_EQ(stored.run.status, 0) << offset << stored.run.err;
    EXPECT_EQ(stored.file, file_with_sysop("\xC9\x81")) << offset;
    const std::size_t line = std::count(lines.begin(), lines.end(), '\n') + 1;
    expect_fault(std::to_string(offset), lines + "sysop x\xBC\xE2\x82\xAC tail\nterse\n",
                 fault("\nComment character is `;'", static_cast<int>(line), foreign,
                       "\\xBC\xE2\x82\xAC tail"));
  }
}

}  // namespace
}  // namespace tarn::test
