// TarnCtl: compiles a control file into the parameter file of the Tarn host, checks it, or writes
// one back from a parameter file.

#include <cstring>

#include "check/check.h"
#include "common/command_line.h"
#include "common/program_exit.h"
#include "compile/driver.h"
#include "decompile/decompile_mode.h"
#include "platform/platform.h"

namespace {

constexpr const char* usage_text =
    "Usage: TarnCtl [BASE]\n"
    "Compiles the control file BASE.Ctl (Bbs.Ctl when no BASE is given) into the\n"
    "parameter file BASE.Prm that the Tarn host reads. A drive and folder may stand\n"
    "before BASE; an extension that it carries is replaced.\n"
    "\n"
    "  TarnCtl --check [BASE]  checks BASE.Ctl as a compile reads it, writes no file\n"
    "                          and reports on standard output, one line each as\n"
    "                          FILE:LINE:COLUMN: error|warning|note: TEXT,\n"
    "                          every faulty line and the traps: a line over 126\n"
    "                          characters, words that no statement reads, a number\n"
    "                          taken from a comment, ended by a letter or too large\n"
    "                          for its setting, a time limit over 100 minutes, a\n"
    "                          comment that becomes part of a name or text, a\n"
    "                          setting given again with another value, UTF-8 in a\n"
    "                          file without the byte-order mark; ends with status 1\n"
    "                          when it found an error\n"
    "  TarnCtl --decompile [BASE]\n"
    "                          writes on standard output a control file that\n"
    "                          compiles to BASE.Prm byte for byte, and what no\n"
    "                          statement can write on the error stream; ends with\n"
    "                          status 1 when it does not compile to the same bytes\n"
    "  TarnCtl --help          shows this text\n"
    "  TarnCtl --version       shows the version of the program and of the parameter\n"
    "                          file it writes\n"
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
    // A mode is chosen by the first argument exactly; the base name, if any, follows it.
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0) {
      return tarn::run_check(tarn::base_name_argument(argc, argv, 2));
    }
    if (argc > 1 && std::strcmp(argv[1], "--decompile") == 0) {
      return tarn::run_decompiler(tarn::base_name_argument(argc, argv, 2));
    }
    return tarn::run_compiler(tarn::base_name_argument(argc, argv, 1));
  } catch (const tarn::ProgramExit& stop) {
    return stop.status;
  }
}
