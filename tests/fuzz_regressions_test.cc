// Every committed fuzz input, the seeds (fuzz/seeds/) and those with which the fuzzer once found a
// fault (fuzz/regressions/), replayed through the built programs: each run ends by itself with
// status 0 or 1 and without a sanitizer's report; the compiler writes a parameter file of exactly
// the head and its pool only when it ends with 0, and otherwise keeps the earlier one; the chart
// only reads; the decompiler gives back what the compiler wrote, and ends with 0 on any other
// file only when its control file compiles back to it; every display file is shown, plain and as
// a PNG, and nothing else is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/chart_text.h"
#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"
#include "support/round_trip.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/settings_runs.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

struct Input {
  std::string name;  // the folder and the file name, for a failure
  std::string bytes;
};

// The inputs of one fuzz target: its seeds, then its regressions, each sorted by name.
std::vector<Input> fuzz_inputs(const std::string& target) {
  std::vector<Input> inputs;
  for (const char* kind : {"seeds", "regressions"}) {
    for (const std::string& path : files_in((fs::path(FUZZ_DIR) / kind / target).string())) {
      inputs.push_back(
          {fs::path(path).lexically_relative(FUZZ_DIR).string(), read_file(path).value_or("")});
    }
  }
  return inputs;
}

bool has_sanitizer_report(const std::string& err) {
  return err.find("Sanitizer") != std::string::npos ||
         err.find("runtime error:") != std::string::npos;
}

// Checks that a parameter file is the head and the pool that the statistics announce: the pool
// opens with its two zero bytes, every text ends with its NUL, and every slot that is set points
// at the first byte of a text.
void expect_head_and_pool(const std::string& name, const std::string& file,
                          const std::string& err) {
  const long pool_used = statistic(err, pool_size_label);
  ASSERT_GE(pool_used, 2) << name << ":\n" << err;
  ASSERT_EQ(file.size(), field::head_size + static_cast<std::size_t>(pool_used)) << name;
  EXPECT_EQ(statistic(err, file_length_label), static_cast<long>(file.size())) << name;
  EXPECT_EQ(file[field::version], 7) << name;
  EXPECT_EQ(file.substr(field::pool, 2), std::string(2, '\0')) << name;
  EXPECT_EQ(file.back(), '\0') << name;
  for (std::size_t i = 0; i < field::slot_count; ++i) {
    const std::size_t slot = field::first_slot + 2 * i;
    const std::size_t k = u16_at(file, slot);
    if (k == 0) continue;
    EXPECT_LT(k, static_cast<std::size_t>(pool_used)) << name << ": slot " << slot;
    EXPECT_GE(k, 2u) << name << ": slot " << slot;
    if (k >= 2 && k < static_cast<std::size_t>(pool_used)) {
      EXPECT_EQ(file[field::pool + k - 1], '\0') << name << ": slot " << slot;
    }
  }
}

TEST(FuzzInputs, EveryCommittedControlFileEndsInAFileOrAReport) {
  std::vector<Input> inputs = fuzz_inputs("control_file");
  // The check's target reads control files too.
  for (Input& input : fuzz_inputs("check")) inputs.push_back(std::move(input));
  ASSERT_GE(inputs.size(), 10u) << "the control-file seeds were not found under " << FUZZ_DIR;
  const std::string old = "the parameter file of the last good run";
  for (const Input& input : inputs) {
    // The folder looks like the bundled example, which is also drives C: and D:, as the fuzz
    // target's does: the display files that the seeds name are there.
    ScratchFolder folder;
    fs::copy(TARN_EXAMPLES_DIR, folder.path(), fs::copy_options::recursive);
    folder.write("Bbs.Ctl", input.bytes);
    folder.write("Bbs.Prm", old);
    const std::vector<std::string> names_before = folder.list();
    const RunResult run =
        run_tarnctl({.folder = folder.path(),
                     .env = {{"TARN_DRIVE_C", folder.path()}, {"TARN_DRIVE_D", folder.path()}}});
    EXPECT_EQ(run.signal, 0) << input.name;
    EXPECT_TRUE(run.status == 0 || run.status == 1) << input.name << ": " << run.status;
    EXPECT_FALSE(has_sanitizer_report(run.err)) << input.name << ":\n" << run.err;
    EXPECT_EQ(folder.list(), names_before) << input.name;
    const std::string written = folder.read("Bbs.Prm").value_or("");
    if (run.status != 0) {
      EXPECT_EQ(written, old) << input.name;
      continue;
    }
    expect_head_and_pool(input.name, written, run.err);
    // What the compiler writes, the chart reads.
    const RunResult chart = chart_of(written);
    EXPECT_EQ(chart.status, 0) << input.name << ":\n" << chart.err;
    EXPECT_EQ(chart.err, chart_title_lines) << input.name;
    // And the decompiler gives it back byte for byte.
    expect_round_trip(written, input.name);
  }
}

TEST(FuzzInputs, EveryCommittedParameterFileIsChartedOrRefused) {
  const std::vector<Input> inputs = fuzz_inputs("parameter_file");
  ASSERT_GE(inputs.size(), 10u) << "the parameter-file seeds were not found under " << FUZZ_DIR;
  for (const Input& input : inputs) {
    for (const bool on_terminal : stdout_on_terminal_cases()) {
      ScratchFolder folder;
      folder.write("Bbs.Prm", input.bytes);
      const RunResult run = run_tarnchart(
          {.args = {"Bbs"}, .folder = folder.path(), .stdout_on_terminal = on_terminal});
      EXPECT_EQ(run.signal, 0) << input.name;
      EXPECT_TRUE(run.status == 0 || run.status == 1) << input.name << ": " << run.status;
      EXPECT_FALSE(has_sanitizer_report(run.err)) << input.name << ":\n" << run.err;
      if (run.status == 0) {
        EXPECT_EQ(run.err, chart_title_lines) << input.name;
      }
      EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Prm"}) << input.name;
      EXPECT_EQ(folder.read("Bbs.Prm"), input.bytes) << input.name;
    }
  }
}

TEST(FuzzInputs, EveryCommittedParameterFileIsListedOrRefusedAndIsTheSameAsItself) {
  const std::vector<Input> inputs = fuzz_inputs("parameter_file");
  ASSERT_GE(inputs.size(), 10u) << "the parameter-file seeds were not found under " << FUZZ_DIR;
  std::vector<std::string> documents;
  for (const Input& input : inputs) {
    ScratchFolder folder;
    folder.write("Bbs.Prm", input.bytes);
    const RunResult text = run_tarnchart({.args = {"--settings", "Bbs"}, .folder = folder.path()});
    const RunResult json =
        run_tarnchart({.args = {"--settings", "--json", "Bbs"}, .folder = folder.path()});
    const RunResult diff =
        run_tarnchart({.args = {"--diff", "Bbs", "Bbs"}, .folder = folder.path()});
    for (const RunResult* run : {&text, &json, &diff}) {
      EXPECT_EQ(run->signal, 0) << input.name;
      EXPECT_FALSE(has_sanitizer_report(run->err)) << input.name << ":\n" << run->err;
    }
    EXPECT_TRUE(text.status == 0 || text.status == 1) << input.name << ": " << text.status;
    EXPECT_EQ(json.status, text.status) << input.name;
    // A file is always the same as itself; one that cannot be read is trouble.
    EXPECT_EQ(diff.status, text.status == 0 ? 0 : 2) << input.name;
    if (text.status == 0) {
      EXPECT_EQ(diff.out, "no setting differs\n") << input.name;
      documents.push_back(json.out);
    }
    EXPECT_EQ(folder.read("Bbs.Prm"), input.bytes) << input.name;
  }
  for (const std::string& violation : schema_violations("tarn-settings", documents)) {
    EXPECT_EQ(violation, "");
  }
}

TEST(FuzzInputs, EveryCommittedParameterFileIsDecompiledExactlyOrWithItsFaults) {
  std::vector<Input> inputs = fuzz_inputs("parameter_file");
  for (Input& input : fuzz_inputs("decompiler")) inputs.push_back(std::move(input));
  ASSERT_GE(inputs.size(), 10u) << "the parameter-file seeds were not found under " << FUZZ_DIR;
  for (const Input& input : inputs) {
    ScratchFolder folder;
    folder.write("Bbs.Prm", input.bytes);
    const RunResult run = run_tarnctl({.args = {"--decompile"}, .folder = folder.path()});
    EXPECT_EQ(run.signal, 0) << input.name;
    EXPECT_TRUE(run.status == 0 || run.status == 1) << input.name << ": " << run.status;
    EXPECT_FALSE(has_sanitizer_report(run.err)) << input.name << ":\n" << run.err;
    EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Prm"}) << input.name;
    EXPECT_EQ(folder.read("Bbs.Prm"), input.bytes) << input.name;
    if (run.status != 0) continue;
    ScratchFolder again;
    again.write("Bbs.Ctl", run.out);
    EXPECT_EQ(run_tarnctl({.folder = again.path()}).status, 0) << input.name;
    EXPECT_EQ(again.read("Bbs.Prm"), input.bytes) << input.name;
  }
}

TEST(FuzzInputs, EveryCommittedScreenIsShownPlainAndDrawn) {
  const std::vector<Input> inputs = fuzz_inputs("screen");
  ASSERT_GE(inputs.size(), 4u) << "the screen seeds were not found under " << FUZZ_DIR;
  for (const Input& input : inputs) {
    ScratchFolder folder;
    folder.write("SCREEN.BBS", input.bytes);
    for (const bool png : {false, true}) {
      std::vector<std::string> args = {"--show", "--plain", "--file", "SCREEN.BBS"};
      if (png) args.insert(args.begin() + 1, {"--png", "SCREEN.PNG"});
      const RunResult run = run_tarnchart({.args = args, .folder = folder.path()});
      EXPECT_EQ(run.signal, 0) << input.name;
      EXPECT_FALSE(has_sanitizer_report(run.err)) << input.name << ":\n" << run.err;
      if (png && testing_windows_programs()) {
        EXPECT_EQ(run.status, 2) << input.name;
        continue;
      }
      EXPECT_EQ(run.status, 0) << input.name << ":\n" << run.err;
    }
    const std::vector<std::string> written =
        testing_windows_programs() ? std::vector<std::string>{"SCREEN.BBS"}
                                   : std::vector<std::string>{"SCREEN.BBS", "SCREEN.PNG"};
    EXPECT_EQ(folder.list(), written) << input.name;
    EXPECT_EQ(folder.read("SCREEN.BBS"), input.bytes) << input.name;
  }
}

}  // namespace
}  // namespace tarn::test
