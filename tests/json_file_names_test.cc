// The file names in the JSON of every mode that writes it (TarnChart --settings --json and --diff
// --json, TarnCtl --plan --json): the host's bytes as UTF-8, each byte that is not part of a
// well-formed UTF-8 sequence as the code page 437 character it shows, whatever the locale; and the
// documents valid by their schemas.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/settings_runs.h"

namespace tarn::test {
namespace {

using Json = nlohmann::json;

struct Name {
  const char* what;
  std::string bytes;  // the folder's and the base name's bytes on the host
  std::string json;   // as the JSON must give them
  bool utf8;          // whether the bytes are UTF-8, as every Windows name is
};

const std::vector<Name>& names() {
  static const std::vector<Name> all = {
      {"ASCII", "Board", "Board", true},
      {"UTF-8", "Caf\xC3\xA9", "Caf\xC3\xA9", true},
      {"UTF-8 of three and four bytes", "\xE2\x82\xAC\xF0\x9F\x8E\xB5",
       "\xE2\x82\xAC\xF0\x9F\x8E\xB5", true},
      // 0xE9 is the code page's capital theta.
      {"bytes that are not UTF-8", "\xE9t\xE9", "\xCE\x98t\xCE\x98", false},
      // The sequence is kept; 0x82 (e acute) and the lead byte without its follower (0xC3, a box
      // corner) become the characters they show.
      {"UTF-8 and bytes that are not", "Caf\xC3\xA9\x82\xC3", "Caf\xC3\xA9\xC3\xA9\xE2\x94\x9C",
       false},
  };
  return all;
}

constexpr char board[] = "; the board\nsysop Ada Pellworth\nbaud 2400\n";

// A folder named `name` holding NAME.Ctl and what it compiles to, NAME.Prm.
void compiled_board(const ScratchFolder& folder, const std::string& name) {
  const std::string base = name + "/" + name;
  folder.write(base + ".Ctl", board);
  const RunResult compiled = run_tarnctl({.args = {base}, .folder = folder.path()});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
}

// The document that a run wrote, or null (with a failure) when it is not JSON in UTF-8.
Json document_of(const RunResult& run, const std::string& what) {
  const Json document = Json::parse(run.out, nullptr, false);
  EXPECT_FALSE(document.is_discarded()) << what << ":\n" << run.out << run.err;
  return document.is_discarded() ? Json() : document;
}

TEST(JsonFileNames, EveryFileNameIsTheHostsBytesInUtf8WhateverTheLocale) {
  std::vector<std::string> settings;
  std::vector<std::string> diffs;
  std::vector<std::string> plans;
  for (const Name& name : names()) {
    if (!name.utf8 && testing_windows_programs()) continue;  // a Windows name is Unicode
    for (const Environment& env : {utf8_locale, c_locale}) {
      const std::string what = std::string(name.what) + (env == c_locale ? ", C locale" : "");
      const ScratchFolder folder;
      compiled_board(folder, name.bytes);
      const std::string base = name.bytes + "/" + name.bytes;
      // The Windows programs name a host path with the host's separator.
      const std::string shown = name.json + (testing_windows_programs() ? "\\" : "/") + name.json;

      const RunResult listed = run_tarnchart(
          {.args = {"--settings", "--json", base}, .folder = folder.path(), .env = env});
      EXPECT_EQ(listed.status, 0) << what << ": " << listed.err;
      EXPECT_EQ(document_of(listed, what)["file"], shown + ".Prm") << what;
      settings.push_back(listed.out);

      // The new parameter file differs in one setting, and its name has more after the name.
      folder.write(base + "2.Ctl", std::string(board) + "baud 9600\n");
      EXPECT_EQ(run_tarnctl({.args = {base + "2"}, .folder = folder.path()}).status, 0) << what;
      const RunResult compared = run_tarnchart(
          {.args = {"--diff", "--json", base, base + "2"}, .folder = folder.path(), .env = env});
      EXPECT_EQ(compared.status, 1) << what << ": " << compared.err;
      const Json diff = document_of(compared, what);
      EXPECT_EQ(diff["old_file"], shown + ".Prm") << what;
      EXPECT_EQ(diff["new_file"], shown + "2.Prm") << what;
      diffs.push_back(compared.out);

      // The control file changed since the compile: the plan names it for each change.
      folder.write(base + ".Ctl", std::string(board) + "sysop Bo Lindqvist\n");
      const RunResult planned =
          run_tarnctl({.args = {"--plan", "--json", base}, .folder = folder.path(), .env = env});
      EXPECT_EQ(planned.status, 1) << what << ": " << planned.err;
      const Json plan = document_of(planned, what);
      EXPECT_EQ(plan["file"], shown + ".Ctl") << what;
      EXPECT_EQ(plan["parameter_file"], shown + ".Prm") << what;
      ASSERT_EQ(plan["changes"].size(), 1u) << what << ":\n" << planned.out;
      EXPECT_EQ(plan["changes"][0]["file"], shown + ".Ctl") << what;
      plans.push_back(planned.out);

      // A display file that is not there: the check's note says where the host looked, on the
      // drive that is the board's folder.
      folder.write(base + ".Ctl", std::string(board) + "uses logo C:\\Missing\n");
      const RunResult faulty =
          run_tarnctl({.args = {"--plan", "--json", base},
                       .folder = folder.path(),
                       .env = {env[0], {"TARN_DRIVE_C", folder / name.bytes}}});
      EXPECT_EQ(faulty.status, 2) << what << ": " << faulty.err;
      const Json findings = document_of(faulty, what)["findings"];
      ASSERT_EQ(findings.size(), 1u) << what << ":\n" << faulty.out;
      ASSERT_EQ(findings[0]["related"].size(), 1u) << what << ":\n" << faulty.out;
      if (!testing_windows_programs()) {  // Windows has drives of its own
        EXPECT_EQ(findings[0]["related"][0]["message"],
                  "looked for the file " + folder.path() + "/" + name.json + "/MISSING.BBS")
            << what;
      }
      plans.push_back(faulty.out);
    }
  }
  for (const std::string& violation : schema_violations("tarn-settings", settings)) {
    EXPECT_EQ(violation, "");
  }
  for (const std::string& violation : schema_violations("tarn-diff", diffs)) {
    EXPECT_EQ(violation, "");
  }
  for (const std::string& violation : schema_violations("tarn-plan", plans)) {
    EXPECT_EQ(violation, "");
  }
}

}  // namespace
}  // namespace tarn::test
