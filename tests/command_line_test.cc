// The two requests that the programs answer before their run, --help and --version, and the rule
// that they count only as the one argument: anything else is a base name.
#include <gtest/gtest.h>

#include <string>

#include "common/version.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

TEST(CommandLine, HelpIsAShortUsageThatPointsToTheManualPage) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "verbose\n");
  const RunResult run = run_tarnctl({.args = {"--help"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: TarnCtl [BASE]\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("TarnCtl(1)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
  EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
}

TEST(CommandLine, VersionNamesTheProgramAndTheParameterFileVersion) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "verbose\n");
  const RunResult run = run_tarnctl({.args = {"--version"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            std::string("TarnCtl ") + PROGRAM_VERSION + "\nWrites parameter files of version 7\n");
  EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
}

TEST(CommandLine, AnyOtherArgumentIsABaseName) {
  struct Case {
    std::vector<std::string> args;
    std::string control;  // the control file that the run must compile
  };
  const Case cases[] = {
      {{"--help", "Other"}, "--help.Ctl"}, {{"--version", "--help"}, "--version.Ctl"},
      {{"--HELP"}, "--HELP.Ctl"},          {{"-h"}, "-h.Ctl"},
      {{"--help=yes"}, "--help=yes.Ctl"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.write(c.control, "verbose\n");
    const RunResult run = run_tarnctl({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(run.status, 0) << c.control << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.control;
    EXPECT_NE(run.err.find("File with control information....." + c.control + "\n"),
              std::string::npos)
        << run.err;
    const std::string parameter = c.control.substr(0, c.control.size() - 3) + "Prm";
    EXPECT_TRUE(folder.read(parameter).has_value()) << parameter;
  }
}

TEST(CommandLine, AFailedWriteOfTheAnswerEndsWithStatusOne) {
  for (const char* request : {"--help", "--version"}) {
    const RunResult run = run_tarnctl({.args = {request}, .stdout_file = "/dev/full"});
    EXPECT_EQ(run.status, 1) << request;
    EXPECT_EQ(run.err, "\nstandard output: No space left on device\n") << request;
  }
}

}  // namespace
}  // namespace tarn::test
