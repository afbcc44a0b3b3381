// The command line of both programs, PROGRAM [MODE [MODE OPTIONS]] [--] [ARGUMENTS], run as a
// user runs it: the answers of --help and --version and each mode's help, the command lines that
// are refused without reading or writing a file, and those that still run, a base name that
// begins with '-' among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/version.h"
#include "support/chart_text.h"
#include "support/compiler_runs.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

struct Program {
  std::string name;
  RunResult (*run)(const RunOptions&);
  std::string usage_line;    // the first line of the usage
  std::string manual_page;   // the page that the usage points to
  std::string version_line;  // the second line of the version
};

const Program tarnctl = {"TarnCtl", run_tarnctl, "Usage: TarnCtl [BASE]\n", "TarnCtl(1)",
                         "Writes parameter files of version 7\n"};
const Program tarnchart = {"TarnChart", run_tarnchart, "Usage: TarnChart BASE\n", "TarnChart(1)",
                           "Reads parameter files of version 7\n"};
const Program programs[] = {tarnctl, tarnchart};

// A folder with a control file and the parameter file compiled from it, for either program.
void prepare(const ScratchFolder& folder, const std::string& base) {
  folder.write(base + ".Ctl", "verbose\n");
  ASSERT_EQ(run_tarnctl({.args = {"--", base}, .folder = folder.path()}).status, 0);
}

std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

TEST(CommandLine, HelpIsAShortUsageThatPointsToTheManualPage) {
  for (const Program& program : programs) {
    ScratchFolder folder;
    prepare(folder, "Bbs");
    const RunResult run = program.run({.args = {"--help"}, .folder = folder.path()});
    EXPECT_EQ(run.status, 0) << program.name;
    EXPECT_EQ(run.err, "") << program.name;
    EXPECT_EQ(run.out.rfind(program.usage_line, 0), 0u) << run.out;
    EXPECT_NE(run.out.find(program.manual_page), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"})) << program.name;
  }
}

TEST(CommandLine, VersionNamesTheProgramAndTheParameterFileVersion) {
  for (const Program& program : programs) {
    ScratchFolder folder;
    const RunResult run = program.run({.args = {"--version"}, .folder = folder.path()});
    EXPECT_EQ(run.status, 0) << program.name;
    EXPECT_EQ(run.err, "") << program.name;
    EXPECT_EQ(run.out, program.name + " " + PROGRAM_VERSION + "\n" + program.version_line);
    EXPECT_TRUE(folder.list().empty()) << program.name;
  }
}

TEST(CommandLine, EveryModeShowsItsOwnHelpAndRunsNothing) {
  struct Case {
    const Program& program;
    std::vector<std::string> args;
    std::string first_line;  // of the help
  };
  const Case cases[] = {
      {tarnctl, {"--check", "--help"}, "Usage: TarnCtl --check [BASE]\n"},
      {tarnctl,
       {"--decompile", "--help"},
       "Usage: TarnCtl --decompile [--tidy] [--cp437] [BASE]\n"},
      {tarnctl, {"--version", "--help"}, "Usage: TarnCtl --version\n"},
      {tarnctl, {"--help", "--help"}, "Usage: TarnCtl [BASE]\n"},
      {tarnchart, {"--version", "--help"}, "Usage: TarnChart --version\n"},
      {tarnchart, {"--help", "--help"}, "Usage: TarnChart BASE\n"},
      // A help is answered whatever base name follows it.
      {tarnctl, {"--check", "--help", "Bbs"}, "Usage: TarnCtl --check [BASE]\n"},
      // --help and --version are modes: an argument after them is ignored, as in a plain run.
      {tarnctl, {"--help", "Other"}, "Usage: TarnCtl [BASE]\n"},
      {tarnchart, {"--help", "Other"}, "Usage: TarnChart BASE\n"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "bogus\n");
    folder.write("Bbs.Prm", "an earlier parameter file");
    const RunResult run = c.program.run({.args = c.args, .folder = folder.path()});
    const std::string line = c.program.name + " " + joined(c.args);
    EXPECT_EQ(run.status, 0) << line;
    EXPECT_EQ(run.err, "") << line;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.first_line) << line;
    EXPECT_EQ(folder.read("Bbs.Prm"), "an earlier parameter file") << line;
  }
  const RunResult version = run_tarnctl({.args = {"--version", "Other"}});
  EXPECT_EQ(version.out, "TarnCtl " + std::string(PROGRAM_VERSION) + "\n" + tarnctl.version_line);
}

TEST(CommandLine, ACommandLineThatTheGrammarRefusesReadsAndWritesNoFile) {
  const std::string tarnctl_modes =
      "the modes are --check, --decompile, --plan, --set, --unset, --lsp, --help and --version\n";
  const std::string tarnchart_modes =
      "the modes are --settings, --diff, --screens, --show, --help and --version\n";
  struct Case {
    const Program& program;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      // Where a mode may stand, an argument that begins with '-' must be one.
      {tarnctl,
       {"-c", "board01"},
       "TarnCtl: unknown mode '-c'; " + tarnctl_modes +
           "A base name that begins with '-' is written after '--' (TarnCtl -- -c) or as ./-c\n"},
      {tarnctl,
       {"--chek", "Bbs"},
       "TarnCtl: unknown mode '--chek'; " + tarnctl_modes +
           "A base name that begins with '-' is written after '--' (TarnCtl -- --chek) or as "
           "./--chek\n"},
      {tarnctl,
       {"-"},
       "TarnCtl: unknown mode '-'; " + tarnctl_modes +
           "A base name that begins with '-' is written after '--' (TarnCtl -- -) or as ./-\n"},
      // The modes are chosen by their exact names.
      {tarnctl,
       {"--HELP"},
       "TarnCtl: unknown mode '--HELP'; " + tarnctl_modes +
           "A base name that begins with '-' is written after '--' (TarnCtl -- --HELP) or as "
           "./--HELP\n"},
      {tarnctl,
       {"--help=yes"},
       "TarnCtl: unknown mode '--help=yes'; " + tarnctl_modes +
           "A base name that begins with '-' is written after '--' (TarnCtl -- --help=yes) or as "
           "./--help=yes\n"},
      {tarnchart,
       {"--json", "Bbs"},
       "TarnChart: unknown mode '--json'; " + tarnchart_modes +
           "A base name that begins with '-' is written after '--' (TarnChart -- --json) or as "
           "./--json\n"},
      {tarnchart,
       {"-h"},
       "TarnChart: unknown mode '-h'; " + tarnchart_modes +
           "A base name that begins with '-' is written after '--' (TarnChart -- -h) or as "
           "./-h\n"},
      // Where an option of the mode may stand, an argument that begins with '-' must be one.
      {tarnctl,
       {"--check", "--json", "Bbs"},
       "TarnCtl: unknown option '--json' of --check; its only option is --help\n"
       "A base name that begins with '-' is written after '--' (TarnCtl --check -- --json) or "
       "as ./--json\n"},
      {tarnctl,
       {"--decompile", "-c"},
       "TarnCtl: unknown option '-c' of --decompile; its options are --tidy, --cp437 and --help\n"
       "A base name that begins with '-' is written after '--' (TarnCtl --decompile -- -c) or "
       "as ./-c\n"},
      {tarnctl,
       {"--check", "--check"},
       "TarnCtl: unknown option '--check' of --check; its only option is --help\n"
       "A base name that begins with '-' is written after '--' (TarnCtl --check -- --check) or "
       "as ./--check\n"},
      // A mode that reads no base name gets no advice on one.
      {tarnctl,
       {"--version", "--check"},
       "TarnCtl: unknown option '--check' of --version; its only option is --help\n"},
      {tarnchart,
       {"--help", "-x"},
       "TarnChart: unknown option '-x' of --help; its only option is --help\n"},
      // A mode that reads no argument refuses one: the server would start without looking at it.
      {tarnctl,
       {"--lsp", "extra"},
       "TarnCtl: unexpected argument 'extra' of --lsp, which takes none; its options are --log "
       "and --help\n"},
      {tarnctl,
       {"--lsp", "--log", "server.log", "--", "Bbs"},
       "TarnCtl: unexpected argument 'Bbs' of --lsp, which takes none; its options are --log "
       "and --help\n"},
      // After the base name an option would be ignored, and the run would go ahead without it.
      {tarnctl,
       {"Bbs", "--check"},
       "TarnCtl: '--check' stands after the base name 'Bbs': options go before the base name\n"},
      {tarnctl,
       {"Bbs", "extra", "--decompile"},
       "TarnCtl: '--decompile' stands after the base name 'Bbs': options go before the base "
       "name\n"},
      {tarnctl,
       {"Bbs", "-"},
       "TarnCtl: '-' stands after the base name 'Bbs': options go before the base name\n"},
      {tarnctl,
       {"--check", "Bbs", "--help"},
       "TarnCtl: '--help' stands after the base name 'Bbs': options go before the base name\n"},
      {tarnchart,
       {"Bbs", "--json"},
       "TarnChart: '--json' stands after the base name 'Bbs': options go before the base "
       "name\n"},
      {tarnchart,
       {"Bbs", "--help"},
       "TarnChart: '--help' stands after the base name 'Bbs': options go before the base "
       "name\n"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "verbose\n");
    folder.write("Bbs.Prm", "an earlier parameter file");
    const RunResult run = c.program.run({.args = c.args, .folder = folder.path()});
    const std::string line = c.program.name + " " + joined(c.args);
    EXPECT_EQ(run.status, 1) << line;
    EXPECT_EQ(run.err, c.err) << line;
    EXPECT_EQ(run.out, "") << line;
    EXPECT_EQ(folder.read("Bbs.Prm"), "an earlier parameter file") << line;
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"})) << line;
  }
}

TEST(CommandLine, ABaseNameThatBeginsWithADashIsWrittenAfterTheEndOfTheOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string base;  // the base name that the run must take
  };
  const Case cases[] = {
      {{"--", "-c"}, "-c"},
      {{"./-c"}, "./-c"},
      {{"--", "--check"}, "--check"},
      // After "--" no argument is an option, so that none is refused after the base name.
      {{"--", "-c", "--check"}, "-c"},
      // Other arguments after the base name are ignored, as ever.
      {{"Main", "extra"}, "Main"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    prepare(folder, c.base);
    const RunResult compiled = run_tarnctl({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(compiled.status, 0) << joined(c.args) << "\n" << compiled.err;
    EXPECT_EQ(compiled.out, "") << joined(c.args);
    EXPECT_EQ(compiled.err, compile_report(c.base + ".Ctl", 2)) << joined(c.args);
    const RunResult charted = run_tarnchart({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(charted.status, 0) << joined(c.args) << "\n" << charted.err;
    EXPECT_NE(charted.out.find("Control file...................." + c.base + ".Prm\n"),
              std::string::npos)
        << charted.out;
  }
  ScratchFolder folder;
  folder.write("-c.Ctl", "bogus\n");
  prepare(folder, "Bbs");
  const RunResult checked = run_tarnctl({.args = {"--check", "--", "-c"}, .folder = folder.path()});
  EXPECT_EQ(checked.out, "-c.Ctl:1:1: error: Command expected: ''\n");
  EXPECT_EQ(checked.status, 1);
  const RunResult decompiled =
      run_tarnctl({.args = {"--decompile", "--", "Bbs"}, .folder = folder.path()});
  EXPECT_EQ(decompiled.status, 0) << decompiled.err;
  EXPECT_NE(decompiled.out.find("\nverbose\n"), std::string::npos) << decompiled.out;
}

TEST(CommandLine, WithoutABaseNameThePlainRunsDoAsBefore) {
  // "--" alone ends the options and gives no base name: TarnCtl compiles Bbs.Ctl, TarnChart shows
  // its usage.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--"}}) {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "verbose\n");
    const RunResult compiled = run_tarnctl({.args = args, .folder = folder.path()});
    EXPECT_EQ(compiled.status, 0) << joined(args);
    EXPECT_EQ(compiled.err, compile_report("Bbs.Ctl", 2)) << joined(args);
    const RunResult charted = run_tarnchart({.args = args, .folder = folder.path()});
    EXPECT_EQ(charted.status, 1) << joined(args);
    EXPECT_EQ(charted.err, chart_title_lines + chart_usage()) << joined(args);
    EXPECT_EQ(charted.out, "") << joined(args);
  }
}

TEST(CommandLine, AFailedWriteOfTheAnswerEndsWithStatusOne) {
  const std::vector<std::vector<std::string>> requests = {
      {"--help"}, {"--version"}, {"--version", "--help"}};
  for (const Program& program : programs) {
    for (const std::vector<std::string>& request : requests) {
      const RunResult run = program.run({.args = request, .stdout_file = "/dev/full"});
      EXPECT_EQ(run.status, 1) << program.name << " " << joined(request);
      EXPECT_EQ(run.err, "\nstandard output: No space left on device\n")
          << program.name << " " << joined(request);
    }
  }
  const RunResult check_help =
      run_tarnctl({.args = {"--check", "--help"}, .stdout_file = "/dev/full"});
  EXPECT_EQ(check_help.status, 1);
  EXPECT_EQ(check_help.err, "\nstandard output: No space left on device\n");
}

}  // namespace
}  // namespace tarn::test
