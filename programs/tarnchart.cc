// TarnChart: prints a chart of every setting of a Tarn parameter file, lists its settings, or
// compares two parameter files setting by setting.

#include <algorithm>
#include <cstring>
#include <span>

#include "chart/driver.h"
#include "common/command_line.h"
#include "diff/diff_mode.h"
#include "list/list_mode.h"
#include "platform/platform.h"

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
  // A mode is chosen by the first argument exactly; its options and base names follow it.
  const std::span<char* const> after_mode(argv + std::min(argc, 2), argv + argc);
  if (argc > 1 && std::strcmp(argv[1], "--settings") == 0) {
    return tarn::run_settings_listing(after_mode);
  }
  if (argc > 1 && std::strcmp(argv[1], "--diff") == 0) return tarn::run_settings_diff(after_mode);
  try {
    return tarn::run_chart(argc, argv);
  } catch (const tarn::ProgramExit& stop) {
    return stop.status;
  }
}
