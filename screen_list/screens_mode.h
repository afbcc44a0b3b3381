// TarnChart's list of a board's screens: every display file that the parameter file names, found
// as a uses statement finds it, with what can be told of it without drawing it.
#pragma once

#include "common/command_line.h"

namespace tarn {

/// Runs `TarnChart --screens` on its command line; returns the exit status: 0 when every display
/// file is found, 1 when one is missing, 2 on trouble (the parameter file, the command line).
int run_screen_list(const CommandLine& line);

}  // namespace tarn
