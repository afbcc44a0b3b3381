// Compiles that race on one parameter file, and compiles killed at any moment: the parameter file
// is always whole, byte for byte the output of one run or the file that was there before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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
pid_t start_tarnctl(const std::string& folder, const std::string& ctl) {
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
  char* argv[] = {const_cast<char*>(TARNCTL_PATH), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0 ||
        chdir(folder.c_str()) != 0) {
      _exit(126);
    }
    execve(TARNCTL_PATH, argv, envp.data());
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

}  // namespace
}  // namespace tarn::test
