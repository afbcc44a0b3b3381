// The chart's driver, run as a user runs it: the command line and the file name, finding and
// loading the parameter file, its refusals, the frame of the chart on a file and on the console,
// and the end of a run whose standard output fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "support/chart_text.h"
#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

std::string title_lines() { return chart_title_lines; }

std::string missing(const std::string& file_name) {
  return title_lines() + "Can't find " + file_name + "\n\n" + chart_usage();
}

TEST(ChartDriver, WithoutAnArgumentTheUsageIsShown) {
  ScratchFolder folder;
  const RunResult run = run_tarnchart({.folder = folder.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, title_lines() + chart_usage());
  EXPECT_EQ(run.out, "");
}

TEST(ChartDriver, TheCompilersFileIsChartedWithItsDecorationOnAFile) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "");
  ASSERT_EQ(run_tarnctl({.folder = folder.path()}).status, 0);
  const RunResult run = run_tarnchart(
      {.args = {"Bbs"}, .folder = folder.path(), .stdout_file = folder / "chart.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, title_lines());
  const std::string chart = folder.read("chart.txt").value();
  EXPECT_EQ(lines_of(chart), lines_of(as_text_file(default_chart("Bbs.Prm", true))));
  EXPECT_EQ(chart, as_text_file(default_chart("Bbs.Prm", true)));
  EXPECT_EQ(chart.rfind(as_text_file(title_lines()), 0), 0u);
  EXPECT_EQ(std::count(chart.begin(), chart.end(), '\f'), 2);
}

TEST(ChartDriver, OnAPipeTheDecorationIsWrittenToo) {
  const RunResult run = chart_of(default_parameter_file());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, title_lines());
  EXPECT_EQ(lines_of(run.out), lines_of(default_chart("Bbs.Prm", true)));
}

TEST(ChartDriver, OnTheConsoleTheChartIsShownWithoutDecoration) {
  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
  const RunResult run = chart_of(default_parameter_file(), true);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, title_lines());
  EXPECT_EQ(lines_of(run.out), lines_of(default_chart("Bbs.Prm", false)));
  EXPECT_EQ(run.out, default_chart("Bbs.Prm", false));
  EXPECT_EQ(run.out.find('\f'), std::string::npos);
  EXPECT_EQ(run.out.find("The TARN-VESK"), std::string::npos);
}

TEST(ChartDriver, TheFileNameTakesTheParameterExtension) {
  struct Case {
    std::vector<std::string> args;
    std::string on_disk;  // where the file lies, below the current folder "work"
    std::string shown;    // the name in the chart
    std::vector<std::pair<std::string, std::string>> env;
  };
  const std::string long_name(70, 'n');
  const std::string a62(62, 'a');
  // Only the name after the last folder separator is cut: the folders are the host's.
  const std::string long_folder = std::string(66, 'f') + "/";
  const std::string long_path = [] {
    std::string path;
    for (int i = 0; i < 5; ++i) path += std::string(49, static_cast<char>('a' + i)) + "/";
    return path + std::string(46, 'z') + "/Bbs";
  }();
  ASSERT_EQ(long_path.size(), 300u);
  const Case cases[] = {
      {{"Regular"}, "work/Regular.Prm", "Regular.Prm"},
      {{"Regular.Ctl"}, "work/Regular.Prm", "Regular.Prm"},
      {{"Old.Setup.Ctl"}, "work/Old.Setup.Prm", "Old.Setup.Prm"},
      {{"..\\Setups\\Regular"}, "Setups/Regular.Prm", "..\\Setups\\Regular.Prm"},
      {{"v.1\\Regular"}, "work/v.1/Regular.Prm", "v.1\\Regular.Prm"},
      {{long_name}, "work/" + long_name.substr(0, 63) + ".Prm", long_name.substr(0, 63) + ".Prm"},
      {{long_folder + "Bbs"}, "work/" + long_folder + "Bbs.Prm", long_folder + "Bbs.Prm"},
      {{std::string(66, 'f') + "\\Bbs"},
       "work/" + long_folder + "Bbs.Prm",
       std::string(66, 'f') + "\\Bbs.Prm"},
      {{"conf/" + long_name},
       "work/conf/" + long_name.substr(0, 63) + ".Prm",
       "conf/" + long_name.substr(0, 63) + ".Prm"},
      {{long_path}, "work/" + long_path + ".Prm", long_path + ".Prm"},
      {{"First", "Second"}, "work/First.Prm", "First.Prm"},
      {{"Bbs"}, "work/BBS.PRM", "Bbs.Prm"},
      {{"setup\\bbs"}, "work/SETUP/Bbs.prm", "setup\\bbs.Prm"},
      {{"D:\\SETUP\\Bbs"}, "drive/setup/bbs.prm", "D:\\SETUP\\Bbs.Prm"},
      // The cut counts characters: one of two bytes at the limit stays whole.
      {{a62 + "\xC3\xA9z"}, "work/" + a62 + "\xC3\xA9.Prm", a62 + "\xC3\xA9.Prm"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.make_folder("work");
    folder.write(c.on_disk, default_parameter_file());
    const RunResult run = run_tarnchart(
        {.args = c.args, .folder = folder / "work", .env = {{"TARN_DRIVE_D", folder / "drive"}}});
    EXPECT_EQ(run.status, 0) << c.on_disk;
    EXPECT_EQ(run.err, title_lines()) << c.on_disk;
    EXPECT_EQ(lines_of(run.out), lines_of(default_chart(c.shown, true))) << c.on_disk;
  }
}

TEST(ChartDriver, AFileThatIsNotFoundIsRefusedWithTheUsage) {
  ScratchFolder folder;
  folder.make_folder("Folder.Prm");
  ASSERT_EQ(symlink("/dev/null", (folder / "Device.Prm").c_str()), 0);
  ASSERT_EQ(symlink(folder.write("real.bin", default_parameter_file()).c_str(),
                    (folder / "Linked.Prm").c_str()),
            0);
  struct Case {
    std::string base;
    std::string file_name;
  };
  const Case cases[] = {
      {"Bbs", "Bbs.Prm"},         {"Folder", "Folder.Prm"},       {"Device", "Device.Prm"},
      {"Q:\\Bbs", "Q:\\Bbs.Prm"}, {"Regular.Ctl", "Regular.Prm"},
  };
  for (const Case& c : cases) {
    const RunResult run = run_tarnchart({.args = {c.base}, .folder = folder.path()});
    EXPECT_EQ(run.status, 1) << c.base;
    EXPECT_EQ(run.err, missing(c.file_name)) << c.base;
    EXPECT_EQ(run.out, "") << c.base;
  }
  // A link to an ordinary file is an ordinary file.
  const RunResult run = run_tarnchart({.args = {"Linked"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_of(run.out), lines_of(default_chart("Linked.Prm", true)));
}

TEST(ChartDriver, AFileOf317BytesOrFewerIsRefusedBeforeItsVersion) {
  std::string version_6 = default_parameter_file().substr(0, 317);
  version_6[0] = 6;
  const std::string files[] = {"", std::string(1, '\7'), default_parameter_file().substr(0, 317),
                               version_6};
  for (const std::string& file : files) {
    const RunResult run = chart_of(file);
    EXPECT_EQ(run.status, 1) << file.size();
    EXPECT_EQ(run.err, title_lines() + "Not enough memory") << file.size();
    EXPECT_EQ(run.out, "") << file.size();
  }
}

TEST(ChartDriver, AnotherVersionIsRefusedWithThreeLines) {
  for (const int version : {6, 0, 8, 255}) {
    std::string file = default_parameter_file();
    file[0] = static_cast<char>(version);
    const RunResult run = chart_of(file);
    EXPECT_EQ(run.status, 1) << version;
    EXPECT_EQ(run.err, title_lines() + "VERSION MISMATCH\n" + "\tYou are using version " +
                           std::to_string(version) + "\n" +
                           "\tThis copy of TarnChart only works with 7\n")
        << version;
    EXPECT_EQ(run.out, "") << version;
  }
}

TEST(ChartDriver, AReadOnlyFileIsCharted) {
  if (testing_windows_programs()) GTEST_SKIP() << other_user_is_posix_only;
  // The chart never writes, so it needs no write permission; another user than root is needed to
  // show it, since root may open any file for writing.
  ScratchFolder folder;
  chmod(folder.write("Bbs.Prm", default_parameter_file()).c_str(), 0444);
  const RunResult run = run_tarnchart(
      {.args = {"Bbs"}, .folder = folder.path(), .user_id = unprivileged_user(folder)});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, title_lines());
  EXPECT_EQ(lines_of(run.out), lines_of(default_chart("Bbs.Prm", true)));
}

TEST(ChartDriver, AFileThatCannotBeOpenedIsNotFound) {
  if (testing_windows_programs()) GTEST_SKIP() << other_user_is_posix_only;
  ScratchFolder folder;
  chmod(folder.write("Bbs.Prm", default_parameter_file()).c_str(), 0200);
  const RunResult run = run_tarnchart(
      {.args = {"Bbs"}, .folder = folder.path(), .user_id = unprivileged_user(folder)});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, title_lines() + "Can't find Bbs.Prm");
  EXPECT_EQ(run.out, "");
}

TEST(ChartDriver, TheWholeLengthOfALongFileIsRead) {
  // 70,000 bytes: cut to 16 bits the length would be 4,464, and the text at pool offset 40,000
  // would lie outside the pool.
  std::string file = default_parameter_file();
  file.resize(70000, '\0');
  const std::string text = "C:\\BOARD\\TARN.LOG";
  file.replace(0x13C + 40000, text.size(), text);
  put_u16(file, 0x13A, 40000);
  const RunResult run = chart_of(file);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_with_label(run.out, "Log file"),
            std::vector<std::string>{"Log file........................C:\\BOARD\\TARN.LOG"});
}

TEST(ChartDriver, ATextEndsAtTheLastPoolOffsetThatASlotReaches) {
  // A slot reaches pool offset 65,535 at the most: a file of 65,852 bytes ends there, and in a
  // longer one the text at that offset ends there too.
  struct Case {
    std::size_t length;
    std::string text;  // the bytes from pool offset 65,533 on
    std::string shown;
  };
  const Case cases[] = {
      {65852, "XYZ", "XYZ"},
      {65853, "XYZW", "XYZ"},
      {70000, "XYZWVU", "XYZ"},
  };
  for (const Case& c : cases) {
    std::string file = default_parameter_file();
    file.resize(c.length, '\0');
    file.replace(0x13C + 65533, c.text.size(), c.text);
    put_u16(file, 0x13A, 65533);
    const RunResult run = chart_of(file);
    EXPECT_EQ(run.status, 0) << c.length;
    EXPECT_EQ(lines_with_label(run.out, "Log file"),
              std::vector<std::string>{"Log file........................" + c.shown})
        << c.length;
  }
}

TEST(ChartDriver, AFullDiskOnStandardOutputIsReported) {
  ScratchFolder folder;
  folder.write("Bbs.Prm", default_parameter_file());
  const RunResult run =
      run_tarnchart({.args = {"Bbs"}, .folder = folder.path(), .stdout_file = "/dev/full"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, title_lines() + "\nstandard output: No space left on device\n");
}

TEST(ChartDriver, AClosedPipeEndsTheChartInSilence) {
  if (testing_windows_programs())
    GTEST_SKIP() << "Windows has no SIGPIPE: the Windows tests see the report";
  ScratchFolder folder;
  folder.write("Bbs.Prm", default_parameter_file());
  const RunResult run =
      run_tarnchart({.args = {"Bbs"}, .folder = folder.path(), .stdout_reader_closed = true});
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.err, title_lines());
}

}  // namespace
}  // namespace tarn::test
