// The chart's driver: the loaded parameter file with its converted texts, the console test, the
// chart's output to standard output, and the run from the command line to the last line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/parameter_record.h"
#include "common/program_exit.h"

namespace tarn {

/// The bytes read first: the head and pool byte 0.
inline constexpr std::size_t HEAD_IMAGE_SIZE = HEAD_SIZE + 1;

/// The parameter file as the chart holds it for the whole run.
struct ChartImage {
  std::array<std::uint8_t, HEAD_IMAGE_SIZE> head_image{};
  ParameterRecord record;
  // The rest of the file, from pool offset 1 on, followed by one NUL of our own that ends a last
  // text whose NUL is missing; block byte j holds pool offset j + 1.
  std::vector<std::uint8_t> pool_block;
  std::size_t pool_size = 0;  // bytes of the block that came from the file
  // The text of every string slot, pointing into the pool block (or at a fixed text).
  std::array<const char*, SLOT_COUNT> texts{};
  // A fixed answer to the console test; empty when the system is asked each time.
  std::optional<bool> console_answer;
};

/// The chart's one loaded parameter file.
extern ChartImage chart;

/// The text of a string slot: empty when the slot is not set, "<damaged>" when it points at or
/// beyond the end of the pool.
const char* slot_text(StringSlot slot);

/// Whether standard output is the console: the decoration is written only when it is not.
bool output_is_console();

/// Writes part of the chart to standard output; the first failure is kept for the end of the run.
[[gnu::format(printf, 1, 2)]] void chart_print(const char* format, ...);

/// Charts a parameter file held in memory, as if it had been read from `file_name`, with a fixed
/// answer to the console test. A refused file is reported and ends with ProgramExit, as on disk.
void chart_from_bytes(std::span<const std::uint8_t> bytes, const std::string& file_name,
                      bool console);

/// Runs the chart on its command line; returns the exit status.
int run_chart(int argc, char** argv);

}  // namespace tarn
