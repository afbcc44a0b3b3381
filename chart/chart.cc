// The chart's output: the console test and the one function that writes to standard output.
#include "chart/chart.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

namespace tarn {

bool output_is_console(const Chart& chart) {
  if (chart.console_answer) return *chart.console_answer;
  return platform::stdout_is_console();
}

void chart_print(Chart& chart, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  errno = 0;
  const int written = std::vfprintf(stdout, format, arguments);
  va_end(arguments);
  if (written < 0 && chart.output_error == 0) chart.output_error = errno != 0 ? errno : EIO;
}

const char* slot_text(const Chart& chart, StringSlot slot) { return slot_text(chart.file, slot); }

}  // namespace tarn
