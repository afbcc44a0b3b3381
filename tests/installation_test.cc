// The installation as a user gets it: `cmake --install` into a scratch prefix and the Debian
// package unpacked into a scratch root, each with the installed programs run on the installed
// example, and the editor and shell support found by vim and bash-completion; the package's
// copyright file and dependencies.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/version.h"
#include "support/compiler_runs.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = TARN_SOURCE_DIR;
const std::vector<std::string> programs = {"TarnCtl", "TarnChart", "TarnSetup"};

// How the manual pages are installed: as they are, or compressed as Debian's packages have them.
enum class Pages { plain, gzipped };

// The bytes of a manual page compressed with gzip, read back with gzip itself.
std::string uncompressed(const fs::path& page) {
  const RunResult gunzip = run_program(TARN_GZIP, {.args = {"-dc", page.string()}});
  EXPECT_EQ(gunzip.status, 0) << page << ": " << gunzip.err;
  return gunzip.out;
}

// Checks the programs, links, manual pages, reference and example under an installed prefix.
void expect_installed_files(const fs::path& prefix, Pages pages = Pages::plain) {
  for (const std::string& program : programs) {
    std::string lower = program;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const fs::path binary = prefix / "bin" / program;
    EXPECT_TRUE(fs::is_regular_file(binary)) << binary;
    EXPECT_NE(fs::status(binary).permissions() & fs::perms::owner_exec, fs::perms::none);
    const fs::path link = prefix / "bin" / lower;
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::read_symlink(link), program);
    const std::string suffix = pages == Pages::gzipped ? ".1.gz" : ".1";
    const fs::path page = prefix / "share/man/man1" / (program + suffix);
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    EXPECT_EQ(pages == Pages::gzipped ? uncompressed(page) : read_file(page).value_or(""),
              read_file(source_dir / "doc" / (program + ".1")).value_or("-"))
        << page;
    // Each form of a page is installed alone: no plain page beside a compressed one.
    const std::string other = pages == Pages::gzipped ? ".1" : ".1.gz";
    EXPECT_FALSE(fs::exists(fs::symlink_status(prefix / "share/man/man1" / (program + other))));
    const fs::path page_link = prefix / "share/man/man1" / (lower + suffix);
    ASSERT_TRUE(fs::is_symlink(page_link)) << page_link;
    EXPECT_EQ(fs::read_symlink(page_link), program + suffix);
  }
  const fs::path docs = prefix / "share/doc/tarn";
  EXPECT_EQ(read_file(docs / "control-language.md"),
            read_file(source_dir / "doc/control-language.md"));
  EXPECT_EQ(read_file(docs / "LICENSE"), read_file(source_dir / "LICENSE"));
  for (const char* schema : {"tarn-settings.schema.json", "tarn-diff.schema.json",
                             "tarn-plan.schema.json", "tarn-screens.schema.json"}) {
    EXPECT_EQ(read_file(docs / schema), read_file(source_dir / "doc" / schema)) << schema;
  }
  for (const auto& entry : fs::recursive_directory_iterator(source_dir / "examples")) {
    if (!entry.is_regular_file() || entry.path().filename() == ".gitattributes") continue;
    const fs::path installed =
        docs / "examples" / fs::relative(entry.path(), source_dir / "examples");
    EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
    EXPECT_EQ(read_file(installed), read_file(entry.path())) << installed;
  }
  // What git keeps about the sources is no part of what a user gets.
  for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
    EXPECT_NE(entry.path().filename().string(), ".gitattributes") << entry.path();
  }
}

// Checks the package's copyright file: Debian's machine-readable format, every file under the MIT
// licence (Debian's name for it is Expat) with the terms of LICENSE, held by the Tarn project.
void expect_copyright(const fs::path& root) {
  const std::string copyright = read_file(root / "usr/share/doc/tarn/copyright").value_or("");
  ASSERT_FALSE(copyright.empty()) << "no usr/share/doc/tarn/copyright";
  EXPECT_EQ(copyright.rfind(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u)
      << copyright;
  EXPECT_NE(copyright.find("\n\nFiles: *\nCopyright: 2026 The Tarn project\nLicense: Expat\n"),
            std::string::npos)
      << copyright;

  // The licence's terms follow its copyright line; the copyright file indents each line by one
  // blank and writes an empty one as " .".
  const std::string license = read_file(source_dir / "LICENSE").value_or("");
  const std::string copyright_line = "Copyright (c) 2026 The Tarn project\n\n";
  const std::size_t terms_at = license.find(copyright_line);
  ASSERT_NE(terms_at, std::string::npos) << license;
  std::istringstream terms(license.substr(terms_at + copyright_line.size()));
  std::string expected = "License: Expat\n";
  for (std::string line; std::getline(terms, line);) {
    expected += line.empty() ? " .\n" : " " + line + "\n";
  }
  EXPECT_EQ(copyright.substr(copyright.find("License: Expat\n")), expected);
}

// Checks that the package depends on the C++ run time exactly when the programs load it: GCC's
// builds link it into them, and then a package that asks for libstdc++6 asks for nothing used.
void expect_dependencies(const std::string& dpkg_deb, const fs::path& package,
                         const fs::path& root) {
  const RunResult depends =
      run_program(dpkg_deb, {.args = {"--field", package.string(), "Depends"}});
  ASSERT_EQ(depends.status, 0) << depends.err;
  EXPECT_NE(depends.out.find("libc6"), std::string::npos) << depends.out;
  // The library that draws the PNGs of TarnChart --show is recommended, loaded only when a PNG
  // is asked for: no program links it.
  EXPECT_EQ(depends.out.find("ansilove"), std::string::npos) << depends.out;
  const RunResult recommends =
      run_program(dpkg_deb, {.args = {"--field", package.string(), "Recommends"}});
  EXPECT_EQ(recommends.out, "libansilove1\n");
  for (const std::string& program : programs) {
    // The dynamic loader lists what a program loads, and nothing of the program runs.
    const RunResult loaded = run_program((root / "usr/bin" / program).string(),
                                         {.env = {{"LD_TRACE_LOADED_OBJECTS", "1"}}});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const bool loads_cxx_run_time = loaded.out.find("libstdc++.so") != std::string::npos;
    EXPECT_EQ(loaded.out.find("libansilove"), std::string::npos) << program << ":\n" << loaded.out;
    EXPECT_EQ(depends.out.find("libstdc++") != std::string::npos, loads_cxx_run_time)
        << program << " loads:\n"
        << loaded.out << "the package depends on: " << depends.out;
  }
}

// Checks the language server's setup for Neovim and Emacs file by file, and that each editor
// that is installed finds it under the prefix by itself: Neovim in the prefix's share/ among its
// data folders, Emacs in the prefix's site-lisp on its load path.
void expect_language_server_setup(const fs::path& prefix, const ScratchFolder& work) {
  const std::pair<fs::path, fs::path> files[] = {
      {"share/nvim/site/plugin/tarnctl.lua", "contrib/nvim/plugin/tarnctl.lua"},
      {"share/nvim/site/ftdetect/tarnctl.vim", "contrib/vim/ftdetect/tarnctl.vim"},
      {"share/emacs/site-lisp/tarnctl.el", "contrib/emacs/tarnctl.el"},
  };
  for (const auto& [installed, source] : files) {
    EXPECT_TRUE(fs::is_regular_file(prefix / installed)) << installed;
    EXPECT_EQ(read_file(prefix / installed), read_file(source_dir / source)) << installed;
  }
  if (const std::string nvim = TARN_NVIM; !nvim.empty()) {
    const RunResult edit = run_program(
        nvim, {.args = {"--headless", "-n", "-i", "NONE", "-c",
                        "call writefile([&filetype, exists('#FileType#tarnctl')], 'nvim.out')",
                        "-c", "qall!", "Bbs.Ctl"},
               .folder = work.path(),
               .env = {{"HOME", work.path()},
                       {"XDG_CONFIG_HOME", work / "config"},
                       {"XDG_DATA_HOME", work / "data"},
                       {"XDG_STATE_HOME", work / "state"},
                       {"XDG_DATA_DIRS", (prefix / "share").string()}}});
    EXPECT_EQ(edit.status, 0) << edit.out << edit.err;
    EXPECT_EQ(work.read("nvim.out"), "tarnctl\n1\n");
  }
  if (const std::string emacs = TARN_EMACS; !emacs.empty()) {
    const RunResult edit = run_program(
        emacs,
        {.args = {"--batch", "-Q", "-L", (prefix / "share/emacs/site-lisp").string(), "--eval",
                  "(progn (require 'tarnctl) (find-file \"Bbs.Ctl\")"
                  " (princ major-mode))"},
         .folder = work.path(),
         .env = {{"HOME", work.path()}}});
    EXPECT_EQ(edit.status, 0) << edit.err;
    EXPECT_EQ(edit.out, "tarnctl-mode");
  }
}

// Checks the editor and shell support file by file, and that vim and bash-completion find it under
// the prefix: vim with the prefix's vimfiles on its runtime path, bash-completion with the
// prefix's share/ among the folders where it looks for completions.
void expect_editor_support(const fs::path& prefix) {
  for (const char* kind : {"ftdetect", "syntax", "compiler"}) {
    const fs::path installed = prefix / "share/vim/vimfiles" / kind / "tarnctl.vim";
    EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
    EXPECT_EQ(read_file(installed), read_file(source_dir / "contrib/vim" / kind / "tarnctl.vim"))
        << installed;
  }
  const std::optional<std::string> completion =
      read_file(source_dir / "contrib/bash-completion/tarn");
  const std::vector<std::string> names = {"TarnCtl",   "tarnctl",   "TarnChart",
                                          "tarnchart", "TarnSetup", "tarnsetup"};
  std::string loaded;
  for (const std::string& name : names) {
    const fs::path installed = prefix / "share/bash-completion/completions" / name;
    EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
    EXPECT_EQ(read_file(installed), completion) << installed;
    loaded += "complete -F _tarn " + name + "\n";
  }

  const std::string bash = TARN_BASH, bash_completion = TARN_BASH_COMPLETION, vim = TARN_VIM;
  if (bash.empty() || bash_completion.empty() || vim.empty()) {
    ADD_FAILURE() << "bash, bash-completion and vim are needed to check the editor and shell "
                     "support: apt-get install bash-completion vim, then configure again";
    return;
  }
  ScratchFolder work;
  const RunResult load =
      run_program(bash, {.args = {"-c", "source " + bash_completion +
                                            "; for p in TarnCtl tarnctl TarnChart tarnchart "
                                            "TarnSetup tarnsetup; do "
                                            "__load_completion $p && complete -p $p; done"},
                         .env = {{"XDG_DATA_DIRS", (prefix / "share").string()},
                                 {"BASH_COMPLETION_USER_DIR", work / "none"}}});
  EXPECT_EQ(load.out, loaded) << load.err;

  fs::copy_file(source_dir / "examples/Bbs.Ctl", work / "Bbs.Ctl");
  work.write("script.vim",
             "let &runtimepath = '" + (prefix / "share/vim/vimfiles").string() +
                 "' . ',' . $VIMRUNTIME\n"
                 "filetype on\nsyntax on\nedit Bbs.Ctl\ncompiler tarnctl\n"
                 "call writefile([&filetype, b:current_syntax, &makeprg, v:errmsg], 'vim.out')\n"
                 "qall!\n");
  const RunResult edit =
      run_program(vim, {.args = {"-N", "-u", "NONE", "-i", "NONE", "-n", "-es", "-S", "script.vim"},
                        .folder = work.path(),
                        .env = {{"HOME", work.path()}}});
  EXPECT_EQ(edit.status, 0) << edit.out << edit.err;
  EXPECT_EQ(work.read("vim.out"), "tarnctl\ntarnctl\n'TarnCtl' --check %:S\n\n");
  expect_language_server_setup(prefix, work);
}

// Runs the installed compiler and chart, under their lower-case names, on a copy of the installed
// example.
void expect_example_compiles(const fs::path& prefix) {
  ScratchFolder work;
  fs::copy(prefix / "share/doc/tarn/examples", work.path(), fs::copy_options::recursive);
  const RunResult run =
      run_program((prefix / "bin/tarnctl").string(), {.args = {"Bbs"}, .folder = work.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::optional<std::string> file = work.read("Bbs.Prm");
  ASSERT_TRUE(file.has_value()) << run.err;
  EXPECT_EQ(static_cast<long>(file->size()), statistic(run.err, file_length_label));
  EXPECT_EQ(static_cast<long>(file->size()), 316 + statistic(run.err, pool_size_label));
  EXPECT_EQ((*file)[0], '\x07');

  const RunResult chart =
      run_program((prefix / "bin/tarnchart").string(), {.args = {"Bbs"}, .folder = work.path()});
  EXPECT_EQ(chart.status, 0) << chart.err;
  EXPECT_NE(chart.out.find("Control file....................Bbs.Prm\n"), std::string::npos);
  EXPECT_NE(chart.out.find("Compiler version................7\n"), std::string::npos);

  for (const std::string& program : programs) {
    const RunResult version =
        run_program((prefix / "bin" / program).string(), {.args = {"--version"}});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind(program + " " + PROGRAM_VERSION + "\n", 0), 0u) << version.out;
  }
}

TEST(Installation, CmakeInstallPutsEverythingInTheUsualFolders) {
  ScratchFolder root;
  const RunResult install = run_program(
      TARN_CMAKE, {.args = {"--install", TARN_BINARY_DIR, "--prefix", root / "usr/local"},
                   .env = {{"DESTDIR", ""}}});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  expect_installed_files(root / "usr/local");
  expect_editor_support(root / "usr/local");
  expect_example_compiles(root / "usr/local");
}

// The Debian package made by cpack in the folder `package` of `scratch`, or an empty path (with a
// failure) when none is made.
fs::path made_package(const ScratchFolder& scratch) {
  const RunResult pack = run_program(
      TARN_CPACK,
      {.args = {"-G", "DEB", "--config", std::string(TARN_BINARY_DIR) + "/CPackConfig.cmake", "-B",
                scratch / "package"}});
  EXPECT_EQ(pack.status, 0) << pack.out << pack.err;
  fs::path package;
  if (pack.status != 0) return package;
  for (const auto& entry : fs::directory_iterator(scratch / "package")) {
    if (entry.path().extension() == ".deb") package = entry.path();
  }
  EXPECT_FALSE(package.empty()) << pack.out;
  return package;
}

TEST(Installation, TheDebianPackageInstallsAndRuns) {
  const std::string dpkg_deb = TARN_DPKG_DEB;
  ASSERT_FALSE(dpkg_deb.empty()) << "dpkg-deb is needed to check the Debian package";
  ScratchFolder scratch;
  const fs::path package = made_package(scratch);
  ASSERT_FALSE(package.empty());
  EXPECT_EQ(package.filename().string().rfind("tarn_" + std::string(PROGRAM_VERSION) + "_", 0), 0u)
      << package;

  const RunResult fields =
      run_program(dpkg_deb, {.args = {"--field", package.string(), "Package", "Version"}});
  EXPECT_EQ(fields.out, std::string("Package: tarn\nVersion: ") + PROGRAM_VERSION + "\n");

  const RunResult unpack =
      run_program(dpkg_deb, {.args = {"-x", package.string(), scratch / "root"}});
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  expect_installed_files(scratch / "root/usr", Pages::gzipped);
  EXPECT_EQ(uncompressed(scratch / "root/usr/share/doc/tarn/changelog.gz"),
            read_file(source_dir / "doc/changelog").value_or("-"));
  expect_editor_support(scratch / "root/usr");
  expect_example_compiles(scratch / "root/usr");
  expect_copyright(scratch / "root");
  expect_dependencies(dpkg_deb, package, scratch / "root");
}

// Debian's own checks of a package (lintian), where lintian is installed: no error, no warning.
TEST(Installation, TheDebianPackageMeetsDebiansChecks) {
  const std::string lintian = TARN_LINTIAN;
  if (lintian.empty()) GTEST_SKIP() << "lintian is not installed: apt-get install lintian";
  ScratchFolder scratch;
  const fs::path package = made_package(scratch);
  ASSERT_FALSE(package.empty());
  const RunResult check =
      run_program(lintian, {.args = {"--fail-on", "error,warning", package.string()}});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  // Each line that lintian prints is a finding ("E: ", "W: ", "I: "...); none is expected.
  EXPECT_EQ(check.out, "");
}

}  // namespace
}  // namespace tarn::test
