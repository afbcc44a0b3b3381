// The chart's driver: the command line, the file name, loading and checking the parameter file,
// the texts of the string slots, and the frame of the chart around its sections.
#include "chart/driver.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "chart/sections.h"
#include "common/file_names.h"
#include "platform/platform.h"

namespace tarn {

ChartImage chart;

namespace {

constexpr char title_line[] = "The TARN-VESK Setup Chart\n";
constexpr char notice_line[] =
    "Shows every setting that the Tarn host reads from its parameter file.\n";
constexpr char damaged_text[] = "<damaged>";

// The first failure of a write to standard output, as the system's error code; 0 while none.
int output_error = 0;

void print_usage() {
  std::fprintf(stderr, "\n\nTarnChart [%d]\n", PARAMETER_VERSION);
  std::fprintf(stderr, "Generates a chart that shows file locations and file names and other\n");
  std::fprintf(stderr, "information about your current Tarn setup.  This program gets its\n");
  std::fprintf(stderr, "material from the file built by the Tarn compiler.\n\n");
  std::fprintf(stderr, "You can send the chart to your printer or to a disk file.\n");
  std::fprintf(stderr, "See the section on `Redirection Of Standard Output' in your DOS\n");
  std::fprintf(stderr, "manual for details.\n\n\n");
  std::fprintf(stderr, "EXAMPLE:  To get a chart for this file.... Regular.Prm,\n");
  std::fprintf(stderr, "          type............................ TarnChart Regular\n");
}

[[noreturn]] void refuse_missing_file(const std::string& file_name) {
  std::fprintf(stderr, "Can't find %s\n\n", file_name.c_str());
  print_usage();
  throw ProgramExit{1};
}

[[noreturn]] void refuse_for_memory() {
  std::fprintf(stderr, "Not enough memory");
  throw ProgramExit{1};
}

// Makes the zero-filled pool block for a file of `file_size` bytes, with room for the closing NUL.
void make_pool_block(std::uint64_t file_size) {
  if (file_size <= HEAD_IMAGE_SIZE) refuse_for_memory();
  const std::uint64_t pool_size = file_size - HEAD_IMAGE_SIZE;
  if (pool_size >= chart.pool_block.max_size()) refuse_for_memory();
  try {
    chart.pool_block.assign(static_cast<std::size_t>(pool_size) + 1, 0);
  } catch (const std::bad_alloc&) {
    refuse_for_memory();
  }
  chart.pool_size = static_cast<std::size_t>(pool_size);
}

// Refuses a head image of another version; the pool is not read then.
void check_version() {
  const std::uint8_t version = chart.head_image[0];
  if (version == PARAMETER_VERSION) return;
  std::fprintf(stderr, "VERSION MISMATCH\n");
  std::fprintf(stderr, "\tYou are using version %d\n", version);
  std::fprintf(stderr, "\tThis copy of TarnChart only works with %d\n", PARAMETER_VERSION);
  throw ProgramExit{1};
}

// Reads exactly the buffer's size in one read; anything less is a failed read.
void read_or_refuse(platform::InputFile& file, std::span<std::uint8_t> buffer,
                    const std::string& file_name) {
  int error = 0;
  const long count = platform::read_block(file, buffer, error);
  if (count >= 0 && static_cast<std::size_t>(count) == buffer.size()) return;
  platform::close_file(file);
  std::fprintf(stderr, "Can't read %s", file_name.c_str());
  throw ProgramExit{1};
}

void load_parameter_file(const std::string& file_name) {
  const auto file_size = platform::ordinary_file_size(file_name);
  if (!file_size) refuse_missing_file(file_name);
  make_pool_block(*file_size);
  platform::InputFile file;
  if (platform::open_for_reading(file_name, file) != 0) {
    std::fprintf(stderr, "Can't find %s", file_name.c_str());
    throw ProgramExit{1};
  }
  read_or_refuse(file, chart.head_image, file_name);
  check_version();
  read_or_refuse(file, std::span(chart.pool_block.data(), chart.pool_size), file_name);
  platform::close_file(file);
}

const char* text_at(std::uint16_t pool_offset) {
  if (pool_offset == 0) return "";
  if (pool_offset > chart.pool_size) return damaged_text;
  return reinterpret_cast<const char*>(chart.pool_block.data() + (pool_offset - 1));
}

// Decodes the head image and points every string slot, the spare ones included, at its text.
void convert_string_slots() {
  chart.record =
      decode_head(std::span<const std::uint8_t, HEAD_SIZE>(chart.head_image.data(), HEAD_SIZE));
  for (std::size_t s = 0; s < SLOT_COUNT; ++s) chart.texts[s] = text_at(chart.record.slots[s]);
}

void print_page_header(const std::string& file_name, int page) {
  if (output_is_console()) return;
  chart_print("\n\f\nTarn Control File Chart - %s - page %d\n\n", file_name.c_str(), page);
}

// Ends the chart: everything is flushed, and a failed write is reported with status 1.
void finish_output() {
  errno = 0;
  if (std::fflush(stdout) != 0 && output_error == 0) output_error = errno != 0 ? errno : EIO;
  if (std::ferror(stdout) && output_error == 0) output_error = EIO;
  if (output_error == 0) return;
  std::fprintf(stderr, "\nstandard output: %s\n",
               platform::error_description(output_error).c_str());
  throw ProgramExit{1};
}

void print_chart(const std::string& file_name) {
  if (!output_is_console()) {
    chart_print("%s", title_line);
    chart_print("%s", notice_line);
  }
  chart_print("\n\n");
  chart_print("Control file....................%s\n", file_name.c_str());
  chart_print("Compiler version................%d\n", chart.record.version);
  chart_print("\n\n");
  for (const SectionPrinter section : first_page_sections) section();
  print_page_header(file_name, 2);
  for (const SectionPrinter section : second_page_sections) section();
  print_page_header(file_name, 3);
  chart_print("\n\n");
  if (!output_is_console()) {
    chart_print("\nTHE CASTE SYSTEM: some animals are more equal than others\n\n");
  }
  print_class_table();
  chart_print("\n\n");
  finish_output();
}

void start_run(std::optional<bool> console_answer) {
  chart = ChartImage{};
  chart.console_answer = console_answer;
  output_error = 0;
}

}  // namespace

const char* slot_text(StringSlot slot) { return chart.texts[static_cast<std::size_t>(slot)]; }

bool output_is_console() {
  if (chart.console_answer) return *chart.console_answer;
  return platform::stdout_is_console();
}

void chart_print(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  errno = 0;
  const int written = std::vfprintf(stdout, format, arguments);
  va_end(arguments);
  if (written < 0 && output_error == 0) output_error = errno != 0 ? errno : EIO;
}

void chart_from_bytes(std::span<const std::uint8_t> bytes, const std::string& file_name,
                      bool console) {
  start_run(console);
  make_pool_block(bytes.size());
  std::copy_n(bytes.begin(), HEAD_IMAGE_SIZE, chart.head_image.begin());
  check_version();
  std::copy(bytes.begin() + HEAD_IMAGE_SIZE, bytes.end(), chart.pool_block.begin());
  convert_string_slots();
  print_chart(file_name);
}

int run_chart(int argc, char** argv) {
  platform::let_oversized_writes_fail();
  start_run(std::nullopt);
  std::fprintf(stderr, "%s", title_line);
  std::fprintf(stderr, "%s", notice_line);
  if (argc < 2) {
    print_usage();
    return 1;
  }
  const std::string file_name = with_extension(cut_base_name(argv[1]), "Prm");
  load_parameter_file(file_name);
  convert_string_slots();
  print_chart(file_name);
  return 0;
}

}  // namespace tarn
