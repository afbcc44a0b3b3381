// Compiles that race on one parameter file, and compiles killed at any moment: the parameter file
// is always whole, byte for byte the output of one run or the file that was there before, and a
// later compile removes what a killed one left behind, and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

extern char** environ;

namespace tarn::test {
namespace {

// The file that a control file of "sysop" statements compiles to: the texts from pool offset 2
// on, the slot at the last.
std::string file_of_sysop_names(const std::vector<std::string>& names) {
  std::vector<PoolText> texts(names.begin(), names.end());
  if (!texts.empty()) texts.back().slot = field::sysop_name;
  return expected_file({}, texts);
}

std::string control_file_of(const std::vector<std::string>& names) {
  std::string control;
  for (const std::string& name : names) control += "sysop " + name + "\n";
  return control;
}

// The names that fill the pool to its last byte: 327 texts of 100 bytes, then one of 65.
std::vector<std::string> names_of_a_full_pool() {
  std::vector<std::string> names(327, std::string(99, 'x'));
  names.push_back(std::string(64, 'y'));
  return names;
}

TEST(RacingRuns, CompilesRacingOnOneParameterFileLeaveOneOfTheirOutputsWhole) {
  // Twenty control files, one in each folder of CTL, compiled at once into the same Bbs.Prm.
  constexpr int racers = 20;
  constexpr int rounds = 3;
  ScratchFolder folder;
  const std::string work = folder.make_folder("work");
  std::vector<std::string> outputs;
  for (int i = 0; i < racers; ++i) {
    const std::vector<std::string> names = {"Racer " + std::to_string(i)};
    folder.write("ctl" + std::to_string(i) + "/Bbs.Ctl", control_file_of(names));
    outputs.push_back(file_of_sysop_names(names));
  }
  for (int round = 0; round < rounds; ++round) {
    std::vector<int> statuses(racers, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < racers; ++i) {
      threads.emplace_back([&, i] {
        const std::string ctl = folder / ("ctl" + std::to_string(i));
        statuses[i] = run_tarnctl({.folder = work, .env = {{"CTL", ctl}}}).status;
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < racers; ++i) EXPECT_EQ(statuses[i], 0) << "racer " << i;
    EXPECT_EQ(folder.list("work"), std::vector<std::string>{"Bbs.Prm"}) << "round " << round;
    const auto written = folder.read("work/Bbs.Prm");
    ASSERT_TRUE(written.has_value());
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), *written), outputs.end())
        << "round " << round;
  }
}

// Starts the compiler in `folder` with CTL set, its output thrown away; returns its process.
pid_t start_tarnctl(const std::string& folder, const std::string& ctl,
                    std::vector<std::string> args = {}) {
  std::vector<std::string> environment = {"CTL=" + ctl};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("CTL=", 0) != 0 && text.rfind("TARN_DRIVE_", 0) != 0) {
      environment.push_back(text);
    }
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv = {const_cast<char*>(TARNCTL_PATH)};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0 ||
        chdir(folder.c_str()) != 0) {
      _exit(126);
    }
    execve(TARNCTL_PATH, argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

TEST(KilledRuns, ACompileKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
  // A compile of a full pool takes a few milliseconds; the kills fall all over it, from before the
  // control file is read to after the rename. The random moments are the same on every run.
  constexpr int kills = 60;
  const std::string old_file = file_of_sysop_names({"Old"});
  const std::string new_file = file_of_sysop_names(names_of_a_full_pool());
  ScratchFolder folder;
  folder.write("ctl/Bbs.Ctl", control_file_of(names_of_a_full_pool()));
  const std::string work = folder.make_folder("work");
  folder.write("work/Bbs.Prm", old_file);
  std::mt19937 random(17);
  std::uniform_int_distribution<int> microseconds(0, 6000);
  for (int i = 0; i < kills; ++i) {
    const int delay = microseconds(random);
    const pid_t pid = start_tarnctl(work, folder / "ctl");
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const auto written = folder.read("work/Bbs.Prm");
    ASSERT_TRUE(written.has_value()) << "killed after " << delay << " µs";
    ASSERT_TRUE(*written == old_file || *written == new_file) << "killed after " << delay << " µs";
    // Only a kill in the moment between linking the new file in and renaming it leaves it
    // behind, under the documented name; it may be removed.
    for (const std::string& name : folder.list("work")) {
      if (name == "Bbs.Prm") continue;
      EXPECT_EQ(name.rfind(".Bbs.Prm.new-", 0), 0u) << name;
      unlink((folder / ("work/" + name)).c_str());
    }
    if (*written == new_file) folder.write("work/Bbs.Prm", old_file);
  }
}

// Edits killed outright at any moment, before the lock is taken, while it is made, held, and
// after it is removed: the control file is the old one or the new one, whole; a lock left behind
// always names its process (it is linked into place only once it does) and never blocks the
// next edit, which takes it over at once.
TEST(KilledRuns, AnEditKilledAtAnyMomentLeavesNoLockThatBlocksTheNext) {
  if (testing_windows_programs()) GTEST_SKIP() << "SIGKILL is POSIX's own";
  constexpr int kills = 60;
  const std::string old_control = "; my board\nsysop Ada\nbaud 2400\n";
  const std::string new_control = "; my board\nsysop Ada\nbaud 9600\n";
  ScratchFolder folder;
  folder.write("Bbs.Ctl", old_control);
  std::mt19937 random(23);
  std::uniform_int_distribution<int> microseconds(0, 4000);
  int locks_left = 0;
  for (int i = 0; i < kills; ++i) {
    const int delay = microseconds(random);
    SCOPED_TRACE("killed after " + std::to_string(delay) + " µs");
    const pid_t pid = start_tarnctl(folder.path(), folder.path(), {"--set", "Bbs", "baud 9600"});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    const auto written = folder.read("Bbs.Ctl");
    ASSERT_TRUE(written == old_control || written == new_control) << written.value_or("(none)");
    if (const auto lock = folder.read("Bbs.Ctl.lock")) {
      ++locks_left;
      EXPECT_EQ(*lock, std::to_string(pid) + "\n");
    }
    const auto start = std::chrono::steady_clock::now();
    const RunResult next =
        run_tarnctl({.args = {"--set", "Bbs", "baud 2400"}, .folder = folder.path()});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(next.status, 0) << next.err;
    ASSERT_EQ(folder.read("Bbs.Ctl"), old_control);
    for (const std::string& name : folder.list()) {
      if (name == "Bbs.Ctl") continue;
      // A kill between the link of the new file and its rename leaves it, as with a compile.
      EXPECT_EQ(name.rfind(".Bbs.Ctl.new-", 0), 0u) << name;
      unlink((folder / name).c_str());
    }
  }
  std::printf("%d of %d kills left a lock, each taken over at once\n", locks_left, kills);
}

// The number of a process that has ended: a child that is reaped at once.
pid_t ended_process() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return pid;
}

// Sets the modification time of an entry (a link itself, not what it points to) `age` seconds
// into the past.
bool make_older(const std::string& path, long age) {
  const timespec then{.tv_sec = std::time(nullptr) - age, .tv_nsec = 0};
  const timespec times[2] = {then, then};
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

TEST(KilledRuns, ALaterCompileRemovesOnlyTheTemporaryFilesThatNothingUsesAnyMore) {
  // What a compile killed outright leaves: its temporary file, under the documented name, which
  // nothing else may remove while anyone could still be writing it.
  enum class Entry { file, link, fifo, folder };
  struct Case {
    const char* what;
    std::string name;
    long age = 11 * 60;
    Entry entry = Entry::file;
    bool another_users = false;
    bool locked = false;
    bool posix_only = false;  // a process, an owner or a lock that Windows does not see
    bool removed = false;
  };
  const std::string dead = std::to_string(ended_process());
  const std::string live = std::to_string(getpid());
  const std::string stem = ".Bbs.Prm.new-";
  const std::vector<Case> cases = {
      {.what = "of an ended process, older than ten minutes",
       .name = stem + dead + "-0",
       .removed = true},
      {.what = "another attempt of the same", .name = stem + dead + "-99", .removed = true},
      {.what = "newer", .name = stem + dead + "-1", .age = 9 * 60},
      {.what = "just made", .name = stem + dead + "-2", .age = 0},
      {.what = "of a running process", .name = stem + live + "-0", .posix_only = true},
      {.what = "another user's",
       .name = stem + dead + "-3",
       .another_users = true,
       .posix_only = true},
      {.what = "locked by a writer",
       .name = stem + dead + "-4",
       .locked = true,
       .posix_only = true},
      {.what = "a link", .name = stem + dead + "-5", .entry = Entry::link, .posix_only = true},
      {.what = "a FIFO", .name = stem + dead + "-6", .entry = Entry::fifo, .posix_only = true},
      {.what = "a folder", .name = stem + dead + "-7", .entry = Entry::folder},
      {.what = "without the leading dot", .name = "Bbs.Prm.new-" + dead + "-0"},
      {.what = "of another parameter file", .name = ".Old.Prm.new-" + dead + "-0"},
      {.what = "in another case", .name = ".BBS.PRM.new-" + dead + "-0"},
      {.what = "with more after it", .name = stem + dead + "-0.bak"},
      {.what = "without an attempt", .name = stem + dead + "-"},
      {.what = "past the attempts", .name = stem + dead + "-100"},
      {.what = "an attempt with a leading zero", .name = stem + dead + "-01"},
      {.what = "a process with a leading zero", .name = stem + "0" + dead + "-0"},
      {.what = "of process 0", .name = stem + "0-0"},
      {.what = "of another kind", .name = ".Bbs.Prm.old-" + dead + "-0"},
  };
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "");
  folder.write("Bbs.Prm", "the parameter file of the last good run");
  const std::string linked = folder.write("linked", "what a link points to");
  // The same name in another folder is not this parameter file's.
  const std::string elsewhere = folder.write("other/" + stem + dead + "-0", "elsewhere");
  ASSERT_TRUE(make_older(elsewhere, 11 * 60));
  std::vector<std::string> expected = {"Bbs.Ctl", "Bbs.Prm", "linked", "other"};
  std::vector<int> locks;
  // Only root can give a file away.
  const auto made = [](const Case& c) {
    return !(c.posix_only && testing_windows_programs()) && !(c.another_users && geteuid() != 0);
  };
  for (const Case& c : cases) {
    if (!made(c)) continue;
    const std::string path = folder / c.name;
    switch (c.entry) {
      case Entry::file:
        folder.write(c.name, "the new parameter file of a killed compile");
        break;
      case Entry::link:
        ASSERT_EQ(symlink(linked.c_str(), path.c_str()), 0);
        break;
      case Entry::fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
      case Entry::folder:
        folder.make_folder(c.name);
        break;
    }
    if (c.another_users) {
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    if (c.locked) {
      const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(handle, 0);
      ASSERT_EQ(flock(handle, LOCK_EX | LOCK_NB), 0);
      locks.push_back(handle);
    }
    ASSERT_TRUE(make_older(path, c.age)) << c.what;
    if (!c.removed) expected.push_back(c.name);
  }
  const RunResult run = run_tarnctl({.folder = folder.path()});
  for (const int handle : locks) close(handle);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 2));
  EXPECT_EQ(folder.read("Bbs.Prm"), default_parameter_file());
  const std::vector<std::string> left = folder.list();
  for (const Case& c : cases) {
    if (!made(c)) continue;
    const bool kept = std::find(left.begin(), left.end(), c.name) != left.end();
    EXPECT_EQ(kept, !c.removed) << c.what << ": " << c.name;
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_EQ(folder.read("linked"), "what a link points to");
  EXPECT_EQ(folder.read("other/" + stem + dead + "-0"), "elsewhere");
}

TEST(KilledRuns, TheNewFileNeverCarriesTheSetuidSetgidOrStickyBit) {
  if (testing_windows_programs()) GTEST_SKIP() << "permission bits are POSIX's own";
  struct Case {
    mode_t old_mode;
    mode_t new_mode;
  };
  const Case cases[] = {
      {04755, 0755}, {02750, 0750}, {01644, 0644}, {07777, 0777}, {06604, 0604}, {0640, 0640},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "");
    const std::string file = folder.write("Bbs.Prm", "the parameter file of the last good run");
    ASSERT_EQ(chmod(file.c_str(), c.old_mode), 0);
    const RunResult run = run_tarnctl({.folder = folder.path()});
    EXPECT_EQ(run.status, 0) << std::oct << c.old_mode;
    EXPECT_EQ(folder.read("Bbs.Prm"), default_parameter_file());
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.new_mode) << std::oct << c.old_mode;
  }
}

}  // namespace
}  // namespace tarn::test
