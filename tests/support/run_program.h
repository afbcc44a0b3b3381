// Runs a built program as a user would: its own process, arguments, folder and environment, and
// collects its exit status and the exact bytes of its two output streams.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn::test {

struct RunOptions {
  std::vector<std::string> args;
  std::string folder;                                    // the current folder of the program
  std::vector<std::pair<std::string, std::string>> env;  // variables set for this run
  bool stdout_on_terminal = false;      // standard output on a pseudo-terminal instead of a pipe
  bool stderr_on_terminal = false;      // the error stream on a pseudo-terminal instead of a pipe
  std::optional<long> file_size_limit;  // RLIMIT_FSIZE in bytes, for the child only
  std::string stdout_file;              // when set, standard output goes to this file instead
  bool stdout_reader_closed = false;    // standard output on a pipe that nobody reads any more
  std::optional<unsigned> user_id;      // the user and group the program runs as (needs root)
};

struct RunResult {
  int status = -1;          // the exit status, or -1 when a signal ended the program
  int signal = 0;           // the signal that ended it, if any
  std::string out;          // standard output
  std::string err;          // standard error
  long peak_memory_kb = 0;  // the peak resident memory, at least that of the test at the fork
};

/// Runs `binary` with the options. The environment is this process's, less CTL and every
/// TARN_DRIVE_ variable, plus `options.env`.
RunResult run_program(const std::string& binary, const RunOptions& options);

/// Runs the built compiler.
RunResult run_tarnctl(const RunOptions& options);

/// Runs the built chart.
RunResult run_tarnchart(const RunOptions& options);

}  // namespace tarn::test
