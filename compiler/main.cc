// TarnCtl: compiles a control file into the parameter file of the Tarn host.
#include <cstdio>
#include <string>

#include "common/command_line.h"
#include "common/parameter_record.h"
#include "common/version.h"
#include "compiler/driver.h"
#include "platform/platform.h"

namespace {

constexpr const char* usage_text =
    "Usage: TarnCtl [BASE]\n"
    "Compiles the control file BASE.Ctl (Bbs.Ctl when no BASE is given) into the\n"
    "parameter file BASE.Prm that the Tarn host reads. A drive and folder may stand\n"
    "before BASE; an extension that it carries is replaced.\n"
    "\n"
    "  TarnCtl --help      shows this text\n"
    "  TarnCtl --version   shows the version of the program and of its parameter file\n"
    "\n"
    "Every statement of the control file and every message is described in the\n"
    "manual page TarnCtl(1) (man tarnctl) and in the reference control-language.md.\n";

// Prints the usage or the version; a failed write to standard output ends with status 1.
int answer(tarn::CommandRequest request) {
  const std::string version = std::string("TarnCtl ") + tarn::PROGRAM_VERSION +
                              "\nWrites parameter files of version " +
                              std::to_string(tarn::PARAMETER_VERSION) + "\n";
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
    return tarn::run_compiler(argc, argv);
  } catch (const tarn::ProgramExit& stop) {
    return stop.status;
  }
}
