// The leftovers of runs killed outright on a Windows host, and their removal: only what is surely
// nobody's work any more is removed, since a folder may be shared with other users and computers.
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/temporary_names.h"
#include "platform/windows_host.h"

namespace tarn::platform::windows {

// One that may not be asked about runs; so does one whose exit code is the one that stands for
// running.
bool owned_by_the_user_running(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool ours = false;
  HANDLE token = nullptr;
  if (owner != nullptr && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
      DWORD size = 0;
      GetTokenInformation(token, kind, nullptr, 0, &size);
      std::vector<std::uint8_t> buffer(size);
      if (size == 0 || !GetTokenInformation(token, kind, buffer.data(), size, &size)) continue;
      // Both records begin with the SID's pointer.
      const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                         : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
      if (EqualSid(owner, sid)) ours = true;
    }
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return ours;
}

bool process_runs(std::uint32_t process_id) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}

namespace {

// Whether the open file is an ordinary file (not a folder, not a link or other reparse point)
// unchanged for longer than LEFTOVER_AGE_SECONDS. A time in the future is never old.
bool looks_left_behind(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return false;
  }
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  constexpr std::uint64_t ticks_a_second = 10'000'000;  // FILETIME counts 100 ns
  const std::uint64_t changed = ticks(info.ftLastWriteTime);
  return ticks(now) > changed && ticks(now) - changed > LEFTOVER_AGE_SECONDS * ticks_a_second;
}

}  // namespace

bool remove_stale_leftover_at(const std::wstring& path, std::uint32_t process_id) {
  if (process_runs(process_id)) return false;
  // No sharing: a writer that still has the file open refuses the open, as one on another
  // computer of a shared folder does. A link is opened itself, never what it points to.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool removed = false;
  if (looks_left_behind(file) && owned_by_the_user_running(file)) {
    FILE_DISPOSITION_INFO disposition{.DeleteFile = TRUE};
    removed = SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                         sizeof disposition) != 0;
  }
  CloseHandle(file);
  return removed;
}

int remove_stale_temporaries_in(const std::wstring& folder, const std::wstring& leaf) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return 0;
  std::vector<std::pair<std::wstring, std::uint32_t>> found;
  do {
    const std::wstring_view name = entry.cFileName;
    if (const auto process = temporary_name_process<wchar_t>(leaf, name)) {
      found.emplace_back(name, *process);
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  int removed = 0;
  for (const auto& [name, process] : found) {
    if (remove_stale_leftover_at(long_path_form(folder + L"\\" + name), process)) ++removed;
  }
  return removed;
}

}  // namespace tarn::platform::windows
