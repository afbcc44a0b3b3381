// The command line of both programs, one grammar read against a table of each program's modes:
// PROGRAM [MODE [MODE OPTIONS]] [--] [ARGUMENTS]; and the answers of --help and --version.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarn {

struct CommandLine;

/// An option of a mode: a flag, or an option whose value is the next argument.
struct ModeOption {
  std::string_view name;        // "--json"
  std::string_view value = {};  // what its value stands for, "FILE"; empty for a flag
};

/// What a program does: the plain run, or a mode chosen by its name as the first argument exactly.
/// Every mode also takes the option --help, which shows the mode's help instead of running it.
struct Mode {
  std::string_view name = {};                     // "--check"; empty for the plain run
  const char* help = nullptr;                     // what MODE --help shows
  int (*run)(const CommandLine& line) = nullptr;  // returns the exit status
  std::string_view arguments = {};  // what follows its options in its usage, "[BASE]"; or none
  std::span<const ModeOption> options = {};  // besides --help, in the order of its help
  int usage_status = 1;  // of a usage error: 2 in a mode whose status follows diff(1)
  // A mode that reads no argument refuses one, unless it answers whatever follows it (--help and
  // --version, which ignore arguments as a plain run ignores those after its base name).
  bool ignores_arguments = false;
};

/// A program and its modes.
struct ProgramModes {
  std::string_view name;        // "TarnCtl"
  Mode plain;                   // the run without a mode; its help is the usage
  std::span<const Mode> modes;  // in the order of the program's usage
  const char* usage;            // what --help shows
  const char* version_line;     // what it does with parameter files of its version: "Writes"
};

/// An option as given, with its value (empty for a flag).
struct GivenOption {
  std::string_view name;
  std::string value;
};

/// A command line as the grammar reads it.
struct CommandLine {
  const ProgramModes* program;
  const Mode* mode;                    // the plain run when no mode was given
  std::vector<GivenOption> options;    // in the order given
  std::vector<std::string> arguments;  // the base name and what follows it
};

/// A command line that the grammar refuses: the message for the error stream and the exit status.
struct UsageError {
  std::string message;
  int status;
};

/// Reads the arguments that follow the program's name. An argument that begins with '-' where a
/// mode or an option may stand must be one; after `--` no argument is a mode or an option; after
/// the first argument of any run none may begin with '-', so that an option written after the
/// base name never lets a run go ahead without it.
std::variant<CommandLine, UsageError> read_command_line(const ProgramModes& program,
                                                        std::span<const char* const> arguments);

/// Whether the option was given.
bool has_option(const CommandLine& line, std::string_view name);

/// The value of the option as last given, or nothing when it was not given.
std::optional<std::string> option_value(const CommandLine& line, std::string_view name);

/// The base name that the first argument gives, cut as every mode of the compiler cuts it; "Bbs"
/// when there is no argument.
std::string base_name_argument(const CommandLine& line);

/// Reads the command line (the whole argument vector, the program's name first) and runs what it
/// asks for: a usage error is reported on the error stream, MODE --help shows the mode's help, and
/// otherwise the mode runs. Returns the exit status.
int run_command_line(const ProgramModes& program, std::span<const char* const> argv);

/// The run of --help: the program's usage on standard output.
int show_usage(const CommandLine& line);

/// The run of --version: the program's version and the parameter files it writes or reads.
int show_version(const CommandLine& line);

}  // namespace tarn
