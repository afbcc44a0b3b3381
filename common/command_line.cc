// The two requests that both programs answer before their run.
#include "common/command_line.h"

#include <cstring>
#include <string>

#include "common/file_names.h"
#include "common/parameter_record.h"
#include "common/version.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {

std::string base_name_argument(int argc, char** argv, int index) {
  return argc > index ? cut_base_name(argv[index]) : std::string("Bbs");
}

CommandRequest command_request(int argc, char** argv) {
  if (argc != 2) return CommandRequest::run;
  if (std::strcmp(argv[1], "--help") == 0) return CommandRequest::help;
  if (std::strcmp(argv[1], "--version") == 0) return CommandRequest::version;
  return CommandRequest::run;
}

namespace {

// Writes the text on standard output and flushes it; returns 0, or the error of the failed write.
int write_answer(const char* text) {
  const int error = platform::write_to_stream(platform::Stream::output, text);
  const int flush_error = platform::flush_stream(platform::Stream::output);
  return error != 0 ? error : flush_error;
}

}  // namespace

int answer_request(CommandRequest request, const ProgramAnswers& answers) {
  const std::string version = std::string(answers.name) + " " + PROGRAM_VERSION + "\n" +
                              answers.version_line + " parameter files of version " +
                              std::to_string(PARAMETER_VERSION) + "\n";
  const int error = write_answer(request == CommandRequest::help ? answers.usage : version.c_str());
  if (error == 0) return 0;
  platform::print_error("\nstandard output: %s\n", platform::error_description(error).c_str());
  return 1;
}

}  // namespace tarn
