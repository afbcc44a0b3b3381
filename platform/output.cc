// Formatting the programs' output and showing DOS texts, the same on every host.
#include "platform/output.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/code_page.h"

namespace tarn::platform {
namespace {

// Formats printf-style messages and turns DOS texts and host paths into the form that a stream or
// character set calls for. print_error passes its arguments to print_to_v, which formats in memory
// and hands the complete text to write_to_stream in one call. The text conversions write nothing
// themselves.
bool has_high_bytes(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace

std::string shown_dos_text(Stream stream, std::string_view text) {
  // Only a text with bytes from 128 up can look different, so the stream is asked only then.
  if (!has_high_bytes(text) || !shows_dos_characters(stream)) return std::string(text);
  return dos_text_in_utf8(text);
}

std::string dos_text_in(CharacterSet set, std::string_view text) {
  return set == CharacterSet::utf8 ? dos_text_in_utf8(text) : escaped_to_ascii(text);
}

std::string host_path_in(CharacterSet set, std::string_view path) {
  return set == CharacterSet::utf8 ? host_path_in_utf8(path) : escaped_to_ascii(path);
}

int print_to_v(Stream stream, const char* format, std::va_list arguments) {
  char small[512];
  // The first vsnprintf uses up the argument list, so a second pass needs its own copy, ended on
  // every path.
  std::va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(small, sizeof small, format, arguments);
  if (length < 0) {
    va_end(again);
    // errno may still be 0 here, and returning that would report success.
    return errno != 0 ? errno : EINVAL;
  }
  const auto size = static_cast<std::size_t>(length);
  // The length leaves out the closing null: 511 characters fit, 512 take the second pass.
  if (size < sizeof small) {
    va_end(again);
    return write_to_stream(stream, std::string_view(small, size));
  }
  std::vector<char> large(size + 1);
  std::vsnprintf(large.data(), large.size(), format, again);
  va_end(again);
  return write_to_stream(stream, std::string_view(large.data(), size));
}

int print_error(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int error = print_to_v(Stream::error, format, arguments);
  va_end(arguments);
  return error;
}

}  // namespace tarn::platform
