// One control file compiled by the built compiler in a fresh folder, and the texts of its report
// on a fault, as the compiler's messages are defined.
#pragma once

#include <optional>
#include <string>

#include "support/parameter_bytes.h"
#include "support/run_program.h"

namespace tarn::test {

/// A run of the compiler on Bbs.Ctl, and the parameter file it left (nothing when none).
struct Compiled {
  RunResult run;
  std::optional<std::string> file;
};

/// Compiles `control` as Bbs.Ctl in a fresh folder.
Compiled compile(const std::string& control);

inline const std::string nul(1, '\0');

/// The error stream up to the first statement: the banner and the control file's name.
inline const std::string compile_opening =
    std::string(compiler_banner) + "File with control information.....Bbs.Ctl\n";

/// The report's first line while no comment character is known, and once it is ";".
inline const std::string no_comment = "\nComment character is `" + nul + "'";
inline const std::string semicolon = "\nComment character is `;'";

/// The error stream of a run that stops at a fault: the opening, the comment-character line
/// (empty when the comment character is "%"), the line number, the message and the detail.
std::string fault(const std::string& comment_line, int line, const std::string& message,
                  const std::string& detail);

/// Compiles `control` and expects the fault's report, status 1 and no parameter file; `name`
/// names the case in a failure.
void expect_fault(const std::string& name, const std::string& control, const std::string& report);

}  // namespace tarn::test
