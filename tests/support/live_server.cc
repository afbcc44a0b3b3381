// The server run beside the test on two pipes.
#include "support/live_server.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fstream>
#include <stdexcept>

namespace tarn::test {

LiveServer::LiveServer(const std::string& folder, const std::vector<std::string>& extra_args) {
  int in_pipe[2];
  int out_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) throw std::runtime_error("pipe");
  // A server that ends before it has read all of its input must not end the test with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args = {TARNCTL_PATH, "--lsp"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    for (const int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  input_ = in_pipe[1];
  output_ = out_pipe[0];
}

LiveServer::~LiveServer() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    finish();
  }
  if (output_ >= 0) close(output_);
}

bool LiveServer::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<json> LiveServer::receive() {
  for (;;) {
    const std::size_t end = pending_.find("\r\n\r\n");
    if (end != std::string::npos) {
      constexpr std::string_view header = "Content-Length: ";
      std::size_t length = 0;
      std::from_chars(pending_.data() + header.size(), pending_.data() + end, length);
      if (pending_.size() >= end + 4 + length) {
        json message = json::parse(pending_.substr(end + 4, length), nullptr, false);
        pending_.erase(0, end + 4 + length);
        return message;
      }
    }
    char buffer[65536];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

json LiveServer::diagnostics_of(const std::string& uri) {
  while (const std::optional<json> message = receive()) {
    if (message->value("method", "") == "textDocument/publishDiagnostics" &&
        (*message)["params"]["uri"] == uri) {
      return (*message)["params"]["diagnostics"];
    }
  }
  return nullptr;
}

long LiveServer::peak_memory_kb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return 0;
}

int LiveServer::finish() {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  if (pid_ <= 0) return -1;
  // What the server still writes is read, so that it never waits on a full pipe.
  while (receive()) {
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tarn::test
