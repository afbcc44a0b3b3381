// The output streams on a Windows host: both in binary mode, every line end written as CR LF as
// DOS text streams wrote them, standard output buffered and the error stream not; on a console the
// text is written as the characters it holds (UTF-8, DOS texts already turned into it), whatever
// the console's code page.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/output.h"
#include "platform/windows_host.h"

namespace tarn::platform {
namespace {

constexpr std::size_t output_buffer_size = 4096;

// What standard output holds until it is full, flushed, or the program ends.
struct PendingOutput {
  std::string bytes;
  ~PendingOutput();
};

PendingOutput pending_output;

HANDLE handle_of(Stream stream) {
  return GetStdHandle(stream == Stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Puts both streams of the C run time in binary mode, once, so that nothing written through them
// gets a second CR.
void use_binary_mode() {
  static const bool done = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
  }();
  (void)done;
}

std::string with_dos_line_ends(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  for (const char c : bytes) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

int write_to_console(HANDLE handle, std::string_view text) {
  const std::wstring wide = windows::wide_from_utf8(text);
  std::size_t done = 0;
  while (done < wide.size()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
    if (!WriteConsoleW(handle, wide.data() + done, size, &written, nullptr) || written == 0) {
      return windows::last_error_number();
    }
    done += written;
  }
  return 0;
}

int write_to_handle(HANDLE handle, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (!WriteFile(handle, bytes.data() + done, size, &written, nullptr)) {
      return windows::last_error_number();
    }
    if (written == 0) return ENOSPC;
    done += written;
  }
  return 0;
}

// Writes text with its line ends made already. A reader of standard output that has gone ends the
// program at once with status 1, as a closed pipe ends a POSIX filter; nothing is reported then.
int write_out(Stream stream, std::string_view text) {
  if (text.empty()) return 0;
  const HANDLE handle = handle_of(stream);
  const int error =
      is_console(handle) ? write_to_console(handle, text) : write_to_handle(handle, text);
  if (error == EPIPE && stream == Stream::output) TerminateProcess(GetCurrentProcess(), 1);
  return error;
}

PendingOutput::~PendingOutput() { write_out(Stream::output, bytes); }

}  // namespace

bool arguments_in_utf8() { return true; }

bool shows_dos_characters(Stream stream) { return is_console(handle_of(stream)); }

namespace {

// The locale that the environment names, as a POSIX host reads it: the first of the variables
// that is set and not empty.
std::optional<std::string> locale_from_environment() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (auto value = environment(name); value && !value->empty()) return value;
  }
  return std::nullopt;
}

// Whether a locale name ("C.UTF-8", "de_DE.utf8@euro") names UTF-8 as its character set.
bool names_utf8(const std::string& locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string::npos) return false;
  std::string set = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
  for (char& c : set) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return set == "UTF-8" || set == "UTF8";
}

}  // namespace

CharacterSet stream_character_set(Stream stream) {
  if (is_console(handle_of(stream))) return CharacterSet::utf8;
  if (const auto locale = locale_from_environment()) {
    return names_utf8(*locale) ? CharacterSet::utf8 : CharacterSet::ascii;
  }
  return GetACP() == CP_UTF8 ? CharacterSet::utf8 : CharacterSet::ascii;
}

int write_as_they_are(Stream stream, std::string_view bytes) {
  use_binary_mode();
  if (stream == Stream::error) return write_out(stream, bytes);
  pending_output.bytes += bytes;
  if (pending_output.bytes.size() < output_buffer_size) return 0;
  return flush_stream(stream);
}

int write_to_stream(Stream stream, std::string_view bytes) {
  return write_as_they_are(stream, with_dos_line_ends(bytes));
}

int flush_stream(Stream stream) {
  if (stream == Stream::error) return 0;
  const std::string bytes = std::move(pending_output.bytes);
  pending_output.bytes.clear();
  return write_out(stream, bytes);
}

}  // namespace tarn::platform
