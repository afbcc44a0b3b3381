// TarnChart's settings mode: the effective settings of a parameter file, one "key = value" line
// each or one JSON object, for reading, grepping, scripts and version control.
#pragma once

#include <span>

namespace tarn {

/// Runs `TarnChart --settings` on the arguments that follow the mode word; returns the exit
/// status: 0, or 1 when the file cannot be read, the output cannot be written or the arguments
/// are wrong.
int run_settings_listing(std::span<char* const> arguments);

}  // namespace tarn
