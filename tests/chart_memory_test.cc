// The chart of a parameter file held in memory, the entry that a fuzz target drives: the same
// chart as from the disk, and the same refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "chart/driver.h"
#include "support/chart_text.h"
#include "support/parameter_bytes.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

struct Charted {
  std::optional<int> status;  // the status of a refusal, empty when the chart was printed
  std::string out;
};

// Runs the in-memory chart with this process's standard output sent to a file.
Charted chart_in_memory(const std::string& file, bool console) {
  ScratchFolder folder;
  const std::string path = folder / "out.txt";
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int target = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(target, STDOUT_FILENO);
  close(target);
  Charted result;
  try {
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    chart_from_bytes(bytes, "Bbs.Prm", console);
  } catch (const ProgramExit& stop) {
    result.status = stop.status;
  }
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  result.out = folder.read("out.txt").value_or("");
  return result;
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

}  // namespace
}  // namespace tarn::test
