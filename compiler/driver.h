// The compiler's driver: the one parameter record with its string pool, the operations that store
// into it, the end of a run on a failed file operation, and the run itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/parameter_record.h"
#include "common/program_exit.h"

namespace tarn {

/// The head and its string pool, as the compiler fills them for the whole run.
struct ParameterArea {
  ParameterRecord record;
  std::array<std::uint8_t, POOL_CAPACITY> pool{};
  int pool_used = 2;
};

/// The compiler's one parameter area.
extern ParameterArea parameters;

/// Clears the parameter area and puts the version and the seven default classes in place.
void reset_parameters();

/// Appends a text and its NUL to the pool and returns its pool offset. A text that would take the
/// pool past its capacity ends the run with "Out of room for texts".
std::uint16_t pool_append(const char* text);

/// Appends a text to the pool and points the slot at it.
void pool_add_string(std::uint16_t& slot, const char* text);

/// Fills the first free class entry (level and per-call limit both 0) with a level and its limits.
void add_default_class(std::int16_t level, std::int16_t minutes, std::int16_t download_limit);

/// Reports a failed file operation on `name` with the system's reason and ends the run.
[[noreturn]] void fatal_file_error(const std::string& name, int error);

/// The bytes of the parameter file: the head, then the pool bytes in use.
std::vector<std::uint8_t> parameter_file_bytes();

/// Runs the compiler on its command line; returns the exit status.
int run_compiler(int argc, char** argv);

}  // namespace tarn
