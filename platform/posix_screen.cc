// Showing a screen on a POSIX host: the terminal's size and keys through ioctl and termios, and
// libansilove loaded with dlopen when a PNG is asked for, so that nothing else links it.
#include <ansilove.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/screen.h"

namespace tarn::platform {

std::optional<TerminalSize> output_terminal_size() {
  winsize size{};
  if (isatty(STDOUT_FILENO) != 1 || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  if (size.ws_row == 0 || size.ws_col == 0) return {};
  return TerminalSize{size.ws_row, size.ws_col};
}

int read_terminal_key() {
  const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return -1;
  termios saved{};
  if (tcgetattr(terminal, &saved) != 0) {
    close(terminal);
    return -1;
  }
  // No line editing, no echo, and Ctrl-C as a key, so that the terminal is put back however the
  // reader answers.
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(terminal, TCSAFLUSH, &raw);
  unsigned char key = 0;
  ssize_t got = 0;
  do {
    got = read(terminal, &key, 1);
  } while (got < 0 && errno == EINTR);
  tcsetattr(terminal, TCSAFLUSH, &saved);
  close(terminal);
  return got == 1 ? key : -1;
}

void let_escapes_through() {}

bool output_takes_attributes() { return false; }

int write_in_attribute(std::string_view, std::uint8_t) { return ENOTSUP; }

namespace {

// The library's calls that a drawing uses, from the loaded library.
struct AnsiloveCalls {
  decltype(&ansilove_init) init = nullptr;
  decltype(&ansilove_binary) binary = nullptr;
  decltype(&ansilove_error) error = nullptr;
  decltype(&ansilove_clean) clean = nullptr;
};

template <typename Call>
bool find_call(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

}  // namespace

DrawnScreen draw_binary_screen(const BinaryScreen& screen) {
  DrawnScreen drawn;
  // Loaded for this drawing and kept until the program ends: the PNG's memory is the library's.
  void* library = dlopen("libansilove.so.1", RTLD_NOW | RTLD_LOCAL);
  AnsiloveCalls calls;
  if (library == nullptr || !find_call(library, "ansilove_init", calls.init) ||
      !find_call(library, "ansilove_binary", calls.binary) ||
      !find_call(library, "ansilove_error", calls.error) ||
      !find_call(library, "ansilove_clean", calls.clean)) {
    drawn.library_missing = true;
    return drawn;
  }
  ansilove_ctx context{};
  ansilove_options options{};
  if (calls.init(&context, &options) != 0) {
    drawn.error = calls.error(&context);
    return drawn;
  }
  // The cells stay ours: the context only reads them (maplen 0: nothing of ours to unmap).
  context.buffer = const_cast<std::uint8_t*>(screen.cells.data());
  context.length = screen.cells.size();
  context.maplen = 0;
  options.columns = static_cast<std::int16_t>(screen.columns);
  options.bits = static_cast<std::uint8_t>(screen.letter_width);
  options.icecolors = screen.ice_colours;
  options.dos = screen.dos_aspect;
  options.font = ANSILOVE_FONT_CP437;
  if (calls.binary(&context, &options) != 0) {
    drawn.error = calls.error(&context);
  } else {
    drawn.png.assign(context.png.buffer, context.png.buffer + context.png.length);
  }
  context.buffer = nullptr;
  context.length = 0;
  calls.clean(&context);
  return drawn;
}

}  // namespace tarn::platform
