// A program run on a real terminal under tmux, as a user runs a full-screen program: a private
// tmux server, keys sent with send-keys, the screen read with capture-pane and polled for what is
// awaited rather than waited for a fixed time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace tarn::test {

/// A tmux server of its own, with one window of the given size that runs `command` in `folder`.
class TerminalSession {
 public:
  TerminalSession(const std::string& folder, const std::string& command, int columns = 80,
                  int rows = 24);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  RunResult tmux_command(std::vector<std::string> args) const;

  /// The screen as text, a line a row; with `escapes`, with the escape sequences of its looks.
  std::string screen(bool escapes = false) const;

  void keys(const std::vector<std::string>& keys) const;

  /// Polls the screen until `shows` holds for it, for at most `seconds`; the last screen is
  /// returned either way (a test failure when it never held).
  std::string wait_for(const std::function<bool(const std::string&)>& shows,
                       int seconds = 15) const;

  std::string wait_for_text(const std::string& text) const;

 private:
  std::string socket_;
};

/// The rows of a screen as `TerminalSession::screen` gives it, each without its line end.
std::vector<std::string> screen_rows(const std::string& screen);

}  // namespace tarn::test
