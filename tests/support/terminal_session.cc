// A program on a terminal under a tmux server of the test's own.
#include "support/terminal_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace tarn::test {
namespace {

const std::string tmux = TARN_TMUX;
int session_count = 0;

}  // namespace

TerminalSession::TerminalSession(const std::string& folder, const std::string& command, int columns,
                                 int rows)
    : socket_("tarn-setup-" + std::to_string(getpid()) + "-" + std::to_string(++session_count)) {
  EXPECT_FALSE(tmux.empty()) << "tmux is needed to run TarnSetup on a terminal: apt-get install "
                                "tmux, then configure again";
  const RunResult started =
      tmux_command({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y",
                    std::to_string(rows), "-c", folder, command});
  EXPECT_EQ(started.status, 0) << started.err;
}

TerminalSession::~TerminalSession() { tmux_command({"kill-server"}); }

RunResult TerminalSession::tmux_command(std::vector<std::string> args) const {
  args.insert(args.begin(), {"-L", socket_});
  return run_program(tmux, {.args = args});
}

std::string TerminalSession::screen(bool escapes) const {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "0"};
  if (escapes) args.push_back("-e");
  return tmux_command(args).out;
}

void TerminalSession::keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux_command(args);
}

std::string TerminalSession::wait_for(const std::function<bool(const std::string&)>& shows,
                                      int seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::string last;
  while (std::chrono::steady_clock::now() < deadline) {
    last = screen();
    if (shows(last)) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "the screen did not show what was awaited:\n" << last;
  return last;
}

std::vector<std::string> screen_rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1) {
    rows.push_back(screen.substr(start, end - start));
  }
  return rows;
}

std::string TerminalSession::wait_for_text(const std::string& text) const {
  return wait_for([&](const std::string& s) { return s.find(text) != std::string::npos; });
}

}  // namespace tarn::test
