// Every input with which the fuzzer ever found a fault (fuzz/regressions/), replayed through the
// built programs: each run ends with status 0 or 1, by itself and without a sanitizer's report;
// the compiler writes a parameter file only when it ends with 0, and otherwise keeps the earlier
// one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

struct Input {
  std::string name;
  std::string bytes;
};

// The inputs of one fuzz target, sorted by name.
std::vector<Input> regression_inputs(const std::string& target) {
  std::vector<Input> inputs;
  const fs::path folder = fs::path(FUZZ_REGRESSIONS_DIR) / target;
  std::error_code missing;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream stream(entry.path(), std::ios::binary);
    inputs.push_back({entry.path().filename().string(),
                      std::string(std::istreambuf_iterator<char>(stream), {})});
  }
  std::sort(inputs.begin(), inputs.end(),
            [](const Input& a, const Input& b) { return a.name < b.name; });
  return inputs;
}

bool has_sanitizer_report(const std::string& err) {
  return err.find("Sanitizer") != std::string::npos ||
         err.find("runtime error:") != std::string::npos;
}

// The length that the compiler announces for the parameter file, from its last statistics line.
std::size_t announced_size(const std::string& err) {
  const std::string label = "Total memory required for data....";
  const std::size_t at = err.rfind(label);
  if (at == std::string::npos) return 0;
  return std::stoul(err.substr(at + label.size()));
}

TEST(FuzzRegressions, ControlFilesThatOnceFoundAFault) {
  const std::vector<Input> inputs = regression_inputs("control_file");
  if (inputs.empty()) GTEST_SKIP() << "no control file has shown a fault yet";
  const std::string old = "the parameter file of the last good run";
  for (const Input& input : inputs) {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", input.bytes);
    folder.write("Bbs.Prm", old);
    const RunResult run = run_tarnctl({.folder = folder.path()});
    EXPECT_EQ(run.signal, 0) << input.name;
    EXPECT_TRUE(run.status == 0 || run.status == 1) << input.name << ": " << run.status;
    EXPECT_FALSE(has_sanitizer_report(run.err)) << input.name << ":\n" << run.err;
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"})) << input.name;
    const auto written = folder.read("Bbs.Prm");
    if (run.status == 0) {
      EXPECT_EQ(written->size(), announced_size(run.err)) << input.name;
    } else {
      EXPECT_EQ(written, old) << input.name;
    }
  }
}

TEST(FuzzRegressions, ParameterFilesThatOnceFoundAFault) {
  const std::vector<Input> inputs = regression_inputs("parameter_file");
  if (inputs.empty()) GTEST_SKIP() << "no parameter file has shown a fault yet";
  for (const Input& input : inputs) {
    for (const bool on_terminal : stdout_on_terminal_cases()) {
      ScratchFolder folder;
      folder.write("Bbs.Prm", input.bytes);
      const RunResult run = run_tarnchart(
          {.args = {"Bbs"}, .folder = folder.path(), .stdout_on_terminal = on_terminal});
      EXPECT_EQ(run.signal, 0) << input.name;
      EXPECT_TRUE(run.status == 0 || run.status == 1) << input.name << ": " << run.status;
      EXPECT_FALSE(has_sanitizer_report(run.err)) << input.name << ":\n" << run.err;
      EXPECT_EQ(folder.read("Bbs.Prm"), input.bytes) << input.name;  // the chart only reads
    }
  }
}

}  // namespace
}  // namespace tarn::test
