// The compiler's driver: banner, defaults, file names, statistics and the parameter file.
#include "compiler/driver.h"

#include <cstdio>
#include <cstring>

#include "common/file_names.h"
#include "compiler/dispatcher.h"
#include "compiler/reader.h"
#include "platform/platform.h"

namespace tarn {

// Holds the parameter area that the statement handlers fill, and turns it into the parameter file.
// A run resets the area to its defaults, compiles the control file into it, then writes the
// encoded head followed by the used part of the text pool. Record slots hold offsets into that
// pool, so texts must stay where they were appended. An error on the way ends the run before the
// output file is replaced.
ParameterArea parameters;

namespace {

struct DefaultClass {
  std::int16_t level;
  std::int16_t minutes;
  std::int16_t download_limit;
};

// Rows fill the free entries of the record in this order, from the highest level down.
constexpr DefaultClass default_classes[] = {
    {10, 180, 900}, {8, 100, 900}, {6, 60, 150}, {4, 45, 150},
    {2, 45, 100},   {0, 30, 50},   {-2, 10, 0},
};

}  // namespace

void reset_parameters() {
  parameters = ParameterArea{};
  parameters.record.version = PARAMETER_VERSION;
  for (const DefaultClass& c : default_classes) {
    add_default_class(c.level, c.minutes, c.download_limit);
  }
}

std::uint16_t pool_append(const char* text) {
  // The closing NUL is stored too: with 10 bytes used, "LOG" takes bytes 10 to 13, 10 is returned
  // and 14 bytes are then in use.
  const std::size_t size = std::strlen(text) + 1;
  const auto offset = static_cast<std::size_t>(parameters.pool_used);
  // Comparing with the room left avoids a sum that could overflow; a text that fills the pool
  // exactly still fits.
  if (size > POOL_CAPACITY - offset) control_file_error("Out of room for texts", text);
  std::memcpy(parameters.pool.data() + offset, text, size);
  parameters.pool_used += static_cast<int>(size);
  return static_cast<std::uint16_t>(offset);
}

// A repeated statement redirects the slot to the new text; the earlier one stays in the pool and
// still takes up room.
void pool_add_string(std::uint16_t& slot, const char* text) { slot = pool_append(text); }

void add_default_class(std::int16_t level, std::int16_t minutes, std::int16_t download_limit) {
  for (ClassLimits& entry : parameters.record.classes) {
    // An entry is free only when both fields are zero, because 0 is also a real level: the default
    // class of level 0 is told apart by its call limit of 30.
    if (entry.level == 0 && entry.call_limit == 0) {
      entry.level = level;
      entry.day_limit = minutes;
      entry.call_limit = minutes;
      entry.download_limit = download_limit;
      return;
    }
  }
}

void fatal_file_error(const std::string& name, int error) {
  if (error != 0) {
    std::fprintf(stderr, "\n%s: %s\n", name.c_str(), platform::error_description(error).c_str());
  } else {
    std::fprintf(stdout, "\nError %s", name.c_str());
  }
  // Throwing rather than exiting lets callers close their files first; open_control_file also
  // relies on this never returning.
  throw ProgramExit{1};
}

std::vector<std::uint8_t> parameter_file_bytes() {
  const auto pool_used = static_cast<std::size_t>(parameters.pool_used);
  std::vector<std::uint8_t> bytes(HEAD_SIZE + pool_used);
  encode_head(parameters.record, std::span<std::uint8_t, HEAD_SIZE>(bytes.data(), HEAD_SIZE));
  std::memcpy(bytes.data() + HEAD_SIZE, parameters.pool.data(), pool_used);
  return bytes;
}

int run_compiler(int argc, char** argv) {
  std::fprintf(stderr, "The TARN-VESK Control File Compiler, Version %d\n", PARAMETER_VERSION);
  std::fprintf(stderr,
               "Turns a control file into the parameter file that the Tarn host reads.\n\n");
  reset_parameters();
  reader.comment_char = 0;

  const std::string base = argc > 1 ? cut_base_name(argv[1]) : std::string("Bbs");
  const std::string control_name = with_extension(base, "Ctl");
  if (compile_control_file(control_name) != 0) return 1;

  std::fprintf(stderr, "Cumulative size of paths..........%d\n", parameters.pool_used);
  std::fprintf(stderr, "Total memory required for data....%d\n",
               static_cast<int>(HEAD_SIZE) + parameters.pool_used);

  const std::string output_file_name = with_extension(control_name, "Prm");
  const std::vector<std::uint8_t> bytes = parameter_file_bytes();
  if (const int error = platform::replace_file(output_file_name, bytes)) {
    fatal_file_error(output_file_name, error);
  }
  return 0;
}

}  // namespace tarn
