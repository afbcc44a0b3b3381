// The two requests that both programs answer before their run.
#include "common/command_line.h"

#include <cstring>

namespace tarn {

CommandRequest command_request(int argc, char** argv) {
  if (argc != 2) return CommandRequest::run;
  if (std::strcmp(argv[1], "--help") == 0) return CommandRequest::help;
  if (std::strcmp(argv[1], "--version") == 0) return CommandRequest::version;
  return CommandRequest::run;
}

}  // namespace tarn
