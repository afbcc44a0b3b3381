// The modem, outside, zero and date statements, run through the built compiler: the head bytes and
// pool texts each stores, and the exact report of each fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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

// Every control file of these tests opens with a comment line: ";" is the comment character.
const std::string opening = "; machine statements\n";

// Setup texts go into a pool, and the field holds the offset of the latest one. The first text
// starts at 2; `ATZ` and its NUL take 4 bytes, so a second text starts at 6 while the first stays
// in the pool. An empty text still gets an offset. COM1 and OFFHOOK are tested after their
// opposites and list no field, so they have to undo the earlier choice.
TEST(ModemStatements, ModemSetsTheSetupTextThePortAndTheBusyMethod) {
  const std::vector<Settings> cases = {
      {"setup text with its blanks",
       "modem init   ATZ  S0=1 \n",
       {word_at(modem_init, 2)},
       {"ATZ  S0=1 "}},
      {"setup text keeps its case and a comment",
       "Modem Init AtE0&c1 ; quiet\n",
       {word_at(modem_init, 2)},
       {"AtE0&c1 ; quiet"}},
      {"setup text after a longer word",
       "MODEM INITIALIZE ATZ\n",
       {word_at(modem_init, 2)},
       {"ATZ"}},
      {"setup text directly after the word",
       "modem init=ATZ\n",
       {word_at(modem_init, 2)},
       {"=ATZ"}},
      {"an empty setup text is set", "modem init\n", {word_at(modem_init, 2)}, {""}},
      {"a second setup text is appended",
       "modem init ATZ\nmodem init ATX4\n",
       {word_at(modem_init, 6)},
       {"ATZ", "ATX4"}},
      {"com2", "modem com2\n", {word_at(com_port, 1)}, {}},
      {"com1 after com2", "modem com2\nmodem COM1\n", {}, {}},
      {"one word for each statement", "modem com2 dtr\n", {word_at(com_port, 1)}, {}},
      {"dtr", "modems DTR\n", {byte_at(busy_method, 1)}, {}},
      {"offhook after dtr", "modem dtr\nmodem offhook\n", {}, {}},
      {"port, busy method and setup text together",
       "modem dtr\nmodem com2\nmodem init ATZ\n",
       {byte_at(busy_method, 1), word_at(com_port, 1), word_at(modem_init, 2)},
       {"ATZ"}},
  };
  // The opening puts the semicolon in force as comment character, so the row with `; quiet` really
  // tests that setup text is not cut at a comment.
  expect_settings(cases, opening);
}

// Both statements share the method numbers EXIT 1, CHAIN 2, RUN 3 and DOS 4, but write separate
// fields. The command is the rest of the line after the method word and its blanks, with case,
// trailing blanks and comments kept and tabs turned into blanks. Offsets follow from the text
// lengths plus a NUL: `sh` takes 3 bytes from 2, so the next text is at 5, and an empty text takes
// 1, so the next is at 3.
TEST(ModemStatements, OutsideAndZeroStoreTheirMethodAndCommand) {
  const std::vector<Settings> cases = {
      {"run with two blanks and a trailing blank",
       "outside run door.exe  /n:1 \n",
       {byte_at(outside_method, 3), word_at(outside_command, 2)},
       {"door.exe  /n:1 "}},
      {"exit with no command stores an empty text",
       "outside exit\n",
       {byte_at(outside_method, 1), word_at(outside_command, 2)},
       {""}},
      {"chain keeps case and backslashes",
       "Outside CHAIN C:\\Doors\\Game.EXE\n",
       {byte_at(outside_method, 2), word_at(outside_command, 2)},
       {"C:\\Doors\\Game.EXE"}},
      {"dos, after a longer statement word",
       "outsider dos\n",
       {byte_at(outside_method, 4), word_at(outside_command, 2)},
       {""}},
      {"the command keeps a comment",
       "outside run door ; the game\n",
       {byte_at(outside_method, 3), word_at(outside_command, 2)},
       {"door ; the game"}},
      {"a longer method word is consumed whole",
       "outside runner prog\n",
       {byte_at(outside_method, 3), word_at(outside_command, 2)},
       {"prog"}},
      {"the command may follow the word directly",
       "outside exit=40\n",
       {byte_at(outside_method, 1), word_at(outside_command, 2)},
       {"=40"}},
      {"a tab is a blank",
       "outside run\tdoor\tnow\n",
       {byte_at(outside_method, 3), word_at(outside_command, 2)},
       {"door now"}},
      {"zero dos",
       "zero dos command.com\n",
       {byte_at(zero_method, 4), word_at(zero_command, 2)},
       {"command.com"}},
      {"zero run, although dos is tried first",
       "ZERO RUN Cleanup.Bat\n",
       {byte_at(zero_method, 3), word_at(zero_command, 2)},
       {"Cleanup.Bat"}},
      {"zero exit", "zero exit\n", {byte_at(zero_method, 1), word_at(zero_command, 2)}, {""}},
      {"zero chain",
       "zeros chain menu\n",
       {byte_at(zero_method, 2), word_at(zero_command, 2)},
       {"menu"}},
      {"a later statement replaces both",
       "outside exit\noutside run door\n",
       {byte_at(outside_method, 3), word_at(outside_command, 3)},
       {"", "door"}},
      {"outside and zero are separate",
       "outside dos sh\nzero exit\n",
       {byte_at(outside_method, 4), word_at(outside_command, 2), byte_at(zero_method, 1),
        word_at(zero_command, 5)},
       {"sh", ""}},
  };
  expect_settings(cases, opening);
}

// A style matches when the line begins with it, in lower case and with its exact blanks. DD MMM YY
// is itself the beginning of DD MMM YYYY, so the longer style must win where both fit: `dd mmm
// yyyy` gives 7, but `dd mmm yyy` falls back to 6. There is no such longer partner for
// `mm/dd/yyyy`, which gives 2 like `mm/dd/yy`. NONE is stored as -1.
TEST(ModemStatements, DateComparesTheRestOfTheLineAsWritten) {
  const std::vector<Settings> cases = {
      {"yymmdd", "date yymmdd\n", {word_at(date_style, 1)}, {}},
      {"mm/dd/yy", "date mm/dd/yy\n", {word_at(date_style, 2)}, {}},
      {"mm/dd/yyyy begins with mm/dd/yy", "date mm/dd/yyyy\n", {word_at(date_style, 2)}, {}},
      {"mm-dd-yy", "date mm-dd-yy\n", {word_at(date_style, 3)}, {}},
      {"dd mmm yyyy", "date dd mmm yyyy\n", {word_at(date_style, 7)}, {}},
      {"dd mmm yy", "date dd mmm yy\n", {word_at(date_style, 6)}, {}},
      {"dd mmm yy that goes on otherwise", "date dd mmm yyy\n", {word_at(date_style, 6)}, {}},
      {"dd mmm yy and more", "date dd mmm yy yy\n", {word_at(date_style, 6)}, {}},
      {"none with more text", "date none of them, please\n", {word_at(date_style, -1)}, {}},
      {"the statement word in capitals, blanks before the style",
       "DATES    yymmdd\n",
       {word_at(date_style, 1)},
       {}},
      {"a later date replaces", "date yymmdd\ndate none\n", {word_at(date_style, -1)}, {}},
  };
  expect_settings(cases, opening);
}

TEST(ModemStatements, FaultsAreReportedWithMessageAndDetail) {
  const std::vector<Fault> cases = {
      {"com3", "modem com3\n", fault(2, "Modem???", "")},
      {"no word", "modem\n", fault(2, "Modem???", "")},
      {"an unknown word", "modem baud 2400\n", fault(2, "Modem???", " 2400")},
      {"too short init", "modem ini ATZ\n", fault(2, "Modem???", " ATZ")},
      {"too short offhook", "modem offhoo\n", fault(2, "Modem???", "")},
      {"the word stands in a comment", "modem ; init ATZ\n", fault(2, "Modem???", "; init ATZ")},
      {"exec is no method", "outside exec door\n",
       fault(2, "EXIT/CHAIN/DOS/RUN expected", "outside exec door")},
      {"the whole line, leading blanks included", "   outside ex door\n",
       fault(2, "EXIT/CHAIN/DOS/RUN expected", "   outside ex door")},
      {"no method", "outside\n", fault(2, "EXIT/CHAIN/DOS/RUN expected", "outside")},
      {"zero with too short a method", "zero ru cleanup\n",
       fault(2, "EXIT/CHAIN/DOS/RUN expected", "zero ru cleanup")},
      {"zero with a command but no method", "zero command.com\n",
       fault(2, "EXIT/CHAIN/DOS/RUN expected", "zero command.com")},
      {"a style in capitals", "date DD MMM YYYY\n",
       fault(2, "Date format expected", "DD MMM YYYY")},
      {"nothing after date", "date\n", fault(2, "Date format expected", "")},
      {"blanks after date", "date   \n", fault(2, "Date format expected", "")},
      {"two blanks inside a style", "date  dd  mmm yy\n",
       fault(2, "Date format expected", "dd  mmm yy")},
      {"too short a style", "date yymmd\n", fault(2, "Date format expected", "yymmd")},
      {"another separator", "date dd-mmm-yy\n", fault(2, "Date format expected", "dd-mmm-yy")},
      {"a style in a comment", "date ; none\n", fault(2, "Date format expected", "; none")},
  };
  expect_faults(cases, opening);
}

// The sums leave no slack: each long command takes 113 + 1 bytes, 287 of them take 32718, and 2 +
// 32718 = 32720. A change to any length here must keep the total at exactly 32767.
TEST(ModemStatements, CommandsFillThePoolUpToItsCapacityAndNoFurther) {
  // 287 commands of 113 characters (lines of 125) take the pool from 2 to 32720 bytes; one of
  // 46 characters fills it to its capacity of 32767.
  std::string control = "; filling the pool\n";
  // Each round replaces the outside command, yet the replaced text keeps its place in the pool.
  // Equal texts are not shared either, or the pool would never fill.
  for (int i = 0; i < 287; ++i) control += "outside run " + std::string(113, 'x') + "\n";
  control += "zero dos " + std::string(46, 'y') + "\n";

  const Compiled full = compile(control);
  EXPECT_EQ(full.run.status, 0) << full.run.err;
  // The checks after this read through the optional, so the test must stop here if no file was
  // written.
  ASSERT_TRUE(full.file.has_value());
  // The file is 316 bytes plus the pool, so the size alone shows whether the pool is full to the
  // last byte.
  EXPECT_EQ(full.file->size(), 316u + 32767u);
  // The last of the 287 commands has 286 before it, which gives 2 + 32604 = 32606.
  EXPECT_EQ(u16_at(*full.file, outside_command), 2 + 286 * 114);
  EXPECT_EQ(pool_text(*full.file, 2 + 286 * 114), std::string(113, 'x'));
  // The text starts at 32720 and its NUL falls on 32766, the last position in the pool.
  EXPECT_EQ(u16_at(*full.file, zero_command), 32720);
  EXPECT_EQ(pool_text(*full.file, 32720), std::string(46, 'y'));

  // Even an empty command needs its NUL byte, and there is no room left for it.
  expect_fault("an empty command past the capacity", control + "outside exit\n",
               fault(290, "Out of room for texts", ""));
}

}  // namespace
}  // namespace tarn::test
