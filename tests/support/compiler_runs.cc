// Runs of the compiler on one control file, and the report of a fault.
#include "support/compiler_runs.h"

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

}  // namespace tarn::test
