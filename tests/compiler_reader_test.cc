// The statement reader and dispatcher, run through the built compiler: lines, comments, words,
// numbers, the statements the dispatcher carries out itself, and the exact report of each fault.
#include <gtest/gtest.h>

#include <string>

#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

const std::string percent = "";

// Each case pairs a control file with the report that `fault` builds from the comment character's
// line, the line number, the message and the detail. For an unknown word the detail is what
// follows the word, so `frobnicate the modem` leaves ` the modem`. For a missing number or a
// refused rate it is the line itself, and for a stray character it starts at that character,
// without the blanks before it.
TEST(CompilerReader, FaultsAreReportedWithLineMessageAndDetail) {
  const std::vector<Fault> cases = {
      {"unknown word", "verbose\nfrobnicate the modem\n",
       fault(no_comment, 2, "Command expected", " the modem")},
      {"too short a word", "VERB\n", fault(no_comment, 1, "Command expected", "")},
      {"a second comment character", "; comments\n% not one\n",
       fault(semicolon, 2, "Not a command or a comment", "% not one")},
      {"percent comments print no comment line", "% comment\nbogus\n",
       fault(percent, 2, "Command expected", "")},
      {"what stands before a number is passed over", "; x\nverbose\nbaud $19201 #\n",
       fault(semicolon, 3, "Invalid baud rate", "baud $19201 #")},
      {"a word that begins with a stray character", "; x\n  @home\n",
       fault(semicolon, 2, "Not a command or a comment", "@home")},
      {"no digit", "exit now\n", fault(no_comment, 1, "Number expected", "exit now")},
      {"baud with nothing", "baud\n", fault(no_comment, 1, "Number expected", "baud")},
      {"baud above 19200", "baud 19201\n", fault(no_comment, 1, "Invalid baud rate", "baud 19201")},
      {"baud read as negative", "minimum 40000\n",
       fault(no_comment, 1, "Invalid baud rate", "minimum 40000")},
      {"graphics too", "graphics 32768\n",
       fault(no_comment, 1, "Invalid baud rate", "graphics 32768")},
      {"a tab acts as a blank and is shown as one", "\tfoo\tbar\n",
       fault(no_comment, 1, "Command expected", " bar")},
      {"line numbers count empty lines", "\n\n   \nverbose\n\nbad\n",
       fault(no_comment, 6, "Command expected", "")},
      {"a comment after statements defines the character", "verbose\n# a comment\n; no\n",
       fault("\nComment character is `#'", 3, "Not a command or a comment", "; no")},
      {"the underscore may become the comment character", "_ note\n; x\n",
       fault("\nComment character is `_'", 2, "Not a command or a comment", "; x")},
      {"a long line is read in pieces of 126", "verbose" + std::string(119, ' ') + "bogus\n",
       fault(no_comment, 2, "Command expected", "")},
      {"the first piece of a long line is a line", std::string(130, 'v') + "\n",
       fault(no_comment, 1, "Command expected", "")},
      {"carriage returns are dropped", "verbose\r\r\nbad\r\n",
       fault(no_comment, 2, "Command expected", "")},
      {"a control character ends the line", "verbose\x01 more\nbogus\x0c junk\n",
       fault(no_comment, 2, "Command expected", "")},
      {"a NUL ends the line", std::string("bogus") + nul + "tail\n",
       fault(no_comment, 1, "Command expected", "")},
      {"a line without a line end", "verbose\nbogus x",
       fault(no_comment, 2, "Command expected", " x")},
      {"a byte order mark only at the start", "verbose\n\xEF\xBB\xBFverbose\n",
       fault(no_comment, 2, "Command expected", "\xBB\xBFverbose")},  // 0xEF is a letter
      {"a comment character word ends a word early", "; x\nverbose;trace\nsysop;\nexit ;\n",
       fault(semicolon, 4, "Number expected", "exit ;")},
      {"digit-class bytes are word characters", "\xB1\xB2 x\n",
       fault(no_comment, 1, "Command expected", " x")},
  };
  expect_faults(cases);
}

// Statements are checked by the bytes they leave in the head of the parameter file. A word is
// stored low byte first: `baud 19200` is 0x4B00, so 0x00B holds 0x00 and 0x00C holds 0x4B, and
// `minimum 300` is 0x012C, stored as 0x2C and 0x01.
TEST(CompilerReader, StatementsSetTheirFields) {
  // The value is an int so that bytes above 127, such as 0xB0, are written the same way whether or
  // not char is signed.
  struct Byte {
    std::size_t offset;
    int value;
  };
  struct Case {
    const char* name;
    std::string control;
    std::vector<Byte> bytes;  // every other byte of the head stays as in the default file
  };
  // An empty byte list expects a head equal to the default one: `baud 0` and `exit 256` are
  // accepted and change nothing there. Rates wrap before the range check, so 65636 becomes 100 and
  // passes, while an exit value keeps its low byte, so 300 becomes 44.
  const Case cases[] = {
      {"flags",
       "verbose\nterse\nkeyboard\nsnoop\ndoubledos\n",
       {{0x001, 1}, {0x002, 1}, {0x003, 1}, {0x005, 1}, {0x006, 1}}},
      {"trace sets verbose too", "TRACE\n", {{0x005, 1}, {0x007, 1}}},
      {"a flag ignores the rest of its line", "verbosity off, please\n", {{0x005, 1}}},
      {"baud rates",
       "baud 19200\nminimum 300\ngraph 1200\n",
       {{0x00B, 0x00}, {0x00C, 0x4B}, {0x00D, 0x2C}, {0x00E, 0x01}, {0x00F, 0xB0}, {0x010, 0x04}}},
      {"a word before the rate is passed over", "baud rate 2400\n", {{0x00B, 0x60}, {0x00C, 0x09}}},
      {"a rate that wraps into range", "baud 65636\n", {{0x00B, 100}}},
      {"zero is a rate", "baud 0\n", {}},
      {"exit keeps the low byte", "exit 300\n", {{0x00A, 44}}},
      {"exit 256 is 0", "exit 256\n", {}},
      {"minus is passed over", "exit -5\n", {{0x00A, 5}}},
      {"the only digit may stand in a trailing comment", "; x\nexit ; 7\n", {{0x00A, 7}}},
      {"a later statement overwrites", "exit 5\nexit 9\n", {{0x00A, 9}}},
      {"comments and blank lines are passed over",
       "; first\n\n  ; indented\n\t\nverbose\n",
       {{0x005, 1}}},
      {"the comment character may follow a statement", "; x\nverbose ; comment\n", {{0x005, 1}}},
      {"a form feed ends the line",
       "verbose\x0c"
       "bogus\n",
       {{0x005, 1}}},
      {"Ctrl-Z ends the file",
       "verbose\n\x1a"
       "bogus\n",
       {{0x005, 1}}},
      {"CR LF line ends", "; x\r\nterse\r\n", {{0x006, 1}}},
      {"the second piece of a long line is a line",
       std::string(126, ' ') + "verbose\n",
       {{0x005, 1}}},
      {"a line of only comments", ";;;;;;;\n", {}},
      {"a last line without a line end", "snoop", {{0x003, 1}}},
      {"digit-class bytes belong to the word", "baud\xB1 1200\n", {{0x00B, 0xB0}, {0x00C, 0x04}}},
  };
  std::vector<Settings> settings;
  for (const Case& c : cases) {
    std::vector<HeadField> fields;
    for (const Byte& b : c.bytes) fields.push_back(byte_at(b.offset, b.value));
    // The pool's texts are left out here, because none of these statements stores one.
    settings.push_back({c.name, c.control, fields});
  }
  expect_settings(settings);
}

TEST(CompilerReader, TheSysopsNameIsTheRestOfTheLineAsWritten) {
  struct Case {
    std::string control;
    std::vector<PoolText> texts;  // the pool's texts from offset 2 on
    std::size_t slot;             // what sysop_name points at
  };
  // The pool's first two bytes are not text, so the first text starts at offset 2. `First` takes
  // six bytes with its NUL, which puts `Second` at 8. The replaced text stays in the pool and just
  // the slot moves on. Blanks before the name are dropped, while those inside and after it are
  // kept.
  const Case cases[] = {
      {"sysop    Morgan  Tarnwell \n", {"Morgan  Tarnwell "}, 2},
      {"sysop\n", {""}, 2},
      {"SYSOP ; not a comment\n", {"; not a comment"}, 2},
      {"sysop First\nsysop Second\n", {"First", "Second"}, 8},
      {"; x\nsysop Tarn ; kept\n", {"Tarn ; kept"}, 2},
  };
  std::vector<Settings> settings;
  for (const Case& c : cases) {
    const int slot = static_cast<int>(c.slot);
    // The control text doubles as the case's name in a failure message. Both the slot and the pool
    // are compared, so a name stored twice or at another offset fails too.
    settings.push_back({c.control, c.control, {word_at(0x11E, slot)}, c.texts});
  }
  expect_settings(settings);
}

TEST(CompilerReader, ArbitraryBytesEndInAFileOrAReport) {
  std::string noise;
  // The step 7919 is odd, so each run of 256 bytes holds every byte value once, and 4096 bytes
  // make 16 such runs. The sequence starts 13, 252, 235 and is the same in each run of the test,
  // so a failure can be repeated.
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
  const std::string inputs[] = {
      noise,
      std::string(1 << 20, 'x'),
      std::string(1 << 20, '\n'),
      std::string(5000, '\0'),
      "verbose" + std::string(1 << 20, ' ') + "\n",
  };
  for (const std::string& input : inputs) {
    const Compiled result = compile(input);
    // Either outcome is accepted, but the process must end by itself, and a parameter file must
    // exist exactly when the status is 0.
    EXPECT_TRUE(result.run.status == 0 || result.run.status == 1);
    EXPECT_EQ(result.run.signal, 0);
    EXPECT_EQ(result.file.has_value(), result.run.status == 0);
  }
}

}  // namespace
}  // namespace tarn::test
