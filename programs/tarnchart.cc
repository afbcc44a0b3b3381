// TarnChart: prints a chart of every setting of a Tarn parameter file.

#include <string>
#include <vector>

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

constexpr const char* version_help =
    "Usage: TarnChart --version\n"
    "Shows the version of TarnChart and of the parameter file it reads.\n";

// The chart's driver reads the base name from an argument vector of its own: the program's name,
// then the arguments.
int chart(const tarn::CommandLine& line) {
  std::vector<std::string> texts{"TarnChart"};
  texts.insert(texts.end(), line.arguments.begin(), line.arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  return tarn::run_chart(static_cast<int>(argv.size()) - 1, argv.data());
}

// A new mode is a row here, with its options, its help and its run.
constexpr tarn::Mode modes[] = {
    {.name = "--help", .help = usage_text, .run = tarn::show_usage},
    {.name = "--version", .help = version_help, .run = tarn::show_version},
};

constexpr tarn::ProgramModes tarnchart = {
    .name = "TarnChart",
    .plain = {.name = "", .help = usage_text, .run = chart, .arguments = "BASE"},
    .modes = modes,
    .usage = usage_text,
    .version_line = "Reads",
};

}  // namespace

int main(int argc, char** argv) {
  const tarn::platform::Arguments arguments = tarn::platform::program_arguments(argc, argv);
  return tarn::run_command_line(tarnchart, {arguments.pointers.data(), arguments.texts.size()});
}
