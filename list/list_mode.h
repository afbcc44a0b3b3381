// TarnChart's settings mode: the effective settings of a parameter file, one "key = value" line
// each or one JSON object, for reading, grepping, scripts and version control.
#pragma once

#include "common/command_line.h"

namespace tarn {

/// Runs `TarnChart --settings` on its command line; returns the exit status: 0, or 1 when the file
/// cannot be read, the output cannot be written or the base name is missing or not alone.
int run_settings_listing(const CommandLine& line);

}  // namespace tarn
