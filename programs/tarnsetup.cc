// TarnSetup: edits the settings of a Tarn control file through full-screen menus.

#include "common/command_line.h"
#include "platform/platform.h"
#include "setup/run_setup.h"

namespace {

constexpr const char* usage_text =
    "Usage: TarnSetup [--no-compile] [BASE]\n"
    "Edits the settings of the control file BASE.Ctl (Bbs.Ctl when no BASE is\n"
    "given) through menus: a topic, a setting, its value chosen from those that\n"
    "are allowed. A save changes only the lines of the settings changed, every\n"
    "other byte kept, then compiles the control file into BASE.Prm. A save is\n"
    "refused when the control file changed on the disk since it was opened (for a\n"
    "new one, when one is there by then). Where the check warns about what a save\n"
    "would write, the plan shows the warning and asks whether to write it all the\n"
    "same (y or n). A control file that is not found is offered as a new one.\n"
    "\n"
    "  TarnSetup --no-compile [BASE]\n"
    "                        a save writes the control file only\n"
    "  TarnSetup --help      shows this text\n"
    "  TarnSetup --version   shows the version of the program and of the parameter\n"
    "                        file it writes\n"
    "\n"
    "Keys: arrows, Enter, Esc, Tab, PgUp/PgDn, Home/End; / searches the settings,\n"
    "? shows the help of the setting under the cursor, d gives it its default,\n"
    "s saves, q leaves (asking first when there are unsaved changes); Esc and Left\n"
    "go back a screen but never leave from the topics; F1 lists the keys of the\n"
    "screen. A text field edits as a shell's line: Left, Right, Home, End,\n"
    "Backspace, Delete, Ctrl-A, Ctrl-E, Ctrl-K, Ctrl-U; Esc leaves it unchanged.\n"
    "After a save it says whether the parameter file was replaced, and why not.\n"
    "The terminal must move its cursor (not TERM=dumb) and have at least 80\n"
    "columns and 24 lines; on a smaller one every key but q is ignored until it\n"
    "is larger, and q leaves at once when nothing is unsaved (otherwise it says\n"
    "that the changes wait for a larger terminal).\n"
    "On Windows it runs on the console (input and output both the console), in a\n"
    "screen buffer of its own; the console is put back however it ends, and\n"
    "Ctrl-C or Ctrl-Break ends it with status 130.\n"
    "\n"
    "The program is described in the manual page TarnSetup(1) (man tarnsetup).\n";

// Repeats part of what usage_text says of this mode, so a change in what the mode does has to be
// worded in both texts.
constexpr const char* no_compile_help =
    "Usage: TarnSetup --no-compile [BASE]\n"
    "Edits the settings of the control file BASE.Ctl through menus, as TarnSetup\n"
    "does, but a save writes the control file only: the parameter file is left as it\n"
    "is, for a compile by hand.\n"
    "\n"
    "  TarnSetup --no-compile --help  shows this text\n";

constexpr const char* version_help =
    "Usage: TarnSetup --version\n"
    "Shows the version of TarnSetup and of the parameter file it writes.\n";

// The true asks for a compile after a save. The base name goes on as base_name_argument gives it,
// with no check here.
int set_up(const tarn::CommandLine& line) {
  return tarn::setup::run_setup({tarn::base_name_argument(line), true});
}

int set_up_without_compile(const tarn::CommandLine& line) {
  return tarn::setup::run_setup({tarn::base_name_argument(line), false});
}

constexpr tarn::Mode modes[] = {
    {.name = "--no-compile",
     .help = no_compile_help,
     .run = set_up_without_compile,
     .arguments = "[BASE]"},
    {.name = "--help", .help = usage_text, .run = tarn::show_usage, .ignores_arguments = true},
    {.name = "--version",
     .help = version_help,
     .run = tarn::show_version,
     .ignores_arguments = true},
};

constexpr tarn::ProgramModes tarnsetup = {
    .name = "TarnSetup",
    .plain = {.name = "", .help = usage_text, .run = set_up, .arguments = "[BASE]"},
    .modes = modes,
    .usage = usage_text,
    .version_line = "Writes",
};

}  // namespace

int main(int argc, char** argv) {
  const tarn::platform::Arguments arguments = tarn::platform::program_arguments(argc, argv);
  // The count comes from texts, so entries of pointers beyond that number are not passed on. The
  // named local keeps both arrays alive until the run ends.
  return tarn::run_command_line(tarnsetup, {arguments.pointers.data(), arguments.texts.size()});
}
