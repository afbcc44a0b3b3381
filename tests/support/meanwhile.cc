// Preloaded into a TarnCtl that a test runs, this library makes something happen at a chosen
// moment of an edit: the display file TRIGGER.BBS looked up by a uses statement while the edit
// reads the control file, or the first flush of a file to the disk in the replace. There it
// changes the control file behind the edit's back (TARN_TEST_CHANGE_FILE), or leaves a
// mark (TARN_TEST_PAUSE_MARK) and waits to be killed (TARN_TEST_PAUSE_AT: "stat" or "fsync").
// It also refuses, as a file system or a security module may, to set on a file the extended
// attributes whose names begin with TARN_TEST_REFUSE_ATTRIBUTES (EPERM).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

bool done = false;

bool is_trigger(const char* path) {
  const std::string_view name = path;
  return name.ends_with("TRIGGER.BBS");
}

// Appends a line, or (TARN_TEST_CHANGE_HOW) cuts the last byte off or writes over the first one,
// which keeps the file's size.
void change_control_file() {
  const char* file = std::getenv("TARN_TEST_CHANGE_FILE");
  if (file == nullptr) return;
  const char* how_given = std::getenv("TARN_TEST_CHANGE_HOW");
  const std::string_view how = how_given != nullptr ? how_given : "append";
  const int handle = open(file, how == "append" ? O_WRONLY | O_APPEND : O_WRONLY);
  if (handle < 0) return;
  bool failed = false;
  if (how == "append") {
    constexpr std::string_view line = "; changed meanwhile\n";
    failed = write(handle, line.data(), line.size()) < 0;
  } else if (how == "shorten") {
    struct stat info;
    failed = fstat(handle, &info) != 0 || ftruncate(handle, info.st_size - 1) != 0;
  } else if (how == "overwrite") {
    failed = write(handle, ";", 1) != 1;
  }
  if (failed) _exit(125);
  close(handle);
}

void pause_if_asked(const char* moment) {
  const char* at = std::getenv("TARN_TEST_PAUSE_AT");
  const char* mark = std::getenv("TARN_TEST_PAUSE_MARK");
  if (at == nullptr || mark == nullptr || std::strcmp(at, moment) != 0) return;
  close(open(mark, O_WRONLY | O_CREAT, 0644));
  const timespec wait{20, 0};
  nanosleep(&wait, nullptr);
}

}  // namespace

extern "C" int stat(const char* path, struct stat* info) noexcept {
  using Stat = int (*)(const char*, struct stat*);
  static const auto real = reinterpret_cast<Stat>(dlsym(RTLD_NEXT, "stat"));
  if (!done && is_trigger(path)) {
    done = true;
    change_control_file();
    pause_if_asked("stat");
  }
  return real(path, info);
}

extern "C" int fsync(int handle) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  struct stat info;
  if (fstat(handle, &info) == 0 && S_ISREG(info.st_mode)) pause_if_asked("fsync");
  return real(handle);
}

extern "C" int fsetxattr(int handle, const char* name, const void* value, std::size_t size,
                         int flags) noexcept {
  using Fsetxattr = int (*)(int, const char*, const void*, std::size_t, int);
  static const auto real = reinterpret_cast<Fsetxattr>(dlsym(RTLD_NEXT, "fsetxattr"));
  const char* refused = std::getenv("TARN_TEST_REFUSE_ATTRIBUTES");
  if (refused != nullptr && std::string_view(name).starts_with(refused)) {
    errno = EPERM;
    return -1;
  }
  return real(handle, name, value, size, flags);
}
