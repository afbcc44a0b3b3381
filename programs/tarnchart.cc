// TarnChart: prints a chart of every setting of a Tarn parameter file, lists its settings,
// compares two parameter files setting by setting, lists the board's screens or shows one.

#include <string>
#include <vector>

#include "chart/driver.h"
#include "common/command_line.h"
#include "diff/diff_mode.h"
#include "list/list_mode.h"
#include "platform/platform.h"
#include "screen_list/screens_mode.h"
#include "screen_show/show_mode.h"

namespace {

constexpr const char* usage_text =
    "Usage: TarnChart BASE\n"
    "Prints a chart of every setting of the parameter file BASE.Prm that TarnCtl\n"
    "wrote, for the screen or, redirected, for a printer or a file.\n"
    "\n"
    "  TarnChart --settings [--changed] [--json] BASE\n"
    "                        prints every setting of BASE.Prm, one line each as\n"
    "                        KEY = VALUE in the control language's words, and\n"
    "                        nothing else; --changed only those that differ from\n"
    "                        the defaults, --json one JSON object instead\n"
    "  TarnChart --diff [--json] OLD NEW\n"
    "                        compares OLD.Prm and NEW.Prm setting by setting, one\n"
    "                        line KEY: OLD -> NEW each; ends with status 0 when no\n"
    "                        setting differs, 1 when some do, 2 on trouble\n"
    "  TarnChart --screens [--json] BASE\n"
    "                        lists every display file that BASE.Prm names: found\n"
    "                        or not, its size, lines, widest line, escapes, UTF-8\n"
    "                        and SAUCE record\n"
    "  TarnChart --show [--plain] [--ice] [--png FILE] BASE KIND\n"
    "  TarnChart --show [--plain] [--ice] [--png FILE] --file NAME\n"
    "                        shows a display file as a caller's ANSI terminal of\n"
    "                        80 columns shows it, or draws it as a PNG\n"
    "  TarnChart --help      shows this text\n"
    "  TarnChart --version   shows the version of the program and of the parameter file\n"
    "\n"
    "The chart and its messages are described in the manual page TarnChart(1)\n"
    "(man tarnchart) and in the reference control-language.md.\n";

constexpr const char* settings_help =
    "Usage: TarnChart --settings [--changed] [--json] BASE\n"
    "Prints every setting of the parameter file BASE.Prm, one line each as\n"
    "KEY = VALUE in the control language's words, and nothing else. Ends with\n"
    "status 0, or 1 when the file cannot be read.\n"
    "\n"
    "  --changed   only the settings that differ from the defaults\n"
    "  --json      one JSON object instead (format tarn-settings, version 1)\n"
    "  --help      shows this text\n"
    "\n"
    "The keys and values are described in the manual page TarnChart(1) and in the\n"
    "reference control-language.md.\n";

// Status 1 is taken by "some settings differ", so trouble needs a status of its own. The 2
// promised here for a command line that does not fit is the `usage_status` of the --diff row, and
// the two must agree.
constexpr const char* diff_help =
    "Usage: TarnChart --diff [--json] OLD NEW\n"
    "Compares the parameter files OLD.Prm and NEW.Prm setting by setting: one line\n"
    "KEY: OLD -> NEW for each setting that differs, then how many differ. Ends as\n"
    "diff(1) does: 0 when no setting differs, 1 when some do, 2 when a file cannot\n"
    "be read or the command line does not fit.\n"
    "\n"
    "  --json      one JSON object instead (format tarn-diff, version 1)\n"
    "  --help      shows this text\n";

constexpr const char* screens_help =
    "Usage: TarnChart --screens [--json] BASE\n"
    "Lists every display file that the parameter file BASE.Prm names, in the order\n"
    "of the topics: its kind and label, the stored name, the host file found as a\n"
    "uses statement finds it (TARN_DRIVE_<L>, any case) or \"not found\", and for a\n"
    "found file its size, lines, widest line in columns, whether it holds ANSI\n"
    "escapes, whether it looks like UTF-8 (a modern editor's save), and its SAUCE\n"
    "record's title, author, width and flags. Each file is read once, at most its\n"
    "first MiB. Ends with status 0 when every file is found, 1 when one is missing,\n"
    "2 on trouble.\n"
    "\n"
    "  --json      one JSON object instead (format tarn-screens, version 1)\n"
    "  --help      shows this text\n";

constexpr const char* show_help =
    "Usage: TarnChart --show [--plain] [--ice] [--png FILE] BASE KIND\n"
    "       TarnChart --show [--plain] [--ice] [--png FILE] --file NAME\n"
    "Shows the display file of the kind KIND (its word in the file statements:\n"
    "welcome, logo, byebye, ...) that the parameter file BASE.Prm names, or with\n"
    "--file the file NAME, as a caller's ANSI terminal of 80 columns shows it: the\n"
    "PC's characters, colours and cursor moves, the whole screen however long. On\n"
    "a terminal in colour (24 bits when COLORTERM says truecolor or 24bit), a\n"
    "screenful at a time with a --More-- prompt (Space a screen, Enter a line, q\n"
    "stops); to a pipe the text alone, one line a row. Escapes that a caller's\n"
    "terminal does not know are passed over and counted on the error stream. Ends\n"
    "with status 0 when shown, 1 when the file is not found or its kind not set, 2\n"
    "on trouble.\n"
    "\n"
    "  --plain       the text alone, also on a terminal\n"
    "  --ice         blink as a bright background (iCE colours), as a SAUCE record\n"
    "                may also ask\n"
    "  --png FILE    draws the screen as a PNG in FILE instead, with libansilove\n"
    "                (the package libansilove1), 8 or 9 pixels a character as the\n"
    "                SAUCE record asks, in the DOS aspect\n"
    "  --file NAME   the display file NAME on the host, in place of BASE KIND\n"
    "  --help        shows this text\n";

constexpr tarn::ModeOption screens_options[] = {{"--json"}};
constexpr tarn::ModeOption show_options[] = {
    {"--plain"}, {"--ice"}, {"--png", "FILE"}, {"--file", "NAME"}};
// The names must be spelled as the help texts above show them, dashes included. Each mode has its
// own array, so --changed is listed for --settings but not for --diff.
constexpr tarn::ModeOption settings_options[] = {{"--changed"}, {"--json"}};
constexpr tarn::ModeOption diff_options[] = {{"--json"}};

constexpr const char* version_help =
    "Usage: TarnChart --version\n"
    "Shows the version of TarnChart and of the parameter file it reads.\n";

// The chart's driver reads the base name from an argument vector of its own: the program's name,
// then the arguments.
int chart(const tarn::CommandLine& line) {
  // For the argument bbs the texts are "TarnChart" and "bbs", and `argv` gets two pointers and a
  // null. The texts are copies because the driver takes pointers to writable characters.
  std::vector<std::string> texts{"TarnChart"};
  texts.insert(texts.end(), line.arguments.begin(), line.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into `texts`, so this loop runs after the last insertion; adding a text
  // later could move the strings and leave `argv` dangling.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  // The closing null is in the vector's size but is not an argument: three entries give a count of
  // 2.
  return tarn::run_chart(static_cast<int>(argv.size()) - 1, argv.data());
}

// A new mode is a row here, with its options, its help and its run.
constexpr tarn::Mode modes[] = {
    {.name = "--settings",
     .help = settings_help,
     .run = tarn::run_settings_listing,
     .arguments = "BASE",
     .options = settings_options},
    {.name = "--diff",
     .help = diff_help,
     .run = tarn::run_settings_diff,
     .arguments = "OLD NEW",
     .options = diff_options,
     .usage_status = 2},
    {.name = "--screens",
     .help = screens_help,
     .run = tarn::run_screen_list,
     .arguments = "BASE",
     .options = screens_options,
     .usage_status = 2},
    {.name = "--show",
     .help = show_help,
     .run = tarn::run_screen_show,
     .arguments = "BASE KIND",
     .options = show_options,
     .usage_status = 2},
    {.name = "--help", .help = usage_text, .run = tarn::show_usage, .ignores_arguments = true},
    {.name = "--version",
     .help = version_help,
     .run = tarn::show_version,
     .ignores_arguments = true},
};

// The plain mode has an empty name and stands outside `modes`; its run is `chart`, which rebuilds
// an argument vector, while the rows of `modes` hand the parsed command line straight to their
// functions.
constexpr tarn::ProgramModes tarnchart = {
    .name = "TarnChart",
    .plain = {.name = "", .help = usage_text, .run = chart, .arguments = "BASE"},
    .modes = modes,
    .usage = usage_text,
    .version_line = "Reads",
};

}  // namespace

int main(int argc, char** argv) {
  // This object owns the texts that the pointers lead to, so it has to live until the run returns.
  // The count comes from `texts`, as `pointers` has one more entry, the null at its end.
  const tarn::platform::Arguments arguments = tarn::platform::program_arguments(argc, argv);
  return tarn::run_command_line(tarnchart, {arguments.pointers.data(), arguments.texts.size()});
}
