// The chart being printed: the parameter file that it shows, the answer to the console test, and
// its output to standard output, which keeps the first failure for the end of the run.
#pragma once

#include <optional>
#include <string>

#include "common/parameter_file.h"

namespace tarn {

/// One run of the chart, created by the driver and handed to every section printer.
struct Chart {
  ParameterFile file;
  // A fixed answer to the console test; empty when the system is asked each time.
  std::optional<bool> console_answer;
  // The first failure of a write to standard output, as the system's error code; 0 while none.
  int output_error = 0;
};

/// Whether standard output is the console: the decoration is written only when it is not.
bool output_is_console(const Chart& chart);

/// Writes part of the chart to standard output; the first failure is kept for the end of the run.
/// Every byte of the chart goes through here.
[[gnu::format(printf, 2, 3)]] void chart_print(Chart& chart, const char* format, ...);

/// Writes out what standard output still holds; a failure is kept like that of any write.
void finish_chart_output(Chart& chart);

/// The text of a string slot of the charted file.
const char* slot_text(const Chart& chart, StringSlot slot);

/// The text of a string slot as standard output is to receive it: its DOS characters in UTF-8 on
/// a terminal that shows UTF-8, its bytes as they are everywhere else.
std::string shown_slot_text(const Chart& chart, StringSlot slot);

}  // namespace tarn
