// The two requests that both programs answer before their run.
#include "common/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarn {

CommandRequest command_request(int argc, char** argv) {
  if (argc != 2) return CommandRequest::run;
  if (std::strcmp(argv[1], "--help") == 0) return CommandRequest::help;
  if (std::strcmp(argv[1], "--version") == 0) return CommandRequest::version;
  return CommandRequest::run;
}

int write_answer(const char* text) {
  errno = 0;
  std::fputs(text, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return errno != 0 ? errno : EIO;
  return 0;
}

}  // namespace tarn
