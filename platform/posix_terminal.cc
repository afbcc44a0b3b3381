// The terminal of a full-screen program on a POSIX host: the terminal test, the locale, a hang-up
// seen on the input, and the held ending signals.
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <iterator>

#include "platform/terminal.h"

namespace tarn::platform {
namespace {

constexpr int held_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A handler may interrupt the program anywhere, hence this type. It holds one number, so a later
// signal replaces an earlier one.
volatile std::sig_atomic_t arrived_signal = 0;

extern "C" void note_signal(int signal_number) { arrived_signal = signal_number; }

// Slot i belongs to held_signals[i]. The slots are shared by the process, so only one HeldSignals
// may live at a time.
struct sigaction saved_actions[std::size(held_signals)];

}  // namespace

bool runs_on_terminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

const char* terminal_kind() { return "a terminal"; }

bool use_terminal_characters() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

bool terminal_hung_up() {
  // The zero timeout makes poll return at once. Hang-up and error events are reported without
  // being asked for; waiting input alone gives false.
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) == 1 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

HeldSignals::HeldSignals() {
  // Cleared before the handlers go in, so that a signal arriving during the loop is kept.
  arrived_signal = 0;
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(held_signals); ++i) {
    sigaction(held_signals[i], &action, &saved_actions[i]);
  }
}

HeldSignals::~HeldSignals() {
  for (std::size_t i = 0; i < std::size(held_signals); ++i) {
    sigaction(held_signals[i], &saved_actions[i], nullptr);
  }
}

int HeldSignals::arrived() const { return arrived_signal; }

void end_by_signal(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  // Reached only if the raised signal did not end the process, for instance while blocked; SIGINT
  // (2) then gives status 130.
  _exit(128 + signal_number);
}

}  // namespace tarn::platform
