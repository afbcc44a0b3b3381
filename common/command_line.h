// The two requests that both programs answer before their run: a short usage and their version.
#pragma once

#include <string>

namespace tarn {

enum class CommandRequest { run, help, version };

/// `help` or `version` when "--help" or "--version" is the only argument; `run` otherwise, so that
/// any other argument is a base name.
CommandRequest command_request(int argc, char** argv);

/// The base name that argument `index` of the command line gives, cut as every mode of the
/// compiler cuts it; "Bbs" when there is no such argument.
std::string base_name_argument(int argc, char** argv, int index);

/// What a program says to the two requests.
struct ProgramAnswers {
  const char* name;          // "TarnCtl"
  const char* usage;         // the whole usage text
  const char* version_line;  // what it does with parameter files of its version: "Writes", "Reads"
};

/// Writes the usage or the version on standard output and returns the exit status: 0, or 1 with
/// the system's reason on the error stream when the answer cannot be written.
int answer_request(CommandRequest request, const ProgramAnswers& answers);

}  // namespace tarn
