// The two requests that the programs answer before their run, --help and --version, and the rule
// that they count only as the one argument: anything else is a base name.
#include <gtest/gtest.h>

#include <string>

#include "common/version.h"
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

const Program programs[] = {
    {"TarnCtl", run_tarnctl, "Usage: TarnCtl [BASE]\n", "TarnCtl(1)",
     "Writes parameter files of version 7\n"},
    {"TarnChart", run_tarnchart, "Usage: TarnChart BASE\n", "TarnChart(1)",
     "Reads parameter files of version 7\n"},
};

// A folder with a control file and the parameter file compiled from it, for either program.
void prepare(const ScratchFolder& folder, const std::string& base) {
  folder.write(base + ".Ctl", "verbose\n");
  ASSERT_EQ(run_tarnctl({.args = {base}, .folder = folder.path()}).status, 0);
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

TEST(CommandLine, AnyOtherArgumentIsABaseName) {
  struct Case {
    std::vector<std::string> args;
    std::string base;  // the base name that the run must take
  };
  const Case cases[] = {
      {{"--help", "Other"}, "--help"}, {{"--version", "--help"}, "--version"},
      {{"--HELP"}, "--HELP"},          {{"-h"}, "-h"},
      {{"--help=yes"}, "--help=yes"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    prepare(folder, c.base);
    const RunResult compiled = run_tarnctl({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(compiled.status, 0) << c.base << "\n" << compiled.err;
    EXPECT_EQ(compiled.out, "") << c.base;
    EXPECT_NE(compiled.err.find("File with control information....." + c.base + ".Ctl\n"),
              std::string::npos)
        << compiled.err;
    const RunResult charted = run_tarnchart({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(charted.status, 0) << c.base << "\n" << charted.err;
    EXPECT_NE(charted.out.find("Control file...................." + c.base + ".Prm\n"),
              std::string::npos)
        << charted.out;
  }
}

TEST(CommandLine, AFailedWriteOfTheAnswerEndsWithStatusOne) {
  for (const Program& program : programs) {
    for (const char* request : {"--help", "--version"}) {
      const RunResult run = program.run({.args = {request}, .stdout_file = "/dev/full"});
      EXPECT_EQ(run.status, 1) << program.name << " " << request;
      EXPECT_EQ(run.err, "\nstandard output: No space left on device\n")
          << program.name << " " << request;
    }
  }
}

}  // namespace
}  // namespace tarn::test
