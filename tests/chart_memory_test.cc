// The chart in the test's own process: the entry for a file held in memory that a fuzz target
// drives, with the same chart and the same refusals as from the disk, and the files left open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>

#include "chart/driver.h"
#include "support/chart_text.h"
#include "support/parameter_bytes.h"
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

}  // namespace
}  // namespace tarn::test
