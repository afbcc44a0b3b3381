// The arguments of a mode that shows or compares settings: its options right after the mode word,
// then its base names, and the usage error that refuses anything else.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarn {

/// What a mode takes after its mode word.
struct ModeGrammar {
  const char* program;                   // "TarnChart"
  const char* mode;                      // "--settings"
  const char* usage;                     // "TarnChart --settings [--changed] [--json] BASE"
  const char* help;                      // the whole text of the mode's --help
  std::span<const char* const> options;  // "--changed", "--json"
  std::size_t names;                     // how many base names it takes at most
  std::size_t required_names;            // and at least; the mode names a default for the rest
};

/// The arguments of one run of a mode.
struct ModeArguments {
  std::vector<std::string> options;  // those given, in their order
  std::vector<std::string> names;
  bool help = false;  // --help was given: nothing else is read
};

/// Reads the arguments that follow the mode word: options, then base names (after "--" a name may
/// begin with "-"). Returns them, or the reason of a usage error: an unknown option, an option
/// after a base name, too few or too many base names.
std::variant<ModeArguments, std::string> read_mode_arguments(const ModeGrammar& grammar,
                                                             std::span<char* const> arguments);

/// Whether the option was given.
bool has_option(const ModeArguments& arguments, std::string_view option);

/// Reports a usage error on the error stream: the program, the mode and the reason, then the
/// mode's usage.
void report_usage_error(const ModeGrammar& grammar, const std::string& reason);

/// Writes the mode's help on standard output; returns 0, or `failure` when it cannot be written
/// (the reason on the error stream).
int answer_mode_help(const ModeGrammar& grammar, int failure);

}  // namespace tarn
