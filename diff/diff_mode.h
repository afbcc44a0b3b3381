// TarnChart's diff mode: two parameter files compared setting by setting, with the exit status of
// diff(1).
#pragma once

#include "common/command_line.h"

namespace tarn {

/// Runs `TarnChart --diff` on its command line; returns the exit status: 0 when no setting
/// differs, 1 when some do, 2 for any trouble (a file that cannot be read, not two base names, a
/// failed write of the output).
int run_settings_diff(const CommandLine& line);

}  // namespace tarn
