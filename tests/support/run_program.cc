// Runs a built program in a child process and collects what it writes.
#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace tarn::test {
namespace {

std::vector<std::string> child_environment(const RunOptions& options) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("CTL=", 0) == 0 || text.rfind("TARN_DRIVE_", 0) == 0) continue;
    bool replaced = false;
    for (const auto& [name, value] : options.env) {
      if (text.rfind(name + "=", 0) == 0) replaced = true;
    }
    if (!replaced) result.push_back(text);
  }
  for (const auto& [name, value] : options.env) result.push_back(name + "=" + value);
  return result;
}

[[noreturn]] void exec_child(const std::string& binary, const RunOptions& options,
                             std::vector<std::string>& environment) {
  if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(126);
  if (options.user_id) {
    if (setgroups(0, nullptr) != 0 || setgid(*options.user_id) != 0 ||
        setuid(*options.user_id) != 0) {
      _exit(125);
    }
  }
  if (options.file_size_limit) {
    const rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                       static_cast<rlim_t>(*options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  execve(binary.c_str(), argv.data(), envp.data());
  _exit(127);
}

// Reads both streams until each reports its end (a pseudo-terminal's master says EIO).
void drain(int out_fd, int err_fd, RunResult& result) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = (out_fd >= 0 ? 1 : 0) + 1;
  if (out_fd < 0) fds[0].fd = -1;
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace

// A copy of the program that another user may run wherever the build lies (a build folder below a
// home folder of mode 0700 is out of that user's reach); removed with its folder when it goes.
class ReachableCopy {
 public:
  explicit ReachableCopy(const std::string& binary) {
    std::string folder = (std::filesystem::temp_directory_path() / "tarn-bin-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp");
    chmod(folder.c_str(), 0755);
    folder_ = folder;
    path_ = folder + "/" + std::filesystem::path(binary).filename().string();
    std::filesystem::copy_file(binary, path_);
    chmod(path_.c_str(), 0755);
  }
  ~ReachableCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ReachableCopy(const ReachableCopy&) = delete;
  ReachableCopy& operator=(const ReachableCopy&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

RunResult run_program(const std::string& program, const RunOptions& options) {
  std::optional<ReachableCopy> copy;
  if (options.user_id) copy.emplace(program);
  const std::string& binary = copy ? copy->path() : program;
  std::vector<std::string> environment = child_environment(options);
  int err_pipe[2];
  if (options.stderr_on_terminal) {
    if (openpty(&err_pipe[0], &err_pipe[1], nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty");
    }
    termios mode;
    if (tcgetattr(err_pipe[1], &mode) == 0) {
      cfmakeraw(&mode);
      tcsetattr(err_pipe[1], TCSANOW, &mode);
    }
  } else if (pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe");
  }
  int out_fd = -1;
  pid_t pid;
  if (options.stdout_on_terminal) {
    int master;
    pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      termios mode;
      if (tcgetattr(STDOUT_FILENO, &mode) == 0) {
        cfmakeraw(&mode);
        tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
      }
      dup2(err_pipe[1], STDERR_FILENO);
      close(err_pipe[0]);
      close(err_pipe[1]);
      exec_child(binary, options, environment);
    }
    out_fd = master;
  } else {
    int out_pipe[2];
    if (pipe(out_pipe) != 0) throw std::runtime_error("pipe");
    if (options.stdout_reader_closed) {
      close(out_pipe[0]);
      out_pipe[0] = -1;
    }
    pid = fork();
    if (pid == 0) {
      const int null_input = open("/dev/null", O_RDONLY);
      dup2(null_input, STDIN_FILENO);
      if (!options.stdout_file.empty()) {
        const int file = open(options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, STDOUT_FILENO);
      } else {
        dup2(out_pipe[1], STDOUT_FILENO);
      }
      dup2(err_pipe[1], STDERR_FILENO);
      if (out_pipe[0] >= 0) close(out_pipe[0]);
      close(out_pipe[1]);
      close(err_pipe[0]);
      close(err_pipe[1]);
      exec_child(binary, options, environment);
    }
    close(out_pipe[1]);
    out_fd = out_pipe[0];
  }
  if (pid < 0) throw std::runtime_error("fork");
  close(err_pipe[1]);
  RunResult result;
  drain(out_fd, err_pipe[0], result);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.peak_memory_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

RunResult run_tarnctl(const RunOptions& options) { return run_program(TARNCTL_PATH, options); }

RunResult run_tarnchart(const RunOptions& options) { return run_program(TARNCHART_PATH, options); }

}  // namespace tarn::test
