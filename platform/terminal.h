// What a full-screen program asks of its host besides the screen itself: whether it runs on a
// terminal (on Windows, a console), the characters for the screen, and the signals that end it
// (on Windows, Ctrl-C, Ctrl-Break and a closed console), held until the screen is put back.
#pragma once

namespace tarn::platform {

/// Whether standard input and standard output are both a terminal (on Windows, a console).
bool runs_on_terminal();

/// What the host's messages call that: "a terminal", or "a console" on Windows.
const char* terminal_kind();

/// Takes the character set of the environment's locale (LC_ALL, LC_CTYPE, LANG) for the screen
/// library; true when it is UTF-8. Always true on Windows, whose console takes UTF-16.
bool use_terminal_characters();

/// Whether the terminal has hung up: its input is gone (on Windows, or the console was closed).
bool terminal_hung_up();

/// While one lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT end nothing: each is noted, for the
/// program to put the terminal back and then end by it with `end_by_signal`. On Windows Ctrl-C and
/// Ctrl-Break are noted as SIGINT, and a closed console as a hang-up.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  /// The signal that arrived, or 0.
  int arrived() const;
};

/// Ends the process by the signal, as it would have ended without its handler (on Windows, with
/// the status 128 and the signal's number, as a POSIX shell reports it).
[[noreturn]] void end_by_signal(int signal);

}  // namespace tarn::platform
