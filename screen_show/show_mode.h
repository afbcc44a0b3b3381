// TarnChart's screen mode: a display file shown as a caller's ANSI terminal of 80 columns shows it,
// on the terminal in colour, as plain text, or drawn as a PNG.
#pragma once

#include "common/command_line.h"

namespace tarn {

/// Runs `TarnChart --show` on its command line; returns the exit status: 0 shown, 1 the display
/// file not found or its slot not set, 2 trouble (the command line, a KIND that names no display
/// file, the parameter file or the PNG).
int run_screen_show(const CommandLine& line);

}  // namespace tarn
