// What keeps an edit of a control file from losing anything: --dry-run writes nothing and its diff
// applies with the real patch; the lock beside the control file, held, waited for, released, left
// behind by a killed edit, and shared by edits that run at once; the file read again before it
// is replaced; an interrupt at any moment; the file's mode and its link kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"

// Runs the TarnCtl program as a process of its own on scratch folders, then compares its exit
// status, its output, the control file's bytes and mostly the folder's listing with what is
// expected, so a lock or temporary file left behind fails a test as surely as a wrong byte. An
// edit is brought into a chosen state by a lock that the test process holds, by a lock file with a
// made-up age, or by a preloaded library steered through environment variables. run_tarnctl
// returns once the program has ended, while start_edit returns at once with the process number so
// that a signal can reach a running edit. Each test builds its own folders; the tests share
// constant data alone.
extern char** environ;

namespace tarn::test {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;
// Given to the dry run and to the real edit alike, so that a difference between their results
// cannot come from the locale.
const Environment utf8_locale = {{"LC_ALL", "C.UTF-8"}};

// The control file and the edits of each diff: line ends, a Ctrl-Z, no line end at the end, the
// mark, and hunks far apart.
struct DiffCase {
  // Shown with each failure, since one loop runs all the cases within a single test.
  const char* name;
  std::string control;
  // The option must come first: with_dry_run inserts right behind it.
  std::vector<std::string> args;
};

std::string numbered_comments(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) lines += "; line " + std::to_string(i) + "\n";
  return lines;
}

const std::vector<DiffCase> diff_cases = {
    {"LF", "; my board\nbaud 2400\nexit 5\n", {"--set", "Bbs", "baud 9600"}},
    {"CR LF and a Ctrl-Z",
     "sysop Ada\r\nbaud 2400\r\n\x1a",
     {"--set", "Bbs", "baud 9600", "kill ask"}},
    {"a last line without its line end", "verbose\nexit 5", {"--set", "Bbs", "snoop"}},
    {"a byte-order mark", "\xEF\xBB\xBFsysop J\xC3\xBCrgen\n", {"--set", "Bbs", "sysop Ada"}},
    {"hunks far apart and a removal",
     "baud 2400\n" + numbered_comments(20) + "exit 5\n" + numbered_comments(3) + "kill ask\n",
     {"--unset", "Bbs", "exit", "baud"}},
};

// Works on its own copy, so the case's arguments stay as they are for the real edit. {"--set",
// "Bbs", "snoop"} becomes {"--set", "--dry-run", "Bbs", "snoop"}; an empty list is not allowed.
std::vector<std::string> with_dry_run(std::vector<std::string> args) {
  args.insert(args.begin() + 1, "--dry-run");
  return args;
}

TEST(EditSafety, ADryRunWritesNothingAndShowsTheChangeAsADiffInTheFilesOwnBytes) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "; my board\nbaud 2400\nexit 5\n");
  // The diff in a file of its own, where its bytes are as the program wrote them on every host.
  ScratchFolder out;
  const RunResult run = run_tarnctl({.args = {"--set", "--dry-run", "Bbs", "baud 9600"},
                                     .folder = folder.path(),
                                     .stdout_file = out / "edit.diff"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(out.read("edit.diff"),
            "--- Bbs.Ctl\n"
            "+++ Bbs.Ctl\n"
            "@@ -1,3 +1,3 @@\n"
            " ; my board\n"
            "-baud 2400\n"
            "+baud 9600\n"
            " exit 5\n");
  EXPECT_EQ(folder.read("Bbs.Ctl"), "; my board\nbaud 2400\nexit 5\n");
  // The control file alone is left: a dry run leaves neither a lock nor a new file beside it.
  EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
}

// Three folders start from the same control file: one is shown a dry run, one is edited, one is
// patched with the diff. Comparing the patched file with the edited one spares each case a
// spelled-out result and still checks every byte, line ends included.
TEST(EditSafety, TheDiffOfADryRunAppliesWithPatchToWhatTheEditWrites) {
  const std::string patch = TARN_PATCH;
  // An empty path fails the test instead of skipping it, so a host without patch cannot pass
  // unnoticed.
  ASSERT_FALSE(patch.empty()) << "patch is needed to test --dry-run: apt-get install patch";
  for (const DiffCase& c : diff_cases) {
    ScratchFolder shown;
    shown.write("Bbs.Ctl", c.control);
    // The diff goes to another folder, or it would show up in the listing of the folder checked
    // below.
    ScratchFolder out;
    const RunResult dry = run_tarnctl({.args = with_dry_run(c.args),
                                       .folder = shown.path(),
                                       .env = utf8_locale,
                                       .stdout_file = out / "edit.diff"});
    const std::string diff = out.read("edit.diff").value_or("");
    EXPECT_EQ(dry.status, 0) << c.name << ": " << dry.err;
    EXPECT_EQ(shown.read("Bbs.Ctl"), c.control) << c.name;
    EXPECT_EQ(shown.list(), std::vector<std::string>{"Bbs.Ctl"}) << c.name;
    ScratchFolder edited;
    edited.write("Bbs.Ctl", c.control);
    const RunResult run =
        run_tarnctl({.args = c.args, .folder = edited.path(), .env = utf8_locale});
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    ScratchFolder patched;
    patched.write("Bbs.Ctl", c.control);
    patched.write("edit.diff", diff);
    // The file to patch is named as an argument, so patch need not work it out from the diff's
    // header lines.
    const RunResult applied = run_program(
        patch, {.args = {"--quiet", "-i", "edit.diff", "Bbs.Ctl"}, .folder = patched.path()});
    EXPECT_EQ(applied.status, 0) << c.name << ": " << applied.out << applied.err;
    EXPECT_EQ(patched.read("Bbs.Ctl"), edited.read("Bbs.Ctl")) << c.name << "\n" << diff;
  }
}

// The diff names the control file as the edit found it, below the current folder, so that
// patch -p0 takes the name from it; patch FILE applies it from anywhere.
TEST(EditSafety, TheDiffOfADryRunInASubFolderAppliesWithPatchP0) {
  const std::string patch = TARN_PATCH;
  ASSERT_FALSE(patch.empty()) << "patch is needed to test --dry-run: apt-get install patch";
  if (testing_windows_programs()) {
    GTEST_SKIP() << "the Windows programs name the file with the host's backslash, which patch "
                    "-p0 on this host does not read as a folder";
  }
  const std::string control = "; my board\nbaud 2400\nexit 5\n";
  ScratchFolder shown;
  shown.write("Sub/Bbs.Ctl", control);
  ScratchFolder out;
  const RunResult dry = run_tarnctl({.args = {"--set", "--dry-run", "Sub/Bbs", "baud 9600"},
                                     .folder = shown.path(),
                                     .stdout_file = out / "edit.diff"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  const std::string diff = out.read("edit.diff").value_or("");
  EXPECT_EQ(diff.rfind("--- Sub/Bbs.Ctl\n+++ Sub/Bbs.Ctl\n", 0), 0u) << diff;
  const std::string edited = "; my board\nbaud 9600\nexit 5\n";
  ScratchFolder by_name;
  by_name.write("Sub/Bbs.Ctl", control);
  const RunResult p0 = run_program(
      patch, {.args = {"--quiet", "-p0", "-i", out / "edit.diff"}, .folder = by_name.path()});
  EXPECT_EQ(p0.status, 0) << p0.out << p0.err;
  EXPECT_EQ(by_name.read("Sub/Bbs.Ctl"), edited);
  ScratchFolder by_file;
  by_file.write("Other.Ctl", control);
  const RunResult named = run_program(
      patch, {.args = {"--quiet", "-i", out / "edit.diff", "Other.Ctl"}, .folder = by_file.path()});
  EXPECT_EQ(named.status, 0) << named.out << named.err;
  EXPECT_EQ(by_file.read("Other.Ctl"), edited);
}

TEST(EditSafety, ARefusedDryRunShowsNoDiff) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "baud 2400\n");
  const RunResult run =
      run_tarnctl({.args = {"--set", "--dry-run", "Bbs", "baud 99999"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Bbs.Ctl: error: the statement 'baud 99999' is refused: Invalid baud rate: 'baud "
            "99999'\n");
}

// A dry run of a statement that the check warns about is refused as the edit is, and with
// --force, in either order with --dry-run, shows the diff of writing it, the warning beside it.
TEST(EditSafety, ADryRunOfAStatementWarnedAboutShowsADiffOnlyWithForce) {
  const std::string warning =
      "the number ends at 'k': 19 is read, and 'k2' is not; write the number in the digits 0 to 9 "
      "alone";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string diff;
    std::string err;
  } cases[] = {
      {{"--set", "--dry-run", "Bbs", "baud 19k2"},
       1,
       "",
       "Bbs.Ctl: error: the statement 'baud 19k2' is refused, since the check warns about it: " +
           warning +
           "\nBbs.Ctl: note: --set --force writes a statement that the check warns about all the "
           "same\n"},
      {{"--set", "--dry-run", "--force", "Bbs", "baud 19k2"},
       0,
       "--- Bbs.Ctl\n+++ Bbs.Ctl\n@@ -1,2 +1,2 @@\n-baud 2400\n+baud 19k2\n exit 5\n",
       "Bbs.Ctl:1:8: warning: " + warning + "\n"},
      {{"--set", "--force", "--dry-run", "Bbs", "baud 19k2"},
       0,
       "--- Bbs.Ctl\n+++ Bbs.Ctl\n@@ -1,2 +1,2 @@\n-baud 2400\n+baud 19k2\n exit 5\n",
       "Bbs.Ctl:1:8: warning: " + warning + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "baud 2400\nexit 5\n");
    ScratchFolder out;
    const RunResult run =
        run_tarnctl({.args = c.args, .folder = folder.path(), .stdout_file = out / "edit.diff"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(out.read("edit.diff").value_or(""), c.diff);
    EXPECT_EQ(folder.read("Bbs.Ctl"), "baud 2400\nexit 5\n");
    EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
  }
}

// A lock file that this test process holds as an edit does: created, holding a process id,
// locked with flock.
class HeldLock {
 public:
  // O_EXCL makes this fail when a lock file is already there, rather than share it. The process id
  // is the text that a refused edit quotes in its message. A failure is reported but does not end
  // the test.
  HeldLock(const std::string& path, pid_t holder) : path_(path) {
    handle_ = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
    const std::string text = std::to_string(holder) + "\n";
    if (handle_ < 0 || write(handle_, text.data(), text.size()) < 0) ADD_FAILURE() << path;
    flock(handle_, LOCK_EX);
  }
  // Also covers a test that ends before it calls release().
  ~HeldLock() { release(); }
  // A copy would remove the file and close the handle a second time.
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  // May be called twice, since the destructor calls it again. The name goes before the handle is
  // closed: closing first would let a waiting edit lock the file and then lose its name to this
  // unlink.
  void release() {
    if (handle_ < 0) return;
    unlink(path_.c_str());
    close(handle_);
    handle_ = -1;
  }

 private:
  std::string path_;
  // -1 when nothing is held: after release(), or when the file could not be created.
  int handle_ = -1;
};

// The number of a process that has ended.
pid_t ended_process() {
  const pid_t pid = fork();
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // program.
  if (pid == 0) _exit(0);
  // Until it is waited for, an ended child stays a zombie whose number still counts as an existing
  // process.
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(EditSafety, AnEditWaitsForTheLockOfAnotherAndRefusesNamingItsHolder) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "a lock of a POSIX process is not a Windows program's: Wine sees neither "
                    "its flock nor its process";
  }
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "baud 2400\n");
  HeldLock lock(folder / "Bbs.Ctl.lock", getpid());
  const auto start = std::chrono::steady_clock::now();
  const RunResult run =
      run_tarnctl({.args = {"--set", "Bbs", "baud 9600"}, .folder = folder.path()});
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Bbs.Ctl.lock: error: another edit holds the lock (process " +
                         std::to_string(getpid()) + "); nothing is written\n");
  // The edit must keep trying for two seconds before it gives up; an immediate refusal would pass
  // the other checks.
  EXPECT_GE(waited, std::chrono::seconds(2));
  EXPECT_EQ(folder.read("Bbs.Ctl"), "baud 2400\n");
  EXPECT_EQ(folder.read("Bbs.Ctl.lock"), std::to_string(getpid()) + "\n");
}

TEST(EditSafety, ALockLetGoWhileTheEditWaitsIsTaken) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "a lock of a POSIX process is not a Windows program's: Wine sees neither "
                    "its flock nor its process";
  }
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "baud 2400\n");
  HeldLock lock(folder / "Bbs.Ctl.lock", getpid());
  std::thread release([&] {
    // Well under the two seconds that an edit waits for a held lock, so the release falls within
    // its wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    lock.release();
  });
  const RunResult run =
      run_tarnctl({.args = {"--set", "Bbs", "baud 9600"}, .folder = folder.path()});
  // Joined before `lock` goes out of scope, so the thread and the destructor never run release()
  // at the same time; destroying a thread that is not joined would end the program.
  release.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.read("Bbs.Ctl"), "baud 9600\n");
  EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
}

// Whatever a lock file that nobody flocks holds and however old it is, nobody holds it: an edit
// takes it over at once. Beside each, a lock that a live edit flocks is still waited for.
TEST(EditSafety, ALockThatNobodyFlocksIsTakenOverAtOnce) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "the flock of a lock file is POSIX's own; the Windows side has its own tests";
  }
  const pid_t gone = ended_process();
  struct Left {
    const char* what;
    std::string bytes;
    long age;
  };
  const Left cases[] = {
      {"a killed edit's, a minute old", std::to_string(gone) + "\n", 60},
      {"a killed edit's, eleven minutes old", std::to_string(gone) + "\n", 11 * 60},
      {"empty (killed before it wrote its process)", "", 60},
      {"garbage", "\x01not a process\xff", 60},
      {"a process id too large", "99999999999999999999\n", 60},
      {"the number of a process that runs", std::to_string(getpid()) + "\n", 60},
  };
  for (const Left& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "baud 2400\n");
    const std::string lock = folder.write("Bbs.Ctl.lock", c.bytes);
    const timespec times[2] = {{std::time(nullptr) - c.age, 0}, {std::time(nullptr) - c.age, 0}};
    utimensat(AT_FDCWD, lock.c_str(), times, 0);
    const auto start = std::chrono::steady_clock::now();
    const RunResult run =
        run_tarnctl({.args = {"--set", "Bbs", "baud 9600"}, .folder = folder.path()});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Bbs.Ctl:1: baud: 2400 -> 9600\n");
    EXPECT_EQ(folder.read("Bbs.Ctl"), "baud 9600\n");
    EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
  }
}

// What no edit makes stands at the lock's name: refused at once, named, with what to do; the
// thing is left where it is.
TEST(EditSafety, ALockThatIsNoLockFileOfAnEditIsRefusedAndLeftAlone) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << devices_are_posix_only;
  }
  struct Stranger {
    const char* what;
    void (*make)(const std::string& path);
    std::string err;
  };
  const Stranger cases[] = {
      {"a folder", [](const std::string& path) { mkdir(path.c_str(), 0755); },
       "Bbs.Ctl.lock: error: the lock is a folder, not a lock file of an edit: remove it by "
       "hand; nothing is written\n"},
      {"a symbolic link",
       [](const std::string& path) { std::filesystem::create_symlink("Bbs.Ctl", path); },
       "Bbs.Ctl.lock: error: the lock is a symbolic link, not a lock file of an edit: remove it "
       "by hand; nothing is written\n"},
      {"a dangling symbolic link",
       [](const std::string& path) { std::filesystem::create_symlink("nowhere", path); },
       "Bbs.Ctl.lock: error: the lock is a symbolic link, not a lock file of an edit: remove it "
       "by hand; nothing is written\n"},
      {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0644); },
       "Bbs.Ctl.lock: error: the lock is a device, FIFO or socket, not a lock file of an edit: "
       "remove it by hand; nothing is written\n"},
  };
  for (const Stranger& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "baud 2400\n");
    c.make(folder / "Bbs.Ctl.lock");
    const auto start = std::chrono::steady_clock::now();
    const RunResult run =
        run_tarnctl({.args = {"--set", "Bbs", "baud 9600"}, .folder = folder.path()});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(folder.read("Bbs.Ctl"), "baud 2400\n");
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Ctl.lock"}));
  }
}

// Another user's lock file: refused, named, when nobody flocks it (it is not ours to take over,
// and in a shared folder not ours to remove); waited for, as any, when its edit holds it.
TEST(EditSafety, AnotherUsersLockIsRefusedUnlessItsEditHoldsIt) {
  if (testing_windows_programs()) GTEST_SKIP() << other_user_is_posix_only;
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a lock file to another user";
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "left behind");
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "baud 2400\n");
    const std::string lock = folder.write("Bbs.Ctl.lock", "4242\n");
    ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
    const int handle = open(lock.c_str(), O_RDONLY);
    if (held) flock(handle, LOCK_EX);
    const RunResult run =
        run_tarnctl({.args = {"--set", "Bbs", "baud 9600"}, .folder = folder.path()});
    close(handle);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, held ? "Bbs.Ctl.lock: error: another edit holds the lock (process 4242); "
                              "nothing is written\n"
                            : "Bbs.Ctl.lock: error: the lock belongs to another user (65534) and "
                              "no edit holds it: remove it by hand; nothing is written\n");
    EXPECT_EQ(folder.read("Bbs.Ctl"), "baud 2400\n");
    EXPECT_EQ(folder.read("Bbs.Ctl.lock"), "4242\n");
  }
}

// Every name of one file shares its lock: the lock lies beside the file that the replace
// replaces, so that two edits through two links never lose each other.
TEST(EditSafety, EditsThroughTwoLinksToOneFileNeverLoseEachOther) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "symbolic links are POSIX's own here (Wine's need privileges)";
  }
  ScratchFolder folder;
  std::filesystem::create_symlink("Bbs.Ctl", folder / "A.Ctl");
  std::filesystem::create_symlink("data/../Bbs.Ctl", folder / "B.Ctl");
  folder.make_folder("data");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    folder.write("Bbs.Ctl", "baud 2400\n");
    RunResult a;
    std::thread first([&] {
      a = run_tarnctl({.args = {"--set", "A", "baud 9600"}, .folder = folder.path()});
    });
    const RunResult b = run_tarnctl({.args = {"--set", "B", "exit 77"}, .folder = folder.path()});
    first.join();
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const std::string control = folder.read("Bbs.Ctl").value_or("");
    ASSERT_NE(control.find("baud 9600\n"), std::string::npos) << control;
    ASSERT_NE(control.find("exit 77\n"), std::string::npos) << control;
  }
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"A.Ctl", "B.Ctl", "Bbs.Ctl", "data"}));
}

// The lock of an edit through a link is the one beside the file that the link leads to, and the
// messages name it there; no lock is made beside the link.
TEST(EditSafety, TheLockOfAnEditThroughALinkLiesBesideTheFileItLeadsTo) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "symbolic links are POSIX's own here (Wine's need privileges)";
  }
  ScratchFolder folder;
  folder.write("data/Real.Ctl", "baud 2400\n");
  std::filesystem::create_symlink("data/Real.Ctl", folder / "Bbs.Ctl");
  folder.make_folder("data/Real.Ctl.lock");
  const RunResult run =
      run_tarnctl({.args = {"--set", "Bbs", "baud 9600"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "data/Real.Ctl.lock: error: the lock is a folder, not a lock file of an edit: remove "
            "it by hand; nothing is written\n");
  EXPECT_EQ(folder.read("data/Real.Ctl"), "baud 2400\n");
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "data"}));
}

// Each statement sets something different, so no edit rightly replaces another's line. Had two
// edits read the same file and both written it, the later one would drop the earlier one's
// statement.
TEST(EditSafety, EditsThatRunAtOnceNeverLoseEachOther) {
  const std::vector<std::string> statements = {
      "baud 9600", "exit 40",  "kill ask",         "define normal time 60",
      "snoop",     "keyboard", "matrix ask crash", "echo seenby normal",
  };
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "; my board\nsysop Ada\n");
  // Sized beforehand: each thread writes its own element, and the vector never moves while they
  // run.
  std::vector<RunResult> runs(statements.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    // `i` is captured by value because the loop changes it while the threads run; the rest
    // outlives the joins below.
    threads.emplace_back([&, i] {
      runs[i] = run_tarnctl({.args = {"--set", "Bbs", statements[i]}, .folder = folder.path()});
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::string control = folder.read("Bbs.Ctl").value_or("");
  for (std::size_t i = 0; i < statements.size(); ++i) {
    EXPECT_EQ(runs[i].status, 0) << statements[i] << ": " << runs[i].err;
    // The line ends on both sides make this match a whole line. The file begins with a comment, so
    // even the first statement has one before it.
    EXPECT_NE(control.find("\n" + statements[i] + "\n"), std::string::npos)
        << statements[i] << " is lost:\n"
        << control;
  }
  EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
}

// The library that makes something happen in the middle of an edit, preloaded.
Environment meanwhile(Environment env) {
  env.push_back({"LD_PRELOAD", TARN_MEANWHILE});
  // A sanitized build's run time must come first, and would refuse the preloaded library.
  env.push_back({"ASAN_OPTIONS", "verify_asan_link_order=0"});
  return env;
}

// The file read again is compared as it comes: a change that shortens it, or one that keeps its
// size, is found as surely as one that makes it longer.
TEST(EditSafety, AFileChangedWhileItIsEditedIsNotReplaced) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "a library cannot be preloaded into a Windows program";
  }
  // 31 bytes long. "append" makes it 51, "shorten" drops the last line end for 30, and "overwrite"
  // turns the first letter into a semicolon and keeps 31, which a comparison of sizes alone would
  // miss.
  const std::string before = "uses welcome Trigger\nbaud 2400\n";
  const struct {
    const char* how;
    // What the file must hold at the end: the other writer's change, untouched by the edit.
    std::string after;
  } cases[] = {
      {"append", before + "; changed meanwhile\n"},
      {"shorten", before.substr(0, before.size() - 1)},
      {"overwrite", ";" + before.substr(1)},
  };
  for (const auto& change : cases) {
    SCOPED_TRACE(change.how);
    ScratchFolder folder;
    folder.write("Bbs.Ctl", before);
    folder.write("TRIGGER.BBS", "The display file whose look-up changes the control file.\n");
    const RunResult run =
        run_tarnctl({.args = {"--set", "Bbs", "baud 9600"},
                     .folder = folder.path(),
                     .env = meanwhile({{"TARN_TEST_CHANGE_FILE", folder / "Bbs.Ctl"},
                                       {"TARN_TEST_CHANGE_HOW", change.how}})});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "Bbs.Ctl: error: the file changed while it was being edited; nothing is "
              "written\n");
    EXPECT_EQ(folder.read("Bbs.Ctl"), change.after);
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "TRIGGER.BBS"}));
  }
}

// Starts TarnCtl on an edit in the folder with the environment's variables added.
pid_t start_edit(const std::string& folder, const Environment& added) {
  std::vector<std::string> texts;
  for (char** variable = environ; *variable != nullptr; ++variable) texts.emplace_back(*variable);
  for (const auto& [name, value] : added) texts.push_back(name + "=" + value);
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> env;
    // These pointers lead into `texts`, which must stay unchanged until execle has run.
    for (std::string& text : texts) env.push_back(text.data());
    env.push_back(nullptr);
    // 126 and 127 are ordinary exits, so a child that never became TarnCtl fails the caller's
    // check for death by a signal.
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // The cast matters: a variadic call needs a null of pointer type to end the arguments, and the
    // environment follows it.
    execle(TARNCTL_PATH, "TarnCtl", "--set", "Bbs", "baud 9600", static_cast<char*>(nullptr),
           env.data());
    _exit(127);
  }
  return pid;
}

// Gives up after 1000 tries 10 ms apart, about ten seconds, so an edit that never gets there fails
// the test instead of hanging it.
bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(EditSafety, AnInterruptWhileTheLockIsHeldRemovesIt) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "a library cannot be preloaded into a Windows program";
  }
  // Held while the control file is read, and while the new one is flushed to the disk.
  for (const char* moment : {"stat", "fsync"}) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      ScratchFolder folder;
      const std::string before = "uses welcome Trigger\nbaud 2400\n";
      folder.write("Bbs.Ctl", before);
      folder.write("TRIGGER.BBS", "The display file whose look-up holds the edit.\n");
      const pid_t pid = start_edit(
          folder.path(),
          meanwhile({{"TARN_TEST_PAUSE_AT", moment}, {"TARN_TEST_PAUSE_MARK", folder / "paused"}}));
      // The mark shows that the edit has reached the chosen moment; a signal sent earlier could
      // arrive before the lock exists.
      ASSERT_TRUE(wait_for_file(folder / "paused")) << moment;
      EXPECT_TRUE(std::filesystem::exists(folder / "Bbs.Ctl.lock")) << moment;
      kill(pid, signal_number);
      int status = 0;
      waitpid(pid, &status, 0);
      // The edit must die of the signal itself after cleaning up, not exit with a status, so that
      // whoever started it can see the interrupt.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << moment;
      EXPECT_EQ(folder.read("Bbs.Ctl"), before) << moment;
      // "paused" is the test's own mark; a lock or a half-written new file would be one name too
      // many.
      EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "TRIGGER.BBS", "paused"}))
          << moment << " " << signal_number;
    }
  }
}

// An edit killed outright (SIGKILL, no handler runs) while it holds the lock leaves it behind; the
// next edit takes it over without waiting.
TEST(EditSafety, TheLockOfAnEditKilledOutrightDoesNotBlockTheNext) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "a library cannot be preloaded into a Windows program";
  }
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "uses welcome Trigger\nbaud 2400\n");
  folder.write("TRIGGER.BBS", "The display file whose look-up holds the edit.\n");
  const pid_t pid = start_edit(
      folder.path(),
      meanwhile({{"TARN_TEST_PAUSE_AT", "stat"}, {"TARN_TEST_PAUSE_MARK", folder / "paused"}}));
  ASSERT_TRUE(wait_for_file(folder / "paused"));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(folder.read("Bbs.Ctl.lock"), std::to_string(pid) + "\n");
  const auto start = std::chrono::steady_clock::now();
  const RunResult run = run_tarnctl({.args = {"--set", "Bbs", "exit 77"}, .folder = folder.path()});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string control = folder.read("Bbs.Ctl").value_or("");
  EXPECT_NE(control.find("baud 2400\n"), std::string::npos) << control;
  EXPECT_NE(control.find("exit 77\n"), std::string::npos) << control;
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "TRIGGER.BBS", "paused"}));
}

TEST(EditSafety, TheFileKeepsItsModeAndALinkStaysALink) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "permission bits and symbolic links are POSIX's own";
  }
  ScratchFolder folder;
  folder.write("data/Real.Ctl", "baud 2400\n");
  chmod((folder / "data/Real.Ctl").c_str(), 0640);
  // The target is relative to the link's own folder, so it holds wherever the scratch folder lies.
  std::filesystem::create_symlink("data/Real.Ctl", folder / "Bbs.Ctl");
  const RunResult run =
      run_tarnctl({.args = {"--set", "Bbs", "baud 9600"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  // Replacing the file under the link's name would turn the link into a plain file and leave
  // data/Real.Ctl at 2400.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "Bbs.Ctl"));
  EXPECT_EQ(folder.read("data/Real.Ctl"), "baud 9600\n");
  struct stat info;
  ASSERT_EQ(stat((folder / "data/Real.Ctl").c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions with set-user-id, set-group-id and
  // sticky.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Both folders are listed, as a leftover could lie beside the link or beside the real file.
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "data"}));
  EXPECT_EQ(folder.list("data"), std::vector<std::string>{"Real.Ctl"});
}

}  // namespace
}  // namespace tarn::test
