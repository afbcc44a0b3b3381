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
  bool stdout_on_terminal = false;        // standard output on a pseudo-terminal instead of a pipe
  bool stderr_on_terminal = false;        // the error stream on a pseudo-terminal instead of a pipe
  std::optional<long> file_size_limit;    // RLIMIT_FSIZE in bytes, for the child only
  std::string stdout_file;                // when set, standard output goes to this file instead
  bool stdout_reader_closed = false;      // standard output on a pipe that nobody reads any more
  std::optional<unsigned> user_id;        // the user and group the program runs as (needs root)
  std::optional<std::string> input;       // standard input on a pipe that gives these bytes
  bool binary_output = false;             // the streams as written, line ends of Windows kept
  std::optional<int> time_limit_seconds;  // past it the program is killed and the test fails
};

struct RunResult {
  int status = -1;          // the exit status, or -1 when a signal ended the program
  int signal = 0;           // the signal that ended it, if any
  std::string out;          // standard output
  std::string err;          // standard error
  long peak_memory_kb = 0;  // the peak resident memory, at least that of the test at the fork
};

/// Runs `binary` with the options. The environment is this process's, less CTL and every
/// TARN_DRIVE_ variable, plus `options.env`. A Windows program (a name ending in ".exe") runs
/// under Wine: its PATH is given as WINEPATH with ";" between the folders, and the CR LF line ends
/// of its streams come back as LF, a LF without CR failing the test.
RunResult run_program(const std::string& binary, const RunOptions& options);

/// Whether the programs under test are the Windows ones, run under Wine. A test of what only a
/// POSIX host has (file-size limits, pseudo-terminals, another user, devices, signals) is
/// skipped for them, saying why.
bool testing_windows_programs();

/// A text as the programs under test write it to a file: with CR LF line ends on Windows.
std::string as_text_file(const std::string& text);

/// Whether standard output is on a pseudo-terminal, for each run of a test that tries both: a
/// pipe, and a terminal where the programs under test can be run on one.
std::vector<bool> stdout_on_terminal_cases();

/// Why a test is skipped for the Windows programs: what it needs that only a POSIX host has.
inline constexpr char terminal_is_posix_only[] =
    "a pseudo-terminal is POSIX's own: Wine draws its console on one with escape sequences";
inline constexpr char other_user_is_posix_only[] =
    "another user cannot run a program in this user's Wine prefix";
inline constexpr char file_size_limit_is_posix_only[] =
    "a file-size limit is POSIX's own (and would stop Wine's server too)";
inline constexpr char devices_are_posix_only[] =
    "FIFOs, sockets and POSIX devices are POSIX's own: the Windows tests refuse CON, NUL, COM1";
inline constexpr char mount_is_posix_only[] =
    "Wine's server, which opens the files, lies outside the test's mount namespace";

/// Runs the built compiler.
RunResult run_tarnctl(const RunOptions& options);

/// Runs the built chart.
RunResult run_tarnchart(const RunOptions& options);

}  // namespace tarn::test
