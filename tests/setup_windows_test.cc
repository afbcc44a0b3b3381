// TarnSetup.exe as a user runs it on Windows, here on Wine's console on a real terminal under
// tmux: started from a program on the same console, which says afterwards whether the console is
// as it was (modes, code page, the buffer with its text); a whole session that saves, a session
// left without saving, the too-small screen, Ctrl-C; and from a pipe or into a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/terminal_session.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

const std::string setup_program = std::string(TARN_WINDOWS_PROGRAMS) + "/TarnSetup.exe";
const std::string console_runner =
    std::string(TARN_WINDOWS_PROGRAMS) + "/tests/windows/tarn_console_runner.exe";

// The name under which a Windows program sees a path of this host: Wine's drive Z: is the root.
std::string windows_name(const std::string& path) {
  std::string name = "Z:" + path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// What the runner says once the setup has ended and the console is as it was.
const std::string console_restored = "MODES-RESTORED CODE-PAGE=850 BUFFER-RESTORED\nSTATUS=";

// The shell line that runs the setup on Wine's console through the runner, in a UTF-8 locale
// (Wine's console shows the box characters as "?" in any other).
std::string setup_command(const std::string& arguments, const std::string& runner_option = "") {
  return "env LANG=C.UTF-8 '" + std::string(TARN_WINE) + "' '" + console_runner + "' " +
         runner_option + " '" + windows_name(setup_program) + "' " + arguments;
}

bool ended(const std::string& screen) { return screen.find("STATUS=") != std::string::npos; }

// Polls the screen until it shows every one of the texts: the console's rows reach the terminal
// one after the other, so one text seen is not yet the whole screen.
std::string wait_for_all(const TerminalSession& terminal, const std::vector<std::string>& texts) {
  return terminal.wait_for([&](const std::string& screen) {
    return std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
      return screen.find(text) != std::string::npos;
    });
  });
}

// The example with the line ends of a DOS editor, CR LF, and its end-of-file mark, compiled.
struct Board {
  ScratchFolder folder;
  std::string control_file;
  std::string parameter_file;
  Board() {
    fs::copy(TARN_EXAMPLES_DIR, folder.path(), fs::copy_options::recursive);
    const std::string text = folder.read("Bbs.Ctl").value_or("");
    for (const char c : text) {
      if (c == '\n') control_file += '\r';
      control_file += c;
    }
    control_file += '\x1A';
    folder.write("Bbs.Ctl", control_file);
    const RunResult compile = run_tarnctl({.args = {"Bbs"}, .folder = folder.path()});
    EXPECT_EQ(compile.status, 0) << compile.err;
    parameter_file = folder.read("Bbs.Prm").value_or("");
  }
  void expect_unchanged() const {
    EXPECT_EQ(folder.read("Bbs.Ctl"), control_file);
    EXPECT_EQ(folder.read("Bbs.Prm"), parameter_file);
  }
};

std::string replaced(std::string text, const std::string& old_text, const std::string& new_text) {
  const std::size_t at = text.find(old_text);
  EXPECT_NE(at, std::string::npos) << old_text;
  if (at != std::string::npos) text.replace(at, old_text.size(), new_text);
  return text;
}

// The whole round: topics, a topic's settings, a setting's form and help; the baud rate chosen
// in its form, the sysop's name changed with the line editor (Ctrl-A, Delete, typing); the plan;
// the save. The control file differs in those values' bytes alone, its CR LF and Ctrl-Z kept.
TEST(SetupOnWindows, ASessionThatSavesChangesTheValuesBytesAlone) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  const std::string menu = wait_for_all(
      terminal, {"Enter open  / search  s save  q quit  F1 keys",
                 "\n   The sysop, the baud rates, the log and the start-up modes  11 of 13 "
                 "changed\n"});
  EXPECT_EQ(menu.substr(0, menu.find('\n')), " TarnSetup  Bbs.Ctl");
  terminal.keys({"Down"});
  terminal.keys({"Up", "Enter"});
  wait_for_all(terminal, {"\n  *  sysop                          \"Morgan Tarnwell\"\n"
                          "  *  baud                           19200\n"});
  // Tab goes to the next topic and Shift-Tab back.
  terminal.keys({"Tab"});
  terminal.wait_for_text("Access classes");
  terminal.keys({"BTab"});
  terminal.wait_for_text("  *  baud");
  terminal.keys({"Down", "?"});
  wait_for_all(terminal, {"Help: baud", "\n   Chart line: Maximum baud rate for system\n"});
  terminal.keys({"Escape"});
  terminal.wait_for_text("Enter edit  ? help");
  terminal.keys({"Enter"});
  wait_for_all(terminal,
               {"(*) 19200", "\n baud: The highest baud rate of the modem; 0 leaves it unset.\n"});
  terminal.keys({"Up", "Up", "Up", "Up", "Enter"});
  wait_for_all(terminal, {"1 unsaved change", "\n +*  baud                           9600\n"});

  // Home as Wine's console reads it from a terminal.
  terminal.keys({"-l", "\x1b[H"});
  terminal.wait_for_text("\"Morgan Tarnwell\"");
  terminal.keys({"Enter"});
  terminal.wait_for_text("Morgan Tarnwell_");
  terminal.keys({"C-a", "DC", "DC", "DC", "DC", "DC", "DC", "R", "o", "b", "i", "n"});
  terminal.wait_for_text("Robin Tarnwell");
  terminal.keys({"C-e", "Enter"});
  terminal.wait_for_text("2 unsaved changes");
  terminal.keys({"s"});
  wait_for_all(terminal, {"Before saving", "baud: 19200 -> 9600", "Robin Tarnwell"});
  terminal.keys({"Enter"});
  terminal.wait_for_text("Saved Bbs.Ctl; Bbs.Prm was replaced");
  terminal.keys({"q"});
  const std::string after = terminal.wait_for(ended);
  EXPECT_NE(after.find(console_restored + "0\n"), std::string::npos) << after;
  // The setup's own screen is gone with its buffer.
  EXPECT_EQ(after.find("TarnSetup"), std::string::npos) << after;
  EXPECT_NE(after.find("THE FIRST BUFFER"), std::string::npos) << after;

  EXPECT_EQ(board.folder.read("Bbs.Ctl"),
            replaced(replaced(board.control_file, "Baud 19200\r\n", "Baud 9600\r\n"),
                     "Sysop Morgan Tarnwell\r\n", "Sysop Robin Tarnwell\r\n"));
  const RunResult settings =
      run_tarnchart({.args = {"--settings", "Bbs"}, .folder = board.folder.path()});
  EXPECT_NE(settings.out.find("\nbaud = 9600\n"), std::string::npos) << settings.out;
}

TEST(SetupOnWindows, LeavingWithoutSavingChangesNothing) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  terminal.wait_for_text("Enter open");
  terminal.keys({"Enter", "Down", "Enter", "Up", "Up", "Up", "Up", "Enter"});
  terminal.wait_for_text("1 unsaved change");
  terminal.keys({"q"});
  terminal.wait_for_text("Save the changes before leaving?");
  terminal.keys({"n"});
  const std::string after = terminal.wait_for(ended);
  EXPECT_NE(after.find(console_restored + "0\n"), std::string::npos) << after;
  board.expect_unchanged();
}

// Started on a console too small, every key but q is ignored, and q leaves.
TEST(SetupOnWindows, OnAConsoleTooSmallOnlyQIsTaken) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"), 60, 20);
  const std::string small = wait_for_all(
      terminal, {"larger, every key but q is ignored; q leaves.", "this one has 60 columns"});
  EXPECT_EQ(small.substr(0, small.find("\n\n")),
            "TarnSetup needs a terminal of at least 80 columns and 24\n"
            "lines; this one has 60 columns and 20 lines. Until it is\n"
            "larger, every key but q is ignored; q leaves.");
  terminal.keys({"Enter", "Enter", "s", "Enter"});
  terminal.keys({"q"});
  const std::string after = terminal.wait_for(ended);
  EXPECT_NE(after.find(console_restored + "0\n"), std::string::npos) << after;
  board.expect_unchanged();
}

// A change of the console's size, as the console reports it, is drawn at the new size: smaller
// than the setup draws on, the too-small message; q then leaves, nothing being unsaved.
TEST(SetupOnWindows, AChangeOfSizeIsDrawnAtTheNewSize) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs", "--shrink"));
  terminal.wait_for_text("Enter open");
  board.folder.write("ready", "");
  const std::string small = wait_for_all(
      terminal, {"larger, every key but q is ignored; q leaves.", "this one has 60 columns"});
  EXPECT_EQ(small.substr(0, small.find("\n\n")),
            "TarnSetup needs a terminal of at least 80 columns and 24\n"
            "lines; this one has 60 columns and 20 lines. Until it is\n"
            "larger, every key but q is ignored; q leaves.");
  terminal.keys({"q"});
  const std::string after = terminal.wait_for(ended);
  EXPECT_NE(after.find(console_restored + "0\n"), std::string::npos) << after;
  board.expect_unchanged();
}

// The looks in the console's colours (the status line black on cyan, the cursor's item bright
// white on blue); with NO_COLOR, black on grey for both, as reverse video.
TEST(SetupOnWindows, ColourOnlyWhereNoColorIsUnset) {
  Board board;
  for (const bool no_colour : {false, true}) {
    TerminalSession terminal(
        board.folder.path(),
        (no_colour ? "env NO_COLOR=1 " : "env -u NO_COLOR ") + setup_command("Bbs"));
    terminal.wait_for_text("Enter open");
    const std::string looks = terminal.screen(true);
    EXPECT_EQ(looks.find("\x1b[46m") != std::string::npos, !no_colour) << looks;
    EXPECT_EQ(looks.find("\x1b[44m") != std::string::npos, !no_colour) << looks;
    EXPECT_EQ(looks.find("\x1b[47m") != std::string::npos, no_colour) << looks;
    terminal.keys({"q"});
    terminal.wait_for(ended);
  }
}

// Ctrl-C or Ctrl-Break raised on the console in the middle of an edit: the console is put back
// and the status is 130, as after SIGINT on POSIX; nothing is written.
void expect_interrupt_puts_the_console_back(const std::string& option) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs", option));
  terminal.wait_for_text("Enter open");
  terminal.keys({"Enter", "Down", "Enter", "Up", "Enter", "Enter"});
  terminal.wait_for_text("Up/Down move  Enter choose");
  board.folder.write("ready", "");
  const std::string after = terminal.wait_for(ended);
  if (after.find("NOT-DELIVERED") != std::string::npos) {
    GTEST_SKIP() << "this console does not deliver " << option
                 << " to the program (Wine's): the control handler's own test covers it";
  }
  EXPECT_NE(after.find(console_restored + "130\n"), std::string::npos) << after;
  EXPECT_EQ(after.find("TarnSetup"), std::string::npos) << after;
  board.expect_unchanged();
}

TEST(SetupOnWindows, CtrlCPutsTheConsoleBack) {
  expect_interrupt_puts_the_console_back("--interrupt");
}

TEST(SetupOnWindows, CtrlBreakPutsTheConsoleBack) {
  expect_interrupt_puts_the_console_back("--break");
}

// Without a console: a pipe or a file for standard output, or a pipe for standard input, it says
// so and ends with status 1; its help and version come on a pipe as anywhere.
TEST(SetupOnWindows, WithoutAConsoleItSaysSo) {
  Board board;
  const std::string message = "TarnSetup: standard input and standard output must be a console\n";
  const RunResult piped =
      run_program(setup_program, {.args = {"Bbs"}, .folder = board.folder.path()});
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.out, "");
  EXPECT_EQ(piped.err, message);
  const RunResult into_file = run_program(
      setup_program,
      {.args = {"Bbs"}, .folder = board.folder.path(), .stdout_file = board.folder / "out.txt"});
  EXPECT_EQ(into_file.status, 1);
  EXPECT_EQ(into_file.err, message);
  EXPECT_EQ(board.folder.read("out.txt"), "");
  fs::remove(board.folder / "out.txt");
  board.expect_unchanged();

  // Its output on the console, its input not.
  TerminalSession terminal(board.folder.path(), setup_command("Bbs") + " </dev/null");
  const std::string refused = terminal.wait_for(ended);
  EXPECT_NE(refused.find(message + "MODES-RESTORED CODE-PAGE=850 BUFFER-RESTORED\nSTATUS=1\n"),
            std::string::npos)
      << refused;

  const RunResult help = run_program(setup_program, {.args = {"--help"}});
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_TRUE(help.out.starts_with("Usage: TarnSetup [--no-compile] [BASE]\n")) << help.out;
  EXPECT_NE(help.out.find("Ctrl-A, Ctrl-E, Ctrl-K, Ctrl-U"), std::string::npos) << help.out;
  const RunResult version = run_program(setup_program, {.args = {"--version"}});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out,
            "TarnSetup " + std::string(TARN_VERSION) + "\nWrites parameter files of version 7\n");
}

}  // namespace
}  // namespace tarn::test
