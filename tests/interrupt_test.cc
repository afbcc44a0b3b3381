// An interrupt that arrives while the new parameter file lies written under its temporary name:
// the host layer removes the temporary file, the process ends by that signal, and the earlier
// parameter file stays as it was.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/scratch_folder.h"

namespace {

int ready_pipe = -1;  // set in the child only

}  // namespace

// This test program's own fsync, which the host layer calls once the temporary file has been
// written in full. Armed, it tells the test that the moment has come and waits there for the
// interrupt; otherwise it is the system's.
extern "C" int fsync(int handle) {
  if (ready_pipe >= 0) {
    const char ready = 'r';
    if (write(ready_pipe, &ready, 1) != 1) _exit(125);
    for (;;) pause();
  }
  return static_cast<int>(syscall(SYS_fsync, handle));
}

namespace tarn::test {
namespace {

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

TEST(Interrupt, AnInterruptWhileTheTemporaryFileExistsRemovesIt) {
  const std::string old = "the parameter file of the last good run";
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchFolder folder;
    folder.write("Bbs.Prm", old);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      ready_pipe = ready[1];
      const std::vector<std::uint8_t> bytes(318, 0x07);
      platform::replace_file(folder / "Bbs.Prm", bytes);
      _exit(0);  // only when no interrupt came
    }
    Child child(pid);
    close(ready[1]);
    char byte = 0;
    const bool at_the_moment = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    ASSERT_TRUE(at_the_moment) << signal_number;
    ASSERT_EQ(folder.list().size(), 2u) << "the temporary file lies beside the parameter file";

    ASSERT_EQ(kill(pid, signal_number), 0);
    const int status = child.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Prm"}) << signal_number;
    EXPECT_EQ(folder.read("Bbs.Prm"), old) << signal_number;
  }
}

}  // namespace
}  // namespace tarn::test
