// TarnChart --diff as a sysop and a script run it: two parameter files compared setting by
// setting with diff(1)'s exit status, files whose settings agree the same whatever their unused
// bytes, JSON that the published schema accepts, and trouble (a file that cannot be read, a
// command line that does not fit, a failed write) with status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"
#include "support/settings_runs.h"

namespace tarn::test {
namespace {

using Json = nlohmann::json;

// Compiles a control text and returns the bytes of its parameter file. ASSERT cannot be used in a
// function that returns a value, so a failed compile is recorded with its text and errors, and the
// caller goes on with an empty string instead of a file.
std::string compiled(const std::string& control) {
  const Compiled result = compile(control);
  EXPECT_EQ(result.run.status, 0) << control << "\n" << result.run.err;
  return result.file.value_or("");
}

// One pair of control texts and what comparing their parameter files must give. The status is 0
// when no setting differs and 1 when one does; trouble, with status 2, is tested further down.
struct Comparison {
  std::string name;
  std::string old_control;
  std::string new_control;
  int status;
  std::string out;
  // Expected of the text run and the JSON run alike: notes go to the error stream, so they never
  // mix with the comparison on standard output.
  std::string err;
  std::string changes;  // the JSON of the changes
};

TEST(DiffMode, TwoFilesComparedSettingBySetting) {
  // The last three rows differ only in a text that a later sysop statement replaced but that still
  // takes room in the file. The first text starts at 0x13E, which is 318: "AB" and "C" with their
  // NULs add 5 bytes and make 323, "A" and "C" add 4 and make 322. "Same" held twice makes 328,
  // held once 323.
  const std::vector<Comparison> cases = {
      {"the same settings", "baud 2400\nsysop Morgan\n", "baud 2400\nsysop Morgan\n", 0,
       "no setting differs\n", "", "[]"},
      {"one change", "baud 2400\n", "baud 9600\n", 1, "baud: 2400 -> 9600\n1 setting differs\n", "",
       R"([{"key": "baud", "old": 2400, "new": 9600}])"},
      {"many, in the catalogue's order", "kill ask\nbaud 2400\nmatrix assume priv\n",
       "matrix assume crash\nbaud 300\nkill always\nsnoop\n", 1,
       "baud: 2400 -> 300\nsnoop: off -> on\nmatrix_assume: priv -> crash\n"
       "kill: ask -> always\n4 settings differ\n",
       "",
       R"([{"key": "baud", "old": 2400, "new": 300}, {"key": "snoop", "old": false, "new": true},
           {"key": "matrix_assume", "old": ["priv"], "new": ["crash"]},
           {"key": "kill", "old": {"word": "ask", "code": 1},
            "new": {"word": "always", "code": 2}}])"},
      {"a text, set and not set", "sysop Old Name\n", "log tarn.log\nsysop New Name\n", 1,
       "sysop: \"Old Name\" -> \"New Name\"\nlog: \"\" -> \"TARN.LOG\"\n2 settings differ\n", "",
       R"([{"key": "sysop", "old": "Old Name", "new": "New Name"},
           {"key": "log", "old": "", "new": "TARN.LOG"}])"},
      {"a class limit and a level", "define normal time 50\n",
       "define normal time 60\nlogon level normal\n", 1,
       "new_user_level: disgrace -> normal\nclasses.normal.time: 50 -> 60\n2 settings differ\n", "",
       R"([{"key": "new_user_level", "old": {"number": 0, "name": "disgrace"},
            "new": {"number": 2, "name": "normal"}},
           {"key": "classes.normal.time", "old": 50, "new": 60}])"},
      {"a method and its command", "outside run DOOR.EXE\n", "outside chain DOOR.EXE\n", 1,
       "outside: run \"DOOR.EXE\" -> chain \"DOOR.EXE\"\n1 setting differs\n", "",
       R"([{"key": "outside", "old": {"method": "run", "code": 3, "command": "DOOR.EXE"},
            "new": {"method": "chain", "code": 2, "command": "DOOR.EXE"}}])"},
      {"only a dead text of the pool differs", "sysop A\nsysop C\n", "sysop B\nsysop C\n", 0,
       "no setting differs\n",
       "note: Old.Prm and New.Prm hold the same settings, but one of their bytes differs, at "
       "0x13E\n",
       "[]"},
      {"dead texts of other lengths", "sysop AB\nsysop C\n", "sysop A\nsysop C\n", 0,
       "no setting differs\n",
       "note: Old.Prm and New.Prm hold the same settings, but are 323 and 322 bytes long\n", "[]"},
      {"a text given in two statements and in one", "sysop Same\nsysop Same\n", "sysop Same\n", 0,
       "no setting differs\n",
       "note: Old.Prm and New.Prm hold the same settings, but are 328 and 323 bytes long\n", "[]"},
  };
  // Collected so that one call can check them against the schema. The loop adds exactly one
  // document for each row, which keeps the indexes of documents and cases in step.
  std::vector<std::string> documents;
  for (const Comparison& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old_file = compiled(c.old_control);
    const std::string new_file = compiled(c.new_control);
    const RunResult run = diff_of(old_file, new_file);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    const RunResult json = diff_of(old_file, new_file, {"--json"});
    EXPECT_EQ(json.status, c.status);
    EXPECT_EQ(json.err, c.err);
    // Parsing throws unless the output is one whole JSON value, so a stray line on standard output
    // fails the test here.
    const Json document = Json::parse(json.out);
    EXPECT_EQ(document["format"], "tarn-diff");
    EXPECT_EQ(document["format_version"], 1);
    EXPECT_EQ(document["old_file"], "Old.Prm");
    EXPECT_EQ(document["new_file"], "New.Prm");
    // Compared as parsed values: white space and the order of an object's members do not count,
    // but the order of the changes does.
    EXPECT_EQ(document["changes"], Json::parse(c.changes));
    // Equal settings do not mean equal bytes. A row with status 0 and a note has files whose bytes
    // differ, so same_bytes is true only where the status is 0 and no note is expected.
    EXPECT_EQ(document["same_bytes"], c.err.empty() && c.status == 0);
    documents.push_back(json.out);
  }
  const std::vector<std::string> violations = schema_violations("tarn-diff", documents);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(violations[i], "") << cases[i].name;
}

TEST(DiffMode, CodesThatTheHostReadsAlikeAreTheSameSetting) {
  // A flag is on whatever its byte holds but 0; the reserved bytes show in no setting.
  const std::string ones = default_file_with({byte_at(field::snoop_mode, 1)});
  // Two bytes differ from the other file: snoop_mode, at 0x003, and 0x030, which lies among the
  // reserved bytes 0x028 to 0x03B. Only this file has a reserved byte that is not 0, so the first
  // note names New.Prm alone.
  const std::string twos = default_file_with({byte_at(field::snoop_mode, 2), byte_at(0x030, 5)});
  const RunResult run = diff_of(ones, twos);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "no setting differs\n");
  EXPECT_EQ(run.err,
            "New.Prm: note: the bytes 0x028 to 0x03B (reserved) are not all 0, as a compile "
            "writes them\n"
            "note: Old.Prm and New.Prm hold the same settings, but 2 of their bytes differ, the "
            "first at 0x003\n");
}

TEST(DiffMode, DosCharactersInTheLocalesCharacterSet) {
  // In the PC's character set 0x82 is e acute and 0x8A is e grave. In UTF-8 they are C3 A9 and C3
  // A8, which the first comparison expects.
  const std::string old_file = compiled("sysop Caf\x82\n");
  const std::string new_file = compiled("sysop Caf\x8A\n");
  EXPECT_EQ(diff_of(old_file, new_file, {}, utf8_locale).out,
            "sysop: \"Caf\xC3\xA9\" -> \"Caf\xC3\xA8\"\n1 setting differs\n");
  // Under Wine a Windows program has a UTF-8 locale whatever LC_ALL says, so the escaped form can
  // only be seen elsewhere.
  if (!testing_windows_programs()) {
    EXPECT_EQ(diff_of(old_file, new_file, {}, c_locale).out,
              "sysop: \"Caf\\x82\" -> \"Caf\\x8A\"\n1 setting differs\n");
  }
  // JSON is written in UTF-8 even in the C locale, where the text output escapes the same byte.
  const Json document = Json::parse(diff_of(old_file, new_file, {"--json"}, c_locale).out);
  EXPECT_EQ(document["changes"][0]["new"], "Caf\xC3\xA8");
}

TEST(DiffMode, AFileThatCannotBeReadIsTroubleWithStatus2) {
  // The name is more than a label: the loop compares it to decide how New.Prm is made, so a
  // renamed row would quietly become the "missing" case.
  struct Case {
    std::string name;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"missing", "New.Prm: No such file or directory\n"},
      {"too short", "New.Prm: 200 bytes, too short for a parameter file\n"},
      {"a folder", "New.Prm: Is a directory\n"},
      {"unreadable", "New.Prm: Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == "unreadable" && testing_windows_programs()) continue;  // no permission bits
    const ScratchFolder folder;
    folder.write("Old.Prm", default_parameter_file());
    if (c.name == "too short") folder.write("New.Prm", std::string(200, '\0'));
    if (c.name == "a folder") folder.make_folder("New.Prm");
    // Permission bits do not stop the superuser. The unreadable row therefore runs the program as
    // another user; for the other rows this stays empty.
    std::optional<unsigned> user;
    if (c.name == "unreadable") {
      chmod(folder.write("New.Prm", default_parameter_file()).c_str(), 0);
      user = unprivileged_user(folder);
    }
    // With --json too, trouble must leave standard output empty, so that a script never receives
    // part of a document.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--diff", "Old", "New"}, {"--diff", "--json", "Old", "New"}}) {
      const RunResult run = run_tarnchart({.args = args, .folder = folder.path(), .user_id = user});
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      // Only the wording is passed over here; the status and the empty output have been checked
      // already.
      if (c.name == "a folder" && testing_windows_programs()) continue;  // Windows says otherwise
      EXPECT_EQ(run.err, c.err);
    }
  }
  // Both files missing: each is reported.
  const ScratchFolder empty;
  const RunResult run = run_tarnchart({.args = {"--diff", "A", "B"}, .folder = empty.path()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "A.Prm: No such file or directory\nB.Prm: No such file or directory\n");
}

TEST(DiffMode, CommandLinesThatDoNotFitAreTroubleWithStatus2) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--diff"}, "TarnChart: --diff needs two base names (OLD NEW), not 0\n"},
      {{"--diff", "Old"}, "TarnChart: --diff needs two base names (OLD NEW), not 1\n"},
      {{"--diff", "Old", "New", "Third"},
       "TarnChart: --diff needs two base names (OLD NEW), not 3\n"},
      {{"--diff", "Old", "New", "--json"},
       "TarnChart: '--json' stands after the base name 'Old': options go before the base name\n"},
      {{"--diff", "--changed", "Old", "New"},
       "TarnChart: unknown option '--changed' of --diff; its options are --json and --help\n"
       "A base name that begins with '-' is written after '--' (TarnChart --diff -- --changed) "
       "or as ./--changed\n"},
  };
  // Both files exist and can be read, so a status of 2 can come only from the command line.
  const ScratchFolder folder;
  folder.write("Old.Prm", default_parameter_file());
  folder.write("New.Prm", default_parameter_file());
  for (const Case& c : cases) {
    const RunResult run = run_tarnchart({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(run.status, 2) << testing::PrintToString(c.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err) << testing::PrintToString(c.args);
  }
  const RunResult help = run_tarnchart({.args = {"--diff", "--help"}});
  EXPECT_EQ(help.status, 0);
  // With position 0, rfind looks at the start of the text and nowhere else. The rest of the help
  // may change without touching this test.
  EXPECT_EQ(help.out.rfind("Usage: TarnChart --diff [--json] OLD NEW\n", 0), 0u) << help.out;
}

TEST(DiffMode, AFailedWriteOfTheComparisonIsTrouble) {
  if (testing_windows_programs()) GTEST_SKIP() << devices_are_posix_only;
  const ScratchFolder folder;
  folder.write("Old.Prm", default_parameter_file());
  folder.write("New.Prm", default_file_with({word_at(field::max_baud, 300)}));
  // /dev/full can be opened, but each write to it fails for lack of space. The expected 2 shows
  // that a failed write outranks the 0 or 1 that the comparison itself would give.
  const RunResult run = run_tarnchart(
      {.args = {"--diff", "Old", "New"}, .folder = folder.path(), .stdout_file = "/dev/full"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "standard output: No space left on device\n");
}

}  // namespace
}  // namespace tarn::test
