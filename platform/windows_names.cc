// DOS names on a Windows host: wide texts, drive folders, long paths, the command line and the
// environment, all read wide as Windows gives them.
#include <windows.h>
// The command line's parser comes after the base definitions that it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/platform.h"
#include "platform/windows_host.h"

namespace tarn::platform {
namespace windows {
namespace {

// Only the 26 ASCII letters count, whatever the locale, as those are the letters that can name a
// drive and stand at the end of a TARN_DRIVE_ variable.
bool is_ascii_letter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

wchar_t ascii_upper(wchar_t c) {
  return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
}

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The value of an environment variable, empty when it is not set or set to nothing.
std::optional<std::wstring> wide_environment(const std::wstring& name) {
  // A first guess that the loop corrects. A value of 10 characters returns 10, below 64, and is
  // cut to that; one of 100 returns 101, the room it needs with its terminator, so the buffer
  // grows to 101 and the next call returns 100.
  std::wstring value(64, L'\0');
  for (;;) {
    // A length of 0 means either an empty value or a failure, and a successful call need not reset
    // the last error. Without this line an old ERROR_ENVVAR_NOT_FOUND could make an empty variable
    // look unset.
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

// The name with a drive whose TARN_DRIVE_<LETTER> is set in place of that drive's folder.
std::wstring with_drive_folder(const std::wstring& name) {
  if (name.size() < 2 || name[1] != L':' || !is_ascii_letter(name[0])) return name;
  const std::wstring variable = std::wstring(L"TARN_DRIVE_") + ascii_upper(name[0]);
  const auto folder = wide_environment(variable);
  // An empty folder counts as not set, which also keeps `result.back()` below from being called on
  // an empty text.
  if (!folder || folder->empty()) return name;
  std::wstring_view rest(name);
  rest.remove_prefix(2);
  while (!rest.empty() && is_separator(rest.front())) rest.remove_prefix(1);
  // With TARN_DRIVE_C set to D:\bbs, both c:\prm\x and c:prm\x become D:\bbs\prm\x: the separators
  // after the colon are dropped and one is put back, unless the folder ends in one already.
  std::wstring result = *folder;
  if (!rest.empty()) {
    if (!is_separator(result.back())) result += L'\\';
    result += rest;
  }
  return result;
}

std::optional<std::wstring> full_path(const std::wstring& name) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return std::nullopt;
    // The length leaves out the terminator when the path fits and counts it when it does not, so a
    // result equal to the buffer's size still means another round.
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

}  // namespace

std::wstring wide_from_utf8(std::string_view text) {
  // The conversion call treats a size of 0 as an error, so an empty text is answered here.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // The first call only counts the wide characters, the second fills them in. The size is passed
  // explicitly, so no terminator is converted or counted.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string utf8_from_wide(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::wstring wide_from_dos(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) {
    // The byte goes through an unsigned type first: where `char` is signed, one from 0x80 up would
    // otherwise reach the table lookup as a negative number.
    wide += static_cast<wchar_t>(dos_character(static_cast<std::uint8_t>(c)));
  }
  return wide;
}

bool is_device_path(std::wstring_view path) { return path.starts_with(L"\\\\.\\"); }

std::wstring long_path_form(std::wstring path) {
  // MAX_PATH is 260 with the terminator, so 259 characters still pass as they are and 260 get the
  // prefix. A path that has the prefix already comes back unchanged, so calling this twice does no
  // harm.
  if (path.size() < MAX_PATH || path.starts_with(L"\\\\?\\") || is_device_path(path)) return path;
  // A share needs its own form: \\server\share\x becomes \\?\UNC\server\share\x. This test must
  // come before the general prefix below.
  if (path.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + path.substr(2);
  return L"\\\\?\\" + path;
}

std::wstring native_name(std::string_view dos_name, NameCharacters characters) {
  std::wstring name =
      characters == NameCharacters::dos ? wide_from_dos(dos_name) : wide_from_utf8(dos_name);
  // The drive's folder goes in before the separators are changed, so slashes in the variable's
  // value are made native too.
  name = with_drive_folder(name);
  // The "\\?\" form takes every character as written, so the separators are made native first.
  for (wchar_t& c : name) {
    if (c == L'/') c = L'\\';
  }
  return name;
}

std::optional<std::wstring> windows_path(std::string_view dos_name, NameCharacters characters) {
  const std::wstring name = native_name(dos_name, characters);
  if (name.empty()) return std::nullopt;
  // The path is made full before it may get the long form, because Windows no longer resolves
  // relative names, "." or ".." behind that prefix.
  auto full = full_path(name);
  if (!full) return std::nullopt;
  return long_path_form(std::move(*full));
}

}  // namespace windows

RememberedFolders::RememberedFolders() {}

RememberedFolders::~RememberedFolders() {}

// The name is translated but not made absolute, and the result here always holds a value, even for
// an empty name.
std::optional<std::string> host_path(std::string_view dos_name, NameCharacters characters) {
  return windows::utf8_from_wide(windows::native_name(dos_name, characters));
}

std::optional<std::string> environment(const char* name) {
  const auto value = windows::wide_environment(windows::wide_from_utf8(name));
  if (!value) return std::nullopt;
  return windows::utf8_from_wide(*value);
}

char path_list_separator() { return ';'; }

Arguments program_arguments(int argc, char** argv) {
  Arguments arguments;
  int count = 0;
  // The wide command line is parsed anew because `argv` comes in the process's code page, which
  // may lack characters of a file name. The array is one block, freed with a single LocalFree.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    for (int i = 0; i < count; ++i) arguments.texts.push_back(windows::utf8_from_wide(wide[i]));
    LocalFree(wide);
  } else {
    arguments.texts.assign(argv, argv + argc);
  }
  // Pointers are taken only once all texts are in place: a growing vector moves its strings, and a
  // short string keeps its characters inside itself. The closing null is not an argument, so
  // callers count `texts`.
  for (std::string& text : arguments.texts) arguments.pointers.push_back(text.data());
  arguments.pointers.push_back(nullptr);
  return arguments;
}

}  // namespace tarn::platform
