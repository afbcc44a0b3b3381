// Runs a built program in a child process and collects what it writes.
#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tarn::test {
namespace {

bool is_windows_program(const std::string& binary) {
  return binary.size() > 4 && binary.compare(binary.size() - 4, 4, ".exe") == 0;
}

// A variable as a Windows program under Wine gets it: Wine builds the program's PATH from its own
// settings and WINEPATH, whose folders it puts first; the list separator of Windows is ";". The
// locale is Wine's own, not the program's: Wine reads the command line and the environment in the
// locale's character set, which is UTF-8 for every Windows program, whatever a test sets.
std::optional<std::string> variable_for(const std::string& binary, const std::string& name,
                                        const std::string& value) {
  if (!is_windows_program(binary)) return name + "=" + value;
  if (name == "LC_ALL" || name == "LC_CTYPE" || name == "LANG") return std::nullopt;
  if (name != "PATH") return name + "=" + value;
  std::string folders = value;
  for (char& c : folders) {
    if (c == ':') c = ';';
  }
  return "WINEPATH=" + folders;
}

std::vector<std::string> child_environment(const std::string& binary, const RunOptions& options) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("CTL=", 0) == 0 || text.rfind("TARN_DRIVE_", 0) == 0 ||
        text.rfind("WINEPATH=", 0) == 0) {
      continue;
    }
    const std::string own_name = text.substr(0, text.find('='));
    if (is_windows_program(binary) && !variable_for(binary, own_name, "")) continue;
    bool replaced = false;
    for (const auto& [name, value] : options.env) {
      if (text.rfind(name + "=", 0) == 0) replaced = true;
    }
    if (!replaced) result.push_back(text);
  }
  for (const auto& [name, value] : options.env) {
    if (const auto variable = variable_for(binary, name, value)) result.push_back(*variable);
  }
  if (is_windows_program(binary)) result.push_back("LC_ALL=C.UTF-8");
  return result;
}

// The text of a Windows program's stream with its line ends as on POSIX. Every line end must be
// CR LF, as DOS text streams wrote them: a LF alone fails the test that ran the program.
std::string with_posix_line_ends(const std::string& text, const char* stream) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      ADD_FAILURE() << "a line end without CR at byte " << i << " of " << stream << ":\n" << text;
    }
    result += text[i];
  }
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
  std::vector<char*> argv;
#ifdef TARN_WINE
  if (is_windows_program(binary)) argv.push_back(const_cast<char*>(TARN_WINE));
#endif
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

using Clock = std::chrono::steady_clock;

// The milliseconds to wait in a poll before the time limit of the run: -1 for none.
int poll_timeout(Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Reads both streams until each reports its end (a pseudo-terminal's master says EIO). A program
// still running at the time limit is killed, and the test fails saying so, rather than waiting
// for ever.
void drain(int out_fd, int err_fd, pid_t pid, const std::string& binary, const RunOptions& options,
           RunResult& result) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = (out_fd >= 0 ? 1 : 0) + 1;
  if (out_fd < 0) fds[0].fd = -1;
  Clock::time_point deadline = Clock::time_point::max();
  if (options.time_limit_seconds) {
    deadline = Clock::now() + std::chrono::seconds(*options.time_limit_seconds);
  }
  while (open_count > 0) {
    const int ready = poll(fds, 2, poll_timeout(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) {
      ADD_FAILURE() << binary << " still ran after " << *options.time_limit_seconds << " s: killed";
      kill(pid, SIGKILL);
      deadline = Clock::time_point::max();
      continue;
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

namespace {

// One run of the program, its streams as it wrote them.
RunResult run_once(const std::string& binary, const RunOptions& options,
                   std::vector<std::string>& environment) {
  // The pipes are closed on exec: a program that another thread of the test starts meanwhile must
  // not hold this one's input open, or neither would see the end of its input.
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
  } else if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  int out_fd = -1;
  int in_pipe[2] = {-1, -1};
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
    if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (options.input && pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (options.stdout_reader_closed) {
      close(out_pipe[0]);
      out_pipe[0] = -1;
    }
    pid = fork();
    if (pid == 0) {
      if (options.input) {
        dup2(in_pipe[0], STDIN_FILENO);
        close(in_pipe[0]);
        close(in_pipe[1]);
      } else {
        const int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, STDIN_FILENO);
      }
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
  // The input is written while the output is read, so that neither pipe can fill up and stop both.
  std::thread writer;
  if (in_pipe[1] >= 0) {
    // A program that ends before it has read all of its input must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    close(in_pipe[0]);
    writer = std::thread([fd = in_pipe[1], &input = *options.input] {
      std::size_t done = 0;
      while (done < input.size()) {
        const ssize_t written = write(fd, input.data() + done, input.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
      }
      close(fd);
    });
  }
  RunResult result;
  drain(out_fd, err_pipe[0], pid, binary, options, result);
  if (writer.joinable()) writer.join();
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

// Wine itself fails now and then on a loaded machine, before the program runs or after it has
// ended: its loader trips an assertion as the process ends (status 127), it cannot map the shared
// user data as the process starts, or the process ends with a failure before the program has
// written a byte. Such a run says nothing of the program (ours
// always write something when they fail, unless the test closed standard output's reader), so it
// is made again.
bool wine_failed(const RunResult& result, const RunOptions& options) {
  if (result.status == 127 &&
      result.err.find("Inconsistency detected by ld.so") != std::string::npos) {
    return true;
  }
  if (result.status != 0 && result.out.empty() &&
      result.err.find("wine: failed to map the shared user data") != std::string::npos) {
    return true;
  }
  return result.status != 0 && result.out.empty() && result.err.empty() &&
         !options.stdout_reader_closed;
}

constexpr int wine_attempts = 3;

}  // namespace

RunResult run_program(const std::string& program, const RunOptions& options) {
  std::optional<ReachableCopy> copy;
  if (options.user_id) copy.emplace(program);
  const std::string& binary = copy ? copy->path() : program;
  std::vector<std::string> environment = child_environment(binary, options);
  RunResult result = run_once(binary, options, environment);
  if (!is_windows_program(binary) || options.binary_output) return result;
  for (int attempt = 1; attempt < wine_attempts && wine_failed(result, options); ++attempt) {
    result = run_once(binary, options, environment);
  }
  result.out = with_posix_line_ends(result.out, "standard output");
  result.err = with_posix_line_ends(result.err, "the error stream");
  return result;
}

bool testing_windows_programs() { return is_windows_program(TARNCTL_PATH); }

std::vector<bool> stdout_on_terminal_cases() {
  if (testing_windows_programs()) return {false};
  return {false, true};
}

std::string as_text_file(const std::string& text) {
  if (!testing_windows_programs()) return text;
  std::string result;
  for (const char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

RunResult run_tarnctl(const RunOptions& options) { return run_program(TARNCTL_PATH, options); }

RunResult run_tarnchart(const RunOptions& options) { return run_program(TARNCHART_PATH, options); }

}  // namespace tarn::test
