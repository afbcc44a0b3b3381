// Faults of the file system met for real by the built programs: a parameter file that cannot be
// created or written in full, a control file that cannot be read, a chart that cannot be written,
// and what a hostile user leaves where a file is expected (a device, a FIFO, a socket, a planted
// link). Each is reported naming the file concerned, ends with status 1, leaves no temporary file
// and keeps the last good parameter file byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

const std::string old_parameter_file = "the parameter file of the last good run";

// A control file whose pool grows to 32,702 bytes: 327 names of 99 letters.
std::string control_file_of_a_full_pool() {
  std::string control;
  for (int i = 0; i < 327; ++i) control += "sysop " + std::string(99, 'x') + "\n";
  return control;
}

TEST(FileFaults, AParameterFileInAFolderThatDoesNotExistIsReportedWithItsName) {
  // The control file is found through CTL; the parameter file belongs beside the name as given,
  // in a folder of the current one that is not there.
  ScratchFolder folder;
  folder.write("ctl/Gone/Bbs.Ctl", "verbose\n");
  const std::string work = folder.make_folder("work");
  folder.write("work/Bbs.Prm", old_parameter_file);
  const RunResult run =
      run_tarnctl({.args = {"Gone\\Bbs"}, .folder = work, .env = {{"CTL", folder / "ctl"}}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            compile_report("Gone\\Bbs.Ctl", 2) + "\nGone\\Bbs.Prm: No such file or directory\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(folder.list("work"), std::vector<std::string>{"Bbs.Prm"});
  EXPECT_EQ(folder.read("work/Bbs.Prm"), old_parameter_file);
}

TEST(FileFaults, AParameterFileInAFolderWithoutWritePermissionIsNotReplaced) {
  if (testing_windows_programs()) GTEST_SKIP() << other_user_is_posix_only;
  // Root may write in any folder, so the refusal is shown by another user when the tests run as
  // root. The parameter file itself may be written; only its folder stands in the way.
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "verbose\n");
  folder.write("Bbs.Prm", old_parameter_file);
  ASSERT_EQ(chmod((folder / "Bbs.Prm").c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  const RunResult run =
      run_tarnctl({.folder = folder.path(), .user_id = unprivileged_user(folder, 0555)});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 2) + "\nBbs.Prm: Permission denied\n");
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
  EXPECT_EQ(folder.read("Bbs.Prm"), old_parameter_file);
}

// A tmpfs of a few pages mounted on a folder, in a mount namespace of this test process's own,
// so that the mount cannot outlive the test.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& folder) : folder_(folder) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tarn-test", folder.c_str(), "tmpfs", 0, "size=16k,mode=0755") != 0) {
      reason_ = std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }

  /// Mounts the disk again, read-only, as a write-protected medium.
  bool make_read_only() {
    return mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string reason_;
};

TEST(FileFaults, ADiskThatFillsUpDuringTheWriteKeepsTheOldFile) {
  if (testing_windows_programs()) GTEST_SKIP() << mount_is_posix_only;
  ScratchFolder folder;
  folder.write("ctl/Bbs.Ctl", control_file_of_a_full_pool());
  const std::string disk_folder = folder.make_folder("disk");
  SmallDisk disk(disk_folder);
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted: " << disk.reason();
  folder.write("disk/Bbs.Prm", old_parameter_file);
  // 33,018 bytes do not fit in the three free pages: the write stops part way.
  const RunResult run = run_tarnctl({.folder = disk_folder, .env = {{"CTL", folder / "ctl"}}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 32702) + "\nBbs.Prm: No space left on device\n");
  EXPECT_EQ(folder.list("disk"), std::vector<std::string>{"Bbs.Prm"});
  EXPECT_EQ(folder.read("disk/Bbs.Prm"), old_parameter_file);

  // Once there is room, the same run replaces the file.
  ASSERT_EQ(unlink((folder / "disk/Bbs.Prm").c_str()), 0);
  folder.write("ctl/Bbs.Ctl", "sysop Morga\n");
  const RunResult again = run_tarnctl({.folder = disk_folder, .env = {{"CTL", folder / "ctl"}}});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(folder.read("disk/Bbs.Prm")->size(), 324u);
}

TEST(FileFaults, AParameterFileOnAReadOnlyDiskIsNotReplaced) {
  if (testing_windows_programs()) GTEST_SKIP() << mount_is_posix_only;
  // Even root may not write on a write-protected medium.
  for (const bool existing : {true, false}) {
    ScratchFolder folder;
    folder.write("ctl/Bbs.Ctl", "verbose\n");
    const std::string disk_folder = folder.make_folder("disk");
    SmallDisk disk(disk_folder);
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted: " << disk.reason();
    if (existing) folder.write("disk/Bbs.Prm", old_parameter_file);
    ASSERT_TRUE(disk.make_read_only());
    const RunResult run = run_tarnctl({.folder = disk_folder, .env = {{"CTL", folder / "ctl"}}});
    EXPECT_EQ(run.status, 1) << existing;
    EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 2) + "\nBbs.Prm: Read-only file system\n")
        << existing;
    if (existing) {
      EXPECT_EQ(folder.list("disk"), std::vector<std::string>{"Bbs.Prm"});
      EXPECT_EQ(folder.read("disk/Bbs.Prm"), old_parameter_file);
    } else {
      EXPECT_EQ(folder.list("disk"), std::vector<std::string>{});
    }
  }
}

TEST(FileFaults, AControlFileThatCannotBeReadLeavesTheParameterFileAsItWas) {
  struct Case {
    const char* name;
    void (*make_control_file)(const ScratchFolder& folder);
    std::string report;  // after the banner
  };
  const Case cases[] = {
      {"a folder", [](const ScratchFolder& folder) { folder.make_folder("Bbs.Ctl"); },
       "\nBbs.Ctl: Is a directory\n"},
      // Reading a process's own memory from offset 0 fails with EIO.
      {"a read error",
       [](const ScratchFolder& folder) {
         ASSERT_EQ(symlink("/proc/self/mem", (folder / "Bbs.Ctl").c_str()), 0);
       },
       "File with control information.....Bbs.Ctl\n\nBbs.Ctl: Input/output error\n"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    c.make_control_file(folder);
    folder.write("Bbs.Prm", old_parameter_file);
    const RunResult run = run_tarnctl({.folder = folder.path()});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, std::string(compiler_banner) + c.report) << c.name;
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"})) << c.name;
    EXPECT_EQ(folder.read("Bbs.Prm"), old_parameter_file) << c.name;
  }
}

TEST(FileFaults, AnUnreadableControlFileIsReportedWithItsName) {
  if (testing_windows_programs()) GTEST_SKIP() << other_user_is_posix_only;
  // Root may read any file, so the refusal is shown by another user when the tests run as root.
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "verbose\n");
  ASSERT_EQ(chmod((folder / "Bbs.Ctl").c_str(), 0), 0);
  folder.write("Bbs.Prm", old_parameter_file);
  const RunResult run =
      run_tarnctl({.folder = folder.path(), .user_id = unprivileged_user(folder)});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string(compiler_banner) + "\nBbs.Ctl: Permission denied\n");
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
  EXPECT_EQ(folder.read("Bbs.Prm"), old_parameter_file);
}

TEST(FileFaults, AChartPastTheFileSizeLimitIsReported) {
  if (testing_windows_programs()) GTEST_SKIP() << file_size_limit_is_posix_only;
  // A chart sent to a file may meet the user's file-size limit: that write fails like one to a
  // full disk, with status 1, where the system would otherwise end the chart with a signal.
  ScratchFolder folder;
  folder.write("Bbs.Prm", default_parameter_file());
  const RunResult run = run_tarnchart({.args = {"Bbs"},
                                       .folder = folder.path(),
                                       .file_size_limit = 1024,
                                       .stdout_file = folder / "Bbs.Txt"});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string(chart_title_lines) + "\nstandard output: File too large\n");
  EXPECT_EQ(folder.read("Bbs.Prm"), default_parameter_file());
}

// Runs the compiler, ended by force after ten seconds: a control file that never ends must fail
// the test, not hold the suite.
RunResult run_tarnctl_bounded(RunOptions options) {
  options.args.insert(options.args.begin(), {"-s", "KILL", "10", TARNCTL_PATH});
  return run_program("/usr/bin/timeout", options);
}

// Makes a socket at that path; what listened on it is gone, the name stays.
void make_socket(const std::string& path) {
  const int handle = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(handle, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(handle);
}

void make_fifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }

// The type and link target of what a name stands for, to show that nothing was touched.
std::string what_stands_at(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return "nothing";
  if (S_ISLNK(info.st_mode)) {
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    return "a link to " + std::string(target, length < 0 ? 0 : static_cast<std::size_t>(length));
  }
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISCHR(info.st_mode)) {
    return "the device " + std::to_string(major(info.st_rdev)) + "," +
           std::to_string(minor(info.st_rdev));
  }
  if (S_ISDIR(info.st_mode)) return "a folder";
  return "a file";
}

TEST(FileFaults, AControlFileThatIsNoOrdinaryFileIsRefusedAtOnce) {
  if (testing_windows_programs()) GTEST_SKIP() << devices_are_posix_only;
  // A device that never ends, a FIFO that nobody writes (the open would wait), and one whose
  // writer sends nothing (the read would wait) are not read at all.
  struct Case {
    const char* name;
    std::function<int(const ScratchFolder&)> make;  // returns a handle to hold during the run
  };
  const Case cases[] = {
      {"a link to a device without end",
       [](const ScratchFolder& folder) {
         EXPECT_EQ(symlink("/dev/zero", (folder / "Bbs.Ctl").c_str()), 0);
         return -1;
       }},
      {"a FIFO that nobody writes",
       [](const ScratchFolder& folder) {
         make_fifo(folder / "Bbs.Ctl");
         return -1;
       }},
      {"a FIFO whose writer sends nothing",
       [](const ScratchFolder& folder) {
         make_fifo(folder / "Bbs.Ctl");
         return open((folder / "Bbs.Ctl").c_str(), O_RDWR);
       }},
      {"a socket",
       [](const ScratchFolder& folder) {
         make_socket(folder / "Bbs.Ctl");
         return -1;
       }},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.write("Bbs.Prm", old_parameter_file);
    const int held = c.make(folder);
    const RunResult run = run_tarnctl_bounded({.folder = folder.path()});
    if (held >= 0) close(held);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, std::string(compiler_banner) + "\nBbs.Ctl: Not an ordinary file\n")
        << c.name;
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"})) << c.name;
    EXPECT_EQ(folder.read("Bbs.Prm"), old_parameter_file) << c.name;
  }
}

TEST(FileFaults, TheSearchForTheControlFileGoesOnPastWhatIsNoOrdinaryFile) {
  if (testing_windows_programs()) GTEST_SKIP() << devices_are_posix_only;
  // As past a folder: the next place is tried, and when none holds the file, the report is the
  // first attempt's.
  struct Case {
    const char* name;
    std::function<void(const ScratchFolder&)> make;
    std::string report;  // after the banner; empty when the control file is compiled
  };
  const Case cases[] = {
      {"a FIFO here, the file in CTL",
       [](const ScratchFolder& folder) {
         make_fifo(folder / "work/Bbs.Ctl");
         folder.write("ctl/Bbs.Ctl", "");
       },
       ""},
      {"a device here, a FIFO in CTL, the file in PATH",
       [](const ScratchFolder& folder) {
         EXPECT_EQ(symlink("/dev/zero", (folder / "work/Bbs.Ctl").c_str()), 0);
         make_fifo(folder / "ctl/Bbs.Ctl");
         folder.write("bin/Bbs.Ctl", "");
       },
       ""},
      {"nothing here, a FIFO in CTL",
       [](const ScratchFolder& folder) { make_fifo(folder / "ctl/Bbs.Ctl"); },
       "\nBbs.Ctl: No such file or directory\n"},
      {"a FIFO here, a folder in CTL",
       [](const ScratchFolder& folder) {
         make_fifo(folder / "work/Bbs.Ctl");
         folder.make_folder("ctl/Bbs.Ctl");
       },
       "\nBbs.Ctl: Not an ordinary file\n"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string work = folder.make_folder("work");
    folder.make_folder("ctl");
    folder.make_folder("bin");
    c.make(folder);
    const RunResult run = run_tarnctl_bounded(
        {.folder = work, .env = {{"CTL", folder / "ctl"}, {"PATH", folder / "bin"}}});
    if (c.report.empty()) {
      EXPECT_EQ(run.status, 0) << c.name;
      EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 2)) << c.name;
      EXPECT_EQ(folder.read("work/Bbs.Prm"), default_parameter_file()) << c.name;
    } else {
      EXPECT_EQ(run.status, 1) << c.name;
      EXPECT_EQ(run.err, std::string(compiler_banner) + c.report) << c.name;
      EXPECT_FALSE(folder.read("work/Bbs.Prm").has_value()) << c.name;
    }
  }
}

// Compiles an empty control file where Bbs.Prm is what `make` left, and expects the refusal with
// nothing touched.
void expect_not_replaced(const std::string& name,
                         const std::function<void(const ScratchFolder&)>& make) {
  ScratchFolder folder;
  folder.write("ctl/Bbs.Ctl", "");
  const std::string work = folder.make_folder("work");
  make(folder);
  const std::vector<std::string> entries = folder.list("work");
  const std::string before = what_stands_at(folder / "work/Bbs.Prm");
  const std::string target_before = what_stands_at(folder / "work/target");
  const RunResult run = run_tarnctl({.folder = work, .env = {{"CTL", folder / "ctl"}}});
  EXPECT_EQ(run.status, 1) << name;
  EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 2) + "\nBbs.Prm: Not an ordinary file\n") << name;
  EXPECT_EQ(folder.list("work"), entries) << name;
  EXPECT_EQ(what_stands_at(folder / "work/Bbs.Prm"), before) << name;
  EXPECT_EQ(what_stands_at(folder / "work/target"), target_before) << name;
}

TEST(FileFaults, AParameterFileThatIsAFifoOrASocketIsNotReplaced) {
  if (testing_windows_programs()) GTEST_SKIP() << devices_are_posix_only;
  // Replacing it would put a file where a program expects its FIFO or its socket.
  expect_not_replaced("a FIFO",
                      [](const ScratchFolder& folder) { make_fifo(folder / "work/Bbs.Prm"); });
  expect_not_replaced("a link to a FIFO", [](const ScratchFolder& folder) {
    make_fifo(folder / "work/target");
    ASSERT_EQ(symlink("target", (folder / "work/Bbs.Prm").c_str()), 0);
  });
  expect_not_replaced("a link to a socket", [](const ScratchFolder& folder) {
    make_socket(folder / "work/target");
    ASSERT_EQ(symlink("target", (folder / "work/Bbs.Prm").c_str()), 0);
  });
}

TEST(FileFaults, AParameterFileThatIsALinkToADeviceIsNotReplaced) {
  if (testing_windows_programs()) GTEST_SKIP() << devices_are_posix_only;
  // As root, replacing a link to /dev/null would replace the machine's /dev/null: the test makes a
  // device node of its own, which only root may.
  if (geteuid() != 0) GTEST_SKIP() << "only root may make a device node";
  expect_not_replaced("a link to a device", [](const ScratchFolder& folder) {
    ASSERT_EQ(mknod((folder / "work/target").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(symlink("target", (folder / "work/Bbs.Prm").c_str()), 0);
  });
  expect_not_replaced("a device", [](const ScratchFolder& folder) {
    ASSERT_EQ(mknod((folder / "work/Bbs.Prm").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  });
}

TEST(FileFaults, ALinkPlantedInAFolderThatAnyoneMayWriteIsNotFollowed) {
  if (testing_windows_programs()) GTEST_SKIP() << other_user_is_posix_only;
  // In a sticky folder that anyone may write, such as /tmp, a link is followed only when it
  // belongs to the user running or to the folder's owner: otherwise anyone could make root's
  // compile overwrite a file of root's choosing. Links of another user need root to make.
  if (geteuid() != 0) GTEST_SKIP() << "only root may make a link that belongs to another user";
  const unsigned root = 0, other = 65534;
  struct Case {
    const char* name;
    mode_t folder_mode;
    unsigned folder_owner;
    unsigned link_owner;
    unsigned runner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link, sticky folder open to all", 01777, root, other, root, false},
      {"the runner's own link", 01777, root, other, other, true},
      {"the folder owner's link", 01777, root, root, other, true},
      {"the folder owner's link, another owner", 01777, other, other, root, true},
      {"another user's link, folder open to all but not sticky", 0777, root, other, root, true},
      {"another user's link, sticky folder not open to all", 01775, root, other, root, true},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.write("ctl/Bbs.Ctl", "");
    const std::string shared = folder.make_folder("shared");
    ASSERT_EQ(chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
    const std::string target = folder.write("store/secret", old_parameter_file);
    ASSERT_EQ(chmod((folder / "store").c_str(), 0777), 0);
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(symlink(target.c_str(), (shared + "/Bbs.Prm").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/Bbs.Prm").c_str(), c.link_owner, c.link_owner), 0);
    const std::optional<unsigned> user =
        c.runner == root ? std::nullopt : unprivileged_user(folder);
    const RunResult run =
        run_tarnctl({.folder = shared, .env = {{"CTL", folder / "ctl"}}, .user_id = user});
    EXPECT_EQ(what_stands_at(shared + "/Bbs.Prm"), "a link to " + target) << c.name;
    EXPECT_EQ(folder.list("shared"), std::vector<std::string>{"Bbs.Prm"}) << c.name;
    if (c.followed) {
      EXPECT_EQ(run.status, 0) << c.name;
      EXPECT_EQ(folder.read("store/secret"), default_parameter_file()) << c.name;
    } else {
      EXPECT_EQ(run.status, 1) << c.name;
      EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 2) + "\nBbs.Prm: Permission denied\n") << c.name;
      EXPECT_EQ(folder.read("store/secret"), old_parameter_file) << c.name;
    }
  }
}

TEST(FileFaults, TheReplacedFileKeepsItsOwnerAndGroup) {
  if (testing_windows_programs()) GTEST_SKIP() << "owners and groups of files are POSIX's own";
  // Root recompiling another user's private parameter file leaves it that user's, as editors do.
  if (geteuid() != 0) GTEST_SKIP() << "only root may replace another user's file";
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "");
  const std::string file = folder.write("Bbs.Prm", old_parameter_file);
  ASSERT_EQ(chown(file.c_str(), 65534, 65533), 0);
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  const RunResult run = run_tarnctl({.folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.read("Bbs.Prm"), default_parameter_file());
  struct stat info;
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65533u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Runs a tool of the acl or attr package on a file; its standard output, or why it failed.
std::string run_tool(const std::string& tool, std::vector<std::string> args) {
  const RunResult run = run_program(tool, {.args = std::move(args)});
  return run.status == 0 ? run.out : "(" + tool + " failed: " + run.err + ")";
}

// Whether the scratch folder's file system keeps access ACLs and user.* attributes.
bool keeps_access_lists(const ScratchFolder& folder) {
  const std::string probe = folder.write("probe", "");
  const bool kept =
      run_program("/usr/bin/setfacl", {.args = {"-m", "u:nobody:r", probe}}).status == 0 &&
      run_program("/usr/bin/setfattr", {.args = {"-n", "user.probe", "-v", "1", probe}}).status ==
          0;
  unlink(probe.c_str());
  return kept;
}

// The access list of a file as getfacl shows it, without the header.
std::string access_list(const std::string& path) {
  return run_tool("/usr/bin/getfacl", {"--omit-header", path});
}

// The user.* attributes of a file as getfattr shows them.
std::string user_attributes(const std::string& path) {
  return run_tool("/usr/bin/getfattr", {"--absolute-names", "-d", "-m", "^user\\.", path});
}

// A file whose group may read it only, whose ACL lets the user nobody read it and whose mask
// would let the group write, with a user.* attribute: the mode shows the mask, -rw-rw----+.
void give_access_list(const std::string& path) {
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(
      run_program("/usr/bin/setfacl", {.args = {"-m", "u:nobody:r,g::r,m::rw,o::-", path}}).status,
      0);
  ASSERT_EQ(run_program("/usr/bin/setfattr", {.args = {"-n", "user.origin", "-v", "board 1", path}})
                .status,
            0);
}

const std::string given_access_list =
    "user::rw-\nuser:nobody:r--\ngroup::r--\nmask::rw-\nother::---\n\n";

// The files that a run replaces: the parameter file of a plain compile, the control file of an
// edit. Each keeps its ACL, its user.* attributes and its group bits (the mask), and the group
// gains nothing.
TEST(FileFaults, TheReplacedFileKeepsItsAccessListAndItsAttributes) {
  if (testing_windows_programs())
    GTEST_SKIP() << "POSIX ACLs and extended attributes are POSIX's own";
  struct Replaced {
    const char* what;
    std::vector<std::string> args;
    const char* file;
    std::string control;
    std::string after;
  };
  const Replaced cases[] = {
      {"the plain compile", {}, "Bbs.Prm", "", default_parameter_file()},
      {"--set", {"--set", "Bbs", "baud 9600"}, "Bbs.Ctl", "baud 2400\n", "baud 9600\n"},
      {"--unset", {"--unset", "Bbs", "baud"}, "Bbs.Ctl", "baud 2400\n", ""},
  };
  for (const Replaced& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    if (!keeps_access_lists(folder))
      GTEST_SKIP() << "the file system of " << folder.path()
                   << " keeps no ACLs or user.* attributes";
    folder.write("Bbs.Ctl", c.control);
    folder.write("Bbs.Prm", old_parameter_file);
    give_access_list(folder / c.file);
    const RunResult run = run_tarnctl({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder.read(c.file), c.after);
    EXPECT_EQ(access_list(folder / c.file), given_access_list);
    EXPECT_EQ(user_attributes(folder / c.file),
              "# file: " + (folder / c.file) + "\nuser.origin=\"board 1\"\n\n");
    struct stat info;
    ASSERT_EQ(stat((folder / c.file).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
  }
}

// A folder whose default ACL would give a new file the user nobody: the replaced file, which had
// no ACL, gets none, and keeps its mode.
TEST(FileFaults, TheReplacedFileGetsNoAccessListThatTheOldOneLacked) {
  if (testing_windows_programs()) GTEST_SKIP() << "POSIX ACLs are POSIX's own";
  struct Replaced {
    const char* what;
    std::vector<std::string> args;
    const char* file;
  };
  const Replaced cases[] = {
      {"the plain compile", {}, "Bbs.Prm"},
      {"--set", {"--set", "Bbs", "baud 9600"}, "Bbs.Ctl"},
  };
  for (const Replaced& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    if (!keeps_access_lists(folder)) {
      GTEST_SKIP() << "the file system of " << folder.path()
                   << " keeps no ACLs or user.* attributes";
    }
    folder.write("Bbs.Ctl", "baud 2400\n");
    folder.write("Bbs.Prm", old_parameter_file);
    ASSERT_EQ(chmod((folder / c.file).c_str(), 0640), 0);
    ASSERT_EQ(run_program("/usr/bin/setfacl", {.args = {"-d", "-m", "u:nobody:rw", folder.path()}})
                  .status,
              0);
    const RunResult run = run_tarnctl({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(access_list(folder / c.file), "user::rw-\ngroup::r--\nother::---\n\n");
    struct stat info;
    ASSERT_EQ(stat((folder / c.file).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

// Where the ACL or a user.* attribute cannot be given to the new file, the old one stays, since
// who may use the file would change; a security.* attribute that cannot be set is noted, and the
// file replaced.
TEST(FileFaults, AnAccessListThatCannotBeCarriedLeavesTheOldFile) {
  if (testing_windows_programs())
    GTEST_SKIP() << "a library cannot be preloaded into a Windows program";
  const std::string compile_refusal =
      "\nBbs.Prm: the old file's access list cannot be given to the new one: Operation not "
      "permitted\n";
  const std::string edit_refusal =
      "Bbs.Ctl: error: the old file's access list cannot be given to the new one: Operation not "
      "permitted; the control file is as it was\n";
  struct Refused {
    const char* what;
    std::vector<std::string> args;
    const char* file;
    const char* refused;
    std::string err;
  };
  const Refused cases[] = {
      {"the ACL, the plain compile",
       {},
       "Bbs.Prm",
       "system.posix_acl_access",
       compile_report("Bbs.Ctl", 2) + compile_refusal},
      {"a user attribute, the plain compile",
       {},
       "Bbs.Prm",
       "user.",
       compile_report("Bbs.Ctl", 2) + compile_refusal},
      {"the ACL, --set",
       {"--set", "Bbs", "baud 9600"},
       "Bbs.Ctl",
       "system.posix_acl_access",
       edit_refusal},
      {"a user attribute, --unset", {"--unset", "Bbs", "baud"}, "Bbs.Ctl", "user.", edit_refusal},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    if (!keeps_access_lists(folder))
      GTEST_SKIP() << "the file system of " << folder.path()
                   << " keeps no ACLs or user.* attributes";
    folder.write("Bbs.Ctl", "baud 2400\n");
    folder.write("Bbs.Prm", old_parameter_file);
    give_access_list(folder / c.file);
    const RunResult run = run_tarnctl({.args = c.args,
                                       .folder = folder.path(),
                                       .env = {{"LD_PRELOAD", TARN_MEANWHILE},
                                               {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                               {"TARN_TEST_REFUSE_ATTRIBUTES", c.refused}}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(folder.read("Bbs.Ctl"), "baud 2400\n");
    EXPECT_EQ(folder.read("Bbs.Prm"), old_parameter_file);
    EXPECT_EQ(access_list(folder / c.file), given_access_list);
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
  }
}

TEST(FileFaults, ASecurityAttributeThatCannotBeSetIsNoted) {
  if (testing_windows_programs())
    GTEST_SKIP() << "a library cannot be preloaded into a Windows program";
  if (geteuid() != 0) GTEST_SKIP() << "only root may set a security.* attribute of its own";
  struct Noted {
    const char* what;
    std::vector<std::string> args;
    const char* file;
    std::string note;
  };
  const Noted cases[] = {
      {"the plain compile",
       {},
       "Bbs.Prm",
       "Bbs.Prm: note: the new parameter file does not carry the old one's security.tarntest, "
       "which this process may not set\n"},
      {"--set",
       {"--set", "Bbs", "baud 9600"},
       "Bbs.Ctl",
       "Bbs.Ctl: note: the new control file does not carry the old one's security.tarntest, "
       "which this process may not set\n"},
  };
  for (const Noted& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "baud 2400\n");
    folder.write("Bbs.Prm", old_parameter_file);
    if (run_program("/usr/bin/setfattr",
                    {.args = {"-n", "security.tarntest", "-v", "label", folder / c.file}})
            .status != 0) {
      GTEST_SKIP() << "the file system of " << folder.path() << " keeps no security.* attributes";
    }
    const RunResult run = run_tarnctl({.args = c.args,
                                       .folder = folder.path(),
                                       .env = {{"LD_PRELOAD", TARN_MEANWHILE},
                                               {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                               {"TARN_TEST_REFUSE_ATTRIBUTES", "security."}}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.ends_with(c.note)) << run.err;
    EXPECT_NE(folder.read(c.file), std::optional<std::string>(old_parameter_file));
    EXPECT_NE(folder.read(c.file), std::optional<std::string>("baud 2400\n"));
  }
}

TEST(FileFaults, AnotherNameOfTheParameterFileKeepsTheOldContents) {
  // The new file is a new inode, as with every editor that replaces a file in one step.
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "");
  folder.write("Bbs.Prm", old_parameter_file);
  ASSERT_EQ(link((folder / "Bbs.Prm").c_str(), (folder / "Copy.Prm").c_str()), 0);
  const RunResult run = run_tarnctl({.folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.read("Bbs.Prm"), default_parameter_file());
  EXPECT_EQ(folder.read("Copy.Prm"), old_parameter_file);
}

}  // namespace
}  // namespace tarn::test
