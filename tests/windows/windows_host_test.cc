// The host layer's Windows side on its own: how DOS names become Windows paths, which files the
// directory search counts, devices, the texts of errors, the replace of a file and the removal of
// what replaces killed outright left.
#include "platform/windows_host.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tarn::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder below the temporary folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  // A name that is already taken makes CreateDirectoryW fail, and the loop goes on to the next
  // number: process 1234 tries tarn-test-1234-0, then tarn-test-1234-1. Two scratch folders of one
  // process therefore differ, as do those of test programs that run at the same time.
  ScratchFolder() {
    wchar_t temporary[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temporary);
    for (int attempt = 0;; ++attempt) {
      path_ = fs::path(temporary) / (L"tarn-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                     std::to_wstring(attempt));
      if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    }
  }
  // The attributes are reset before the removal because Windows refuses to delete a read-only
  // file, and the tests make such files. Both steps use the long form, since some tests nest
  // folders past MAX_PATH, and take an error code, so that the destructor does not throw.
  ~ScratchFolder() {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(long_form(path_), ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(long_form(path_), ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The plain path, without the prefix for long paths, so that tests can build expected paths and
  // drive variables from it.
  const std::wstring& wide() const { return path_.native(); }
  std::string utf8() const { return windows::utf8_from_wide(path_.native()); }

  /// Writes a file of that name (a path below the folder) with the attributes.
  void write(const std::wstring& name, const std::string& bytes,
             DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
    const std::wstring file = long_form(path_ / name);
    // Missing parent folders are made on the way, so writing FOLDER.BBS\INSIDE.BBS is also how a
    // test gets a folder named FOLDER.BBS.
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream stream(fs::path(file), std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the stream, so the check below also sees a failed write. The
    // attributes come last, because a file already marked read-only could not be opened for
    // writing.
    stream.close();
    ASSERT_TRUE(stream) << windows::utf8_from_wide(file);
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), attributes));
  }

  /// The bytes of a file, or nothing when there is none.
  std::optional<std::string> read(const std::wstring& name) const {
    std::ifstream stream(fs::path(long_form(path_ / name)), std::ios::binary);
    // A missing file gives no value, which a test can tell from an empty file's empty string.
    if (!stream) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

  /// The names in a folder below this one, sorted.
  std::vector<std::wstring> list(const std::wstring& name = L".") const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    // The search also returns hidden and system entries, so a leftover with such attributes would
    // show in the list. A folder that cannot be searched gives an empty list, the same as an empty
    // one.
    const HANDLE search = FindFirstFileW((long_form(path_ / name) + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already delivered the first entry, so the body runs once before
    // FindNextFileW is asked for another.
    do {
      const std::wstring found = entry.cFileName;
      if (found != L"." && found != L"..") names.push_back(found);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    // Windows promises no order for the entries; sorted, they can be compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The path is normalized first because Windows does not resolve "." and ".." in a path that
  // begins with \\?\. The default "." of list() depends on this when the folder is long.
  static std::wstring long_form(const fs::path& path) {
    return windows::long_path_form(path.lexically_normal().native());
  }

 private:
  fs::path path_;
};

// Sets an environment variable for as long as it lives.
class Variable {
 public:
  // Only the pointer to the name is kept, so the name must outlive this object; the tests pass
  // string literals. At the end the variable is unset, not set back to an earlier value.
  Variable(const wchar_t* name, const std::wstring& value) : name_(name) {
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~Variable() { SetEnvironmentVariableW(name_, nullptr); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const wchar_t* name_;
};

std::wstring current_folder() {
  wchar_t folder[32768];
  GetCurrentDirectoryW(32768, folder);
  return folder;
}

// One component of 150 characters is within the 255 that a file name may have, but two with a
// separator make 301, which is beyond MAX_PATH (260) and forces the long form of a path.
const std::string long_component(150, 'a');

// A TARN_DRIVE_ variable puts a folder in the place of a DOS drive. D and E stand for the scratch
// folder here, and Q is left without a folder, to show what happens to a drive that nobody mapped.
TEST(WindowsNames, DrivesFoldersDevicesAndLongPaths) {
  ScratchFolder folder;
  const Variable drive(L"TARN_DRIVE_D", folder.wide());
  // The same folder with a trailing backslash: the E: case expects a single separator after it,
  // not two.
  const Variable slashed(L"TARN_DRIVE_E", folder.wide() + L"\\");
  // Unset in case the environment of the test run has it; the Q: cases need the drive letter to
  // pass through unchanged.
  SetEnvironmentVariableW(L"TARN_DRIVE_Q", nullptr);
  const std::wstring root = folder.wide();
  const std::wstring here = current_folder();
  const std::wstring long_tail = windows::wide_from_utf8(long_component + "\\" + long_component);
  struct Case {
    std::string name;
    NameCharacters characters;
    std::wstring path;
  };
  // On a mapped drive, D:MENU.BBS without a separator still starts at the mapped folder, and the
  // letters of a name keep their case. The literals are split after \x9a and \x9c because a hex
  // escape takes in every hex digit that follows, and the B and E of "BER" are such digits.
  const Case cases[] = {
      {"D:\\BOARD\\WELCOME.BBS", NameCharacters::host, root + L"\\BOARD\\WELCOME.BBS"},
      {"d:/board/menu.bbs", NameCharacters::host, root + L"\\board\\menu.bbs"},
      {"D:MENU.BBS", NameCharacters::host, root + L"\\MENU.BBS"},
      {"D:", NameCharacters::host, root},
      {"E:\\MENU.BBS", NameCharacters::host, root + L"\\MENU.BBS"},
      {"Q:\\BBS.CTL", NameCharacters::host, L"Q:\\BBS.CTL"},  // a drive of Windows' own
      {"Q:/BOARD/../BBS.CTL", NameCharacters::host, L"Q:\\BBS.CTL"},
      {"SUB\\BBS.CTL", NameCharacters::host, here + L"\\SUB\\BBS.CTL"},
      {"CON", NameCharacters::host, L"\\\\.\\CON"},
      {"NUL", NameCharacters::host, L"\\\\.\\NUL"},
      {"COM1", NameCharacters::host, L"\\\\.\\COM1"},
      // The same character, as a control file holds it and as the command line gives it.
      {"Q:\\\x9a"
       "BER.BBS",
       NameCharacters::dos, L"Q:\\\u00dcBER.BBS"},
      {"Q:\\\xc3\x9c"
       "BER.BBS",
       NameCharacters::host, L"Q:\\\u00dcBER.BBS"},
      {"Q:\\\xb0\xe1.BBS", NameCharacters::dos, L"Q:\\\u2591\u00df.BBS"},
      {"D:\\" + long_component + "\\" + long_component, NameCharacters::host,
       L"\\\\?\\" + root + L"\\" + long_tail},
      {"\\\\SERVER\\SHARE\\" + long_component + "\\" + long_component, NameCharacters::host,
       L"\\\\?\\UNC\\SERVER\\SHARE\\" + long_tail},
  };
  for (const Case& c : cases) {
    const auto path = windows::windows_path(c.name, c.characters);
    ASSERT_TRUE(path.has_value()) << c.name;
    EXPECT_EQ(windows::utf8_from_wide(*path), windows::utf8_from_wide(c.path)) << c.name;
  }
  // host_path is given no character set: the name goes in as UTF-8 and comes back as UTF-8, with
  // the drive replaced by the folder.
  EXPECT_EQ(host_path("D:\\\xc3\x9c"
                      "BER.BBS"),
            folder.utf8() +
                "\\\xc3\x9c"
                "BER.BBS");
}

TEST(WindowsFiles, TheDirectorySearchCountsOnlyVisibleFilesOnTheDisk) {
  ScratchFolder folder;
  const Variable drive(L"TARN_DRIVE_D", folder.wide());
  folder.write(L"WELCOME.BBS", "12345");
  folder.write(L"HIDDEN.BBS", "x", FILE_ATTRIBUTE_HIDDEN);
  folder.write(L"SYSTEM.BBS", "x", FILE_ATTRIBUTE_SYSTEM);
  folder.write(L"READONLY.BBS", "123", FILE_ATTRIBUTE_READONLY);
  // This makes FOLDER.BBS a folder whose name looks like a file's, for the case below that expects
  // no size for it.
  folder.write(L"FOLDER.BBS\\INSIDE.BBS", "x");
  folder.write(L"\u00dcBER.BBS", "1234");
  const std::wstring long_name = windows::wide_from_utf8(long_component + "\\" + long_component);
  folder.write(long_name, "12");
  struct Case {
    std::string name;
    NameCharacters characters;
    std::optional<std::uint64_t> size;
  };
  // A size means that the file counts, and no value that it does not. WEL*.BBS would find
  // WELCOME.BBS if the name reached a Windows search as a pattern. The byte \x9a names the
  // four-byte file only when read as a DOS character; as host text it is not valid UTF-8 and finds
  // nothing.
  const Case cases[] = {
      {"D:\\WELCOME.BBS", NameCharacters::host, 5},
      {"d:\\welcome.bbs", NameCharacters::dos, 5},
      {"D:\\WEL*.BBS", NameCharacters::dos, std::nullopt},  // no wildcards
      {"D:\\WELCOME.BB?", NameCharacters::dos, std::nullopt},
      {"D:\\HIDDEN.BBS", NameCharacters::dos, std::nullopt},
      {"D:\\SYSTEM.BBS", NameCharacters::dos, std::nullopt},
      {"D:\\READONLY.BBS", NameCharacters::dos, 3},
      {"D:\\FOLDER.BBS", NameCharacters::dos, std::nullopt},
      {"D:\\MISSING.BBS", NameCharacters::dos, std::nullopt},
      {"D:\\\x9a"
       "BER.BBS",
       NameCharacters::dos, 4},
      {"D:\\\x9a"
       "BER.BBS",
       NameCharacters::host, std::nullopt},  // not UTF-8: another name
      {"NUL", NameCharacters::dos, std::nullopt},
      {"CON", NameCharacters::dos, std::nullopt},
      {"D:\\" + long_component + "\\" + long_component, NameCharacters::host, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ordinary_file_size(c.name, c.characters), c.size) << c.name;
  }
}

// Opening is wider than the directory search above: a hidden file has no size there, yet it can be
// read here.
TEST(WindowsFiles, AnyDiskFileOpensForReadingAndNothingElse) {
  ScratchFolder folder;
  const Variable drive(L"TARN_DRIVE_D", folder.wide());
  folder.write(L"HIDDEN.CTL", "verbose\r\n", FILE_ATTRIBUTE_HIDDEN);
  folder.write(L"FOLDER.CTL\\X", "x");
  InputFile file;
  ASSERT_EQ(open_for_reading("d:\\hidden.ctl", file), 0);
  std::uint8_t buffer[64];
  int error = 0;
  // The whole file fits in one block: seven letters, a carriage return and a line feed make 9
  // bytes, with the line end unchanged. The next read returns 0, which marks the end of the file.
  EXPECT_EQ(read_block(file, buffer, error), 9);
  EXPECT_EQ(std::string(buffer, buffer + 9), "verbose\r\n");
  EXPECT_EQ(read_block(file, buffer, error), 0);
  close_file(file);
  // Closing puts the handle back to -1, the value that a failed open leaves too, as the cases
  // below check.
  EXPECT_EQ(file.handle, -1);

  struct Case {
    const char* name;
    int error;
  };
  // CON.CTL counts as a device although it has a drive and an extension, because DOS device names
  // are reserved whatever extension follows. B*.CTL is simply a file that does not exist, since a
  // wildcard is not expanded.
  const Case cases[] = {
      {"CON", NOT_AN_ORDINARY_FILE},    {"NUL", NOT_AN_ORDINARY_FILE},
      {"COM1", NOT_AN_ORDINARY_FILE},   {"D:\\CON.CTL", NOT_AN_ORDINARY_FILE},
      {"D:\\FOLDER.CTL", EISDIR},       {"D:\\MISSING.CTL", ENOENT},
      {"D:\\NOWHERE\\BBS.CTL", ENOENT}, {"D:\\B*.CTL", ENOENT},
  };
  for (const Case& c : cases) {
    InputFile none;
    EXPECT_EQ(open_for_reading(c.name, none), c.error) << c.name;
    EXPECT_EQ(none.handle, -1) << c.name;
  }
}

// Two steps are checked together: error_number turns a Windows error into an error number, and
// error_description turns that into text. Several Windows errors share one text, such as the three
// for a missing file or path.
TEST(WindowsErrors, TheTextsAreThoseOfPosixForTheSameFault) {
  struct Case {
    DWORD windows_error;
    const char* text;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, "No such file or directory"},
      {ERROR_PATH_NOT_FOUND, "No such file or directory"},
      {ERROR_INVALID_NAME, "No such file or directory"},
      {ERROR_ACCESS_DENIED, "Permission denied"},
      {ERROR_DISK_FULL, "No space left on device"},
      {ERROR_HANDLE_DISK_FULL, "No space left on device"},
      {ERROR_WRITE_PROTECT, "Read-only file system"},
      {ERROR_SHARING_VIOLATION, "Device or resource busy"},
      {ERROR_FILENAME_EXCED_RANGE, "File name too long"},
      {ERROR_NOT_ENOUGH_MEMORY, "Cannot allocate memory"},
      {ERROR_FILE_EXISTS, "File exists"},
      {ERROR_BROKEN_PIPE, "Broken pipe"},
      {ERROR_NO_DATA, "Broken pipe"},
      {ERROR_PIPE_NOT_CONNECTED, "Broken pipe"},
      {ERROR_DIRECTORY, "Not a directory"},
      {ERROR_CRC, "Input/output error"},  // a fault of the disk, as POSIX reports one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_description(windows::error_number(c.windows_error)), c.text) << c.windows_error;
  }
  // These numbers go straight to the second step. NOT_AN_ORDINARY_FILE is the host layer's own
  // number, and its text comes from the same function.
  EXPECT_EQ(error_description(EISDIR), "Is a directory");
  EXPECT_EQ(error_description(EFBIG), "File too large");
  EXPECT_EQ(error_description(NOT_AN_ORDINARY_FILE), "Not an ordinary file");
}

std::vector<std::uint8_t> bytes_of(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(WindowsReplace, TheNewFileTakesThePlaceOfTheOldAndNothingElseRemains) {
  ScratchFolder folder;
  const Variable drive(L"TARN_DRIVE_D", folder.wide());
  folder.write(L"Bbs.Prm", "the old file");
  // The name is given in capitals but the file on disk is Bbs.Prm. The replace finds it regardless
  // of case and keeps the spelling that the disk had, and the list shows that no temporary file
  // stays behind.
  EXPECT_EQ(replace_file("D:\\BBS.PRM", bytes_of("the new file")).error, 0);
  EXPECT_EQ(folder.list(), std::vector<std::wstring>{L"Bbs.Prm"});
  EXPECT_EQ(folder.read(L"Bbs.Prm"), "the new file");

  // With no old file to replace, the file is created under the name as given.
  EXPECT_EQ(replace_file("D:\\NEW.PRM", bytes_of("made")).error, 0);
  EXPECT_EQ(folder.read(L"NEW.PRM"), "made");

  // The temporary file lies in the same folder as its target, so here its path is beyond MAX_PATH
  // as well.
  const std::string long_folder = long_component + "\\" + long_component;
  folder.write(windows::wide_from_utf8(long_folder + "\\OLD.PRM"), "old");
  EXPECT_EQ(replace_file("D:\\" + long_folder + "\\OLD.PRM", bytes_of("new")).error, 0);
  EXPECT_EQ(folder.read(windows::wide_from_utf8(long_folder + "\\OLD.PRM")), "new");
  EXPECT_EQ(folder.list(windows::wide_from_utf8(long_folder)),
            std::vector<std::wstring>{L"OLD.PRM"});
}

TEST(WindowsReplace, WhatDosWouldNotOverwriteIsRefusedAndKept) {
  ScratchFolder folder;
  const Variable drive(L"TARN_DRIVE_D", folder.wide());
  folder.write(L"READONLY.PRM", "kept", FILE_ATTRIBUTE_READONLY);
  folder.write(L"FOLDER.PRM\\X", "x");
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {
      {"D:\\READONLY.PRM", EACCES},
      {"D:\\FOLDER.PRM", EISDIR},
      {"D:\\NOWHERE\\BBS.PRM", ENOENT},
      {"NUL", NOT_AN_ORDINARY_FILE},
  };
  for (const Case& c : cases) {
    const ReplaceOutcome replaced = replace_file(c.name, bytes_of("new"));
    EXPECT_EQ(replaced.error, c.error) << c.name;
    EXPECT_FALSE(replaced.new_file_in_place) << c.name;
  }
  EXPECT_EQ(folder.read(L"READONLY.PRM"), "kept");
  // The refused replaces left no temporary file behind, and the missing folder NOWHERE was not
  // created.
  EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"FOLDER.PRM", L"READONLY.PRM"}));
}

// The access list of a file in the security descriptor language, or why it cannot be read.
std::wstring access_list_of(const std::wstring& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return L"(unreadable)";
  }
  wchar_t* text = nullptr;
  std::wstring list = L"(not convertible)";
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    list = text;
    LocalFree(text);
  }
  LocalFree(descriptor);
  return list;
}

// Gives a file an access list, written in the security descriptor language.
bool give_access_list(const std::wstring& path, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    return false;
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted);
  const bool given =
      SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
  LocalFree(descriptor);
  return given;
}

// The replaced file keeps the old one's access list (a protected one, which no folder gives a
// new file) and its hidden attribute; a new file gets what its folder gives.
TEST(WindowsReplace, TheNewFileKeepsTheOldOnesAccessListAndAttributes) {
  ScratchFolder folder;
  const Variable drive(L"TARN_DRIVE_D", folder.wide());
  folder.write(L"BBS.PRM", "old", FILE_ATTRIBUTE_HIDDEN);
  const std::wstring path = folder.wide() + L"\\BBS.PRM";
  const wchar_t* list = L"D:P(A;;FA;;;SY)(A;;FR;;;WD)";
  ASSERT_TRUE(give_access_list(path, list));
  const std::wstring given = access_list_of(path);
  EXPECT_EQ(replace_file("D:\\BBS.PRM", bytes_of("new")).error, 0);
  EXPECT_EQ(folder.read(L"BBS.PRM"), "new");
  EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(folder.list(), std::vector<std::wstring>{L"BBS.PRM"});
  // Wine makes a file's access list up from its POSIX mode, and keeps none that is given.
  if (given != list) {
    GTEST_SKIP() << "this system keeps no access list of a file: it shows "
                 << windows::utf8_from_wide(given);
  }
  EXPECT_EQ(access_list_of(path), given);
}

// The bytes of a file that another handle may hold open with any sharing, as a lock is held.
std::optional<std::string> read_shared(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  char buffer[256];
  DWORD count = 0;
  const bool read = ReadFile(file, buffer, sizeof buffer, &count, nullptr) != 0;
  CloseHandle(file);
  if (!read) return std::nullopt;
  return std::string(buffer, count);
}

// The lock of an edit: taken, waited for while held, taken over when nobody has it open whatever
// it holds, refused when a folder stands at its name; two names of one file share it.
TEST(WindowsLock, ALockFileThatNobodyHasOpenIsTakenOverAndOneHeldIsWaitedFor) {
  ScratchFolder folder;
  const Variable drive(L"TARN_DRIVE_D", folder.wide());
  folder.write(L"BBS.CTL", "baud 2400\r\n");
  const std::string own = std::to_string(GetCurrentProcessId()) + "\r\n";

  LockFile first;
  LockHolder holder;
  ASSERT_EQ(take_lock_file("D:\\BBS.CTL", 0, first, holder), 0);
  const std::wstring lock_path = folder.wide() + L"\\BBS.CTL.lock";
  EXPECT_EQ(read_shared(lock_path), own);
  LockFile second;
  EXPECT_EQ(take_lock_file("D:\\bbs.ctl", 300, second, holder), EEXIST);
  EXPECT_EQ(holder.process_id, GetCurrentProcessId());
  release_lock_file(first);
  EXPECT_EQ(folder.list(), std::vector<std::wstring>{L"BBS.CTL"});

  for (const char* left : {"", "garbage", "99999999999999999999\r\n", "4242\r\n"}) {
    folder.write(L"BBS.CTL.lock", left);
    LockFile lock;
    EXPECT_EQ(take_lock_file("D:\\BBS.CTL", 0, lock, holder), 0) << left;
    EXPECT_EQ(read_shared(lock_path), own) << left;
    release_lock_file(lock);
    EXPECT_EQ(folder.list(), std::vector<std::wstring>{L"BBS.CTL"}) << left;
  }

  ASSERT_TRUE(CreateDirectoryW((folder.wide() + L"\\BBS.CTL.lock").c_str(), nullptr));
  LockFile refused;
  EXPECT_EQ(take_lock_file("D:\\BBS.CTL", 0, refused, holder), NOT_A_LOCK_FILE);
  EXPECT_EQ(holder.found, LockFound::folder);
  EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"BBS.CTL", L"BBS.CTL.lock"}));
}

// Sets the time of the last write of a file or folder `age` seconds into the past.
bool make_older(const std::wstring& path, std::uint64_t age) {
  // The right to write attributes is all that SetFileTime needs. FILE_FLAG_BACKUP_SEMANTICS is
  // what lets CreateFileW open a folder, which one of the leftover cases is.
  const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // A FILETIME counts units of 100 nanoseconds, 10,000,000 to the second, in two halves of 32
  // bits. Eleven minutes are 660 seconds or 6,600,000,000 units, more than one half can hold, so
  // the halves are joined before the subtraction and split again after it.
  const std::uint64_t ticks =
      ((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) -
      age * 10'000'000;
  const FILETIME then{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  const bool set = SetFileTime(file, nullptr, nullptr, &then) != 0;
  CloseHandle(file);
  return set;
}

// A process number that no process has (the largest multiple of 4).
constexpr std::uint32_t no_process = 0xFFFFFFFC;

// Replacing Bbs.Prm also clears away the temporary files that earlier, killed replaces of it left.
// A leftover goes only if its process has ended, it is older than ten minutes, nobody holds it
// open, and it is a file whose name fits the pattern exactly.
TEST(WindowsLeftovers, OnlyTheTemporaryFilesThatNothingUsesAnyMoreAreRemoved) {
  ScratchFolder folder;
  const Variable drive(L"TARN_DRIVE_D", folder.wide());
  const std::wstring dead = std::to_wstring(no_process);
  const std::wstring own = std::to_wstring(GetCurrentProcessId());
  struct Case {
    const wchar_t* what;
    std::wstring name;
    // Eleven minutes, just past the limit of ten; the newer case uses nine.
    std::uint64_t age = 11 * 60;
    bool folder = false;
    bool open = false;  // held open by a writer, as a compile holds its temporary file
    bool removed = false;
  };
  // A temporary name is a dot, the name of the parameter file, ".new-", the number of the process
  // that made it, a hyphen and a further number.
  const std::wstring stem = L".Bbs.Prm.new-";
  // The first case meets every condition for removal. Each of the others fails just one of them,
  // so a leftover wrongly removed points to the condition that was not kept.
  const Case cases[] = {
      {.what = L"of an ended process, older than ten minutes",
       .name = stem + dead + L"-0",
       .removed = true},
      {.what = L"newer", .name = stem + dead + L"-1", .age = 9 * 60},
      {.what = L"of a running process", .name = stem + own + L"-0"},
      {.what = L"held open by a writer", .name = stem + dead + L"-2", .open = true},
      {.what = L"a folder", .name = stem + dead + L"-3", .folder = true},
      {.what = L"with more after it", .name = stem + dead + L"-0.bak"},
      {.what = L"of another parameter file", .name = L".Old.Prm.new-" + dead + L"-0"},
  };
  folder.write(L"Bbs.Prm", "the old file");
  std::vector<std::wstring> expected = {L"Bbs.Prm"};
  std::vector<HANDLE> writers;
  for (const Case& c : cases) {
    const std::wstring path = ScratchFolder::long_form(fs::path(folder.wide()) / c.name);
    if (c.folder) {
      ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    } else {
      folder.write(c.name, "the new file of a killed compile");
    }
    // The time is set after the file is written, since writing would bring it back to the present.
    ASSERT_TRUE(make_older(path, c.age)) << windows::utf8_from_wide(c.what);
    if (c.open) {
      // The handle shares nothing but deletion, so as long as it is open, an attempt to open the
      // file without sharing fails.
      writers.push_back(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_NE(writers.back(), INVALID_HANDLE_VALUE);
    }
    if (!c.removed) expected.push_back(c.name);
  }
  EXPECT_EQ(replace_file("D:\\Bbs.Prm", bytes_of("the new file")).error, 0);
  // The writers stay open until the replace is over, because the held file is spared only while
  // its handle exists.
  for (const HANDLE writer : writers) CloseHandle(writer);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.list(), expected);
  EXPECT_EQ(folder.read(L"Bbs.Prm"), "the new file");
}

// A lock's name does not hold a process number, so the caller passes the number of the process
// that left it. The conditions of age and of an ended process are the same as for temporary files.
TEST(WindowsLeftovers, ALeftoverOfAnyNameIsRemovedByTheSameRule) {
  ScratchFolder folder;
  const Variable drive(L"TARN_DRIVE_D", folder.wide());
  folder.write(L"Bbs.Ctl.lock", "a lock of an ended process");
  folder.write(L"Mine.lock", "a lock of this process");
  folder.write(L"New.lock", "a lock of an ended process, new");
  // New.lock is left out and keeps its present time, so its age alone must save it.
  for (const wchar_t* name : {L"Bbs.Ctl.lock", L"Mine.lock"}) {
    ASSERT_TRUE(make_older(ScratchFolder::long_form(fs::path(folder.wide()) / name), 11 * 60));
  }
  // True means that the file was removed. A file that is kept and a file that does not exist both
  // give false.
  EXPECT_TRUE(remove_stale_leftover("D:\\Bbs.Ctl.lock", no_process));
  EXPECT_FALSE(remove_stale_leftover("D:\\Mine.lock", GetCurrentProcessId()));
  EXPECT_FALSE(remove_stale_leftover("D:\\New.lock", no_process));
  EXPECT_FALSE(remove_stale_leftover("D:\\Missing.lock", no_process));
  EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"Mine.lock", L"New.lock"}));
}

}  // namespace
}  // namespace tarn::platform
