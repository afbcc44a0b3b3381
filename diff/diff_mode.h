// TarnChart's diff mode: two parameter files compared setting by setting, with the exit status of
// diff(1).
#pragma once

#include <span>

namespace tarn {

/// Runs `TarnChart --diff` on the arguments that follow the mode word; returns the exit status:
/// 0 when no setting differs, 1 when some do, 2 for any trouble (a file that cannot be read, a
/// usage error, a failed write of the output).
int run_settings_diff(std::span<char* const> arguments);

}  // namespace tarn
