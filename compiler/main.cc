// TarnCtl: compiles a control file into the parameter file of the Tarn host.

#include <cstring>

#include "common/command_line.h"
#include "common/program_exit.h"
#include "compiler/decompile_mode.h"
#include "compiler/driver.h"

namespace {

constexpr const char* usage_text =
    "Usage: TarnCtl [BASE]\n"
    "       TarnCtl --decompile [BASE]\n"
    "Compiles the control file BASE.Ctl (Bbs.Ctl when no BASE is given) into the\n"
    "parameter file BASE.Prm that the Tarn host reads. A drive and folder may stand\n"
    "before BASE; an extension that it carries is replaced.\n"
    "\n"
    "  TarnCtl --decompile [BASE]   writes a control file that compiles to BASE.Prm\n"
    "                               byte for byte on standard output\n"
    "  TarnCtl --help               shows this text\n"
    "  TarnCtl --version            shows the version of the program and of its\n"
    "                               parameter file\n"
    "\n"
    "Every statement of the control file and every message is described in the\n"
    "manual page TarnCtl(1) (man tarnctl) and in the reference control-language.md.\n";

// The modes that an exact first argument selects, each run with the command line from that
// argument on; every other command line compiles.
struct Mode {
  const char* option;
  int (*run)(int argc, char** argv);
};

constexpr Mode modes[] = {
    {"--decompile", tarn::run_decompiler},
};

}  // namespace

int main(int argc, char** argv) {
  const tarn::CommandRequest request = tarn::command_request(argc, argv);
  if (request != tarn::CommandRequest::run) {
    return tarn::answer_request(request, {"TarnCtl", usage_text, "Writes"});
  }
  try {
    for (const Mode& mode : modes) {
      if (argc > 1 && std::strcmp(argv[1], mode.option) == 0) return mode.run(argc - 1, argv + 1);
    }
    return tarn::run_compiler(argc, argv);
  } catch (const tarn::ProgramExit& stop) {
    return stop.status;
  }
}
