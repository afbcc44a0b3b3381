// TarnChart --show on a real terminal under tmux (a private server, keys sent with send-keys, the
// screen read with capture-pane): a screen longer than the terminal is shown a screenful at a
// time with a --More-- prompt; Space shows the next screenful, Enter one more line, q stops with
// status 0; and the terminal's settings are as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/terminal_session.h"

namespace tarn::test {
namespace {

const std::string tmux = TARN_TMUX;

std::string row(int number) { return "row " + std::to_string(number); }

// Whether the rows of the terminal's screen from `first` on show the display file's rows `from`
// to `to`, then `last`.
bool shows_rows(const std::string& screen, std::size_t first, int from, int to,
                const std::string& last) {
  const std::vector<std::string> rows = screen_rows(screen);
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
  const TerminalSession pane(folder.path(), command);
  // 23 rows and the prompt on the last line of the terminal.
  pane.wait_for([](const std::string& shown) { return shows_rows(shown, 0, 1, 23, "--More--"); });
  pane.keys({"Space"});
  pane.wait_for([](const std::string& shown) { return shows_rows(shown, 0, 24, 46, "--More--"); });
  pane.keys({"Enter"});
  pane.wait_for([](const std::string& shown) { return shows_rows(shown, 0, 25, 47, "--More--"); });
  pane.keys({"x"});  // no key of the prompt: it waits on
  pane.keys({"q"});
  // The prompt is gone; the status's line end scrolls one row more.
  pane.wait_for([](const std::string& shown) {
    const std::vector<std::string> rows = screen_rows(shown);
    return shows_rows(shown, 0, 27, 47, "RESTORED") && rows.size() > 22 && rows[22] == "STATUS=0";
  });
}

TEST(ShowPaging, AScreenThatFitsIsShownWithoutAPrompt) {
  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
  ASSERT_FALSE(tmux.empty());
  const ScratchFolder folder;
  std::string screen;
  for (int number = 1; number <= 23; ++number) screen += row(number) + "\r\n";
  folder.write("short.ans", screen);
  const TerminalSession pane(folder.path(),
                             "sh -c '" + std::string(TARNCHART_PATH) +
                                 " --show --file short.ans; echo STATUS=$?; sleep 600'");
  // The line end after the status scrolls the first row away: no prompt stood between.
  pane.wait_for([](const std::string& shown) { return shows_rows(shown, 0, 2, 23, "STATUS=0"); });
}

}  // namespace
}  // namespace tarn::test
