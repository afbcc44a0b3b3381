// The compiler's driver, run as a user runs it: file names, statistics, the parameter file it
// writes, and what survives when something fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// Runs TarnCtl on control files in scratch folders and checks its exit status, its report on
// standard error and the files left behind. The tests go from the default output through naming
// and searching to failed reads and writes, replacement of an existing file and the limit of the
// text pool. Expected files start from default_parameter_file(), and compile_report() takes the
// pool count that the report must show. That count is 2 without texts and grows by the length of a
// text plus one for its NUL.
TEST(CompilerDriver, AnEmptyControlFileGivesTheDefaultFile) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "");
  const RunResult run = run_tarnctl({.folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 2));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(folder.read("Bbs.Prm"), default_parameter_file());
}

// Five letters and a NUL raise the pool count from 2 to 8. The value 2 put at 0x11E is the count
// before the name was stored, so it is where the name begins in the pool.
TEST(CompilerDriver, TheSysopsNameIsTheFirstTextOfThePool) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "sysop Morga\n");
  const RunResult run = run_tarnctl({.folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 8));
  std::string expected = default_parameter_file();
  put_u16(expected, 0x11E, 2);
  // The NUL is appended as a character because a string built from a plain literal would stop
  // before it.
  expected += std::string("Morga", 5) + '\0';
  EXPECT_EQ(folder.read("Bbs.Prm"), expected);
}

TEST(CompilerDriver, BaseNamesTakeTheirExtensions) {
  struct Case {
    std::vector<std::string> args;
    std::string control;  // as written to disk and named in the report
    std::string parameter;
  };
  const std::string long_name(70, 'n');
  // With 62 letters in front, the next character is the 63rd and last that a name may keep.
  const std::string a62(62, 'a');
  // Only the name after the last folder separator is cut: the folders are the host's.
  const std::string long_folder = std::string(66, 'f') + "/";
  // Five folders of 49 letters and a slash make 250 characters, then 46 letters and "/Bbs" make
  // 300. No single part reaches 63, so nothing may be cut although the whole path is long.
  const std::string long_path = [] {
    std::string path;
    for (int i = 0; i < 5; ++i) path += std::string(49, static_cast<char>('a' + i)) + "/";
    return path + std::string(46, 'z') + "/Bbs";
  }();
  // An extension is replaced from the last dot of the name, so Old.Setup.Txt keeps "Old.Setup",
  // and the dot in the folder v.1 does not count. A backslash separates folders just as a slash
  // does.
  const Case cases[] = {
      {{}, "Bbs.Ctl", "Bbs.Prm"},
      {{"Regular"}, "Regular.Ctl", "Regular.Prm"},
      {{"Regular.Txt"}, "Regular.Ctl", "Regular.Prm"},
      {{"Old.Setup.Txt"}, "Old.Setup.Ctl", "Old.Setup.Prm"},
      {{"conf\\Main"}, "conf\\Main.Ctl", "conf\\Main.Prm"},
      {{"v.1\\Main"}, "v.1\\Main.Ctl", "v.1\\Main.Prm"},
      {{long_name}, long_name.substr(0, 63) + ".Ctl", long_name.substr(0, 63) + ".Prm"},
      {{long_folder + "Bbs"}, long_folder + "Bbs.Ctl", long_folder + "Bbs.Prm"},
      {{std::string(66, 'f') + "\\Bbs"},
       std::string(66, 'f') + "\\Bbs.Ctl",
       std::string(66, 'f') + "\\Bbs.Prm"},
      {{"conf/" + long_name},
       "conf/" + long_name.substr(0, 63) + ".Ctl",
       "conf/" + long_name.substr(0, 63) + ".Prm"},
      {{long_path}, long_path + ".Ctl", long_path + ".Prm"},
      {{"First", "Second"}, "First.Ctl", "First.Prm"},
      // The cut counts characters: a two-byte or three-byte character at the limit stays whole,
      // one past it goes whole.
      {{a62 + "\xC3\xA9"}, a62 + "\xC3\xA9.Ctl", a62 + "\xC3\xA9.Prm"},
      {{a62 + "\xC3\xA9z"}, a62 + "\xC3\xA9.Ctl", a62 + "\xC3\xA9.Prm"},
      {{a62 + "\xE2\x82\xAC"}, a62 + "\xE2\x82\xAC.Ctl", a62 + "\xE2\x82\xAC.Prm"},
      {{a62 + "a\xE2\x82\xAC"}, a62 + "a.Ctl", a62 + "a.Prm"},
      {{"conf/" + a62 + "\xE2\x82\xAC.Txt"},
       "conf/" + a62 + "\xE2\x82\xAC.Ctl",
       "conf/" + a62 + "\xE2\x82\xAC.Prm"},
  };
  ASSERT_EQ(long_path.size(), 300u);
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A name that is not UTF-8 (here é in Latin-1, then é in UTF-8) is cut by bytes, as it comes;
  // Windows takes its arguments as characters, so that there is no such name.
  if (!testing_windows_programs()) {
    // The 62 letters and the byte E9 fill the 63 bytes, so the two bytes after them go.
    all.push_back({{a62 + "\xE9\xC3\xA9"}, a62 + "\xE9.Ctl", a62 + "\xE9.Prm"});
    // The stray E9 at the end makes the whole name invalid UTF-8. The cut after 63 bytes then
    // splits the character before it and leaves its first byte, C3.
    all.push_back({{a62 + "\xC3\xA9\xE9"}, a62 + "\xC3.Ctl", a62 + "\xC3.Prm"});
  }
  for (const Case& c : all) {
    ScratchFolder folder;
    // The report repeats backslashes as they were typed, while the file on disk lies in real
    // folders, so the test's own paths need slashes.
    std::string on_disk = c.control;
    for (char& ch : on_disk) {
      if (ch == '\\') ch = '/';
    }
    folder.write(on_disk, "verbose\n");
    const RunResult run = run_tarnctl({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(run.status, 0) << c.control;
    EXPECT_EQ(run.err, compile_report(c.control, 2)) << c.control;
    std::string parameter = c.parameter;
    for (char& ch : parameter) {
      if (ch == '\\') ch = '/';
    }
    const auto written = folder.read(parameter);
    ASSERT_TRUE(written.has_value()) << c.parameter;
    // The flag stores no text, so the file keeps the 318 bytes of one with an empty pool, and the
    // byte at 0x005 shows that the statement was compiled.
    EXPECT_EQ(written->size(), 318u);
    EXPECT_EQ((*written)[0x005], 1) << c.parameter;
  }
}

TEST(CompilerDriver, AControlFileThatCannotBeOpenedIsReportedWithItsName) {
  ScratchFolder folder;
  folder.make_folder("Folder.Ctl");
  struct Case {
    std::vector<std::string> args;
    std::string report;
  };
  const Case cases[] = {
      {{}, "\nBbs.Ctl: No such file or directory\n"},
      {{"Folder"}, "\nFolder.Ctl: Is a directory\n"},
      {{"Q:\\Bbs"}, "\nQ:\\Bbs.Ctl: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = run_tarnctl({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(run.status, 1);
    // The error follows the banner directly: the line that names the control file is missing when
    // the file could not be opened.
    EXPECT_EQ(run.err, std::string(compiler_banner) + c.report);
    EXPECT_EQ(run.out, "");
  }
  // A failed open must leave neither a parameter file nor a temporary one.
  EXPECT_EQ(folder.list(), std::vector<std::string>{"Folder.Ctl"});
}

TEST(CompilerDriver, AFailedReadOfTheControlFileIsReportedWithItsName) {
  // Reading a process's own memory from offset 0 fails with EIO: a read error for real.
  ScratchFolder folder;
  ASSERT_EQ(symlink("/proc/self/mem", (folder / "Bbs.Ctl").c_str()), 0);
  const RunResult run = run_tarnctl({.folder = folder.path()});
  EXPECT_EQ(run.status, 1);
  // Here the open succeeded, so the line that names the control file comes before the error.
  EXPECT_EQ(run.err, std::string(compiler_banner) + "File with control information.....Bbs.Ctl\n" +
                         "\nBbs.Ctl: Input/output error\n");
  EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
}

// The control files that can be found set different flags, so the byte that is 1 in the output
// tells which of them was read: terse 0x006, verbose 0x005, snoop 0x003, keyboard 0x002. The run
// starts in the empty folder "work", so that a file can come only from the search.
TEST(CompilerDriver, TheControlFileIsSearchedInCtlThenPath) {
  ScratchFolder folder;
  const std::string work = folder.make_folder("work");
  folder.write("ctl1/Other.Ctl", "terse\n");
  folder.write("ctl2/Bbs.Ctl", "verbose\n");
  folder.write("bin/Bbs.Ctl", "snoop\n");
  folder.write("bin/Path.Ctl", "keyboard\n");
  folder.make_folder("ctl1/Bbs.Ctl");  // a folder of that name is passed over
  struct Case {
    std::string ctl;
    std::string path;
    std::string base;
    // Zero marks the case in which no control file may be found.
    std::size_t flag_offset;
  };
  // CTL is split at semicolons and PATH at colons. In the first case ctl1 holds just a folder
  // called Bbs.Ctl, so the search goes on to ctl2. In the third the empty first element hides
  // ctl2, and Bbs.Ctl comes from bin through PATH.
  const Case cases[] = {
      {folder / "ctl1" + ";" + folder / "ctl2", "/nowhere", "Bbs", 0x005},
      {folder / "ctl1" + "/;" + folder / "ctl2", "/nowhere", "Other", 0x006},
      {";" + folder / "ctl2", folder / "bin", "Bbs", 0x003},  // an empty element ends CTL
      {folder / "ctl1", "/nowhere:" + folder / "bin", "Path", 0x002},
      {"", "::" + folder / "bin", "", 0},  // an empty element ends PATH too
  };
  for (const Case& c : cases) {
    // An empty base means a run without arguments, which looks for Bbs.Ctl.
    const std::vector<std::string> args =
        c.base.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.base};
    const RunResult run =
        run_tarnctl({.args = args, .folder = work, .env = {{"CTL", c.ctl}, {"PATH", c.path}}});
    const std::string base = c.base.empty() ? "Bbs" : c.base;
    if (c.flag_offset == 0) {
      EXPECT_EQ(run.status, 1) << c.ctl;
      EXPECT_EQ(run.err, std::string(compiler_banner) + "\nBbs.Ctl: No such file or directory\n");
      continue;
    }
    EXPECT_EQ(run.status, 0) << c.ctl;
    EXPECT_EQ(run.err, compile_report(base + ".Ctl", 2)) << c.ctl;
    // The parameter file lands beside the name as given: in the current folder.
    const auto written = folder.read("work/" + base + ".Prm");
    ASSERT_TRUE(written.has_value()) << c.ctl;
    EXPECT_EQ((*written)[c.flag_offset], 1) << c.ctl;
  }
}

// A Bbs.Ctl waits in the folder that both CTL and PATH name. Joining "/Bbs" to that folder would
// find it, so the failure shows that a name with a leading separator or a drive is tried just as
// it stands.
TEST(CompilerDriver, AnchoredNamesAreNotSearched) {
  ScratchFolder folder;
  folder.write("ctl/Bbs.Ctl", "verbose\n");
  for (const std::string base : {"\\Bbs", "/Bbs", "D:Bbs"}) {
    const RunResult run = run_tarnctl({.args = {base},
                                       .folder = folder.path(),
                                       .env = {{"CTL", folder / "ctl"}, {"PATH", folder / "ctl"}}});
    EXPECT_EQ(run.status, 1) << base;
    EXPECT_EQ(run.err,
              std::string(compiler_banner) + "\n" + base + ".Ctl: No such file or directory\n");
  }
}

TEST(CompilerDriver, AFaultLeavesTheEarlierParameterFileAsItWas) {
  ScratchFolder folder;
  const std::string old = "an earlier parameter file";
  folder.write("Bbs.Prm", old);
  // The first line is valid, so the fault comes when part of the work is done. The folder list
  // below shows that no half-made file stays behind.
  folder.write("Bbs.Ctl", "verbose\nnonsense here\n");
  const RunResult run = run_tarnctl({.folder = folder.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(folder.read("Bbs.Prm"), old);
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
}

TEST(CompilerDriver, AShortWriteIsAFullDiskAndTheOldFileSurvives) {
  if (testing_windows_programs()) GTEST_SKIP() << file_size_limit_is_posix_only;
  ScratchFolder folder;
  const std::string old = "an earlier parameter file";
  folder.write("Bbs.Prm", old);
  folder.write("Bbs.Ctl", "sysop Morgan\n");
  struct Case {
    long limit;
    const char* reason;
  };
  // The new file would take 325 bytes: 318 and the seven of "Morgan" with its NUL. A limit of 100
  // lets part of it through, and that short write is reported as a full disk; a limit of 0 lets no
  // byte through, and the system's own error is shown.
  const Case cases[] = {{100, "No space left on device"}, {0, "File too large"}};
  for (const Case& c : cases) {
    const RunResult run = run_tarnctl({.folder = folder.path(), .file_size_limit = c.limit});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 9) + "\nBbs.Prm: " + c.reason + "\n");
    EXPECT_EQ(folder.read("Bbs.Prm"), old);
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
  }
}

// The output is named Bbs.Prm, yet an existing BBS.PRM must be found despite its case and replaced
// under its own spelling, with its permission bits kept.
TEST(CompilerDriver, ReplacingKeepsModeCaseAndLinks) {
  if (testing_windows_programs()) {
    GTEST_SKIP()
        << "permission bits and symbolic links are POSIX's own; the Windows tests keep the case";
  }
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "");
  folder.write("BBS.PRM", "old");
  chmod((folder / "BBS.PRM").c_str(), 0640);
  RunResult run = run_tarnctl({.folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"BBS.PRM", "Bbs.Ctl"}));
  EXPECT_EQ(folder.read("BBS.PRM"), default_parameter_file());
  struct stat info;
  ASSERT_EQ(stat((folder / "BBS.PRM").c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions to compare.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  ScratchFolder linked;
  linked.write("Bbs.Ctl", "");
  linked.write("store/real.prm", "old");
  ASSERT_EQ(symlink("store/real.prm", (linked / "Bbs.Prm").c_str()), 0);
  // This link points to a file that does not exist yet: the run must create the target and not put
  // a plain file in place of the link.
  ASSERT_EQ(symlink("store/made.prm", (linked / "New.Prm").c_str()), 0);
  linked.write("New.Ctl", "");
  run = run_tarnctl({.folder = linked.path()});
  EXPECT_EQ(run.status, 0);
  run = run_tarnctl({.args = {"New"}, .folder = linked.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(linked.read("store/real.prm"), default_parameter_file());
  EXPECT_EQ(linked.read("store/made.prm"), default_parameter_file());
  struct stat link_info;
  // lstat looks at the link itself; stat would follow it and describe the target.
  ASSERT_EQ(lstat((linked / "Bbs.Prm").c_str(), &link_info), 0);
  EXPECT_TRUE(S_ISLNK(link_info.st_mode));
  // Two names in the target's folder also mean that no temporary file was left there.
  EXPECT_EQ(linked.list("store"), (std::vector<std::string>{"made.prm", "real.prm"}));
}

TEST(CompilerDriver, AParameterFileThatIsAFolderIsReportedByTheRename) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "");
  folder.make_folder("Bbs.Prm");
  const RunResult run = run_tarnctl({.folder = folder.path()});
  EXPECT_EQ(run.status, 1);
  // The compile itself succeeds and prints its full report; the error comes after it, and the
  // status is still 1.
  EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 2) + "\nBbs.Prm: Is a directory\n");
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
}

TEST(CompilerDriver, AReadOnlyParameterFileIsNotReplaced) {
  if (testing_windows_programs()) GTEST_SKIP() << other_user_is_posix_only;
  // Root may write any file, so the refusal is shown by another user, in a folder that user may
  // write: only the file's own permission stands in the way.
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "");
  folder.write("Bbs.Prm", "old");
  chmod((folder / "Bbs.Prm").c_str(), 0444);
  // A rename needs write permission on the folder, not on the file it replaces. With the folder
  // open to this user, a plain rename would succeed, so the program has to respect the file's own
  // mode.
  const RunResult run =
      run_tarnctl({.folder = folder.path(), .user_id = unprivileged_user(folder, 0777)});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 2) + "\nBbs.Prm: Permission denied\n");
  EXPECT_EQ(folder.read("Bbs.Prm"), "old");
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
}

TEST(CompilerDriver, AFullPoolIsRefusedWithTheText) {
  // Each line stores 100 bytes (99 letters and the NUL): 327 lines fill 32,702 of 32,765 bytes.
  const std::string name(99, 'x');
  std::string control;
  // The same name is stored again for each line; if equal texts were shared, the pool would not
  // fill.
  for (int i = 0; i < 327; ++i) control += "sysop " + name + "\n";
  ScratchFolder fits;
  fits.write("Bbs.Ctl", control + "sysop " + std::string(64, 'y') + "\n");  // 32,767 exactly
  RunResult run = run_tarnctl({.folder = fits.path()});
  EXPECT_EQ(run.status, 0);
  // The count starts at 2: 2 + 327 * 100 + 65 = 32,767. The file has 318 bytes and the 32,765 of
  // the texts, 33,083 in all.
  EXPECT_EQ(run.err, compile_report("Bbs.Ctl", 32767));
  EXPECT_EQ(fits.read("Bbs.Prm")->size(), 33083u);

  expect_fault("one byte past the capacity", control + "sysop " + std::string(65, 'z') + "\n",
               fault(no_comment, 328, "Out of room for texts", std::string(65, 'z')));
}

}  // namespace
}  // namespace tarn::test
