// The matrix, echo and kill statements, run through the built compiler: the head bytes each one
// sets, attribute bits that add up over several statements, and the exact report of each fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// The offsets of the fields, by their names in the layout of the parameter file.
using namespace field;

// The rows pin down how repeated statements behave. A flag given twice still reads 1, so it is
// neither counted nor toggled. A kludge level is a plain assignment: SYSOP is 10 and NORMAL is 2,
// and the later NORMAL leaves 2, where OR-ing the two would have left 10. The TWIT level 0xFFFE is
// -2 in a signed 16-bit word. Matching goes by a minimum number of leading letters, which is why
// `matrixes`, `refuses` and `crashmail` are accepted.
TEST(MailStatements, MatrixOptionsSetTheirFields) {
  expect_settings({
      {"refuse crash", "matrix refuse crash\n", {byte_at(crash_refused, 1)}},
      {"crash is matched on five letters",
       "matrix refuses crashmail\n",
       {byte_at(crash_refused, 1)}},
      {"extract", "matrix extract\n", {byte_at(extract_arcmail, 1)}},
      {"toss", "Matrix TOSS\n", {byte_at(toss_echomail, 1)}},
      {"repeating a flag changes nothing",
       "matrix refuse crash\nmatrix refuse crash\nmatrix extract\nmatrix extract\n"
       "matrix toss\nmatrix toss\n",
       {byte_at(crash_refused, 1), byte_at(extract_arcmail, 1), byte_at(toss_echomail, 1)}},
      {"whatever follows the option is ignored",
       "matrix toss all of it, please\n",
       {byte_at(toss_echomail, 1)}},
      {"kludge", "matrix kludge asstsysop\n", {word_at(kludge_priv, 8)}},
      {"kludge for twits", "matrix kludge twit\n", {word_at(kludge_priv, 0xFFFE)}},
      {"kludge for pre-registered users", "matrix kludge private\n", {word_at(kludge_priv, 30000)}},
      {"a later kludge level overwrites",
       "matrix kludge sysop\nmatrix kludge normal\n",
       {word_at(kludge_priv, 2)}},
      {"matrix is matched on six letters", "matrixes toss\n", {byte_at(toss_echomail, 1)}},
  });
}

// The value is read from the leading digits and reduced to 16 bits before its range is checked. So
// 65541 becomes 65541 - 65536 = 5, the lowest accepted value, although the number as written is
// far above 255. `20th` gives 20 because reading stops at the first letter. Each level is a single
// byte, and the word after AFTER chooses which one is written, so a crash mail level and an
// arcmail level can stand side by side, apart from the byte at 0x00A that the plain `exit`
// statement sets.
TEST(MailStatements, ExitLevelsAfterCrashMailAndArcmail) {
  expect_settings({
      {"crash mail, lowest value",
       "matrix after crash exit 5\n",
       {byte_at(crashmail_exit_level, 5)}},
      {"arcmail, highest value",
       "matrix after arcmail exit 255\n",
       {byte_at(arcmail_exit_level, 255)}},
      {"the two levels are separate",
       "matrix after crash exit 50\nmatrix after arcmail exit 60\n",
       {byte_at(crashmail_exit_level, 50), byte_at(arcmail_exit_level, 60)}},
      {"crashmail begins with crash",
       "matrix after crashmail exit 100\n",
       {byte_at(crashmail_exit_level, 100)}},
      {"words in capitals", "MATRIX AFTER ARCMAIL EXIT 77\n", {byte_at(arcmail_exit_level, 77)}},
      {"exit is matched on four letters",
       "matrix after arcmail exiting 9\n",
       {byte_at(arcmail_exit_level, 9)}},
      {"the value is the word's leading digits",
       "matrix after crash exit 20th\n",
       {byte_at(crashmail_exit_level, 20)}},
      {"the value wraps at 65536 as a number does",
       "matrix after crash exit 65541\n",
       {byte_at(crashmail_exit_level, 5)}},
      {"a later statement overwrites",
       "matrix after crash exit 9\nmatrix after crash exit 8\n",
       {byte_at(crashmail_exit_level, 8)}},
      {"the exit after each caller is another field",
       "exit 40\nmatrix after crash exit 50\n",
       {byte_at(0x00A, 40), byte_at(crashmail_exit_level, 50)}},
  });
}

// ASK and ASSUME take the same attribute words and differ in the field that receives the bit. FILE
// has no bit of its own: it leads to ATTACH (0x0010), REQUEST (0x0800) or UPDATE (0x8000), and
// before KILL, AUDIT or RECEIPT it changes nothing, so `file kill` gives the same 0x0080 as
// `kill`. The long and short spellings, such as `receip` and `receiptrequest`, show how many
// letters must agree before the rest of the word stops mattering.
TEST(MailStatements, AttributeWordsGiveTheirBits) {
  expect_settings({
      {"priv", "matrix ask priv\n", {word_at(asked_attrs, 0x0001)}},
      {"priv on four letters", "matrix ask private\n", {word_at(asked_attrs, 0x0001)}},
      {"crash", "matrix ask crash\n", {word_at(asked_attrs, 0x0002)}},
      {"file attach", "matrix assume file attach\n", {word_at(assumed_attrs, 0x0010)}},
      {"file attach on six letters",
       "matrix assume file attachment\n",
       {word_at(assumed_attrs, 0x0010)}},
      {"file request", "matrix assume file request\n", {word_at(assumed_attrs, 0x0800)}},
      {"file requests", "matrix assume file requests\n", {word_at(assumed_attrs, 0x0800)}},
      {"file update", "matrix assume file update\n", {word_at(assumed_attrs, 0x8000)}},
      {"kill", "matrix ask kill\n", {word_at(asked_attrs, 0x0080)}},
      {"audit", "matrix ask audit\n", {word_at(asked_attrs, 0x4000)}},
      {"receipt", "matrix ask receipt\n", {word_at(asked_attrs, 0x1000)}},
      {"receipt on six letters", "matrix ask receip\n", {word_at(asked_attrs, 0x1000)}},
      {"receipts", "matrix ask receipts\n", {word_at(asked_attrs, 0x1000)}},
      {"receiptrequest", "matrix ask receiptrequest\n", {word_at(asked_attrs, 0x1000)}},
      {"file then kill is kill", "matrix assume file kill\n", {word_at(assumed_attrs, 0x0080)}},
      {"file then audit is audit", "matrix assume file audit\n", {word_at(assumed_attrs, 0x4000)}},
      {"file then receipt is receipt",
       "matrix assume file receipt\n",
       {word_at(assumed_attrs, 0x1000)}},
      {"words in capitals", "MATRIX ASSUME FILE UPDATE\n", {word_at(assumed_attrs, 0x8000)}},
      {"ask is matched on three letters", "matrix asking crash\n", {word_at(asked_attrs, 0x0002)}},
  });
}

// Bits are OR-ed into the field, one attribute for each statement. In `priv crash` the second word
// is ignored, so the result is 0x0001 and not 0x0003. Giving PRIV twice has to leave 0x0001,
// because adding would make 0x0002, which is the bit for CRASH. All eight attributes together are
// 0x0001 + 0x0002 + 0x0010 + 0x0080 + 0x0800 + 0x1000 + 0x4000 + 0x8000 = 0xD893. Statements of
// other kinds in between must not clear what was gathered: AUDIT and FILE ATTACH still join to
// 0x4010.
TEST(MailStatements, AttributeBitsAccumulate) {
  expect_settings({
      {"one attribute a statement", "matrix ask priv crash\n", {word_at(asked_attrs, 0x0001)}},
      {"two statements", "matrix ask priv\nmatrix ask crash\n", {word_at(asked_attrs, 0x0003)}},
      {"a bit given twice is set once",
       "matrix ask priv\nmatrix ask priv\n",
       {word_at(asked_attrs, 0x0001)}},
      {"every attribute",
       "matrix assume priv\nmatrix assume crash\nmatrix assume file attach\n"
       "matrix assume kill\nmatrix assume file request\nmatrix assume receipt\n"
       "matrix assume audit\nmatrix assume file update\n",
       {word_at(assumed_attrs, 0xD893)}},
      {"asked and assumed are kept apart",
       "matrix assume priv\nmatrix ask crash\nmatrix assume kill\nmatrix ask file request\n",
       {word_at(assumed_attrs, 0x0081), word_at(asked_attrs, 0x0802)}},
      {"other statements between them",
       "matrix ask audit\nverbose\nmatrix toss\nmatrix ask file attach\n",
       {byte_at(0x005, 1), byte_at(toss_echomail, 1), word_at(asked_attrs, 0x4010)}},
  });
}

// SEENBY takes the same level words as the kludge option and stores them in a word of its own, so
// HIDDEN (11) and PRIVIL (4) can be set together. The kill modes are 2 for ALWAYS and 1 for ASK.
// The NEVER rows first set another mode and then list no field at all, which makes them a test
// that NEVER takes the earlier mode back, not merely that it is accepted. Text after the kill word
// is not looked at, so `ask them first` is ASK.
TEST(MailStatements, EchoAndKillSetTheirFields) {
  expect_settings({
      {"echo seenby", "echo seenby sysop\n", {word_at(seenby_priv, 10)}},
      {"seenby on six letters", "Echo SeenByLines extra\n", {word_at(seenby_priv, 6)}},
      {"echo seenby twit", "echo seenby twit\n", {word_at(seenby_priv, 0xFFFE)}},
      {"echo and kludge are separate levels",
       "echo seenby hidden\nmatrix kludge privil\n",
       {word_at(seenby_priv, 11), word_at(kludge_priv, 4)}},
      {"kill always", "kill always\n", {byte_at(kill_mode, 2)}},
      {"kill on five letters", "kill alway\n", {byte_at(kill_mode, 2)}},
      {"kill alwaysss", "KILL ALWAYSSS\n", {byte_at(kill_mode, 2)}},
      {"kill ask", "kill ask\n", {byte_at(kill_mode, 1)}},
      {"kill asking", "kill asking\n", {byte_at(kill_mode, 1)}},
      {"kill never after always", "kill always\nkill never\n", {}},
      {"kill nevermore", "kill ask\nkill nevermore\n", {}},
      {"the rest of a kill line is ignored", "kill ask them first\n", {byte_at(kill_mode, 1)}},
  });
}

TEST(MailStatements, MatrixFaultsAreReportedWithTheirDetail) {
  const std::string crash_expected = "The word `CRASH' expected here";
  const std::string exit_value = "Exit value must be 5-255";
  expect_faults({
      {"refuse with nothing", "matrix refuse\n", fault(no_comment, 1, crash_expected, "")},
      {"refuse arcmail", "verbose\nmatrix refuse arcmail\n",
       fault(no_comment, 2, crash_expected, "arcmail")},
      {"refuse cras", "matrix refuse cras\n", fault(no_comment, 1, crash_expected, "cras")},
      {"after with nothing", "matrix after\n", fault(no_comment, 1, "CRASHMAIL expected", "")},
      {"after echo", "matrix after echo exit 10\n",
       fault(no_comment, 1, "CRASHMAIL expected", "echo")},
      {"arcmail is matched whole", "matrix after arcmai exit 10\n",
       fault(no_comment, 1, "CRASHMAIL expected", "arcmai")},
      {"no exit word", "matrix after crash 10\n", fault(no_comment, 1, "EXIT expected", "10")},
      {"nothing after crash", "matrix after arcmail\n", fault(no_comment, 1, "EXIT expected", "")},
      {"exi", "matrix after crash exi 10\n", fault(no_comment, 1, "EXIT expected", "exi")},
      {"exit value 4", "matrix after crash exit 4\n", fault(no_comment, 1, exit_value, "4")},
      {"exit value 256", "matrix after arcmail exit 256\n",
       fault(no_comment, 1, exit_value, "256")},
      {"exit value 0", "matrix after arcmail exit 0\n", fault(no_comment, 1, exit_value, "0")},
      {"a value that wraps below 5", "matrix after crash exit 65540\n",
       fault(no_comment, 1, exit_value, "65540")},
      {"a value that reads as negative", "matrix after crash exit 40000\n",
       fault(no_comment, 1, exit_value, "40000")},
      {"a word, lower-cased", "matrix after crash exit Ten\n",
       fault(no_comment, 1, exit_value, "ten")},
      {"a word before the number", "matrix after crash exit after 10\n",
       fault(no_comment, 1, exit_value, "after")},
      {"no value", "matrix after crash exit\n", fault(no_comment, 1, exit_value, "")},
      {"a minus sign is no part of a word", "; x\nmatrix after crash exit -10\n",
       fault(semicolon, 2, "Not a command or a comment", "-10")},
      {"no option", "matrix\n", fault(no_comment, 1, "matrix what?", "")},
      {"an unknown option", "matrix accept crash\n",
       fault(no_comment, 1, "matrix what?", "accept")},
      {"tos", "matrix tos\n", fault(no_comment, 1, "matrix what?", "tos")},
      {"a comment where the option should be", "; x\nmatrix ; toss\n",
       fault(semicolon, 2, "matrix what?", "")},
      {"kludge with an unknown level", "matrix kludge god\n",
       fault(no_comment, 1, "Unknown privilege level", "god")},
      {"kludge with no level", "matrix kludge\n",
       fault(no_comment, 1, "Unknown privilege level", "")},
      {"matrix needs six letters", "matri toss\n",
       fault(no_comment, 1, "Command expected", " toss")},
  });
}

TEST(MailStatements, AttributeFaultsNameTheWordUnderTest) {
  const std::string expected = "Msg attr expected";
  expect_faults({
      {"no attribute", "matrix ask\n", fault(no_comment, 1, expected, "")},
      {"files is not file", "matrix assume files attach\n",
       fault(no_comment, 1, expected, "files")},
      {"file then priv", "matrix assume file priv\n", fault(no_comment, 1, expected, "priv")},
      {"file then crash", "matrix ask file crash\n", fault(no_comment, 1, expected, "crash")},
      {"file then nothing", "matrix ask file\n", fault(no_comment, 1, expected, "")},
      {"file then file", "matrix ask file file attach\n", fault(no_comment, 1, expected, "file")},
      {"file req", "matrix ask file req\n", fault(no_comment, 1, expected, "req")},
      {"attach without file", "matrix ask attach\n", fault(no_comment, 1, expected, "attach")},
      {"audit stands alone", "matrix ask audittrail\n",
       fault(no_comment, 1, expected, "audittrail")},
      {"recei", "matrix ask recei\n", fault(no_comment, 1, expected, "recei")},
      {"pri", "matrix ask pri\n", fault(no_comment, 1, expected, "pri")},
      {"the line number of a later statement", "matrix ask priv\n\nmatrix assume urgent\n",
       fault(no_comment, 3, expected, "urgent")},
  });
}

// Echo faults name the offending word, while kill faults leave the detail empty even when a word
// was given, as with `kill all`. The kill message also carries a line end inside its text, so that
// newline belongs to the expected string. A hyphen ends a word, hence `seen-by` is read as `seen`,
// which is too short for SEENBY. Levels are accepted by name alone: 4 is refused although PRIVIL
// is stored as 4.
TEST(MailStatements, EchoAndKillFaults) {
  const std::string kill_expected = "Kill `ALWAYS' or `ASK' or `NEVER' expected\n";
  expect_faults({
      {"echo with nothing", "echo\n", fault(no_comment, 1, "echo what?", "")},
      {"seen-by ends at the hyphen", "echo seen-by sysop\n",
       fault(no_comment, 1, "echo what?", "seen")},
      {"seenb", "echo seenb sysop\n", fault(no_comment, 1, "echo what?", "seenb")},
      {"seenby with no level", "echo seenby\n",
       fault(no_comment, 1, "Unknown privilege level", "")},
      {"a level is never a number", "echo seenby 4\n",
       fault(no_comment, 1, "Unknown privilege level", "4")},
      {"kill with nothing", "kill\n", fault(no_comment, 1, kill_expected, "")},
      {"kill all", "kill all\n", fault(no_comment, 1, kill_expected, "")},
      {"kill nev", "; x\nkill nev\n", fault(semicolon, 2, kill_expected, "")},
      {"kill messages", "kill messages always\n", fault(no_comment, 1, kill_expected, "")},
  });
}

// The kill message ends with its own line end, so the report shows an empty line before the
// detail line.
TEST(MailStatements, TheKillReportHasAnEmptyLineBeforeItsDetail) {
  const Compiled result = compile("% mail\nkill sometimes\n");
  // A fault in the control file has to end the run with status 1.
  EXPECT_EQ(result.run.status, 1);
  // The whole error stream is compared in one string, so anything extra, missing or out of order
  // fails the test, including the bell character before the message. The newline inside the kill
  // message and the one that ends the message line together make the empty line. The last line
  // holds a tab and three asterisks with no word after them, because the detail is empty:
  // `sometimes` appears nowhere in the report.
  EXPECT_EQ(result.run.err, std::string(compiler_banner) +
                                "File with control information.....Bbs.Ctl\n"
                                "\n\aControl file error, line #2\n"
                                "Kill `ALWAYS' or `ASK' or `NEVER' expected\n"
                                "\n"
                                "\t***\n");
}

}  // namespace
}  // namespace tarn::test
