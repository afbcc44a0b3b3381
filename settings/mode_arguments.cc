// Reading a mode's options and base names, and its usage errors.
#include "settings/mode_arguments.h"

#include <algorithm>

#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {
namespace {

// Sorts a mode's arguments into options and base names within the limits of its ModeGrammar, and
// words the errors. read_mode_arguments goes through them once from left to right, stops at the
// first error and returns its reason as text without printing it; report_usage_error prints such a
// reason. When the result has its help flag set, the names have not been counted, so the flag has
// to be looked at before the names are used.
bool is_option_word(std::string_view argument) {
  return argument.size() > 1 && argument.front() == '-';
}

// An argument as the error stream shows it: in quotes, in the stream's character set. Built by
// appending, where GCC 12 at -O3 warns falsely of an overlap in "'" + text.
std::string quoted_argument(std::string_view argument) {
  using platform::Stream;
  std::string quoted = "'";
  quoted += platform::host_path_in(platform::stream_character_set(Stream::error), argument);
  quoted += '\'';
  return quoted;
}

// Any required count other than 1 gets the wording for two names, so a grammar that needs three
// would want a text of its own.
std::string too_few_names(const ModeGrammar& grammar) {
  return grammar.required_names == 1
             ? "a base name is needed"
             : "two base names are needed, the old file's and the new one's";
}

}  // namespace

std::variant<ModeArguments, std::string> read_mode_arguments(const ModeGrammar& grammar,
                                                             std::span<char* const> arguments) {
  ModeArguments read;
  bool options_end = false;
  for (const char* argument : arguments) {
    const std::string_view word = argument;
    // Only the first "--" is dropped. It switches off the option branches, so a second one is
    // taken as a base name.
    if (!options_end && word == "--") {
      options_end = true;
    } else if (!options_end && word == "--help" && read.names.empty()) {
      // Returning here skips the count below, so help needs no base name. Words before it were
      // already checked: an unknown option ahead of --help is still refused.
      read.help = true;
      return read;
    } else if (!options_end && is_option_word(word)) {
      // A --help after a name also ends up here and is refused as misplaced. A lone "-" does not,
      // since is_option_word wants more than one character.
      if (!read.names.empty()) return "options go before the base name: " + quoted_argument(word);
      const bool known =
          std::find(grammar.options.begin(), grammar.options.end(), word) != grammar.options.end();
      if (!known) {
        return quoted_argument(word) + " is not an option of " + grammar.mode;
      }
      // An option given twice is stored twice, which makes no difference to has_option.
      read.options.emplace_back(word);
    } else if (read.names.size() == grammar.names) {
      return "too many base names: " + quoted_argument(word);
    } else {
      read.names.emplace_back(word);
    }
  }
  if (read.names.size() < grammar.required_names) return too_few_names(grammar);
  return read;
}

bool has_option(const ModeArguments& arguments, std::string_view option) {
  return std::find(arguments.options.begin(), arguments.options.end(), option) !=
         arguments.options.end();
}

void report_usage_error(const ModeGrammar& grammar, const std::string& reason) {
  platform::print_error("%s %s: %s\nUsage: %s\n", grammar.program, grammar.mode, reason.c_str(),
                        grammar.usage);
}

int answer_mode_help(const ModeGrammar& grammar, int failure) {
  using platform::Stream;
  const int error = platform::write_to_stream(Stream::output, grammar.help);
  // The flush is tried even after a failed write, because buffered text may fail only now. When
  // both fail, the write's error is the one reported.
  const int flush_error = platform::flush_stream(Stream::output);
  if (error == 0 && flush_error == 0) return 0;
  platform::print_error("standard output: %s\n",
                        platform::error_description(error != 0 ? error : flush_error).c_str());
  return failure;
}

}  // namespace tarn
