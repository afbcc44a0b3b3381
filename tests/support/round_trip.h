// The decompile mode of the built compiler run on one parameter file, and the round trip that every
// parameter file the compiler writes must survive: decompiled, compiled again, the same bytes.
#pragma once

#include <string>
#include <vector>

#include "support/run_program.h"

namespace tarn::test {

/// Runs `TarnCtl --decompile` (or the given arguments) in a fresh folder that holds
/// `parameter_file` as Bbs.Prm.
RunResult decompile_file(const std::string& parameter_file,
                         const std::vector<std::string>& args = {"--decompile"},
                         const std::string& locale = "C");

/// Expects what every decompiled control file promises: a first line that names the parameter
/// file and the program behind the comment character, every line within one piece of
/// 126 characters, and no "uses" statement, which would need the display files to be there.
void expect_readable_control_file(const std::string& control, const std::string& name);

/// Decompiles a parameter file that the compiler wrote, compiles what comes out in another fresh
/// folder, and expects status 0 both times, nothing on the decompile's error stream and the same
/// bytes; `name` names the case in a failure.
void expect_round_trip(const std::string& parameter_file, const std::string& name);

}  // namespace tarn::test
