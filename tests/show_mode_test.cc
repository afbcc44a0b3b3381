// TarnChart --show as a user runs it: a small screen in the terminal form (16 colours and 24 bits,
// iCE colours) and the plain form, in both character sets; KIND matched as the file statements
// match their kind words; the statuses and messages; the summary of what was passed over; the
// PNG's header, dimensions and replace; and bad inputs under a time and memory limit.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/compiler_runs.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/screen_files.h"
#include "support/settings_runs.h"

namespace tarn::test {
namespace {

const std::string small_screen = "\x1B[1;31mRed\x1B[0m \xC9\xCD\xBB\r\nok\r\n";

RunResult show_file(const ScratchFolder& folder, const std::string& name,
                    std::vector<std::string> options = {}, const Environment& env = utf8_locale,
                    bool on_terminal = false) {
  std::vector<std::string> args = {"--show"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"--file", name});
  return run_tarnchart(
      {.args = args, .folder = folder.path(), .env = env, .stdout_on_terminal = on_terminal});
}

// A screen, the options and environment of the run, and what it shows on a terminal.
struct TerminalCase {
  const char* name;
  std::string screen;
  std::vector<std::string> options;
  Environment env;
  std::string shown;
};

TEST(ShowMode, OnATerminalEachRunOfColoursIsOneEscape) {
  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
  const Environment truecolor = {{"LC_ALL", "C.UTF-8"}, {"COLORTERM", "truecolor"}};
  const Environment bits24 = {{"LC_ALL", "C.UTF-8"}, {"COLORTERM", "24bit"}};
  const TerminalCase cases[] = {
      {"sixteen colours",
       small_screen,
       {},
       utf8_locale,
       "\x1B[0;91;40mRed\x1B[0;37;40m \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\x1B[0m\n"
       "\x1B[0;37;40mok\x1B[0m\n"},
      {"the VGA palette in 24 bits",
       small_screen,
       {},
       truecolor,
       "\x1B[0;38;2;255;85;85;48;2;0;0;0mRed\x1B[0;38;2;170;170;170;48;2;0;0;0m "
       "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\x1B[0m\n"
       "\x1B[0;38;2;170;170;170;48;2;0;0;0mok\x1B[0m\n"},
      {"COLORTERM=24bit", "\x1B[32mg", {}, bits24, "\x1B[0;38;2;0;170;0;48;2;0;0;0mg\x1B[0m\n"},
      {"blink", "\x1B[5;44mB", {}, utf8_locale, "\x1B[0;37;44;5mB\x1B[0m\n"},
      {"blink as a bright background with --ice",
       "\x1B[5;44mB",
       {"--ice"},
       utf8_locale,
       "\x1B[0;37;104mB\x1B[0m\n"},
      {"blink as a bright background when the SAUCE record asks",
       with_sauce("\x1B[5;44mB", {.flags = 0x01}),
       {},
       utf8_locale,
       "\x1B[0;37;104mB\x1B[0m\n"},
      {"a line cleared in blue keeps its blanks",
       "a\x1B[44m\x1B[K",
       {},
       utf8_locale,
       "\x1B[0;37;40ma\x1B[0;37;44m" + std::string(79, ' ') + "\x1B[0m\n"},
      {"reverse and concealed",
       "\x1B[7;31mR\x1B[0;8;32;44mC",
       {},
       utf8_locale,
       "\x1B[0;30;41mR\x1B[0;34;44m \x1B[0m\n"},
      {"--plain leaves the colours out",
       small_screen,
       {"--plain"},
       utf8_locale,
       "Red \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\nok\n"},
      {"the C locale escapes the DOS characters",
       small_screen,
       {},
       c_locale,
       "\x1B[0;91;40mRed\x1B[0;37;40m \\xC9\\xCD\\xBB\x1B[0m\n\x1B[0;37;40mok\x1B[0m\n"},
  };
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFolder folder;
    folder.write("s.ans", c.screen);
    const RunResult run = show_file(folder, "s.ans", c.options, c.env, true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.shown);
    EXPECT_EQ(run.err, "");
  }
}

// A screen and its plain form in a UTF-8 locale and in the C locale.
struct PlainCase {
  const char* name;
  std::string screen;
  std::string utf8;
  std::string ascii;
};

TEST(ShowMode, ToAPipeTheTextAloneOneLineARowTrailingBlanksDropped) {
  const PlainCase cases[] = {
      {"colours and box drawing", small_screen, "Red \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\nok\n",
       "Red \\xC9\\xCD\\xBB\nok\n"},
      {"cursor moves place the text", "\x1B[2;5Hx\x1B[Ay   ", "     y\n    x\n", "     y\n    x\n"},
      {"a line of 80 and CR LF leave an empty row", std::string(80, '=') + "\r\nz",
       std::string(80, '=') + "\n\nz\n", std::string(80, '=') + "\n\nz\n"},
      {"control bytes are their characters", "\x01\x1Bx\x7F",
       "\xE2\x98\xBA\xE2\x86\x90x\xE2\x8C\x82\n", "\\x01\\x1Bx\\x7F\n"},
      {"a backslash before an x in ASCII", "a\\x", "a\\x\n", "a\\x5Cx\n"},
      {"concealed text is blank", "a\x1B[8mhidden\x1B[0mb", "a      b\n", "a      b\n"},
      {"a blank line in blue is empty", "\x1B[44m\x1B[K\r\nx", "\nx\n", "\nx\n"},
      {"Ctrl-Z ends the text", "shown\r\n\x1Anot shown", "shown\n", "shown\n"},
      {"an empty file shows nothing", "", "", ""},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFolder folder;
    folder.write("s.ans", c.screen);
    const RunResult utf8 = show_file(folder, "s.ans");
    EXPECT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_EQ(utf8.out, c.utf8);
    if (testing_windows_programs()) continue;
    const RunResult ascii = show_file(folder, "s.ans", {}, c_locale);
    EXPECT_EQ(ascii.out, c.ascii);
  }
}

// A board whose parameter file names three display files, two of which are there.
struct ShowBoard {
  ScratchFolder folder;
  ShowBoard() {
    folder.write("WELCOME.BBS", "the welcome\r\n");
    folder.write("LOGO.BBS", "the logo\r\n");
    folder.write("EDIT.BBS", "the editorial\r\n");
    const Compiled compiled =
        compile_in(folder,
                   "file welcome WELCOME\nfile logo LOGO\nfile editorial EDIT\n"
                   "file rookie ROOKIE\nfile password USERS\n");
    EXPECT_EQ(compiled.run.status, 0) << compiled.run.err;
  }
  RunResult show(std::vector<std::string> args) const {
    args.insert(args.begin(), "--show");
    return run_tarnchart({.args = args, .folder = folder.path(), .env = utf8_locale});
  }
};

// The arguments after --show, and the status, output and error stream they give.
struct KindCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

const std::string kinds =
    "welcome, bulletin, editorial, questionnaire, answers, newuser1, newuser2, application, "
    "appanswers, schedule, rookie, logo, edit, replace, inquire, locate, contents, daylimit, "
    "outside, return, timewarn, quote, tooslow, xferbaud, msgarea, filearea, byebye";

TEST(ShowMode, TheKindIsMatchedAsTheFileStatementsMatchTheirKindWords) {
  const ShowBoard board;
  const KindCase cases[] = {
      {"the kind word", {"Bbs", "welcome"}, 0, "the welcome\n", ""},
      {"in capitals", {"Bbs", "WELCOME"}, 0, "the welcome\n", ""},
      {"a word that begins with the keyword", {"Bbs", "welcomes"}, 0, "the welcome\n", ""},
      {"logoff selects the logo", {"Bbs", "logoff"}, 0, "the logo\n", ""},
      {"editorial", {"Bbs", "editorial"}, 0, "the editorial\n", ""},
      {"edtorial, its second keyword", {"Bbs", "edtorial"}, 0, "the editorial\n", ""},
      {"a slot that is not set",
       {"Bbs", "bulletin"},
       1,
       "",
       "Bbs.Prm: no bulletin file is set (Bulletin)\n"},
      {"edit is the editor's help, not set",
       {"Bbs", "edit"},
       1,
       "",
       "Bbs.Prm: no edit file is set (QUOR: Novice help, intro)\n"},
      {"a display file that is not there",
       {"Bbs", "rookie"},
       1,
       "",
       "ROOKIE.BBS: File not found: no ordinary file of that name is there\n"},
      {"the user file is no display file",
       {"Bbs", "password"},
       2,
       "",
       "TarnChart: --show: 'password' names no display file; the kinds are " + kinds + "\n"},
      {"a folder is no display file",
       {"Bbs", "system"},
       2,
       "",
       "TarnChart: --show: 'system' names no display file; the kinds are " + kinds + "\n"},
      {"no kind",
       {"Bbs", "welcom"},
       2,
       "",
       "TarnChart: --show: 'welcom' names no display file; the kinds are " + kinds + "\n"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = board.show(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(ShowMode, CommandLinesThatDoNotFitAndAParameterFileThatCannotBeRead) {
  const ShowBoard board;
  const KindCase cases[] = {
      {"a base name without a kind",
       {"Bbs"},
       2,
       "",
       "TarnChart: --show needs a base name and a kind (BASE KIND), not 1\n"},
      {"nothing", {}, 2, "", "TarnChart: --show needs a base name and a kind (BASE KIND), not 0\n"},
      {"--file and a base name",
       {"--file", "LOGO.BBS", "Bbs"},
       2,
       "",
       "TarnChart: --show --file NAME takes no base name or kind, not 1\n"},
      {"--file that is not there",
       {"--file", "NONE.BBS"},
       1,
       "",
       "NONE.BBS: No such file or directory\n"},
      {"--file by its host name", {"--file", "LOGO.BBS"}, 0, "the logo\n", ""},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = board.show(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  const RunResult missing = board.show({"Nothing", "welcome"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_TRUE(missing.err.starts_with("Nothing.Prm: ")) << missing.err;
}

TEST(ShowMode, WhatIsPassedOverOrCutIsSummedUpOnTheErrorStream) {
  const ScratchFolder folder;
  folder.write("one.ans", "a\x1B[6n\r\nb");
  folder.write("many.ans", "a\r\n\x1B[?25lb\x1B[6n\r\n\x1B[1 q");
  std::string long_screen;
  for (int line = 0; line < 10'001; ++line) long_screen += "row\r\n";
  folder.write("long.ans", long_screen);
  const RunResult one = show_file(folder, "one.ans");
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, "a\nb\n");
  EXPECT_EQ(one.err,
            "one.ans: note: 1 escape sequence that a caller's terminal does not know is passed "
            "over, on line 1\n");
  const RunResult many = show_file(folder, "many.ans");
  EXPECT_EQ(many.status, 0);
  EXPECT_EQ(many.out, "a\nb\n");
  EXPECT_EQ(many.err,
            "many.ans: note: 3 escape sequences that a caller's terminal does not know are passed "
            "over, the first on line 2\n");
  const RunResult cut = show_file(folder, "long.ans");
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(std::count(cut.out.begin(), cut.out.end(), '\n'), 10'000);
  EXPECT_EQ(cut.err, "long.ans: note: the screen is cut at 10000 lines\n");
}

// The width and height that a PNG's header gives.
struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PngSize&) const = default;
};

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The size in the PNG's IHDR chunk, which must come first after the signature.
PngSize png_size(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0) {
    return {};
  }
  return {big_endian(png, 16), big_endian(png, 20)};
}

std::string lines_of(int count) {
  std::string text;
  for (int line = 1; line <= count; ++line)
    text += "\x1B[3" + std::to_string(line % 8) + "mline\r\n";
  return text;
}

// A screen and the size of its PNG: 8 or 9 pixels a column as the SAUCE record asks, 16 pixels a
// line stretched to the DOS aspect, in which 400 lines of a VGA text screen fill a 4:3 screen of
// 640 by 480: 16 * 480 / 400 * 720 / 640 = 21.6 pixels a line.
struct PngCase {
  const char* name;
  std::string screen;
  PngSize size;
};

TEST(ShowMode, APngOfTheScreenIsDrawnByLibansiloveAndReplacedAtomically) {
  const ScratchFolder folder;
  if (testing_windows_programs()) {
    folder.write("s.ans", "x");
    const RunResult run = show_file(folder, "s.ans", {"--png", "s.png"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "TarnChart: --png needs libansilove (the package libansilove1), which is not "
              "installed\n");
    EXPECT_FALSE(folder.read("s.png"));
    return;
  }
  const PngCase cases[] = {
      {"5 lines, 8 pixels a column", lines_of(5), {640, 108}},
      {"25 lines", lines_of(25), {640, 540}},
      {"9 pixels a column as the SAUCE record asks",
       with_sauce(lines_of(5), {.flags = 0x04}),
       {720, 108}},
      {"8 pixels as the SAUCE record asks", with_sauce(lines_of(10), {.flags = 0x03}), {640, 216}},
      {"an empty screen is one blank line: 21.6 pixels, the fraction dropped", "", {640, 21}},
  };
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("s.ans", c.screen);
    folder.write("s.png", "an older picture");
    const RunResult run = show_file(folder, "s.ans", {"--png", "s.png"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(png_size(folder.read("s.png").value_or("")), c.size);
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"s.ans", "s.png"}));
  }
  // A screen taller than 1,000 lines, which would take near 1 GB to draw whole, is drawn down to
  // its 1,000th line, with a note.
  folder.write("tall.ans", "\x1B[9999;80Hx");
  const RunResult tall = show_file(folder, "tall.ans", {"--png", "tall.png"});
  EXPECT_EQ(tall.status, 0);
  EXPECT_EQ(tall.err,
            "tall.ans: note: the PNG draws the first 1000 lines of the screen's 9999; --show "
            "--plain shows them all\n");
  EXPECT_EQ(png_size(folder.read("tall.png").value_or("")), (PngSize{640, 21'600}));
  const RunResult file = run_program("/usr/bin/file", {.args = {"-b", folder / "s.png"}});
  EXPECT_TRUE(file.out.starts_with("PNG image data, 640 x 21,")) << file.out;

  folder.make_folder("taken.png");
  const RunResult refused = show_file(folder, "s.ans", {"--png", "taken.png"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(refused.err.starts_with("taken.png: ")) << refused.err;
}

// The file of libansilove that the dynamic loader finds, as this test process loads it.
std::string library_file() {
  void* library = dlopen("libansilove.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return "";
  Dl_info info{};
  if (dladdr(dlsym(library, "ansilove_init"), &info) == 0 || info.dli_fname == nullptr) return "";
  return std::filesystem::canonical(info.dli_fname).string();
}

// Takes the empty device off the library's file again when the test ends, so that the tests run
// after it in the same process draw their PNGs.
struct LibraryShownAgain {
  std::string library;
  ~LibraryShownAgain() { umount(library.c_str()); }
};

TEST(ShowMode, WithoutLibansiloveAPngIsRefusedAndNothingIsWritten) {
  if (testing_windows_programs()) GTEST_SKIP() << mount_is_posix_only;
  const std::string library = library_file();
  ASSERT_FALSE(library.empty()) << "libansilove1 is needed to draw PNGs: apt-get install "
                                   "libansilove-dev";
  // In a mount namespace of this test's own, the library's file is made an empty device, which
  // the dynamic loader cannot load: as if the package were not installed.
  if (unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("/dev/null", library.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "the library's file cannot be hidden in a mount namespace: "
                 << std::strerror(errno);
  }
  const LibraryShownAgain shown_again{library};
  const ScratchFolder folder;
  folder.write("s.ans", "x");
  const RunResult run = show_file(folder, "s.ans", {"--png", "s.png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "TarnChart: --png needs libansilove (the package libansilove1), which is not "
            "installed\n");
  EXPECT_EQ(folder.list(), std::vector<std::string>{"s.ans"});
  // The rest of the mode does without it.
  EXPECT_EQ(show_file(folder, "s.ans").out, "x\n");
}

// A build with the address sanitizer keeps freed memory in quarantine and shadows what it uses:
// its peak says nothing of the program's.
constexpr bool memory_is_sanitized =
#ifdef __SANITIZE_ADDRESS__
    true;
#else
    false;
#endif

// Runs the mode on a file and expects it to end within the time limit, within the memory limit.
RunResult shown_within_limits(const ScratchFolder& folder, const std::string& name) {
  const auto start = std::chrono::steady_clock::now();
  const RunResult run = show_file(folder, name, {"--plain"});
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 10.0) << name;
  // The screen of 10,000 lines, the 4 MiB read and the text written: far below the files' sizes.
  if (!memory_is_sanitized) {
    EXPECT_LT(run.peak_memory_kb, 24 * 1024) << name;
  }
  EXPECT_EQ(run.signal, 0) << name;
  return run;
}

std::string repeated(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(ShowMode, BadInputsAreShownOrRefusedInBoundedTimeAndMemory) {
  const ScratchFolder folder;
  // A gigabyte that is mostly a hole, as a copy gone wrong leaves it.
  folder.write("huge.bbs", "start\r\n");
  std::filesystem::resize_file(folder / "huge.bbs", std::uintmax_t{1} << 30);
  const RunResult huge = shown_within_limits(folder, "huge.bbs");
  EXPECT_EQ(huge.status, 0);
  EXPECT_EQ(huge.out, "start\n");
  EXPECT_EQ(huge.err, "huge.bbs: note: only its first 4194304 bytes of 1073741824 are shown\n");

  std::mt19937 noise_source(37);
  std::string noise(1 << 20, '\0');
  for (char& byte : noise) byte = static_cast<char>(noise_source() & 0xFF);
  folder.write("noise.bbs", noise);
  EXPECT_EQ(shown_within_limits(folder, "noise.bbs").status, 0);

  folder.write("colours.bbs", repeated("\x1B[1m", 1'000'000));
  const RunResult colours = shown_within_limits(folder, "colours.bbs");
  EXPECT_EQ(colours.status, 0);
  EXPECT_EQ(colours.out, "");
  EXPECT_EQ(colours.err, "");

  folder.write("unknown.bbs", repeated("\x1B[6n", 1'000'000));
  const RunResult unknown = shown_within_limits(folder, "unknown.bbs");
  EXPECT_EQ(unknown.err,
            "unknown.bbs: note: 1000000 escape sequences that a caller's terminal does not know "
            "are passed over, the first on line 1\n");

  folder.write("down.bbs", repeated("\x1B[9999B", 500'000) + "x");
  const RunResult down = shown_within_limits(folder, "down.bbs");
  EXPECT_EQ(down.status, 0);
  EXPECT_EQ(down.out, "");
  EXPECT_EQ(down.err, "down.bbs: note: the screen is cut at 10000 lines\n");

  folder.write("rows.bbs", repeated("\x1B[9999;80Hx\x1B[H", 300'000));
  const RunResult rows = shown_within_limits(folder, "rows.bbs");
  EXPECT_EQ(rows.status, 0);
  EXPECT_EQ(std::count(rows.out.begin(), rows.out.end(), '\n'), 9999);

  // Each clearing of the screen after a character on its last line costs no more than the line.
  folder.write("clears.bbs", repeated("\x1B[9999;1Hx\x1B[2J", 250'000) + "end");
  const RunResult clears = shown_within_limits(folder, "clears.bbs");
  EXPECT_EQ(clears.status, 0);
  EXPECT_EQ(clears.out, "end\n");
  EXPECT_EQ(clears.err, "");
}

TEST(ShowMode, AFifoIsNeverOpenedForReading) {
  if (testing_windows_programs()) GTEST_SKIP() << devices_are_posix_only;
  const ScratchFolder folder;
  ASSERT_EQ(mkfifo((folder / "pipe.bbs").c_str(), 0600), 0);
  const RunResult run = shown_within_limits(folder, "pipe.bbs");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "pipe.bbs: Not an ordinary file\n");
}

TEST(ShowMode, TheExamplesLogoIsShownAndDrawnAsTheReadmeShowsIt) {
  const ScratchFolder folder;
  std::filesystem::copy(TARN_EXAMPLES_DIR, folder.path(), std::filesystem::copy_options::recursive);
  ASSERT_EQ(run_tarnctl({.args = {"Bbs"}, .folder = folder.path()}).status, 0);
  const RunResult shown = run_tarnchart(
      {.args = {"--show", "Bbs", "logo"}, .folder = folder.path(), .env = utf8_locale});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  const std::string bar = [] {
    std::string line;
    for (int i = 0; i < 48; ++i) line += "\xE2\x95\x90";  // ═
    return line;
  }();
  EXPECT_EQ(shown.out,
            "\n"
            "   \xE2\x95\x94" +
                bar +
                "\xE2\x95\x97\n"
                "   \xE2\x95\x91        \xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88 T A R N   "
                "H O L L O W "
                "\xE2\x96\x88\xE2\x96\x93\xE2\x96\x92\xE2\x96\x91         \xE2\x95\x91\n"
                "   \xE2\x95\x91           a small board by the water           \xE2\x95\x91\n"
                "   \xE2\x95\x9A" +
                bar + "\xE2\x95\x9D\n");
  if (testing_windows_programs()) return;
  const RunResult drawn = run_tarnchart(
      {.args = {"--show", "--png", "logo.png", "Bbs", "logo"}, .folder = folder.path()});
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  // Five lines of 8 pixels a column: what the README's picture shows.
  const PngSize size = png_size(folder.read("logo.png").value_or(""));
  EXPECT_EQ(size, (PngSize{640, 108}));
  EXPECT_EQ(
      png_size(read_file(std::string(TARN_EXAMPLES_DIR) + "/../doc/example-logo.png").value_or("")),
      size);
}

TEST(ShowMode, AFailedWriteOfTheScreenOrTheListIsTrouble) {
  if (testing_windows_programs()) GTEST_SKIP() << devices_are_posix_only;
  const ShowBoard board;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--show", "Bbs", "logo"},
                                               std::vector<std::string>{"--screens", "Bbs"}}) {
    const RunResult run =
        run_tarnchart({.args = args, .folder = board.folder.path(), .stdout_file = "/dev/full"});
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.err, "standard output: No space left on device\n") << args[0];
  }
}

}  // namespace
}  // namespace tarn::test
