// TarnCtl --plan as a sysop runs it after an edit: each setting that a compile would change, with
// the line that sets its new value, the count, diff(1)'s statuses, the check's findings first, and
// the JSON that the published schema accepts; nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/settings_runs.h"

namespace tarn::test {
namespace {

// A folder whose Bbs.Prm is what `before` compiles to (none when it is empty), and whose Bbs.Ctl
// is then `after`.
void board(const ScratchFolder& folder, const std::string& before, const std::string& after) {
  // The order matters: the old text has to be compiled while it is still Bbs.Ctl, and only then
  // does the new text take its place. Skipping the compile leaves the folder without a parameter
  // file.
  if (!before.empty()) {
    folder.write("Bbs.Ctl", before);
    const RunResult compiled = run_tarnctl({.folder = folder.path()});
    EXPECT_EQ(compiled.status, 0) << compiled.err;
  }
  folder.write("Bbs.Ctl", after);
}

// Fixes the locale, so that the messages compared below do not depend on the environment the tests
// run in.
RunResult plan(const ScratchFolder& folder, std::vector<std::string> args = {"--plan"}) {
  return run_tarnctl({.args = args, .folder = folder.path(), .env = {{"LC_ALL", "C.UTF-8"}}});
}

// The expected status is 0 when no setting changes and 1 when at least one does; 2, for trouble,
// appears in the later tests.
struct Case {
  const char* name;
  std::string before;  // the control file compiled into the parameter file on disk
  std::string after;   // the control file as it is now
  std::string out;
  int status;
};

TEST(PlanMode, EachChangeIsOneLineWithTheLineThatSetsIt) {
  const std::string base = "; the board\nbaud 2400\nsysop Ada Pellworth\nlog TARN.LOG\nexit 40\n";
  const std::vector<Case> cases = {
      {"no change", base, base, "no setting changes\n", 0},
      {"one setting changed", base,
       "; the board\nbaud 9600\nsysop Ada Pellworth\nlog TARN.LOG\nexit 40\n",
       "Bbs.Ctl:2: baud: 2400 -> 9600\n1 setting changes\n", 1},
      {"a line removed: the default comes back", base,
       "; the board\nbaud 2400\nlog TARN.LOG\nexit 40\n",
       "Bbs.Ctl: sysop: \"Ada Pellworth\" -> \"\" (the default)\n"
       "1 setting changes\n",
       1},
      {"a new line", base, base + "define normal time 60\nkill ask\n",
       "Bbs.Ctl:6: classes.normal.time: 45 -> 60\nBbs.Ctl:7: kill: never -> ask\n"
       "2 settings change\n",
       1},
      {"the same settings, other bytes", base,
       "; the board\nlog TARN.LOG\nbaud 2400\nsysop Ada Pellworth\nexit 40\n",
       "no setting changes (the file's bytes would differ all the same)\n", 0},
      {"no parameter file yet", "", "baud 9600\nsnoop\n",
       "Bbs.Prm: no parameter file yet; the compile writes a new one, and every setting that "
       "differs from the defaults is listed\n"
       "Bbs.Ctl:1: baud: 0 -> 9600\nBbs.Ctl:2: snoop: off -> on\n2 settings change\n",
       1},
  };
  for (const Case& c : cases) {
    const ScratchFolder folder;
    board(folder, c.before, c.after);
    const std::string before = folder.read("Bbs.Prm").value_or("");
    const RunResult run = plan(folder);
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(folder.read("Bbs.Prm").value_or(""), before) << c.name << ": the plan wrote";
  }
}

// A warning does not stop the plan: the odd rate is listed as a change, and the status is 1
// because of that change. An error leaves standard output empty and gives status 2, even though a
// good parameter file is there to compare with.
TEST(PlanMode, TheChecksFindingsComeFirstAndErrorsGiveNoPlan) {
  {
    const ScratchFolder folder;
    board(folder, "baud 2400\n", "; b\nbaud 96\n");
    const RunResult run = plan(folder);
    // Columns count from 1, so the 96 after "baud " is at column 6; the unknown word in the second
    // block is at column 1.
    EXPECT_EQ(run.err,
              "Bbs.Ctl:2:6: warning: 96 is no rate that modems run at, and `baud' stores 96 all "
              "the same; the rates are 110, 150, 300, 600, 1200, 2400, 4800, 7200, 9600, 12000, "
              "14400, 16800 and 19200, and 0 for none; a zero dropped? 9600 is one\n");
    EXPECT_EQ(run.out, "Bbs.Ctl:2: baud: 2400 -> 96\n1 setting changes\n");
    EXPECT_EQ(run.status, 1);
  }
  {
    const ScratchFolder folder;
    board(folder, "baud 2400\n", "; b\nbawd 9600\n");
    const RunResult run = plan(folder);
    EXPECT_EQ(run.err,
              "Bbs.Ctl:2:1: error: Command expected: ' 9600' (unknown word 'bawd'; did you mean "
              "'baud'?)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 2);
  }
}

TEST(PlanMode, AParameterFileThatIsNoneIsReplacedAndOneThatCannotBeReadIsTrouble) {
  {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "baud 9600\n");
    // Nine bytes, the size the message gives. With no usable old values, the plan compares with
    // the defaults, so "baud" is shown as changing from 0.
    folder.write("Bbs.Prm", "too short");
    const RunResult run = plan(folder);
    EXPECT_EQ(run.out,
              "Bbs.Prm: not a parameter file of this version (9 bytes, too short for a parameter "
              "file); the compile writes a new one, and every setting that differs from the "
              "defaults is listed\nBbs.Ctl:1: baud: 0 -> 9600\n1 setting changes\n");
    EXPECT_EQ(run.status, 1);
  }
  {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "baud 9600\n");
    // A folder in the file's place cannot be read as a file even by root, whom permission bits
    // would not hold back.
    ASSERT_EQ(mkdir((folder / "Bbs.Prm").c_str(), 0755), 0);
    const RunResult run = plan(folder);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Bbs.Prm: "), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 2);
  }
}

// The four runs cover a plan with changes, a first compile with a warning, a control file with an
// error, and no change at all. Their outputs are kept in that order, which the indexes further
// down rely on.
TEST(PlanMode, TheJsonIsOneObjectThatTheSchemaAccepts) {
  const std::string base = "; b\nbaud 2400\nsysop Ada\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {base, "; b\nbaud 9600\nmatrix ask crash\n"},
      {"", "baud 96\n"},
      {base, "bawd 1\n"},
      {base, base},
  };
  std::vector<std::string> documents;
  for (const auto& [before, after] : cases) {
    const ScratchFolder folder;
    board(folder, before, after);
    const RunResult run = plan(folder, {"--plan", "--json"});
    EXPECT_EQ(run.err, "") << after;  // the findings are the document's
    documents.push_back(run.out);
  }
  // Comparing each violation with an empty text prints it when the test fails; a list without
  // entries passes.
  for (const std::string& violation : schema_violations("tarn-plan", documents)) {
    EXPECT_EQ(violation, "");
  }
  // The match takes in line breaks and indentation, so it pins the layout as well as the values,
  // and shows that the rates are numbers and not strings.
  EXPECT_NE(documents[0].find("\"key\": \"baud\",\n      \"old\": 2400,\n      \"new\": 9600,\n"
                              "      \"file\": \"Bbs.Ctl\",\n      \"line\": 2"),
            std::string::npos)
      << documents[0];
  // The new text has no "sysop" line, so the value falls back to the empty default: the file is
  // still named, but the line is null.
  EXPECT_NE(documents[0].find("\"key\": \"sysop\",\n      \"old\": \"Ada\",\n      \"new\": \"\",\n"
                              "      \"file\": \"Bbs.Ctl\",\n      \"line\": null"),
            std::string::npos)
      << documents[0];
  // With --json the findings are in the document and not on standard error: the warning about 96
  // in the second, the unknown word "bawd" in the third.
  EXPECT_NE(documents[1].find("\"name\": \"not_a_modem_rate\""), std::string::npos);
  EXPECT_NE(documents[2].find("\"severity\": \"error\""), std::string::npos);
}

}  // namespace
}  // namespace tarn::test
