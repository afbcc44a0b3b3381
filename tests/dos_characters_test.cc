// DOS characters on the terminal: the texts of a control file or a parameter file are shown as
// the characters they are on a terminal whose locale is UTF-8, and written as their bytes
// everywhere else; the programs' own texts and host paths are always written as they are.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/chart_text.h"
#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/round_trip.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

const Environment utf8_locale = {{"LC_ALL", "C.UTF-8"}};
const Environment c_locale = {{"LC_ALL", "C"}};

// A folder named in UTF-8: a host path, which is never turned into anything else.
const std::string host_folder = "J\xC3\xBCrgens Board";

// The sysop's name as the parameter file holds it, and as a terminal in UTF-8 receives it.
const std::string dos_name = "J\x81rgen \xC9\xCD\xBB \xB3\xB0\xE1\x9B\xFF.";
const std::string name_in_utf8 =
    "J\xC3\xBCrgen \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x94\x82\xE2\x96\x91\xC3\x9F\xC2\xA2"
    "\xC2\xA0.";

// The default chart with the sysop's name after its label.
std::string chart_with_sysop(const std::string& name, bool decorated) {
  std::string chart = default_chart(host_folder + "/Bbs.Prm", decorated);
  const std::string label = labelled("Sysop's name", "");
  chart.replace(chart.find(label), label.size(), labelled("Sysop's name", name));
  return chart;
}

TEST(DosCharacters, TheChartShowsDosCharactersOnAUtf8TerminalOnly) {
  struct Case {
    const char* name;
    Environment env;
    bool on_terminal;
    bool to_file;
    std::string shown;  // the sysop's name in the chart
  };
  const Case cases[] = {
      {"a terminal in C.UTF-8", utf8_locale, true, false, name_in_utf8},
      {"a terminal in C", c_locale, true, false, dos_name},
      {"a file in C.UTF-8", utf8_locale, false, true, dos_name},
      {"a file in C", c_locale, false, true, dos_name},
      {"a pipe in C.UTF-8", utf8_locale, false, false, dos_name},
      {"LC_CTYPE when LC_ALL is empty",
       {{"LC_ALL", ""}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}},
       true,
       false,
       name_in_utf8},
      {"LANG when both are empty",
       {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C.UTF-8"}},
       true,
       false,
       name_in_utf8},
      {"LC_ALL before LC_CTYPE", {{"LC_ALL", "C"}, {"LC_CTYPE", "C.UTF-8"}}, true, false, dos_name},
      {"LC_CTYPE before LANG",
       {{"LC_ALL", ""}, {"LC_CTYPE", "C"}, {"LANG", "C.UTF-8"}},
       true,
       false,
       dos_name},
  };
  ScratchFolder folder;
  folder.write(host_folder + "/Bbs.Prm", default_file_with({word_at(0x11E, 2)}) + dos_name + nul);
  for (const Case& c : cases) {
    if (c.on_terminal && testing_windows_programs()) continue;  // skipped below
    const std::string chart_file = folder / "chart.txt";
    const RunResult run = run_tarnchart({.args = {host_folder + "/Bbs"},
                                         .folder = folder.path(),
                                         .env = c.env,
                                         .stdout_on_terminal = c.on_terminal,
                                         .stdout_file = c.to_file ? chart_file : ""});
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.err, chart_title_lines) << c.name;
    const std::string chart = c.to_file ? folder.read("chart.txt").value() : run.out;
    const std::string expected = chart_with_sysop(c.shown, !c.on_terminal);
    EXPECT_EQ(chart, c.to_file ? as_text_file(expected) : expected) << c.name;
  }
  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
}

TEST(DosCharacters, TheCompilersReportShowsDosCharactersOnAUtf8Terminal) {
  struct Case {
    const char* name;
    std::string control;
    Environment env;
    bool on_terminal;
    std::string report;  // from the comment-character line on
  };
  // 0xAD is punctuation, so it becomes the comment character.
  const std::string control = "\xAD J\x81rgen's board\nbogus J\x81rgen \xC9\xCD\xBB\n";
  const std::string missing_file = "\xAD x\nuses welcome D:\\W\x81LCOME\n";
  const std::string utf8_file = "\xEF\xBB\xBFverbose\nsysop 5 \xE2\x82\xAC f\xC3\xBCr \xC3\n";
  const Case cases[] = {
      {"a terminal in C.UTF-8", control, utf8_locale, true,
       "\nComment character is `\xC2\xA1'\n\aControl file error, line #2\nCommand expected\n"
       "\t*** J\xC3\xBCrgen \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"},
      {"a terminal in C", control, c_locale, true,
       "\nComment character is `\xAD'\n\aControl file error, line #2\nCommand expected\n"
       "\t*** J\x81rgen \xC9\xCD\xBB\n"},
      {"a pipe in C.UTF-8", control, utf8_locale, false,
       "\nComment character is `\xAD'\n\aControl file error, line #2\nCommand expected\n"
       "\t*** J\x81rgen \xC9\xCD\xBB\n"},
      {"the name of a missing display file", missing_file, utf8_locale, true,
       "\nComment character is `\xC2\xA1'\n\aControl file error, line #2\nFile not found\n"
       "\t***D:\\W\xC3\xBCLCOME.BBS\n"},
      {"what did not decode is shown as the file has it", utf8_file, utf8_locale, true,
       "\nComment character is `" + nul +
           "'\n\aControl file error, line #2\nCharacter not in the DOS character set\n"
           "\t***\xE2\x82\xAC f\xC3\xBCr \\xC3\n"},
  };
  for (const Case& c : cases) {
    if (c.on_terminal && testing_windows_programs()) continue;  // skipped below
    ScratchFolder folder;
    folder.write(host_folder + "/Bbs.Ctl", c.control);
    const RunResult run = run_tarnctl({.args = {host_folder + "/Bbs"},
                                       .folder = folder.path(),
                                       .env = c.env,
                                       .stderr_on_terminal = c.on_terminal});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, std::string(compiler_banner) + "File with control information....." +
                           host_folder + "/Bbs.Ctl\n" + c.report)
        << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(folder.list(host_folder), std::vector<std::string>{"Bbs.Ctl"}) << c.name;
  }
  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
}

// The parameter file holds the DOS bytes whatever the terminal shows.
TEST(DosCharacters, TheParameterFileDoesNotDependOnTheTerminal) {
  for (const Environment& env : {utf8_locale, c_locale}) {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "sysop " + dos_name + "\n");
    const RunResult run =
        run_tarnctl({.folder = folder.path(), .env = env, .stderr_on_terminal = true});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder.read("Bbs.Prm"), default_file_with({word_at(0x11E, 2)}) + dos_name + nul);
    expect_round_trip(folder.read("Bbs.Prm").value_or(""), "a sysop's name in DOS characters");
  }
}

// The decompiled control file shows its DOS characters on a UTF-8 terminal and keeps their bytes
// in a file or a pipe, which is where a control file is written to.
// A decompiled control file whose texts hold DOS characters comes in UTF-8 behind the byte-order
// mark in a UTF-8 locale, on a terminal or a pipe; in another locale, and with --cp437, in the DOS
// bytes. Either compiles to the same bytes.
TEST(DosCharacters, TheDecompiledControlFileIsInUtf8WithTheMarkInAUtf8Locale) {
  const std::string file = default_file_with({word_at(0x11E, 2)}) + dos_name + nul;
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    bool on_terminal;
    bool in_utf8;
  };
  std::vector<Case> cases = {
      {{"--decompile"}, utf8_locale, false, true},
      {{"--decompile", "--cp437"}, utf8_locale, false, false},
  };
  // Wine gives every Windows program a UTF-8 locale, and a console of its own.
  if (!testing_windows_programs()) {
    cases.push_back({{"--decompile"}, utf8_locale, true, true});
    cases.push_back({{"--decompile"}, {{"LC_ALL", "C"}}, false, false});
  }
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.write("Bbs.Prm", file);
    const RunResult run = run_tarnctl({.args = c.args,
                                       .folder = folder.path(),
                                       .env = c.env,
                                       .stdout_on_terminal = c.on_terminal});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("\xEF\xBB\xBF", 0) == 0, c.in_utf8) << c.args.size();
    const std::string line = "sysop " + (c.in_utf8 ? name_in_utf8 : dos_name);
    EXPECT_NE(run.out.find(line), std::string::npos) << c.args.size() << "\n" << run.out;
    if (c.on_terminal) continue;  // a terminal turns line ends into CR LF
    ScratchFolder again;
    again.write("Bbs.Ctl", run.out);
    EXPECT_EQ(run_tarnctl({.folder = again.path()}).status, 0);
    EXPECT_EQ(again.read("Bbs.Prm"), file);
  }
}

}  // namespace
}  // namespace tarn::test
