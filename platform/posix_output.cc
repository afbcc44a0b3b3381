// The output streams on a POSIX host: stdio's standard output (buffered) and error stream
// (unbuffered), the terminal test and the locale's character set.
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/output.h"
#include "platform/platform.h"

namespace tarn::platform {
namespace {

std::FILE* file_of(Stream stream) { return stream == Stream::output ? stdout : stderr; }

int descriptor_of(Stream stream) {
  return stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO;
}

// The character set of the locale that the environment names for LC_CTYPE, asked without changing
// the program's own locale (which stays "C", so that nothing else comes to depend on it).
bool locale_is_utf8() {
  const locale_t chosen = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (chosen == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, chosen);
  const bool utf8 =
      codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  freelocale(chosen);
  return utf8;
}

}  // namespace

bool arguments_in_utf8() { return locale_is_utf8(); }

bool shows_dos_characters(Stream stream) {
  return isatty(descriptor_of(stream)) == 1 && locale_is_utf8();
}

CharacterSet stream_character_set(Stream) {
  return locale_is_utf8() ? CharacterSet::utf8 : CharacterSet::ascii;
}

int write_to_stream(Stream stream, std::string_view bytes) {
  if (bytes.empty()) return 0;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_of(stream)) == bytes.size()) return 0;
  return errno != 0 ? errno : EIO;
}

int write_as_they_are(Stream stream, std::string_view bytes) {
  return write_to_stream(stream, bytes);
}

int flush_stream(Stream stream) {
  errno = 0;
  if (std::fflush(file_of(stream)) == 0 && std::ferror(file_of(stream)) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace tarn::platform
