// TarnChart: prints a chart of every setting of a Tarn parameter file.
#include <cstdio>
#include <string>

#include "chart/driver.h"
#include "common/command_line.h"
#include "common/parameter_record.h"
#include "common/version.h"
#include "platform/platform.h"

namespace {

// Sorts the command line into a request: help or version is answered at once without opening a
// parameter file, and a run is handed to run_chart. The value that either path returns becomes the
// exit status of the process.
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

// Prints the usage or the version; a failed write to standard output ends with status 1.
int answer(tarn::CommandRequest request) {
  const std::string version = std::string("TarnChart ") + tarn::PROGRAM_VERSION +
                              "\nReads parameter files of version " +
                              std::to_string(tarn::PARAMETER_VERSION) + "\n";
  // Whatever is not help prints the version, so `run` must not arrive here; main filters it out
  // before the call.
  const int error =
      tarn::write_answer(request == tarn::CommandRequest::help ? usage_text : version.c_str());
  if (error == 0) return 0;
  std::fprintf(stderr, "\nstandard output: %s\n", tarn::platform::error_description(error).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const tarn::CommandRequest request = tarn::command_request(argc, argv);
  if (request != tarn::CommandRequest::run) return answer(request);
  try {
    return tarn::run_chart(argc, argv);
  } catch (const tarn::ProgramExit& stop) {
    // A refusal thrown deep in the run unwinds to this point, destroying the chart on its way, and
    // its status becomes the exit status.
    return stop.status;
  }
}
