// The steps of the replace of a parameter file, each held at its moment or made to fail by this
// test program's own fsync, linkat and renameat: an interrupt while the new file lies under its
// temporary name removes it, one while the new file has no name leaves nothing to remove, the
// named file is locked against removal until the rename, and a failed flush of the folder after
// the rename is reported, by the compiler too, with the new file in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/program_exit.h"
#include "compile/driver.h"
#include "platform/platform.h"
#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

// Where the replace is held until a signal ends the process (set in the child only).
enum class Moment { none, flush_of_a_named_file, flush_of_an_unnamed_file, rename };
Moment hold_at = Moment::none;
int ready_pipe = -1;

// The failures this test program makes.
bool linking_fails = false;       // as without /proc and without the privilege to link by handle
bool folder_flush_fails = false;  // the disk reports an error when the folder is flushed

[[noreturn]] void tell_ready_and_wait() {
  const char ready = 'r';
  if (write(ready_pipe, &ready, 1) != 1) _exit(125);
  for (;;) pause();
}

}  // namespace

extern "C" int fsync(int handle) {
  struct stat info;
  const bool folder = fstat(handle, &info) == 0 && S_ISDIR(info.st_mode);
  if (folder && folder_flush_fails) {
    errno = EIO;
    return -1;
  }
  if (!folder && hold_at == (info.st_nlink > 0 ? Moment::flush_of_a_named_file
                                               : Moment::flush_of_an_unnamed_file)) {
    tell_ready_and_wait();
  }
  return static_cast<int>(syscall(SYS_fsync, handle));
}

extern "C" int renameat(int old_folder, const char* old_name, int new_folder,
                        const char* new_name) noexcept {
  if (hold_at == Moment::rename) tell_ready_and_wait();
  return static_cast<int>(syscall(SYS_renameat2, old_folder, old_name, new_folder, new_name, 0));
}

extern "C" int linkat(int old_folder, const char* old_name, int new_folder, const char* new_name,
                      int flags) noexcept {
  if (linking_fails) {
    errno = ENOENT;
    return -1;
  }
  return static_cast<int>(syscall(SYS_linkat, old_folder, old_name, new_folder, new_name, flags));
}

namespace tarn::test {
namespace {

const std::string old_parameter_file = "the parameter file of the last good run";
const std::vector<std::uint8_t> new_parameter_file(318, 0x07);

// Ends a child that the test has not reaped, so that a failed check never leaves one waiting.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  /// Waits for the child's end and returns its wait status.
  int wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
};

bool folder_takes_unnamed_files(const ScratchFolder& folder) {
  const int handle = open(folder.path().c_str(), O_WRONLY | O_TMPFILE, 0600);
  if (handle < 0) return false;
  close(handle);
  return true;
}

struct Held {
  std::vector<std::string> entries_at_the_moment;
  bool temporary_locked = false;  // an exclusive flock on the temporary file failed at the moment
  std::string temporary_access_list;  // its system.posix_acl_access at the moment
  std::string temporary_origin;       // its user.origin at the moment
  mode_t temporary_mode = 0;
  int status = 0;
};

// The value of an extended attribute of a file, empty when it has none.
std::string attribute_of(const std::string& path, const char* name) {
  char value[512];
  const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
  return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : std::string();
}

// Whether another process holds a lock on the file: an exclusive flock is refused at once.
bool locked_by_another(const std::string& path) {
  const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) return false;
  const bool refused = flock(handle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(handle);
  return refused;
}

// Replaces Bbs.Prm in a child held at `moment`, lists the folder there, sends the signal and
// waits for the child's end.
Held interrupt_replace(const ScratchFolder& folder, Moment moment, bool without_links,
                       int signal_number) {
  Held held;
  int ready[2];
  if (pipe(ready) != 0) return held;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    ready_pipe = ready[1];
    hold_at = moment;
    linking_fails = without_links;
    platform::replace_file(folder / "Bbs.Prm", new_parameter_file);
    _exit(0);  // only when no interrupt came
  }
  Child child(pid);
  close(ready[1]);
  char byte = 0;
  const bool at_the_moment = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (!at_the_moment) return held;
  held.entries_at_the_moment = folder.list();
  if (held.entries_at_the_moment.size() == 2) {
    const std::string temporary = folder / held.entries_at_the_moment[0];
    held.temporary_locked = locked_by_another(temporary);
    held.temporary_access_list = attribute_of(temporary, "system.posix_acl_access");
    held.temporary_origin = attribute_of(temporary, "user.origin");
    struct stat info;
    if (stat(temporary.c_str(), &info) == 0) held.temporary_mode = info.st_mode & 07777;
  }
  kill(pid, signal_number);
  held.status = child.wait();
  return held;
}

TEST(ReplaceSteps, AnInterruptWhileTheTemporaryFileHasANameRemovesIt) {
  struct Case {
    const char* name;
    Moment moment;
    bool without_links;
  };
  const Case cases[] = {
      {"linked in, just before the rename", Moment::rename, false},
      {"written under its name, where no unnamed file can be linked in",
       Moment::flush_of_a_named_file, true},
  };
  for (const Case& c : cases) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      ScratchFolder folder;
      folder.write("Bbs.Prm", old_parameter_file);
      const Held held = interrupt_replace(folder, c.moment, c.without_links, signal_number);
      ASSERT_EQ(held.entries_at_the_moment.size(), 2u) << c.name << ", " << signal_number;
      const std::string& temporary = held.entries_at_the_moment[0];
      EXPECT_EQ(temporary.rfind(".Bbs.Prm.new-", 0), 0u) << temporary;
      EXPECT_TRUE(held.temporary_locked) << c.name;
      EXPECT_TRUE(WIFSIGNALED(held.status) && WTERMSIG(held.status) == signal_number) << c.name;
      EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Prm"}) << c.name;
      EXPECT_EQ(folder.read("Bbs.Prm"), old_parameter_file) << c.name;
    }
  }
}

// The new file has the old one's access ACL, its user.* attributes and its mode (the group bits
// the ACL's mask) before it is renamed into place: there is no moment at which the file at the
// name lets the wrong users in.
TEST(ReplaceSteps, TheTemporaryFileCarriesTheAccessListBeforeTheRename) {
  ScratchFolder folder;
  const std::string old = folder.write("Bbs.Prm", old_parameter_file);
  chmod(old.c_str(), 0640);
  if (run_program("/usr/bin/setfacl", {.args = {"-m", "u:nobody:r,g::r,m::rw,o::-", old}}).status !=
          0 ||
      setxattr(old.c_str(), "user.origin", "board 1", 7, 0) != 0) {
    GTEST_SKIP() << "the file system of " << folder.path() << " keeps no ACLs or user.* attributes";
  }
  const std::string access_list = attribute_of(old, "system.posix_acl_access");
  ASSERT_FALSE(access_list.empty());
  const Held held = interrupt_replace(folder, Moment::rename, false, SIGKILL);
  ASSERT_EQ(held.entries_at_the_moment.size(), 2u);
  EXPECT_EQ(held.temporary_access_list, access_list);
  EXPECT_EQ(held.temporary_origin, "board 1");
  EXPECT_EQ(held.temporary_mode, 0660u);
  EXPECT_EQ(folder.read("Bbs.Prm"), old_parameter_file);
}

TEST(ReplaceSteps, AFileThatIsWrittenWithoutANameLeavesNothingWhenTheRunEnds) {
  ScratchFolder folder;
  if (!folder_takes_unnamed_files(folder)) {
    GTEST_SKIP() << "the file system of " << folder.path() << " makes no unnamed files";
  }
  folder.write("Bbs.Prm", old_parameter_file);
  const Held held = interrupt_replace(folder, Moment::flush_of_an_unnamed_file, false, SIGKILL);
  EXPECT_EQ(held.entries_at_the_moment, std::vector<std::string>{"Bbs.Prm"});
  EXPECT_TRUE(WIFSIGNALED(held.status) && WTERMSIG(held.status) == SIGKILL);
  EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Prm"});
  EXPECT_EQ(folder.read("Bbs.Prm"), old_parameter_file);
}

TEST(ReplaceSteps, AFailedFlushOfTheFolderIsReportedWithTheNewFileInPlace) {
  // The new file is the newest good one, only not known to be on the disk: it is not removed.
  for (const bool without_links : {false, true}) {
    ScratchFolder folder;
    folder.write("Bbs.Prm", old_parameter_file);
    folder_flush_fails = true;
    linking_fails = without_links;
    const platform::ReplaceOutcome replaced =
        platform::replace_file(folder / "Bbs.Prm", new_parameter_file);
    folder_flush_fails = linking_fails = false;
    EXPECT_EQ(replaced.error, EIO) << without_links;
    EXPECT_TRUE(replaced.new_file_in_place) << without_links;
    EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Prm"}) << without_links;
    EXPECT_EQ(folder.read("Bbs.Prm"),
              std::string(new_parameter_file.begin(), new_parameter_file.end()))
        << without_links;
  }
}

struct Report {
  int status = -1;
  std::string err;
};

// Compiles Bbs.Ctl in `folder` with the compiler's driver, in a child whose flush of the folder
// fails; returns its exit status and its error stream.
Report compile_with_failing_folder_flush(const ScratchFolder& folder) {
  Report report;
  int stream[2];
  if (pipe(stream) != 0) return report;
  const pid_t pid = fork();
  if (pid == 0) {
    close(stream[0]);
    if (dup2(stream[1], STDERR_FILENO) < 0 || chdir(folder.path().c_str()) != 0) _exit(125);
    folder_flush_fails = true;
    int status = 0;
    try {
      status = run_compiler("Bbs");
    } catch (const ProgramExit& stop) {
      status = stop.status;
    }
    _exit(status);
  }
  Child child(pid);
  close(stream[1]);
  char buffer[4096];
  ssize_t length;
  while ((length = read(stream[0], buffer, sizeof buffer)) > 0) report.err.append(buffer, length);
  close(stream[0]);
  const int status = child.wait();
  if (WIFEXITED(status)) report.status = WEXITSTATUS(status);
  return report;
}

TEST(ReplaceSteps, TheCompilerSaysThatTheNewFileIsInPlaceWhenTheFlushOfTheFolderFails) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "");
  folder.write("Bbs.Prm", old_parameter_file);
  const Report report = compile_with_failing_folder_flush(folder);
  EXPECT_EQ(report.status, 1);
  EXPECT_EQ(report.err, compile_report("Bbs.Ctl", 2) +
                            "\nBbs.Prm: Input/output error: the new parameter file is in place, "
                            "but may not survive a power loss\n");
  EXPECT_EQ(folder.read("Bbs.Prm"), default_parameter_file());
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
}

}  // namespace
}  // namespace tarn::test
