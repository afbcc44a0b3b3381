// Runs of the compiler on one control file, and the report of a fault.
#include "support/compiler_runs.h"

#include <gtest/gtest.h>

#include "support/parameter_fields.h"
#include "support/round_trip.h"
#include "support/scratch_folder.h"

namespace tarn::test {

Compiled compile(const std::string& control) {
  const ScratchFolder folder;
  return compile_in(folder, control);
}

Compiled compile_in(const ScratchFolder& folder, const std::string& control,
                    const std::vector<std::pair<std::string, std::string>>& env) {
  folder.write("Bbs.Ctl", control);
  RunResult run = run_tarnctl({.folder = folder.path(), .env = env});
  // Read whatever the exit status, since expect_fault must see that a failed run left no file.
  std::optional<std::string> file = folder.read("Bbs.Prm");
  // Every parameter file that the tests compile must come back from the decompiler byte for byte.
  if (run.status == 0 && file)
    expect_round_trip(*file, "decompiling what compiles from\n" + control);
  return {run, std::move(file)};
}

// The file length is the pool plus the 316-byte head: a pool of 2 bytes gives 318.
std::string statistics(int pool_used) {
  return pool_size_label + std::to_string(pool_used) + "\n" + file_length_label +
         std::to_string(field::head_size + static_cast<std::size_t>(pool_used)) + "\n";
}

long statistic(const std::string& err, const std::string& label) {
  const std::size_t at = err.rfind(label);
  if (at == std::string::npos) return -1;
  // stol skips blanks before the number and stops at the line end; it throws when no number
  // follows the label.
  return std::stol(err.substr(at + label.size()));
}

std::string compile_report(const std::string& control_name, int pool_used,
                           const std::string& printed) {
  return std::string(compiler_banner) + "File with control information....." + control_name + "\n" +
         printed + statistics(pool_used);
}

void expect_settings(const std::vector<Settings>& cases, const std::string& opening) {
  for (const Settings& c : cases) {
    const Compiled result = compile(opening + c.control);
    EXPECT_EQ(result.run.status, 0) << c.name << "\n" << result.run.err;
    const std::string expected = expected_file(c.fields, c.texts);
    // The reported pool size is derived from the hand-built file, so a case need not state it: 318
    // bytes give 2, and one text of 3 characters with its NUL raises that to 6.
    const int pool_used = static_cast<int>(expected.size() - field::head_size);
    EXPECT_EQ(result.run.err, compile_report("Bbs.Ctl", pool_used, c.printed)) << c.name;
    EXPECT_EQ(result.file, expected) << c.name;
  }
}

std::string fault(const std::string& comment_line, int line, const std::string& message,
                  const std::string& detail) {
  return compile_opening + comment_line + "\n\aControl file error, line #" + std::to_string(line) +
         "\n" + message + "\n\t***" + detail + "\n";
}

std::string fault(int line, const std::string& message, const std::string& detail) {
  return fault(semicolon, line, message, detail);
}

void expect_fault(const std::string& name, const std::string& control, const std::string& report) {
  const Compiled result = compile(control);
  EXPECT_EQ(result.run.status, 1) << name;
  EXPECT_EQ(result.run.err, report) << name;
  EXPECT_FALSE(result.file.has_value()) << name;
}

void expect_faults(const std::vector<Fault>& cases, const std::string& opening) {
  for (const Fault& c : cases) expect_fault(c.name, opening + c.control, c.report);
}

}  // namespace tarn::test
