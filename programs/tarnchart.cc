// TarnChart: prints a chart of every setting of a Tarn parameter file.

#include "chart/driver.h"
#include "common/command_line.h"
#include "platform/platform.h"

namespace {

constexpr const char* usage_text =
    "Usage: TarnChart BASE\n"
    "Prints a chart of every setting of the parameter file BASE.Prm that TarnCtl\n"
    "wrote, for the screen or, redirected, for a printer or a file.\n"
    "\n"
    "  TarnChart --help      shows this text\n"
    "  TarnChart --version   shows the version of the program and of the parameter file\n"
    "\n"
    "The chart and its messages are described in the manual page TarnChart(1)\n"
    "(man tarnchart) and in the reference control-language.md.\n";

}  // namespace

int main(int argc, char** argv) {
  tarn::platform::Arguments arguments = tarn::platform::program_arguments(argc, argv);
  argc = static_cast<int>(arguments.texts.size());
  argv = arguments.pointers.data();
  const tarn::CommandRequest request = tarn::command_request(argc, argv);
  if (request != tarn::CommandRequest::run) {
    return tarn::answer_request(request, {"TarnChart", usage_text, "Reads"});
  }
  try {
    return tarn::run_chart(argc, argv);
  } catch (const tarn::ProgramExit& stop) {
    return stop.status;
  }
}
