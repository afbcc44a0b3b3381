// The rule by which the host layer removes what runs killed outright left behind, applied to a
// file of any name, the temporary names, and the lock that every name of one file shares, which
// the edits and TarnSetup's save take.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/temporary_names.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// Forks a child that exits at once and reaps it, so that the number it returns belongs to no
// process until the system hands it out again. Without the wait the child would remain a zombie,
// which still counts as existing.
std::uint32_t ended_process() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  // A signal may interrupt the wait before the child is reaped; only then is it repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return static_cast<std::uint32_t>(pid);
}

// Sets the access and modification times back by age seconds, on the link itself if path is one.
bool make_older(const std::string& path, long age) {
  const timespec then{.tv_sec = std::time(nullptr) - age, .tv_nsec = 0};
  const timespec times[2] = {then, then};
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

TEST(Leftovers, ALeftoverOfAnyNameIsRemovedByTheSameRule) {
  ScratchFolder folder;
  const std::uint32_t ended = ended_process();
  const std::uint32_t running = static_cast<std::uint32_t>(getpid());
  struct Case {
    const char* name;
    std::uint32_t process;
    long age;
    bool removed;
  };
  // The ages lie a minute either side of ten minutes: with the ended process, 11 * 60 = 660
  // seconds is removed and 9 * 60 = 540 is kept. A running process keeps its file even at 660.
  const Case cases[] = {
      {"Bbs.Ctl.lock", ended, 11 * 60, true},
      {"Running.lock", running, 11 * 60, false},
      {"New.lock", ended, 9 * 60, false},
      // 0 asks about the process group, and a number past any process's about none.
      {"Group.lock", 0, 11 * 60, false},
      {"Beyond.lock", 0xFFFFFFFFu, 11 * 60, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(make_older(folder.write(c.name, "a lock"), c.age)) << c.name;
    EXPECT_EQ(platform::remove_stale_leftover(folder / c.name, c.process), c.removed) << c.name;
    EXPECT_EQ(folder.read(c.name).has_value(), !c.removed) << c.name;
  }
  // A missing file answers false, though its process has ended.
  EXPECT_FALSE(platform::remove_stale_leftover(folder / "Missing.lock", ended));
}

TEST(Leftovers, OnlyTheExactTemporaryNameOfTheFileNamesAProcess) {
  using platform::temporary_name_process;
  const std::string leaf = "Bbs.Prm";
  EXPECT_EQ(platform::temporary_name_of<char>(leaf, 4711, 0), ".Bbs.Prm.new-4711-0");
  struct Case {
    const char* name;
    std::optional<std::uint32_t> process;
  };
  // The process must fit in 32 bits, so 4294967295 is taken and 4294967296 is not, and it may be
  // neither 0 nor written with a sign or a leading zero. The last number goes up to 99 here: 100
  // and 00 are refused.
  const Case cases[] = {
      {".Bbs.Prm.new-4711-0", 4711},
      {".Bbs.Prm.new-4294967295-99", 4294967295u},
      {".Bbs.Prm.new-4294967296-0", std::nullopt},
      {".Bbs.Prm.new-4711-100", std::nullopt},
      {".Bbs.Prm.new-4711-00", std::nullopt},
      {".Bbs.Prm.new-04711-0", std::nullopt},
      {".Bbs.Prm.new-0-0", std::nullopt},
      {".Bbs.Prm.new--0", std::nullopt},
      {".Bbs.Prm.new-4711", std::nullopt},
      {".Bbs.Prm.new-4711-0 ", std::nullopt},
      {".Bbs.Prm.new-+4711-0", std::nullopt},
      {".bbs.prm.new-4711-0", std::nullopt},
      {"Bbs.Prm.new-4711-0", std::nullopt},
      {".Bbs.Prm.New-4711-0", std::nullopt},
      {".Bbs.Prm", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(temporary_name_process<char>(leaf, c.name), c.process) << c.name;
  }
}

// Whatever name a file is taken by (itself, a link to it, a path through another folder), its
// lock is one: beside the file that the replace replaces.
TEST(Leftovers, EveryNameOfAFileTakesTheSameLock) {
  ScratchFolder folder;
  folder.write("data/Real.Ctl", "baud 2400\n");
  folder.make_folder("other");
  std::filesystem::create_symlink("data/Real.Ctl", folder / "Bbs.Ctl");
  std::filesystem::create_symlink("../Bbs.Ctl", folder / "other/Link.Ctl");
  const std::string lock_name = folder / "data/Real.Ctl.lock";
  platform::LockFile held;
  platform::LockHolder holder;
  ASSERT_EQ(platform::take_lock_file(folder / "Bbs.Ctl", 0, held, holder), 0);
  for (const std::string& name :
       {folder / "Bbs.Ctl", folder / "other/Link.Ctl", folder / "other/../data/Real.Ctl"}) {
    platform::LockFile second;
    EXPECT_EQ(platform::take_lock_file(name, 0, second, holder), EEXIST) << name;
    EXPECT_EQ(holder.process_id, static_cast<std::uint32_t>(getpid())) << name;
    EXPECT_EQ(std::filesystem::canonical(platform::lock_file_name(name)),
              std::filesystem::canonical(lock_name))
        << name;
  }
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "data", "other"}));
  EXPECT_EQ(folder.list("data"), (std::vector<std::string>{"Real.Ctl", "Real.Ctl.lock"}));
  platform::release_lock_file(held);
  EXPECT_EQ(folder.list("data"), std::vector<std::string>{"Real.Ctl"});
}

}  // namespace
}  // namespace tarn::test
