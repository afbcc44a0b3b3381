// TarnCtl: compiles a control file into the parameter file of the Tarn host.

#include "common/command_line.h"
#include "common/program_exit.h"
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

}  // namespace

int main(int argc, char** argv) {
  tarn::platform::Arguments arguments = tarn::platform::program_arguments(argc, argv);
  argc = static_cast<int>(arguments.texts.size());
  argv = arguments.pointers.data();
  const tarn::CommandRequest request = tarn::command_request(argc, argv);
  if (request != tarn::CommandRequest::run) {
    return tarn::answer_request(request, {"TarnCtl", usage_text, "Writes"});
  }
  try {
    return tarn::run_compiler(argc, argv);
  } catch (const tarn::ProgramExit& stop) {
    return stop.status;
  }
}
