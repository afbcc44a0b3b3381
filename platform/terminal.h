// What a full-screen program asks of a POSIX host besides its screen library: whether it runs on
// a terminal, the locale's characters for the screen, and the signals that end it, held until
// the screen is put back.
#pragma once

namespace tarn::platform {

/// Whether standard input and standard output are both a terminal.
bool runs_on_terminal();

/// Takes the character set of the environment's locale (LC_ALL, LC_CTYPE, LANG) for the screen
/// library; true when it is UTF-8.
bool use_terminal_characters();

/// Whether the terminal has hung up: its input is gone.
bool terminal_hung_up();

/// While one lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT end nothing: each is noted, for the
/// program to put the terminal back and then end by it with `end_by_signal`.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  /// The signal that arrived, or 0.
  int arrived() const;
};

/// Ends the process by the signal, as it would have ended without its handler.
[[noreturn]] void end_by_signal(int signal);

}  // namespace tarn::platform
