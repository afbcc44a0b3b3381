// Parameter files under version control, as the reference tells a sysop to set it up: git's diff
// and log show a parameter file as its settings through `TarnChart --settings`, run by git itself
// on the temporary files it makes, in a scratch repository.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// A scratch repository whose git sees no configuration but its own, with the built chart first on
// its PATH.
class Repository {
 public:
  Repository() {
    const std::string programs =
        std::string(TARNCHART_PATH).substr(0, std::string(TARNCHART_PATH).rfind('/'));
    const char* path = std::getenv("PATH");
    folder_.make_folder("work");
    env_ = {{"HOME", folder_.make_folder("home")},
            {"GIT_CONFIG_NOSYSTEM", "1"},
            {"GIT_AUTHOR_NAME", "Morgan Tarnwell"},
            {"GIT_AUTHOR_EMAIL", "sysop@tarn.invalid"},
            {"GIT_COMMITTER_NAME", "Morgan Tarnwell"},
            {"GIT_COMMITTER_EMAIL", "sysop@tarn.invalid"},
            {"GIT_PAGER", "cat"},
            {"PATH", programs + ":" + (path != nullptr ? path : "/usr/bin:/bin")}};
    git({"init", "-q", "."});
  }

  const ScratchFolder& folder() const { return folder_; }

  RunResult git(const std::vector<std::string>& args) const {
    const RunResult run =
        run_program(TARN_GIT, {.args = args, .folder = folder_.path() + "/work", .env = env_});
    EXPECT_EQ(run.status, 0) << testing::PrintToString(args) << "\n" << run.err;
    return run;
  }

  // Writes a control file and compiles it, in the repository.
  void compile(const std::string& base, const std::string& control) const {
    folder_.write("work/" + base + ".Ctl", control);
    const RunResult run = run_tarnctl({.args = {base}, .folder = folder_.path() + "/work"});
    ASSERT_EQ(run.status, 0) << run.err;
  }

 private:
  ScratchFolder folder_;
  std::vector<std::pair<std::string, std::string>> env_;
};

bool holds_line(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(VersionControl, GitShowsParameterFilesAsTheirSettings) {
  if (testing_windows_programs()) GTEST_SKIP() << "git runs the programs of the host it runs on";
  ASSERT_NE(std::string(TARN_GIT), "")
      << "git is needed: apt-get install git, then configure again";
  const Repository repository;
  repository.folder().write("work/.gitattributes", "*.Prm diff=tarn\n*.PRM diff=tarn\n");
  repository.git({"config", "diff.tarn.textconv", "TarnChart --settings"});
  repository.compile("Bbs", "; the board\nbaud 2400\nsysop Morgan\n");
  repository.folder().make_folder("work/boards");
  repository.compile("boards/NODE2", "; the second node\nmodem com1\n");
  // A name in capitals, as a DOS machine wrote it; the compiler replaces it under that name.
  std::filesystem::rename(repository.folder() / "work/boards/NODE2.Prm",
                          repository.folder() / "work/boards/NODE2.PRM");
  repository.git({"add", "."});
  repository.git({"commit", "-q", "-m", "The board at 2400 baud"});

  repository.compile("Bbs", "; the board\nbaud 9600\nsysop Morgan\n");
  repository.compile("boards/NODE2", "; the second node\nmodem com2\n");
  const RunResult diff = repository.git({"diff"});
  for (const char* line : {"-baud = 2400", "+baud = 9600", "-modem_port = com1",
                           "+modem_port = com2", " sysop = \"Morgan\""}) {
    EXPECT_TRUE(holds_line(diff.out, line)) << line << " is not a line of\n" << diff.out;
  }
  EXPECT_EQ(diff.out.find("Binary files"), std::string::npos) << diff.out;

  repository.git({"commit", "-q", "-a", "-m", "The board at 9600 baud"});
  const RunResult log = repository.git({"log", "-p", "-1", "--", "Bbs.Prm"});
  EXPECT_TRUE(holds_line(log.out, "-baud = 2400")) << log.out;
  EXPECT_TRUE(holds_line(log.out, "+baud = 9600")) << log.out;
}

}  // namespace
}  // namespace tarn::test
