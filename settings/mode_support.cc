// Loading, noting and writing for the modes that show or compare settings.
#include "settings/mode_support.h"

#include <nlohmann/json.hpp>

#include "common/file_names.h"
#include "common/parameter_file_disk.h"
#include "platform/output.h"
#include "platform/platform.h"
#include "settings/reserved_bytes.h"

namespace tarn {

// Gives the modes their common steps: checking the number of base names, turning a name into a
// file name, loading that file, noting its reserved bytes and writing the result. Failures and
// notes go to the error stream, so standard output carries only the mode's own text. The functions
// that can fail print their message themselves and return false, which leaves the caller just to
// stop.
bool has_base_names(const CommandLine& line, std::size_t count) {
  if (line.arguments.size() == count) return true;
  // Built by appending, where GCC 12 at -O3 warns falsely of an overlap in a literal + string.
  std::string message(line.program->name);
  message += ": ";
  message += line.mode->name;
  message += count == 1 ? " needs one base name (" : " needs two base names (";
  message += line.mode->arguments;
  message += "), not ";
  message += std::to_string(line.arguments.size());
  platform::print_error("%s\n", message.c_str());
  return false;
}

std::string parameter_file_name(const std::string& argument) {
  return with_extension(cut_base_name(argument), "Prm");
}

std::string name_on_error_stream(const std::string& file_name) {
  using platform::Stream;
  return platform::host_path_in(platform::stream_character_set(Stream::error), file_name);
}

bool load_for_mode(const std::string& file_name, ParameterFile& file) {
  const auto failure = load_from_disk(file_name, file);
  if (!failure) return true;
  // The file is passed on after the failed load as well, since load_failure_reason takes it along
  // with the failure to word the reason.
  platform::print_error("%s: %s\n", name_on_error_stream(file_name).c_str(),
                        load_failure_reason(*failure, file).c_str());
  return false;
}

void note_reserved_bytes(const std::string& file_name, const ParameterFile& file) {
  // Each spoilt stretch gets a line of its own, and a file without one prints nothing. The notes
  // return no result, so they cannot make a mode fail.
  for (const ReservedRange* range : spoilt_reserved_ranges(file)) {
    platform::print_error("%s: note: %s\n", name_on_error_stream(file_name).c_str(),
                          reserved_range_note(*range).c_str());
  }
}

std::string host_path_for_json(const std::string& file_name) {
  // When no host path is found, the name as given is used instead, so the JSON still names a file.
  const std::string path = platform::host_path(file_name).value_or(file_name);
  return platform::host_path_in(platform::CharacterSet::utf8, path);
}

// With its default settings dump throws on a string that is not valid UTF-8, so texts have to be
// converted before they are put into the document.
std::string json_document(const Json& document) { return document.dump(2) + "\n"; }

bool write_mode_output(const std::string& text) {
  using platform::Stream;
  const int error = platform::write_to_stream(Stream::output, text);
  const int flush_error = platform::flush_stream(Stream::output);
  if (error == 0 && flush_error == 0) return true;
  platform::print_error("standard output: %s\n",
                        platform::error_description(error != 0 ? error : flush_error).c_str());
  return false;
}

}  // namespace tarn
