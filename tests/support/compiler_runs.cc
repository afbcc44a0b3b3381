// Runs of the compiler on one control file, and the report of a fault.
#include "support/compiler_runs.h"

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace tarn::test {

Compiled compile(const std::string& control) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", control);
  RunResult run = run_tarnctl({.folder = folder.path()});
  return {run, folder.read("Bbs.Prm")};
}

std::string fault(const std::string& comment_line, int line, const std::string& message,
                  const std::string& detail) {
  return compile_opening + comment_line + "\n\aControl file error, line #" + std::to_string(line) +
         "\n" + message + "\n\t***" + detail + "\n";
}

void expect_fault(const std::string& name, const std::string& control, const std::string& report) {
  const Compiled result = compile(control);
  EXPECT_EQ(result.run.status, 1) << name;
  EXPECT_EQ(result.run.err, report) << name;
  EXPECT_FALSE(result.file.has_value()) << name;
}

}  // namespace tarn::test
