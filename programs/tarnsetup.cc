// TarnSetup: edits the settings of a Tarn control file through full-screen menus.

#include <cstring>

#include "common/command_line.h"
#include "platform/platform.h"
#include "setup/run_setup.h"

namespace {

constexpr const char* usage_text =
    "Usage: TarnSetup [--no-compile] [BASE]\n"
    "Edits the settings of the control file BASE.Ctl (Bbs.Ctl when no BASE is\n"
    "given) through menus: a topic, a setting, its value chosen from those that\n"
    "are allowed. A save changes only the lines of the settings changed, every\n"
    "other byte kept, then compiles the control file into BASE.Prm. A control\n"
    "file that is not found is offered as a new one.\n"
    "\n"
    "  --no-compile          a save writes the control file only\n"
    "  TarnSetup --help      shows this text\n"
    "  TarnSetup --version   shows the version of the program and of the parameter\n"
    "                        file it writes\n"
    "\n"
    "Keys: arrows, Enter, Esc, Tab, PgUp/PgDn, Home/End; / searches the settings,\n"
    "? shows the help of the setting under the cursor, d gives it its default,\n"
    "s saves, q leaves (asking first when there are unsaved changes).\n"
    "\n"
    "The program is described in the manual page TarnSetup(1) (man tarnsetup).\n";

}  // namespace

int main(int argc, char** argv) {
  tarn::platform::Arguments arguments = tarn::platform::program_arguments(argc, argv);
  argc = static_cast<int>(arguments.texts.size());
  argv = arguments.pointers.data();
  const tarn::CommandRequest request = tarn::command_request(argc, argv);
  if (request != tarn::CommandRequest::run) {
    return tarn::answer_request(request, {"TarnSetup", usage_text, "Writes"});
  }
  tarn::setup::SetupOptions options;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--no-compile") == 0) {
    options.compile = false;
    first = 2;
  }
  options.base = tarn::base_name_argument(argc, argv, first);
  return tarn::setup::run_setup(options);
}
