// The command-line grammar of both programs, read against a program's table of modes, and the
// answers of --help and --version.
#include "common/command_line.h"

#include <string>

#include "common/file_names.h"
#include "common/parameter_record.h"
#include "common/program_exit.h"
#include "common/version.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {
namespace {

// Reads the arguments against a program's table of modes and runs the mode they choose.
// run_command_line drops the program name and lets read_command_line return either a CommandLine
// or a UsageError, so no mode starts before the whole line has been accepted. The mode's function
// then receives the CommandLine and can query it through has_option, option_value and
// base_name_argument. A CommandLine holds pointers to the program and its mode, so the table must
// outlive it.
constexpr std::string_view end_of_options = "--";
// Known in every named mode without standing in its table. find_option tries it first, so an entry
// of the same name in a mode's table would never be reached.
constexpr ModeOption help_option = {"--help"};

// A lone '-' and '--' count as options too, so the callers compare with '--' before they look up a
// name. An empty argument does not count.
bool looks_like_option(std::string_view argument) { return argument.starts_with('-'); }

// The name must match in full; a shortened one finds nothing. The pointer leads into the program's
// own table, and null means that no mode has this name.
const Mode* find_mode(const ProgramModes& program, std::string_view name) {
  for (const Mode& mode : program.modes) {
    if (mode.name == name) return &mode;
  }
  return nullptr;
}

const ModeOption* find_option(const Mode& mode, std::string_view name) {
  if (name == help_option.name) return &help_option;
  for (const ModeOption& option : mode.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// "--a", "--a and --b", "--a, --b and --c".
std::string listed(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 puts ", " before the second, and i = 2, where i + 1 equals the size,
    // puts " and " before the last.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

std::string mode_names(const ProgramModes& program) {
  std::vector<std::string_view> names;
  for (const Mode& mode : program.modes) names.push_back(mode.name);
  return listed(names);
}

std::string option_names(const Mode& mode) {
  std::vector<std::string_view> names;
  for (const ModeOption& option : mode.options) names.push_back(option.name);
  // The help option stands in no table, so it is added here; the list is therefore never empty,
  // even for a mode without options.
  names.push_back(help_option.name);
  return listed(names);
}

// The second line of a refused mode or option, for a base name that was meant; none in a mode
// that reads no argument.
std::string base_name_advice(const ProgramModes& program, const Mode& mode,
                             std::string_view argument) {
  if (mode.arguments.empty()) return "";
  // Built by appending: GCC 12 at -O3 warns falsely about the overlap of a literal + string.
  std::string advice = "A base name that begins with '-' is written after '--' (";
  advice += program.name;
  if (!mode.name.empty()) {
    advice += ' ';
    advice += mode.name;
  }
  advice += " -- ";
  advice += argument;
  advice += ") or as ./";
  advice += argument;
  advice += '\n';
  return advice;
}

// No mode was found that could supply an exit status or the advice, so both come from the plain
// mode.
UsageError unknown_mode(const ProgramModes& program, std::string_view argument) {
  return {std::string(program.name) + ": unknown mode '" + std::string(argument) +
              "'; the modes are " + mode_names(program) + "\n" +
              base_name_advice(program, program.plain, argument),
          program.plain.usage_status};
}

UsageError unknown_option(const ProgramModes& program, const Mode& mode,
                          std::string_view argument) {
  const std::string options = mode.options.empty() ? "its only option is " + option_names(mode)
                                                   : "its options are " + option_names(mode);
  return {std::string(program.name) + ": unknown option '" + std::string(argument) + "' of " +
              std::string(mode.name) + "; " + options + "\n" +
              base_name_advice(program, mode, argument),
          mode.usage_status};
}

UsageError missing_value(const ProgramModes& program, const Mode& mode, const ModeOption& option) {
  return {std::string(program.name) + ": the option " + std::string(option.name) + " of " +
              std::string(mode.name) + " needs its " + std::string(option.value) + " after it\n",
          mode.usage_status};
}

UsageError option_after_base_name(const ProgramModes& program, const Mode& mode,
                                  std::string_view base, std::string_view argument) {
  return {std::string(program.name) + ": '" + std::string(argument) +
              "' stands after the base name '" + std::string(base) +
              "': options go before the base name\n",
          mode.usage_status};
}

UsageError unexpected_argument(const ProgramModes& program, const Mode& mode,
                               std::string_view argument) {
  const std::string options = mode.options.empty() ? "its only option is " + option_names(mode)
                                                   : "its options are " + option_names(mode);
  return {std::string(program.name) + ": unexpected argument '" + std::string(argument) + "' of " +
              std::string(mode.name) + ", which takes none; " + options + "\n",
          mode.usage_status};
}

// Reads the options that follow the mode, from `next` on; leaves `next` at the first argument, and
// `ended` true when `--` ended the options.
std::optional<UsageError> read_options(const ProgramModes& program, CommandLine& line,
                                       std::span<const char* const> arguments, std::size_t& next,
                                       bool& ended) {
  while (next < arguments.size() && looks_like_option(arguments[next])) {
    const std::string_view argument = arguments[next++];
    // Tested before the lookup, which would refuse `--` as an unknown option. `next` has already
    // moved past it and points at the first argument.
    ended = argument == end_of_options;
    if (ended) return std::nullopt;
    const ModeOption* option = find_option(*line.mode, argument);
    if (option == nullptr) return unknown_option(program, *line.mode, argument);
    GivenOption given{option->name, {}};
    // A nonempty `value` in the table marks an option that takes one; the same text is the word
    // that missing_value prints.
    if (!option->value.empty()) {
      if (next == arguments.size()) return missing_value(program, *line.mode, *option);
      // Taken whatever it begins with, so an option that needs a value also swallows a following
      // `--` or option name.
      given.value = arguments[next++];
    }
    line.options.push_back(std::move(given));
  }
  return std::nullopt;
}

}  // namespace

std::variant<CommandLine, UsageError> read_command_line(const ProgramModes& program,
                                                        std::span<const char* const> arguments) {
  CommandLine line{&program, &program.plain, {}, {}};
  std::size_t next = 0;
  bool options_ended = false;
  if (next < arguments.size() && arguments[next] == end_of_options) {
    ++next;
    options_ended = true;
  } else if (next < arguments.size() && looks_like_option(arguments[next])) {
    line.mode = find_mode(program, arguments[next]);
    if (line.mode == nullptr) return unknown_mode(program, arguments[next]);
    ++next;
    if (auto error = read_options(program, line, arguments, next, options_ended)) return *error;
  }
  for (; next < arguments.size(); ++next) {
    // Past the first argument nothing begins with '-' unless `--` said so: an option meant for the
    // mode must not be taken for an ignored argument.
    if (!options_ended && !line.arguments.empty() && looks_like_option(arguments[next])) {
      return option_after_base_name(program, *line.mode, line.arguments.front(), arguments[next]);
    }
    line.arguments.emplace_back(arguments[next]);
  }
  // A mode that reads no argument would run without looking at it.
  if (line.mode->arguments.empty() && !line.mode->ignores_arguments && !line.arguments.empty()) {
    return unexpected_argument(program, *line.mode, line.arguments.front());
  }
  return line;
}

// Presence is read from the optional being filled, so an option given without a value, such as
// --help, must still yield an empty string and not an empty optional.
bool has_option(const CommandLine& line, std::string_view name) {
  return option_value(line, name).has_value();
}

std::optional<std::string> option_value(const CommandLine& line, std::string_view name) {
  std::optional<std::string> value;
  for (const GivenOption& given : line.options) {
    // The search goes on after a match, so the last of several equal options wins.
    if (given.name == name) value = given.value;
  }
  return value;
}

// Without an argument the base name is Bbs; arguments after the first have no effect here.
std::string base_name_argument(const CommandLine& line) {
  return line.arguments.empty() ? std::string("Bbs") : cut_base_name(line.arguments.front());
}

namespace {

// Writes the text on standard output and flushes it; returns 0, or 1 with the system's reason on
// the error stream when it cannot be written.
int write_answer(const char* text) {
  int error = platform::write_to_stream(platform::Stream::output, text);
  const int flush_error = platform::flush_stream(platform::Stream::output);
  // The flush runs even after a failed write, but its error counts only when the write had none,
  // so the earlier cause is reported.
  if (error == 0) error = flush_error;
  if (error == 0) return 0;
  platform::print_error("\nstandard output: %s\n", platform::error_description(error).c_str());
  return 1;
}

}  // namespace

int show_usage(const CommandLine& line) { return write_answer(line.program->usage); }

int show_version(const CommandLine& line) {
  const std::string version = std::string(line.program->name) + " " + PROGRAM_VERSION + "\n" +
                              line.program->version_line + " parameter files of version " +
                              std::to_string(PARAMETER_VERSION) + "\n";
  return write_answer(version.c_str());
}

int run_command_line(const ProgramModes& program, std::span<const char* const> argv) {
  // The first element is the program's name. An empty span is passed on as it is, because
  // subspan(1) on it would be undefined.
  const auto read = read_command_line(program, argv.empty() ? argv : argv.subspan(1));
  if (const UsageError* error = std::get_if<UsageError>(&read)) {
    platform::print_error("%s", error->message.c_str());
    return error->status;
  }
  const CommandLine& line = std::get<CommandLine>(read);
  // Help is answered before the mode runs, so the other options on the line are checked but not
  // acted on.
  if (has_option(line, help_option.name)) return write_answer(line.mode->help);
  try {
    return line.mode->run(line);
  } catch (const ProgramExit& stop) {
    // A mode may end the run from any depth by throwing; its status is returned like that of a
    // normal end.
    return stop.status;
  }
}

}  // namespace tarn
