// TarnChart --show on a real terminal under tmux (a private server, keys sent with send-keys, the
// screen read with capture-pane): a screen longer than the terminal is shown a screenful at a
// time with a --More-- prompt; Space shows the next screenful, Enter one more line, q stops with
// status 0; and the terminal's settings are as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

const std::string tmux = TARN_TMUX;

// A tmux server of its own with one window of 80 by 24 that runs `command` in `folder`.
class Pane {
 public:
  Pane(const std::string& folder, const std::string& command)
      : socket_("tarn-show-" + std::to_string(getpid()) + "-" + std::to_string(++count_)) {
    const RunResult started = tmux_command(
        {"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "24", "-c", folder, command});
    EXPECT_EQ(started.status, 0) << started.err;
  }
  ~Pane() { tmux_command({"kill-server"}); }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  void keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> args = {"send-keys", "-t", "0"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux_command(args);
  }

  // The rows of the screen, polled until `shows` holds for them.
  std::vector<std::string> wait_for(
      const std::function<bool(const std::vector<std::string>&)>& shows) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::vector<std::string> rows;
    while (std::chrono::steady_clock::now() < deadline) {
      rows = screen();
      if (shows(rows)) return rows;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string shown;
    for (const std::string& row : rows) shown += row + "\n";
    ADD_FAILURE() << "the screen did not show what was awaited:\n" << shown;
    return rows;
  }

 private:
  RunResult tmux_command(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-L", socket_});
    return run_program(tmux, {.args = args});
  }
  std::vector<std::string> screen() const {
    const std::string text = tmux_command({"capture-pane", "-p", "-t", "0"}).out;
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      rows.push_back(text.substr(start, end - start));
    }
    return rows;
  }
  static inline int count_ = 0;
  std::string socket_;
};

std::string row(int number) { return "row " + std::to_string(number); }

// Whether the rows from `first` on show the screen's rows `from` to `to`, then `last`.
bool shows_rows(const std::vector<std::string>& rows, std::size_t first, int from, int to,
                const std::string& last) {
  for (int number = from; number <= to; ++number, ++first) {
    if (first >= rows.size() || rows[first] != row(number)) return false;
  }
  return first < rows.size() && rows[first] == last;
}

TEST(ShowPaging, ALongScreenIsShownAScreenfulAtATime) {
  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
  ASSERT_FALSE(tmux.empty()) << "tmux is needed to run TarnChart on a terminal: apt-get install "
                                "tmux, then configure again";
  const ScratchFolder folder;
  std::string screen;
  for (int number = 1; number <= 60; ++number)
    screen += "\x1B[1;3" + std::to_string(number % 8) + "m" + row(number) + "\r\n";
  folder.write("long.ans", screen);
  const std::string command = "sh -c 'before=$(stty -g); LC_ALL=C.UTF-8 " +
                              std::string(TARNCHART_PATH) +
                              " --show --file long.ans; status=$?; "
                              "[ \"$before\" = \"$(stty -g)\" ] && echo RESTORED; "
                              "echo STATUS=$status; sleep 600'";
  const Pane pane(folder.path(), command);
  // 23 rows and the prompt on the last line of the terminal.
  pane.wait_for([](const auto& rows) { return shows_rows(rows, 0, 1, 23, "--More--"); });
  pane.keys({"Space"});
  pane.wait_for([](const auto& rows) { return shows_rows(rows, 0, 24, 46, "--More--"); });
  pane.keys({"Enter"});
  pane.wait_for([](const auto& rows) { return shows_rows(rows, 0, 25, 47, "--More--"); });
  pane.keys({"x"});  // no key of the prompt: it waits on
  pane.keys({"q"});
  // The prompt is gone; the status's line end scrolls one row more.
  pane.wait_for([](const auto& rows) {
    return shows_rows(rows, 0, 27, 47, "RESTORED") && rows.size() > 22 && rows[22] == "STATUS=0";
  });
}

TEST(ShowPaging, AScreenThatFitsIsShownWithoutAPrompt) {
  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
  ASSERT_FALSE(tmux.empty());
  const ScratchFolder folder;
  std::string screen;
  for (int number = 1; number <= 23; ++number) screen += row(number) + "\r\n";
  folder.write("short.ans", screen);
  const Pane pane(folder.path(), "sh -c '" + std::string(TARNCHART_PATH) +
                                     " --show --file short.ans; echo STATUS=$?; sleep 600'");
  // The line end after the status scrolls the first row away: no prompt stood between.
  pane.wait_for([](const auto& rows) { return shows_rows(rows, 0, 2, 23, "STATUS=0"); });
}

}  // namespace
}  // namespace tarn::test
