// What the modes that show or compare settings share: their count of base names, the parameter
// file of a base name loaded with its refusal in one line, the notes on its reserved bytes, and
// the output written whole.
#pragma once

#include <cstddef>
#include <string>

#include "common/command_line.h"
#include "common/parameter_file.h"
#include "common/setting_value.h"

namespace tarn {

/// Whether the command line gives the mode exactly `count` base names (one or two); when it does
/// not, reports the usage error on the error stream and returns false.
bool has_base_names(const CommandLine& line, std::size_t count);

/// The parameter file that a base name from the command line names: a base name, or a path that
/// ends in ".Prm" in any case, as the plain chart takes it.
std::string parameter_file_name(const std::string& argument);

/// A file name as the error stream shows it, in the stream's character set.
std::string name_on_error_stream(const std::string& file_name);

/// Loads the parameter file read only; when it cannot be, reports "FILE: REASON" on the error
/// stream and returns false.
bool load_for_mode(const std::string& file_name, ParameterFile& file);

/// Notes on the error stream each reserved stretch of the head that is not all 0.
void note_reserved_bytes(const std::string& file_name, const ParameterFile& file);

/// The host path of the file, as JSON names it: in UTF-8.
std::string host_path_for_json(const std::string& file_name);

/// A JSON document as a mode writes it: indented by two, ended by a line end.
std::string json_document(const Json& document);

/// Writes the text on standard output and flushes it; when that fails, reports
/// "standard output: REASON" on the error stream and returns false.
bool write_mode_output(const std::string& text);

}  // namespace tarn
