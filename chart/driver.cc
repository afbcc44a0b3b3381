// The chart's driver: the command line, the file name, the two reads of the parameter file from
// the disk and its refusals, and the frame of the chart around its sections.
#include "chart/driver.h"

#include "chart/sections.h"
#include "common/file_names.h"
#include "common/parameter_file_disk.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {
namespace {

// Turns the command-line argument into the name of a parameter file, loads the file and prints its
// chart in a fixed order: title, control-file lines, two groups of sections with a page header
// after each, class table. run_chart takes the file from disk and chart_from_bytes from memory;
// both fill chart.file first and then share print_chart, because the section printers read their
// values from there. A refusal is written to the error stream and leaves by a thrown ProgramExit
// with status 1, and so does a failed write, once the whole chart has been attempted.
constexpr char title_line[] = "The TARN-VESK Setup Chart\n";
constexpr char notice_line[] =
    "Shows every setting that the Tarn host reads from its parameter file.\n";

void print_usage() {
  platform::print_error("\n\nTarnChart [%d]\n", PARAMETER_VERSION);
  platform::print_error("Generates a chart that shows file locations and file names and other\n");
  platform::print_error("information about your current Tarn setup.  This program gets its\n");
  platform::print_error("material from the file built by the Tarn compiler.\n\n");
  platform::print_error("You can send the chart to your printer or to a disk file.\n");
  platform::print_error("See the section on `Redirection Of Standard Output' in your DOS\n");
  platform::print_error("manual for details.\n\n\n");
  platform::print_error("EXAMPLE:  To get a chart for this file.... Regular.Prm,\n");
  platform::print_error("          type............................ TarnChart Regular\n");
}

[[noreturn]] void refuse_missing_file(const std::string& file_name) {
  platform::print_error("Can't find %s\n\n", file_name.c_str());
  print_usage();
  throw ProgramExit{1};
}

// Reports why the file is refused; a file too short for a pool has no room for one either.
[[noreturn]] void refuse(LoadFault fault, const ParameterFile& file) {
  if (fault == LoadFault::other_version) {
    platform::print_error("VERSION MISMATCH\n");
    // The version shown comes from head_image, so the loader must have stored the head of the file
    // before it reports this fault.
    platform::print_error("\tYou are using version %d\n", file.head_image[0]);
    platform::print_error("\tThis copy of TarnChart only works with %d\n", PARAMETER_VERSION);
  } else {
    platform::print_error("Not enough memory");
  }
  throw ProgramExit{1};
}

// Returns only when there is no fault; otherwise refuse throws, so the code after the call can
// rely on a loaded file.
void refuse_on(std::optional<LoadFault> fault, const ParameterFile& file) {
  if (fault) refuse(*fault, file);
}

// Loads the file as the reading rules say, or refuses it with the chart's words for each step.
void load_or_refuse(ParameterFile& file, const std::string& file_name) {
  const auto failure = load_from_disk(file_name, file);
  if (!failure) return;
  // No case needs a break: each one throws, here or in a [[noreturn]] function, so control cannot
  // run into the next.
  switch (failure->fault) {
    case DiskFault::missing:
      refuse_missing_file(file_name);
    case DiskFault::too_short:
      refuse(LoadFault::too_short, file);
    case DiskFault::no_memory:
      refuse(LoadFault::no_memory, file);
    case DiskFault::cannot_open:
      platform::print_error("Can't find %s", file_name.c_str());
      throw ProgramExit{1};
    case DiskFault::cannot_read:
      platform::print_error("Can't read %s", file_name.c_str());
      throw ProgramExit{1};
    case DiskFault::other_version:
      refuse(LoadFault::other_version, file);
  }
}

void print_page_header(Chart& chart, const std::string& file_name, int page) {
  if (output_is_console(chart)) return;
  // The form feed starts a new sheet on a printer, which is why the header begins with it.
  chart_print(chart, "\n\f\nTarn Control File Chart - %s - page %d\n\n", file_name.c_str(), page);
}

// Ends the chart: everything is flushed, and a failed write is reported with status 1.
void finish_output(Chart& chart) {
  // The flush comes before the test, since a write that was only buffered may first fail here.
  finish_chart_output(chart);
  if (chart.output_error == 0) return;
  platform::print_error("\nstandard output: %s\n",
                        platform::error_description(chart.output_error).c_str());
  throw ProgramExit{1};
}

void print_chart(Chart& chart, const std::string& file_name) {
  // run_chart has already sent these two lines to the error stream; they are repeated for a
  // redirected chart, which would otherwise lack its title.
  if (!output_is_console(chart)) {
    chart_print(chart, "%s", title_line);
    chart_print(chart, "%s", notice_line);
  }
  chart_print(chart, "\n\n");
  chart_print(chart, "Control file....................%s\n", file_name.c_str());
  chart_print(chart, "Compiler version................%d\n", chart.file.record.version);
  chart_print(chart, "\n\n");
  for (const SectionPrinter section : first_page_sections) section(chart);
  // Page breaks stand at fixed places between the groups of sections; no lines are counted, so a
  // longer section does not move them.
  print_page_header(chart, file_name, 2);
  for (const SectionPrinter section : second_page_sections) section(chart);
  print_page_header(chart, file_name, 3);
  chart_print(chart, "\n\n");
  if (!output_is_console(chart)) {
    chart_print(chart, "\nTHE CASTE SYSTEM: some animals are more equal than others\n\n");
  }
  print_class_table(chart);
  chart_print(chart, "\n\n");
  finish_output(chart);
}

}  // namespace

// `file_name` is only printed in the chart and never opened.
void chart_from_bytes(Chart& chart, std::span<const std::uint8_t> bytes,
                      const std::string& file_name) {
  refuse_on(load_parameter_file(bytes, bytes.size(), chart.file), chart.file);
  print_chart(chart, file_name);
}

int run_chart(int argc, char** argv) {
  platform::let_oversized_writes_fail();
  Chart chart;
  platform::print_error("%s", title_line);
  platform::print_error("%s", notice_line);
  // argv[1] is a name only from argc 2 on; without one the run ends before anything reaches
  // standard output.
  if (argc < 2) {
    print_usage();
    return 1;
  }
  // The argument Regular gives Regular.Prm, as the usage text says; arguments after the first are
  // not looked at.
  const std::string file_name = with_extension(cut_base_name(argv[1]), "Prm");
  load_or_refuse(chart.file, file_name);
  print_chart(chart, file_name);
  return 0;
}

}  // namespace tarn
