// What only the Windows programs have, run under Wine as a user runs them: native drives, names in
// any case, hidden and system files, devices, no wildcards, PATH split at ";", DOS characters in
// names, long paths, read-only files and CR LF line ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/chart_text.h"
#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// The name under which a Windows program sees a path of this host: Wine's drive Z: is the root.
std::string windows_name(const std::string& path) {
  // The path must be absolute, since its leading slash becomes the root of drive Z: "/tmp/x" turns
  // into "Z:\tmp\x".
  std::string name = "Z:" + path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// Sets DOS attributes ("+h", "+s", "+r") with the attrib command that comes with Wine.
void set_attributes(const std::string& path, const std::string& attributes) {
  // The ASSERT in this helper returns from the helper alone. If attrib fails, the test is marked
  // failed but runs on with the attribute unset, so later failures in it may only follow from this
  // one.
  const RunResult run =
      run_program(TARN_WINE, {.args = {"attrib", attributes, windows_name(path)}});
  ASSERT_EQ(run.status, 0) << run.err;
}

// The second figure is the first plus a fixed 316 bytes, so a pool of 10 gives "10" and "326".
std::string statistics(int pool_used) {
  return "Cumulative size of paths.........." + std::to_string(pool_used) + "\n" +
         "Total memory required for data...." + std::to_string(316 + pool_used) + "\n";
}

// `control_name` is the name as the program prints it, with the spelling of the argument and
// ".Ctl" added, not the host's path or the name on disk.
std::string success_report(const std::string& control_name, int pool_used) {
  return std::string(compiler_banner) + "File with control information....." + control_name + "\n" +
         statistics(pool_used);
}

// Compiles `control` as Bbs.Ctl in `folder`, beside the display files it names, and expects the
// fault's report, status 1 and no parameter file.
void expect_fault_in(const ScratchFolder& folder, const std::string& control,
                     const std::string& report) {
  // Each call writes over the Bbs.Ctl of the call before, so a loop can try many names in one
  // folder.
  folder.write("Bbs.Ctl", control);
  const RunResult run = run_tarnctl({.folder = folder.path()});
  EXPECT_EQ(run.status, 1) << control;
  EXPECT_EQ(run.err, report) << control;
  // A Bbs.Prm already in the folder would fail this check, so callers must use this helper before
  // they write or compile one there.
  EXPECT_FALSE(folder.read("Bbs.Prm").has_value()) << control;
}

TEST(WindowsPrograms, ADriveLetterNamesAFolderWithoutAnySetting) {
  ScratchFolder folder;
  const std::string board = windows_name(folder / "Board");
  folder.write("Board/WELCOME.BBS", "welcome");
  // The control file names WELCOME without an extension. The search adds .BBS, but the stored path
  // stays without it.
  folder.write("Board/Bbs.Ctl", "uses welcome " + board + "\\WELCOME\n");
  const RunResult run = run_tarnctl({.args = {board + "\\Bbs"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  // The stored path is in capitals throughout, folders included, while the report repeats the
  // argument as it was typed.
  std::string stored = board + "\\WELCOME";
  std::transform(stored.begin(), stored.end(), stored.begin(), ::toupper);
  // The pool takes 3 bytes more than the one path it holds. The other tests use the same sum: 10
  // for WELCOME, 12 for D:WELCOME, and 2 when no path is named.
  EXPECT_EQ(run.err, success_report(board + "\\Bbs.Ctl", 3 + static_cast<int>(stored.size())));
  const auto written = folder.read("Board/Bbs.Prm");
  ASSERT_TRUE(written.has_value());
  // The word at 0x0F6 is the place of the welcome file's name in the pool, which pool_text follows
  // to the text itself.
  EXPECT_EQ(pool_text(*written, u16_at(*written, 0x0F6)), stored);

  const RunResult chart = run_tarnchart({.args = {board + "\\Bbs"}, .folder = folder.path()});
  EXPECT_EQ(chart.status, 0);
  EXPECT_EQ(lines_with_label(chart.out, "Control file"),
            std::vector<std::string>{"Control file...................." + board + "\\Bbs.Prm"});
}

TEST(WindowsPrograms, NamesInAnyCaseFindTheirFilesAndTheReplaceKeepsTheName) {
  ScratchFolder folder;
  folder.write("bbs.ctl", "uses welcome welcome\n");
  folder.write("welcome.bbs", "welcome");
  // This text is far shorter than 0x0F6 bytes, so the name read back below can only come from a
  // newly written file.
  folder.write("BBS.PRM", "the old file");
  const RunResult run = run_tarnctl({.args = {"Bbs"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, success_report("Bbs.Ctl", 10));
  // Exactly three names means that the new contents went under the old name BBS.PRM, with no
  // Bbs.Prm beside it and no temporary file left over.
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"BBS.PRM", "bbs.ctl", "welcome.bbs"}));
  const auto written = folder.read("BBS.PRM");
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(pool_text(*written, u16_at(*written, 0x0F6)), "WELCOME");
  EXPECT_EQ(run_tarnchart({.args = {"bBs"}, .folder = folder.path()}).status, 0);
}

TEST(WindowsPrograms, HiddenAndSystemFilesAreNotFoundByTheDirectorySearch) {
  ScratchFolder folder;
  set_attributes(folder.write("HIDDEN.BBS", "x"), "+h");
  set_attributes(folder.write("SYSTEM.BBS", "x"), "+s");
  for (const std::string name : {"HIDDEN", "SYSTEM"}) {
    expect_fault_in(folder, "uses welcome " + name + "\n",
                    fault(no_comment, 1, "File not found", name + ".BBS"));
  }
  // The control file is opened, not searched for: a hidden one is read like any other.
  set_attributes(folder.write("Bbs.Ctl", "verbose\n"), "+h");
  EXPECT_EQ(run_tarnctl({.folder = folder.path()}).status, 0);
  // Bbs.Prm exists only because of the compile just above. The chart looks for it by directory
  // search, so once hidden it counts as missing, unlike the hidden control file.
  set_attributes(folder / "Bbs.Prm", "+h");
  const RunResult chart = run_tarnchart({.args = {"Bbs"}, .folder = folder.path()});
  EXPECT_EQ(chart.status, 1);
  EXPECT_EQ(chart.err, std::string(chart_title_lines) + "Can't find Bbs.Prm\n\n" + chart_usage());
}

TEST(WindowsPrograms, WildcardsAreOrdinaryCharactersOfANameThatDoesNotExist) {
  ScratchFolder folder;
  folder.write("WELCOME.BBS", "welcome");
  // With .BBS added, each of these patterns would match WELCOME.BBS if it were expanded, so "File
  // not found" shows that none was.
  for (const std::string name : {"WEL*", "WELCOM?", "*"}) {
    expect_fault_in(folder, "uses welcome " + name + "\n",
                    fault(no_comment, 1, "File not found", name + ".BBS"));
  }
  // This must come after the loop, which expects no Bbs.Prm. It gives "B?s" a file to match, as
  // the Bbs.Ctl left by the loop does for "B*".
  folder.write("Bbs.Prm", default_parameter_file());
  const RunResult run = run_tarnctl({.args = {"B*"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string(compiler_banner) + "\nB*.Ctl: No such file or directory\n");
  const RunResult chart = run_tarnchart({.args = {"B?s"}, .folder = folder.path()});
  EXPECT_EQ(chart.status, 1);
  EXPECT_EQ(chart.err, std::string(chart_title_lines) + "Can't find B?s.Prm\n\n" + chart_usage());
}

TEST(WindowsPrograms, DevicesAreNotOrdinaryFiles) {
  ScratchFolder folder;
  // "Nul" shows that devices are recognised in any case, while the message keeps the case of the
  // argument.
  for (const std::string device : {"CON", "NUL", "COM1", "Nul"}) {
    const RunResult run = run_tarnctl({.args = {device}, .folder = folder.path()});
    EXPECT_EQ(run.status, 1) << device;
    EXPECT_EQ(run.err,
              std::string(compiler_banner) + "\n" + device + ".Ctl: Not an ordinary file\n");
    const RunResult chart = run_tarnchart({.args = {device}, .folder = folder.path()});
    EXPECT_EQ(chart.status, 1) << device;
    // The chart has no special message for a device: to its search the file is simply not there.
    EXPECT_EQ(chart.err,
              std::string(chart_title_lines) + "Can't find " + device + ".Prm\n\n" + chart_usage());
  }
  for (const std::string device : {"CON", "NUL", "COM1", "nul"}) {
    std::string upper = device;
    // A name from the control file is reported in capitals, unlike one from the command line, so
    // "nul" is expected as NUL.BBS.
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    expect_fault_in(folder, "uses welcome " + device + "\n",
                    fault(no_comment, 1, "File not found", upper + ".BBS"));
  }
  // The one file left is the helper's own Bbs.Ctl, so no device name led to a parameter file.
  EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
}

TEST(WindowsPrograms, PathIsSplitAtSemicolons) {
  ScratchFolder folder;
  const std::string work = folder.make_folder("work");
  folder.make_folder("empty");
  folder.write("bin/Bbs.Ctl", "verbose\n");
  // The empty folder comes first, so the search has to go on to the second entry. A split at ":"
  // would break both entries after the drive letter.
  const std::string path = windows_name(folder / "empty") + ";" + windows_name(folder / "bin");
  const RunResult run = run_tarnctl({.folder = work, .env = {{"PATH", path}}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, success_report("Bbs.Ctl", 2));
  // The control file is found in bin, but the parameter file goes to the folder where the program
  // was started.
  const auto written = folder.read("work/Bbs.Prm");
  ASSERT_TRUE(written.has_value());
  // The byte at 0x005 is set by "verbose", which proves that the control file in bin was the one
  // compiled.
  EXPECT_EQ((*written)[0x005], 1);
}

TEST(WindowsPrograms, NamesWithDosCharactersReachTheirFiles) {
  ScratchFolder folder;
  // "ÜBER.BBS" and "Jürgen.Ctl" as Windows names them; the control file holds the DOS byte of Ü.
  folder.write(
      "\xc3\x9c"
      "BER.BBS",
      "x");
  // The literal is split after \x9a because B and E are hex digits too, and the escape would
  // swallow them. The r after \xbc is not one, so that name needs no split.
  folder.write("J\xc3\xbcrgen.Ctl",
               "uses welcome \x9a"
               "BER\n");
  const RunResult run = run_tarnctl({.args = {"J\xc3\xbcrgen"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  // The name counts as 4 bytes, one for Ü and three for BER, which with the usual 3 makes 7. In
  // UTF-8 it would be 5 bytes long.
  EXPECT_EQ(run.err, success_report("J\xc3\xbcrgen.Ctl", 7));
  const auto written = folder.read("J\xc3\xbcrgen.Prm");
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(pool_text(*written, u16_at(*written, 0x0F6)),
            "\x9a"
            "BER");

  // The same character written in UTF-8 is two DOS characters: another name.
  expect_fault_in(folder,
                  "uses welcome \xc3\x9c"
                  "BER\n",
                  fault(no_comment, 1, "File not found",
                        "\xc3\x9c"
                        "BER.BBS"));
}

TEST(WindowsPrograms, APathOfMoreThan260CharactersWorks) {
  ScratchFolder folder;
  // The three parts and two slashes make 282 characters, already past 260 without the scratch
  // folder, while each part stays within the usual limit of 255 for a single name.
  const std::string deep =
      std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(40, 'c');
  folder.write(deep + "/Bbs.Ctl", "uses welcome D:WELCOME\n");
  folder.write(deep + "/WELCOME.BBS", "welcome");
  ASSERT_GT((folder / deep).size(), 260u);
  // Drive D: stands for the deep folder, so the arguments stay short and the program itself has to
  // build the long path.
  const std::vector<std::pair<std::string, std::string>> drive = {
      {"TARN_DRIVE_D", windows_name(folder / deep)}};
  const RunResult run = run_tarnctl({.args = {"D:Bbs"}, .folder = folder.path(), .env = drive});
  EXPECT_EQ(run.status, 0);
  // The pool keeps "D:WELCOME" as written, 9 characters, and not the long path behind it: 9 + 3 =
  // 12.
  EXPECT_EQ(run.err, success_report("D:Bbs.Ctl", 12));
  EXPECT_TRUE(folder.read(deep + "/Bbs.Prm").has_value());
  const RunResult chart = run_tarnchart({.args = {"D:Bbs"}, .folder = folder.path(), .env = drive});
  EXPECT_EQ(chart.status, 0);
  EXPECT_EQ(lines_with_label(chart.out, "Regular welcome file"),
            std::vector<std::string>{"Regular welcome file............D:WELCOME"});
}

TEST(WindowsPrograms, AReadOnlyParameterFileIsNotReplaced) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "verbose\n");
  set_attributes(folder.write("Bbs.Prm", "the old file"), "+r");
  const RunResult run = run_tarnctl({.folder = folder.path()});
  EXPECT_EQ(run.status, 1);
  // The whole success report comes before the error, because the compile succeeds and only the
  // replacement of the file is refused.
  EXPECT_EQ(run.err, success_report("Bbs.Ctl", 2) + "\nBbs.Prm: Permission denied\n");
  // The failed replacement must leave no temporary file behind.
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
  EXPECT_EQ(folder.read("Bbs.Prm"), "the old file");
}

TEST(WindowsPrograms, TheChartEndsItsLinesWithCrLfInARedirectedFile) {
  ScratchFolder folder;
  folder.write("Bbs.Prm", default_parameter_file());
  const RunResult run =
      run_tarnchart({.args = {"Bbs"}, .folder = folder.path(), .stdout_file = folder / "Bbs.Txt"});
  EXPECT_EQ(run.status, 0);
  const std::string chart = folder.read("Bbs.Txt").value();
  // The form feed stands on a line of its own between two pages, and it too ends in CR LF.
  EXPECT_NE(chart.find("\r\n\f\r\nTarn Control File Chart - Bbs.Prm - page 2\r\n\r\n"),
            std::string::npos);
  const auto line_ends = std::count(chart.begin(), chart.end(), '\n');
  // Without this check an empty chart would pass the comparison below as 0 equal to 0.
  EXPECT_GT(line_ends, 100);
  std::size_t with_cr = 0;
  for (std::size_t at = chart.find("\r\n"); at != std::string::npos;
       at = chart.find("\r\n", at + 2)) {
    ++with_cr;
  }
  // Equal counts mean that no LF lacks its CR: "a\r\nb\n" would give 1 pair against 2 line ends.
  EXPECT_EQ(with_cr, static_cast<std::size_t>(line_ends));
}

TEST(WindowsPrograms, AClosedPipeEndsTheChartInSilenceWithStatus1) {
  // Windows has no SIGPIPE: the failed write ends the chart at once, as the signal ends a filter.
  ScratchFolder folder;
  folder.write("Bbs.Prm", default_parameter_file());
  const RunResult run =
      run_tarnchart({.args = {"Bbs"}, .folder = folder.path(), .stdout_reader_closed = true});
  // No signal and status 1 mean that the program ended by itself, and the title lines alone on
  // stderr mean that it printed no message about the failed write.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, chart_title_lines);
}

TEST(WindowsPrograms, TheZipHoldsTheProgramsTheirDocumentsAndAnExampleThatCompiles) {
  ScratchFolder scratch;
  const RunResult pack = run_program(
      TARN_CPACK, {.args = {"--config", std::string(TARN_WINDOWS_PROGRAMS) + "/CPackConfig.cmake",
                            "-B", scratch / "package"}});
  ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
  const std::string zip = "tarn-" + std::string(TARN_VERSION) + "-windows-x86_64.zip";
  ASSERT_TRUE(std::filesystem::exists(scratch / ("package/" + zip))) << pack.out;
  const RunResult unpack =
      run_program(TARN_CMAKE, {.args = {"-E", "tar", "xf", scratch / ("package/" + zip)},
                               .folder = scratch.make_folder("unpacked")});
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  const std::string top = "unpacked/tarn-" + std::string(TARN_VERSION) + "-windows-x86_64";
  EXPECT_EQ(scratch.list(top),
            (std::vector<std::string>{"LICENSE", "README.md", "TarnChart.exe", "TarnCtl.exe",
                                      "TarnSetup.exe", "control-language.md", "examples",
                                      "tarn-diff.schema.json", "tarn-plan.schema.json",
                                      "tarn-screens.schema.json",
                                      "tarn-settings.schema.json"}));
  const RunResult compiled = run_program(
      scratch / (top + "/TarnCtl.exe"), {.args = {"Bbs"}, .folder = scratch / (top + "/examples")});
  EXPECT_EQ(compiled.status, 0) << compiled.err;
  const RunResult charted = run_program(scratch / (top + "/TarnChart.exe"),
                                        {.args = {"Bbs"}, .folder = scratch / (top + "/examples")});
  EXPECT_EQ(charted.status, 0) << charted.err;
  EXPECT_EQ(lines_with_label(charted.out, "Control file"),
            std::vector<std::string>{"Control file....................Bbs.Prm"});
  const RunResult setup_help =
      run_program(scratch / (top + "/TarnSetup.exe"), {.args = {"--help"}});
  EXPECT_EQ(setup_help.status, 0) << setup_help.err;
  EXPECT_TRUE(setup_help.out.starts_with("Usage: TarnSetup [--no-compile] [BASE]\n"))
      << setup_help.out;
}

}  // namespace
}  // namespace tarn::test
