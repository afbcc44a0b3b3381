// TarnCtl's plan mode: what a compile of the control file would change in the parameter file it
// replaces, setting by setting, with the line that sets each new value; nothing written.
#pragma once

#include "common/command_line.h"

namespace tarn {

/// Reads and checks the control file of the base name as a compile does, compiles it in memory and
/// compares the result with the parameter file on disk; returns the exit status as diff(1): 0 when
/// no setting would change, 1 when some would (or no parameter file is there yet, or the one there
/// is none), 2 for trouble (a control file with errors, a parameter file that cannot be read, a
/// failed write).
int run_plan(const CommandLine& line);

}  // namespace tarn
