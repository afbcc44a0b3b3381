// The chart's memory and files: the entry for a file held in memory that a fuzz target drives,
// with the same chart and refusals as from the disk, the files left open, and a huge file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>

#include "chart/driver.h"
#include "support/chart_text.h"
#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

struct Charted {
  std::optional<int> status;  // the status of a refusal, empty when the chart was printed
  std::string out;
  std::string err;
};

// Runs part of the chart in this process, with its standard output and error sent to files.
Charted chart_in_process(const std::function<void()>& run) {
  ScratchFolder folder;
  std::fflush(stdout);
  const int saved_out = dup(STDOUT_FILENO);
  const int saved_err = dup(STDERR_FILENO);
  for (const auto& [stream, name] :
       {std::pair{STDOUT_FILENO, "out.txt"}, {STDERR_FILENO, "err.txt"}}) {
    const int target = open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(target, stream);
    close(target);
  }
  Charted result;
  try {
    run();
  } catch (const ProgramExit& stop) {
    result.status = stop.status;
  }
  std::fflush(stdout);
  dup2(saved_out, STDOUT_FILENO);
  dup2(saved_err, STDERR_FILENO);
  close(saved_out);
  close(saved_err);
  result.out = folder.read("out.txt").value_or("");
  result.err = folder.read("err.txt").value_or("");
  return result;
}

// Charts the bytes with the in-memory entry, as the fuzz target does.
Charted chart_in_memory(const std::string& file, bool console) {
  return chart_in_process([&] {
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    Chart chart;
    chart.console_answer = console;
    chart_from_bytes(chart, bytes, "Bbs.Prm");
  });
}

// The files that this process holds open.
std::size_t open_file_count() {
  const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

TEST(ChartInMemory, GivesTheChartOfTheFile) {
  const Charted decorated = chart_in_memory(default_parameter_file(), false);
  EXPECT_FALSE(decorated.status.has_value());
  EXPECT_EQ(lines_of(decorated.out), lines_of(default_chart("Bbs.Prm", true)));
  const Charted plain = chart_in_memory(default_parameter_file(), true);
  EXPECT_FALSE(plain.status.has_value());
  EXPECT_EQ(plain.out, default_chart("Bbs.Prm", false));
}

TEST(ChartInMemory, RefusesWhatTheDiskRefuses) {
  std::string version_6 = default_parameter_file();
  version_6[0] = 6;
  for (const std::string& file :
       {std::string(), default_parameter_file().substr(0, 317), version_6}) {
    const Charted run = chart_in_memory(file, false);
    EXPECT_EQ(run.status, 1) << file.size();
    EXPECT_EQ(run.out, "") << file.size();
  }
}

TEST(ChartInProcess, TheFileIsClosedHoweverTheLoadingEnds) {
  std::string version_6 = default_parameter_file();
  version_6[0] = 6;
  struct Case {
    std::string bytes;
    std::optional<int> status;
    std::string err_end;
  };
  const Case cases[] = {
      {default_parameter_file(), std::nullopt, chart_title_lines},
      {version_6, 1, "\tThis copy of TarnChart only works with 7\n"},
      {default_parameter_file().substr(0, 317), 1, "Not enough memory"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.write("Bbs.Prm", c.bytes);
    std::string program = "TarnChart";
    std::string base = folder / "Bbs";
    char* argv[] = {program.data(), base.data(), nullptr};
    const std::size_t open_before = open_file_count();
    const Charted run = chart_in_process([&] {
      if (run_chart(2, argv) != 0) throw ProgramExit{-1};
    });
    EXPECT_EQ(open_file_count(), open_before) << c.bytes.size();
    EXPECT_EQ(run.status, c.status) << c.bytes.size();
    EXPECT_TRUE(run.err.ends_with(c.err_end)) << run.err;
  }
}

TEST(ChartMemory, AHugeFileTakesNoMoreMemoryThanTheLargestCompiledOne) {
  // The largest file that the compiler writes, 316 + 32,767 bytes, and a file with the same head
  // that a hole makes 3 GB long: only what a slot can reach, 65,535 pool bytes, is read of it.
  ScratchFolder folder;
  std::string largest = default_parameter_file();
  largest.resize(316 + 32767, '\0');
  const std::string log_name = "C:\\BOARD\\TARN.LOG";
  largest.replace(0x13C + 2, log_name.size(), log_name);
  put_u16(largest, 0x13A, 2);
  folder.write("Largest.Prm", largest);
  std::string huge = largest;
  huge.resize(0x13C + 65536, '\0');
  huge.replace(0x13C + 65530, 10, "Sysop Name");  // runs past pool offset 65,535
  put_u16(huge, 0x11E, 65530);
  const std::string huge_path = folder.write("Huge.Prm", huge);
  constexpr off_t huge_length = off_t{3} << 30;
  ASSERT_EQ(truncate(huge_path.c_str(), huge_length), 0);
  struct stat info;
  ASSERT_EQ(stat(huge_path.c_str(), &info), 0);
  if (info.st_blocks * 512 >= huge_length / 2) {
    GTEST_SKIP() << "the file system of the scratch folder keeps no holes in files";
  }

  const RunResult small_run = run_tarnchart({.args = {"Largest"}, .folder = folder.path()});
  const RunResult huge_run = run_tarnchart({.args = {"Huge"}, .folder = folder.path()});
  EXPECT_EQ(small_run.status, 0);
  EXPECT_EQ(huge_run.status, 0);
  EXPECT_EQ(huge_run.err, chart_title_lines);
  EXPECT_EQ(lines_with_label(huge_run.out, "Log file"),
            std::vector<std::string>{"Log file........................" + log_name});
  EXPECT_EQ(lines_with_label(huge_run.out, "Sysop's name"),
            std::vector<std::string>{"Sysop's name....................Sysop "});
  // Both peaks hold the test's own memory at the fork; reading the whole file would add 3 GB.
  EXPECT_LT(huge_run.peak_memory_kb, small_run.peak_memory_kb + 8 * 1024);
}

}  // namespace
}  // namespace tarn::test
