// The chart's driver: the run from the command line to the last line, and the same chart of a
// parameter file held in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "chart/chart.h"
#include "common/program_exit.h"

namespace tarn {

/// Charts a parameter file held in memory into `chart`, as if it had been read from `file_name`.
/// A refused file is reported and ends with ProgramExit, as on disk.
void chart_from_bytes(Chart& chart, std::span<const std::uint8_t> bytes,
                      const std::string& file_name);

/// Runs the chart on its command line; returns the exit status.
int run_chart(int argc, char** argv);

}  // namespace tarn
