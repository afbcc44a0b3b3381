// The chart's output: the console test and the one function that writes to standard output.
#include "chart/chart.h"

#include <cstdarg>

#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {

// Formats chart text to standard output and keeps the first error code in the chart, so that
// printers write on without testing each call. finish_chart_output has to come last, because bytes
// still held may fail at the flush.
bool output_is_console(const Chart& chart) {
  if (chart.console_answer) return *chart.console_answer;
  return platform::stdout_is_console();
}

void chart_print(Chart& chart, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int error = platform::print_to_v(platform::Stream::output, format, arguments);
  va_end(arguments);
  // A later error leaves the stored one alone: code 28 followed by 5 is reported as 28.
  if (error != 0 && chart.output_error == 0) chart.output_error = error;
}

void finish_chart_output(Chart& chart) {
  const int error = platform::flush_stream(platform::Stream::output);
  if (error != 0 && chart.output_error == 0) chart.output_error = error;
}

const char* slot_text(const Chart& chart, StringSlot slot) { return slot_text(chart.file, slot); }

std::string shown_slot_text(const Chart& chart, StringSlot slot) {
  return platform::shown_dos_text(platform::Stream::output, slot_text(chart, slot));
}

}  // namespace tarn
