// The grammar's table read on its own, for what the programs' modes do not have yet: an option
// that takes a value, several flags, and a mode whose usage errors end with status 2.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "common/command_line.h"

namespace tarn {
namespace {

// Checks how argument lists are read against a small constant table of modes, with no program
// started. The table goes with the arguments through read() to read_command_line, which gives back
// either a CommandLine or a UsageError. The first test flattens accepted lines with shown() and
// compares the words; the second compares the message and status of refused ones. No mode is run
// here, so no_run just fills the table's run members.
int no_run(const CommandLine&) { return 0; }

constexpr ModeOption compare_options[] = {{"--json"}, {"--quiet"}};
// The second member makes --log take a value, and its text reappears in the usage error: "needs
// its FILE after it".
constexpr ModeOption serve_options[] = {{"--log", "FILE"}};
// --serve leaves out usage_status, and its errors are expected to end with 1. Its empty arguments
// text also matters: a wrong option of --compare brings advice on base names, one of --serve does
// not.
constexpr Mode modes[] = {
    {.name = "--compare",
     .help = "",
     .run = no_run,
     .arguments = "[BASE]",
     .options = compare_options,
     .usage_status = 2},
    {.name = "--serve", .help = "", .run = no_run, .arguments = "", .options = serve_options},
};
constexpr ProgramModes demo = {
    .name = "Demo",
    .plain = {.name = "", .help = "", .run = no_run, .arguments = "[BASE]"},
    .modes = modes,
    .usage = "",
    .version_line = "",
};

std::variant<CommandLine, UsageError> read(const std::vector<const char*>& arguments) {
  return read_command_line(demo, arguments);
}

// The options as NAME or NAME=VALUE, then the arguments.
std::vector<std::string> shown(const CommandLine& line) {
  // The plain run has an empty mode name, so its list begins with "".
  std::vector<std::string> words{std::string(line.mode->name)};
  for (const GivenOption& option : line.options) {
    words.push_back(std::string(option.name) + (option.value.empty() ? "" : "=" + option.value));
  }
  // The bar tells an option from an argument of the same spelling: --compare -- --json gives
  // "--json" after the bar.
  words.push_back("|");
  words.insert(words.end(), line.arguments.begin(), line.arguments.end());
  return words;
}

TEST(CommandLineGrammar, OptionsAndTheirValuesStandBetweenTheModeAndTheArguments) {
  struct Case {
    std::vector<const char*> arguments;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {{"--compare", "--quiet", "--json", "Bbs"}, {"--compare", "--quiet", "--json", "|", "Bbs"}},
      {{"--serve", "--log", "Tarn.Log"}, {"--serve", "--log=Tarn.Log", "|"}},
      // A value is the next argument, whatever it begins with; it does not end the options.
      {{"--serve", "--log", "--", "--log", "-x"}, {"--serve", "--log=--", "--log=-x", "|"}},
      {{"--compare", "--", "--json"}, {"--compare", "|", "--json"}},
      {{"--compare", "--help"}, {"--compare", "--help", "|"}},
      {{"Bbs", "other"}, {"", "|", "Bbs", "other"}},
  };
  for (const Case& c : cases) {
    const auto read_line = read(c.arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(read_line)) << c.arguments[0];
    EXPECT_EQ(shown(std::get<CommandLine>(read_line)), c.read) << c.arguments[0];
  }
  const CommandLine line = std::get<CommandLine>(read({"--serve", "--log", "A", "--log", "B"}));
  EXPECT_EQ(option_value(line, "--log"), "B");
  EXPECT_FALSE(has_option(line, "--help"));
}

TEST(CommandLineGrammar, AModeDeclaresTheStatusOfItsUsageErrors) {
  struct Case {
    std::vector<const char*> arguments;
    std::string message;
    int status;
  };
  const Case cases[] = {
      {{"--compare", "--jsn"},
       "Demo: unknown option '--jsn' of --compare; its options are --json, --quiet and --help\n"
       "A base name that begins with '-' is written after '--' (Demo --compare -- --jsn) or as "
       "./--jsn\n",
       2},
      {{"--compare", "Bbs", "--json"},
       "Demo: '--json' stands after the base name 'Bbs': options go before the base name\n",
       2},
      {{"--serve", "--log"}, "Demo: the option --log of --serve needs its FILE after it\n", 1},
      {{"--serve", "-v"},
       "Demo: unknown option '-v' of --serve; its options are --log and --help\n",
       1},
      // A mode that reads no argument would run without looking at one.
      {{"--serve", "Bbs"},
       "Demo: unexpected argument 'Bbs' of --serve, which takes none; its options are --log and "
       "--help\n",
       1},
      {{"--serve", "--log", "A", "--", "-x"},
       "Demo: unexpected argument '-x' of --serve, which takes none; its options are --log and "
       "--help\n",
       1},
      {{"--list"},
       "Demo: unknown mode '--list'; the modes are --compare and --serve\n"
       "A base name that begins with '-' is written after '--' (Demo -- --list) or as ./--list\n",
       1},
  };
  for (const Case& c : cases) {
    const auto read_line = read(c.arguments);
    ASSERT_TRUE(std::holds_alternative<UsageError>(read_line)) << c.message;
    EXPECT_EQ(std::get<UsageError>(read_line).message, c.message);
    EXPECT_EQ(std::get<UsageError>(read_line).status, c.status) << c.message;
  }
}

}  // namespace
}  // namespace tarn
