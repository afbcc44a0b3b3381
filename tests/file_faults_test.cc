// Faults of the file system met for real by the built programs: a parameter file that cannot be
// created or written in full, a control file that cannot be read, a chart that cannot be written.
// Each is reported naming the file concerned, ends with status 1, leaves no temporary file and
// keeps the last good parameter file byte for byte.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

const std::string old_parameter_file = "the parameter file of the last good run";

std::string report_before_writing(const std::string& control_name, int pool_used) {
  return std::string(compiler_banner) + "File with control information....." + control_name + "\n" +
         "Cumulative size of paths.........." + std::to_string(pool_used) + "\n" +
         "Total memory required for data...." + std::to_string(316 + pool_used) + "\n";
}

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
  EXPECT_EQ(run.err, report_before_writing("Gone\\Bbs.Ctl", 2) +
                         "\nGone\\Bbs.Prm: No such file or directory\n");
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
  EXPECT_EQ(run.err, report_before_writing("Bbs.Ctl", 2) + "\nBbs.Prm: Permission denied\n");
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
  EXPECT_EQ(run.err,
            report_before_writing("Bbs.Ctl", 32702) + "\nBbs.Prm: No space left on device\n");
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
    EXPECT_EQ(run.err, report_before_writing("Bbs.Ctl", 2) + "\nBbs.Prm: Read-only file system\n")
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

}  // namespace
}  // namespace tarn::test
