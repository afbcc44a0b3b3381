// The modem, outside, zero and date statements, run through the built compiler: the head bytes and
// pool texts each stores, and the exact report of each fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// What the compiler prints for a fault in a file whose comment character is ";".
std::string fault(int line, const std::string& message, const std::string& detail) {
  return test::fault(semicolon, line, message, detail);
}

// Offsets of the fields these statements write.
constexpr std::size_t com_port = 0x011;
constexpr std::size_t date_style = 0x015;
constexpr std::size_t outside_method = 0x019;
constexpr std::size_t zero_method = 0x01A;
constexpr std::size_t busy_method = 0x025;
constexpr std::size_t modem_init = 0x0E4;
constexpr std::size_t outside_command = 0x0E8;
constexpr std::size_t zero_command = 0x0EA;

struct Stored {
  const char* name;
  std::string control;
  std::vector<HeadField> fields;   // every other byte of the head stays as in the default file
  std::vector<std::string> texts;  // the pool's texts from offset 2 on, in order
};

void expect_stored(const Stored& c) {
  const Compiled result = compile("; machine statements\n" + c.control);
  EXPECT_EQ(result.run.status, 0) << c.name << "\n" << result.run.err;
  ASSERT_TRUE(result.file.has_value()) << c.name;
  std::string expected = default_file_with(c.fields);
  for (const std::string& text : c.texts) expected += text + nul;
  EXPECT_EQ(*result.file, expected) << c.name;
}

void expect_fault(const char* name, const std::string& control, const std::string& report) {
  test::expect_fault(name, "; machine statements\n" + control, report);
}

TEST(ModemStatements, ModemSetsTheSetupTextThePortAndTheBusyMethod) {
  const Stored cases[] = {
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
  for (const Stored& c : cases) expect_stored(c);
}

TEST(ModemStatements, OutsideAndZeroStoreTheirMethodAndCommand) {
  const Stored cases[] = {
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
  for (const Stored& c : cases) expect_stored(c);
}

TEST(ModemStatements, DateComparesTheRestOfTheLineAsWritten) {
  const Stored cases[] = {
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
  for (const Stored& c : cases) expect_stored(c);
}

TEST(ModemStatements, FaultsAreReportedWithMessageAndDetail) {
  struct Case {
    const char* name;
    std::string control;
    std::string report;
  };
  const Case cases[] = {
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
  for (const Case& c : cases) expect_fault(c.name, c.control, c.report);
}

TEST(ModemStatements, CommandsFillThePoolUpToItsCapacityAndNoFurther) {
  // 287 commands of 113 characters (lines of 125) take the pool from 2 to 32720 bytes; one of
  // 46 characters fills it to its capacity of 32767.
  std::string control = "; filling the pool\n";
  for (int i = 0; i < 287; ++i) control += "outside run " + std::string(113, 'x') + "\n";
  control += "zero dos " + std::string(46, 'y') + "\n";

  const Compiled full = compile(control);
  EXPECT_EQ(full.run.status, 0) << full.run.err;
  ASSERT_TRUE(full.file.has_value());
  EXPECT_EQ(full.file->size(), 316u + 32767u);
  EXPECT_EQ(u16_at(*full.file, outside_command), 2 + 286 * 114);
  EXPECT_EQ(pool_text(*full.file, 2 + 286 * 114), std::string(113, 'x'));
  EXPECT_EQ(u16_at(*full.file, zero_command), 32720);
  EXPECT_EQ(pool_text(*full.file, 32720), std::string(46, 'y'));

  // Even an empty command needs its NUL byte, and there is no room left for it.
  const Compiled over = compile(control + "outside exit\n");
  EXPECT_EQ(over.run.status, 1);
  EXPECT_EQ(over.run.err, compile_opening +
                              "\nComment character is `;'\n\aControl file error, line #290\n"
                              "Out of room for texts\n\t***\n");
  EXPECT_FALSE(over.file.has_value());
}

}  // namespace
}  // namespace tarn::test
