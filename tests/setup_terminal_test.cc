// TarnSetup as a user runs it: the built program on a copy of the example, on a real terminal
// under tmux (a private server, keys sent with send-keys, the screen read with capture-pane,
// polled rather than waited for): start, move about, leave; leave without saving; a resize; colour
// and NO_COLOR; a signal; and the refusals to start.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/terminal_session.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// A copy of the example, compiled, for the setup to open.
struct Board {
  ScratchFolder folder;
  std::string control_file;
  std::string parameter_file;
  Board() {
    fs::copy(TARN_EXAMPLES_DIR, folder.path(), fs::copy_options::recursive);
    const RunResult compile = run_tarnctl({.args = {"Bbs"}, .folder = folder.path()});
    EXPECT_EQ(compile.status, 0) << compile.err;
    control_file = folder.read("Bbs.Ctl").value_or("");
    parameter_file = folder.read("Bbs.Prm").value_or("");
  }
  void expect_unchanged() const {
    EXPECT_EQ(folder.read("Bbs.Ctl"), control_file);
    EXPECT_EQ(folder.read("Bbs.Prm"), parameter_file);
  }
};

// The shell line that runs the setup with `arguments`: the terminal's settings taken before and
// compared after, its process number in the file `pid`, and its status shown when it ends.
std::string setup_command(const std::string& arguments, const std::string& environment = "") {
  return "sh -c 'before=$(stty -g); " + environment +
         " sh -c \"echo \\$\\$ >pid; exec \\\"\\$0\\\" " + arguments + "\" " + TARNSETUP_PATH +
         "; status=$?; after=$(stty -g); "
         "if [ \"$before\" = \"$after\" ]; then echo TERMINAL-RESTORED; else echo "
         "TERMINAL-CHANGED; "
         "fi; echo STATUS=$status; sleep 600'";
}

pid_t setup_pid(const Board& board) {
  std::string pid;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pid.empty() && std::chrono::steady_clock::now() < deadline) {
    pid = board.folder.read("pid").value_or("");
    if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return static_cast<pid_t>(std::stol(pid));
}

// Whether a select graphic rendition sequence of the text sets a colour other than the
// terminal's own (39 and 49 put that back).
bool sets_a_colour(const std::string& text) {
  for (std::size_t at = text.find("\x1b["); at != std::string::npos;
       at = text.find("\x1b[", at + 1)) {
    const std::size_t end = text.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || text[end] != 'm') continue;
    std::string parameters = text.substr(at + 2, end - at - 2) + ";";
    for (std::size_t start = 0, semicolon;
         (semicolon = parameters.find(';', start)) != std::string::npos; start = semicolon + 1) {
      const std::string parameter = parameters.substr(start, semicolon - start);
      if (parameter.size() == 2 && (parameter[0] == '3' || parameter[0] == '4') &&
          parameter[1] != '9') {
        return true;
      }
    }
  }
  return false;
}

bool ended(const std::string& screen) { return screen.find("STATUS=") != std::string::npos; }

TEST(SetupTerminal, StartMoveAboutAndLeave) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  const std::string menu = terminal.wait_for_text("Enter open  / search  s save  q quit  F1 keys");
  EXPECT_EQ(menu.substr(0, menu.find('\n')), " TarnSetup  Bbs.Ctl");
  // The example changes all of the first topic's settings but the terse log and the version.
  EXPECT_NE(menu.find("   The sysop, the baud rates, the log and the start-up modes  11 of 13 "
                      "changed\n"),
            std::string::npos)
      << menu;

  terminal.keys({"Enter"});
  const std::string list = terminal.wait_for_text("  *  baud");
  EXPECT_NE(list.find("\n  *  sysop                          \"Morgan Tarnwell\"\n"
                      "  *  baud                           19200\n"
                      "  *  minimum                        1200\n"),
            std::string::npos)
      << list;

  terminal.keys({"Down", "Enter"});
  const std::string form = terminal.wait_for_text("(*) 19200");
  EXPECT_NE(form.find(" baud: The highest baud rate of the modem; 0 leaves it unset.\n"),
            std::string::npos)
      << form;
  terminal.keys({"Escape"});
  terminal.wait_for_text("Enter edit  ? help");
  terminal.keys({"?"});
  const std::string help = terminal.wait_for_text("Help: baud");
  EXPECT_NE(help.find("   Chart line: Maximum baud rate for system\n"), std::string::npos) << help;
  terminal.keys({"Escape"});
  terminal.wait_for_text("Enter edit  ? help");
  terminal.keys({"/", "k", "e", "r", "m", "i", "t", "Enter"});
  const std::string found = terminal.wait_for_text("Settings found for \"kermit\"");
  EXPECT_NE(found.find("\n  *  extern_kermit                  \"C:\\XFER\\KERMIT.EXE\""),
            std::string::npos)
      << found;

  terminal.keys({"q"});
  const std::string after = terminal.wait_for(ended);
  EXPECT_NE(after.find("TERMINAL-RESTORED\nSTATUS=0\n"), std::string::npos) << after;
  board.expect_unchanged();
}

TEST(SetupTerminal, LeavingWithoutSavingChangesNothing) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  terminal.wait_for_text("Enter open");
  // The baud rate to 9600: four rates below 19200.
  terminal.keys({"Enter", "Down", "Enter", "Up", "Up", "Up", "Up", "Enter"});
  const std::string edited = terminal.wait_for_text("1 unsaved change");
  EXPECT_NE(edited.find("\n +*  baud                           9600\n"), std::string::npos)
      << edited;
  terminal.keys({"q"});
  terminal.wait_for_text("Save the changes before leaving?");
  terminal.keys({"n"});
  const std::string after = terminal.wait_for(ended);
  EXPECT_NE(after.find("TERMINAL-RESTORED\nSTATUS=0\n"), std::string::npos) << after;
  board.expect_unchanged();
}

// A save is an edit in place: exactly the baud rate's line of the control file changes, and the
// parameter file, compiled again, has the new rate; the plan before it names the change.
TEST(SetupTerminal, ASaveChangesOneLineAndTheParameterFile) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  terminal.wait_for_text("Enter open");
  terminal.keys({"Enter", "Down", "Enter", "Up", "Up", "Up", "Up", "Enter"});
  terminal.wait_for_text("1 unsaved change");
  terminal.keys({"s"});
  const std::string plan = terminal.wait_for_text("baud: 19200 -> 9600");
  EXPECT_NE(plan.find("Before saving"), std::string::npos) << plan;
  terminal.keys({"Enter"});
  terminal.wait_for_text("Saved Bbs.Ctl");
  terminal.keys({"q"});
  const std::string after = terminal.wait_for(ended);
  EXPECT_NE(after.find("TERMINAL-RESTORED\nSTATUS=0\n"), std::string::npos) << after;
  std::string expected = board.control_file;
  const std::size_t at = expected.find("Baud 19200");
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, 10, "Baud 9600");
  EXPECT_EQ(board.folder.read("Bbs.Ctl"), expected);
  const RunResult settings =
      run_tarnchart({.args = {"--settings", "Bbs"}, .folder = board.folder.path()});
  EXPECT_NE(settings.out.find("\nbaud = 9600\n"), std::string::npos) << settings.out;
}

// A control file changed on the disk while the setup has it open is not overwritten.
TEST(SetupTerminal, ASaveOfAFileChangedMeanwhileIsRefused) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  terminal.wait_for_text("Enter open");
  terminal.keys({"Enter", "Down", "Enter", "Up", "Up", "Up", "Up", "Enter"});
  terminal.wait_for_text("1 unsaved change");
  const std::string elsewhere = board.control_file + "; edited elsewhere\n";
  board.folder.write("Bbs.Ctl", elsewhere);
  terminal.keys({"s"});
  terminal.wait_for_text("baud: 19200 -> 9600");
  terminal.keys({"Enter"});
  const std::string refused = terminal.wait_for([](const std::string& screen) {
    return screen.find("changed") != std::string::npos && screen.find("Saved") == std::string::npos;
  });
  EXPECT_EQ(refused.find("Saved Bbs.Ctl"), std::string::npos) << refused;
  EXPECT_EQ(board.folder.read("Bbs.Ctl"), elsewhere);
  EXPECT_EQ(board.folder.read("Bbs.Prm"), board.parameter_file);
}

// Opened where there is no control file, the setup offers a new one; a control file that appears
// on the disk meanwhile, even an empty one, is a change: the save is refused, and the file that
// appeared is kept byte for byte. With none, the save makes the file.
TEST(SetupTerminal, ASaveOfANewFileIsRefusedWhenOneAppearedMeanwhile) {
  const std::optional<std::string> example = read_file(std::string(TARN_EXAMPLES_DIR) + "/Bbs.Ctl");
  ASSERT_TRUE(example);
  const struct {
    const char* shown;
    std::optional<std::string> appears;
  } cases[] = {{"none appears", std::nullopt},
               {"the example appears", *example},
               {"an empty file appears", ""}};
  for (const auto& [shown, appears] : cases) {
    ScratchFolder folder;
    TerminalSession terminal(folder.path(), setup_command("--no-compile Bbs"));
    terminal.wait_for_text("Bbs.Ctl (a new file)");
    terminal.keys({"Enter", "Enter", "A", "n", "n", "Enter"});
    terminal.wait_for_text("1 unsaved change");
    if (appears) folder.write("Bbs.Ctl", *appears);
    terminal.keys({"s"});
    terminal.wait_for_text("sysop: ");
    terminal.keys({"Enter"});
    if (!appears) {
      terminal.wait_for_text("Saved Bbs.Ctl");
      terminal.keys({"q"});
      EXPECT_NE(terminal.wait_for(ended).find("STATUS=0\n"), std::string::npos) << shown;
      const std::string made = folder.read("Bbs.Ctl").value_or("");
      EXPECT_EQ(std::count(made.begin(), made.end(), '\n'), 2) << made;
      // The statement's word in either case: the language reads it so.
      std::string last_line = made.substr(made.find('\n') + 1);
      std::transform(last_line.begin(), last_line.end(), last_line.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      EXPECT_EQ(last_line, "sysop ann\n") << made;
      continue;
    }
    const std::string refused =
        terminal.wait_for_text("changed on the disk since it was opened: nothing was");
    EXPECT_EQ(refused.find("Saved"), std::string::npos) << shown << ":\n" << refused;
    EXPECT_EQ(folder.read("Bbs.Ctl"), appears) << shown;
    // Keep the changes here, then leave without them: the file that appeared is still as it was.
    terminal.keys({"n"});
    terminal.wait_for_text("Not saved: the control file on the disk is not the one shown");
    terminal.keys({"q"});
    terminal.wait_for_text("Save the changes before leaving?");
    terminal.keys({"n"});
    EXPECT_NE(terminal.wait_for(ended).find("STATUS=1\n"), std::string::npos) << shown;
    EXPECT_EQ(folder.read("Bbs.Ctl"), appears) << shown;
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "pid"})) << shown;
  }
}

// The control file saved, the parameter file not replaced (a folder stands in its place): a
// compile again, once the folder is gone, writes the parameter file of the control file as saved,
// not as it was opened; "n" leaves the parameter file as it is.
TEST(SetupTerminal, ACompileAgainCompilesWhatWasSaved) {
  for (const bool again : {true, false}) {
    Board board;
    fs::remove(board.folder / "Bbs.Prm");
    board.folder.make_folder("Bbs.Prm");
    TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
    terminal.wait_for_text("Enter open");
    terminal.keys({"Enter", "Down", "Enter", "Up", "Up", "Up", "Up", "Enter"});
    terminal.wait_for_text("1 unsaved change");
    terminal.keys({"s"});
    // The plan is against the defaults: no parameter file can be read in the folder's place.
    terminal.wait_for_text("baud: 0 -> 9600");
    terminal.keys({"Enter"});
    terminal.wait_for_text("the parameter file was not replaced");
    fs::remove(board.folder / "Bbs.Prm");
    terminal.keys({again ? "y" : "n"});
    const std::string after = terminal.wait_for_text(again ? "Saved Bbs.Ctl" : "Enter edit");
    EXPECT_NE(after.find("\n  *  baud                           9600\n"), std::string::npos)
        << after;
    terminal.keys({"q"});
    EXPECT_NE(terminal.wait_for(ended).find(again ? "STATUS=0\n" : "STATUS=1\n"),
              std::string::npos);
    std::string expected = board.control_file;
    expected.replace(expected.find("Baud 19200"), 10, "Baud 9600");
    EXPECT_EQ(board.folder.read("Bbs.Ctl"), expected);
    if (!again) {
      EXPECT_FALSE(fs::exists(board.folder / "Bbs.Prm"));
      continue;
    }
    const RunResult settings =
        run_tarnchart({.args = {"--settings", "Bbs"}, .folder = board.folder.path()});
    EXPECT_EQ(settings.status, 0) << settings.err;
    EXPECT_NE(settings.out.find("\nbaud = 9600\n"), std::string::npos) << settings.out;
  }
}

// On a terminal too small to draw, the keys that would act on the unseen menus are ignored: q
// leaves at once when nothing is unsaved; with an unsaved change it says that the change waits,
// and once the terminal is large again the change is there, unsaved.
TEST(SetupTerminal, OnATerminalTooSmallOnlyQIsTaken) {
  {
    Board board;
    TerminalSession terminal(board.folder.path(), setup_command("Bbs"), 60, 20);
    terminal.wait_for_text("this one has 60 columns and 20 lines.");
    terminal.keys({"Enter", "Enter", "q", "Enter", "s", "Enter"});
    EXPECT_NE(terminal.wait_for(ended).find("TERMINAL-RESTORED\nSTATUS=0\n"), std::string::npos);
    board.expect_unchanged();
  }
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  terminal.wait_for_text("Enter open");
  terminal.keys({"Enter", "Down", "Enter", "Up", "Up", "Up", "Up", "Enter"});
  terminal.wait_for_text("1 unsaved change");
  terminal.tmux_command({"resize-window", "-t", "0", "-x", "60", "-y", "20"});
  terminal.wait_for_text("this one has 60 columns and 20 lines.");
  terminal.keys({"s", "Enter", "d", "Escape", "q"});
  const std::string waits = terminal.wait_for_text("discard them");
  EXPECT_EQ(waits.substr(waits.find("\n\n") + 2, waits.find("them\n") + 5 - waits.find("\n\n") - 2),
            "Unsaved changes wait: make the terminal larger to save or\n"
            "discard them\n");
  EXPECT_FALSE(ended(waits)) << waits;
  terminal.tmux_command({"resize-window", "-t", "0", "-x", "80", "-y", "24"});
  const std::string large = terminal.wait_for_text("1 unsaved change");
  EXPECT_NE(large.find("\n +*  baud                           9600\n"), std::string::npos) << large;
  board.expect_unchanged();
  terminal.keys({"q"});
  terminal.wait_for_text("Save the changes before leaving?");
  terminal.keys({"n"});
  EXPECT_NE(terminal.wait_for(ended).find("TERMINAL-RESTORED\nSTATUS=0\n"), std::string::npos);
  board.expect_unchanged();
}

TEST(SetupTerminal, ASignalPutsTheTerminalBackAndChangesNothing) {
  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    Board board;
    TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
    terminal.wait_for_text("Enter open");
    // In the middle of an edit: a form open over an unsaved change.
    terminal.keys({"Enter", "Down", "Enter", "Up", "Enter", "Enter"});
    terminal.wait_for_text("Up/Down move  Enter choose");
    ASSERT_EQ(kill(setup_pid(board), signal_number), 0);
    const std::string after = terminal.wait_for(ended);
    EXPECT_NE(after.find("TERMINAL-RESTORED\nSTATUS=" + std::to_string(128 + signal_number) + "\n"),
              std::string::npos)
        << "signal " << signal_number << ":\n"
        << after;
    // The screen that the program took over is given back: no trace of it.
    EXPECT_EQ(after.find("TarnSetup"), std::string::npos) << after;
    board.expect_unchanged();
  }
}

TEST(SetupTerminal, AResizeRedrawsTheScreen) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  terminal.wait_for_text("Enter open");
  terminal.keys({"Enter"});
  terminal.wait_for_text("  *  baud");
  terminal.tmux_command({"resize-window", "-t", "0", "-x", "100", "-y", "30"});
  const std::string larger = terminal.wait_for([](const std::string& s) {
    return std::count(s.begin(), s.end(), '\n') == 30 &&
           s.ends_with(
               " Enter edit  ? help  d default  / search  Esc back  s save  q quit  F1 "
               "keys\n");
  });
  EXPECT_NE(larger.find("\n  *  baud                           19200\n"), std::string::npos)
      << larger;
  terminal.tmux_command({"resize-window", "-t", "0", "-x", "60", "-y", "20"});
  const std::string small = terminal.wait_for_text("this one has 60 columns and 20 lines.");
  EXPECT_EQ(small.substr(0, small.find("\n\n")),
            "TarnSetup needs a terminal of at least 80 columns and 24\n"
            "lines; this one has 60 columns and 20 lines. Until it is\n"
            "larger, every key but q is ignored; q leaves.");
  terminal.tmux_command({"resize-window", "-t", "0", "-x", "80", "-y", "24"});
  terminal.wait_for_text("  *  baud                           19200");
  terminal.keys({"q"});
  EXPECT_NE(terminal.wait_for(ended).find("STATUS=0"), std::string::npos);
}

TEST(SetupTerminal, ColourOnlyWhereNoColorIsUnset) {
  Board board;
  for (const bool no_colour : {false, true}) {
    TerminalSession terminal(board.folder.path(),
                             setup_command("Bbs", no_colour ? "NO_COLOR=1" : "env -u NO_COLOR"));
    terminal.wait_for_text("Enter open");
    const std::string looks = terminal.screen(true);
    const bool coloured = sets_a_colour(looks);
    EXPECT_EQ(coloured, !no_colour) << looks;
    // Without colour, the cursor's item and the status line are in reverse video.
    if (no_colour) {
      EXPECT_NE(looks.find("\x1b[7m"), std::string::npos) << looks;
    }
    terminal.keys({"q"});
    terminal.wait_for(ended);
  }
}

TEST(SetupTerminal, WhatStopsItFromStarting) {
  Board board;
  // No terminal.
  const RunResult piped =
      run_program(TARNSETUP_PATH, {.args = {"Bbs"}, .folder = board.folder.path()});
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.out, "");
  EXPECT_EQ(piped.err, "TarnSetup: standard input and standard output must be a terminal\n");

  // A control file that cannot be read, and a terminal that terminfo does not know.
  board.folder.make_folder("Folder.Ctl");
  for (const auto& [arguments, environment, message] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"Folder", "", "TarnSetup: Folder.Ctl: Is a directory"},
           {"Bbs", "TERM=no-such-terminal", "TarnSetup: the terminal \"no-such-terminal\""},
           {"Bbs", "TERM=dumb",
            "TarnSetup: the terminal \"dumb\" cannot be used: it cannot move its cursor\n"}}) {
    TerminalSession terminal(board.folder.path(), setup_command(arguments, environment));
    const std::string after = terminal.wait_for(ended);
    EXPECT_NE(after.find(message), std::string::npos) << after;
    EXPECT_NE(after.find("TERMINAL-RESTORED\nSTATUS=1\n"), std::string::npos) << after;
  }
  board.expect_unchanged();
}

// One switch in the middle of the outside command changed with Left and Backspace: the cursor
// is shown where it is, a character outside the DOS character set is refused with its message,
// and the control file differs in that byte alone.
TEST(SetupTerminal, OneSwitchOfACommandIsChangedInPlace) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  terminal.wait_for_text("Enter open");
  terminal.keys({"/", "outside", "Enter"});
  terminal.wait_for_text("Settings found for \"outside\"");
  terminal.keys({"Enter"});
  terminal.wait_for_text("(*) run");
  terminal.keys({"Enter"});
  terminal.wait_for_text("Command: C:\\DOORS\\TREK.EXE /C1 /N_");
  terminal.keys({"Left", "Left", "Left", "BSpace", "2"});
  terminal.wait_for_text("Command: C:\\DOORS\\TREK.EXE /C2 /N\n");
  // The cursor after the 2: "   Command: " and 21 characters before it, on the form's line 8.
  EXPECT_EQ(
      terminal.tmux_command({"display-message", "-p", "-t", "0", "#{cursor_x},#{cursor_y}"}).out,
      "33,7\n");
  terminal.keys({"\u20ac"});
  terminal.wait_for_text("\n '\u20ac' is not in the DOS character set\n");
  terminal.keys({"Enter", "s"});
  terminal.wait_for_text("Before saving");
  terminal.keys({"Enter"});
  terminal.wait_for_text("Saved Bbs.Ctl; Bbs.Prm was replaced");
  terminal.keys({"q"});
  EXPECT_NE(terminal.wait_for(ended).find("STATUS=0\n"), std::string::npos);
  std::string expected = board.control_file;
  const std::size_t at = expected.find("Outside Run C:\\DOORS\\TREK.EXE /C1 /N\n");
  ASSERT_NE(at, std::string::npos);
  expected[at + std::string("Outside Run C:\\DOORS\\TREK.EXE /C").size()] = '2';
  EXPECT_EQ(board.folder.read("Bbs.Ctl"), expected);
}

// Esc and Left go back a screen but never leave from the topics; F1 lists the keys of the screen
// under it, and Esc or F1 goes back to that screen.
TEST(SetupTerminal, EscNeverLeavesAndF1ListsTheKeys) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  terminal.wait_for_text("Enter open");
  terminal.keys({"Escape"});
  terminal.wait_for_text("At the topics: q leaves TarnSetup");
  terminal.keys({"Left", "Escape"});
  // Still running a moment later.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(ended(terminal.screen()));
  EXPECT_NE(terminal.screen().find("Enter open  / search"), std::string::npos);

  const struct {
    std::vector<std::string> to_screen;
    const char* status;  // of the screen, shown again after the list of keys
    const char* listed;  // a key of the screen, in the list
    const char* back;
  } screens[] = {
      {{}, "Enter open", "   Esc, Left               nothing here: q leaves\n", "Escape"},
      {{"Enter"},
       "Enter edit",
       "   Tab, Shift-Tab          the next or the previous topic\n",
       "F1"},
      {{"Enter"},
       "Type the value",
       "   Ctrl-K                  erase from the cursor to the end\n",
       "Escape"},
  };
  for (const auto& test : screens) {
    terminal.keys(test.to_screen);
    terminal.wait_for_text(test.status);
    terminal.keys({"F1"});
    const std::string listed = terminal.wait_for_text("The keys of this screen");
    EXPECT_NE(listed.find(test.listed), std::string::npos) << listed;
    terminal.keys({test.back});
    terminal.wait_for_text(test.status);
  }
  // Esc leaves the field, then the list; at the topics, q leaves.
  terminal.keys({"Escape"});
  terminal.wait_for_text("Enter edit");
  terminal.keys({"Escape"});
  terminal.wait_for_text("Enter open");
  terminal.keys({"q"});
  EXPECT_NE(terminal.wait_for(ended).find("STATUS=0\n"), std::string::npos);
  board.expect_unchanged();
}

// The welcome screen's line is a uses statement: a new name keeps the word. A name whose display
// file is not there is refused, naming the file, and nothing is written.
TEST(SetupTerminal, AUsesLineKeepsItsWord) {
  const struct {
    const char* name;
    const char* awaited;  // after the save
    const char* line;     // the welcome line of the control file after, or "" for unchanged
  } cases[] = {
      {"Display\\Bulletin", "Saved Bbs.Ctl; Bbs.Prm was replaced",
       "Uses Welcome DISPLAY\\BULLETIN\n"},
      {"Display\\Nothere", "'DISPLAY\\NOTHERE.BBS'", ""},
  };
  for (const auto& test : cases) {
    Board board;
    TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
    terminal.wait_for_text("Enter open");
    terminal.keys({"/", "file_welcome", "Enter"});
    terminal.wait_for_text("  *  file_welcome");
    terminal.keys({"Enter"});
    terminal.wait_for_text("New value: DISPLAY\\WELCOME_");
    terminal.keys({"C-u", test.name, "Enter"});
    if (test.line[0] == '\0') {
      terminal.wait_for_text("Enter again keeps the name all the same");
      terminal.keys({"Enter"});
    }
    terminal.wait_for_text("1 unsaved change");
    terminal.keys({"s"});
    if (test.line[0] != '\0') {
      terminal.wait_for_text("Before saving");
      terminal.keys({"Enter"});
    }
    const std::string after = terminal.wait_for_text(test.awaited);
    if (test.line[0] == '\0') {
      EXPECT_NE(after.find("The changes cannot be saved"), std::string::npos) << after;
      EXPECT_NE(after.find("is refused: File not found:"), std::string::npos) << after;
      terminal.keys({"Escape", "q"});
      terminal.wait_for_text("Save the changes before leaving?");
      terminal.keys({"n"});
    } else {
      terminal.keys({"q"});
    }
    EXPECT_NE(terminal.wait_for(ended).find("STATUS=0\n"), std::string::npos) << test.name;
    const std::string saved = board.folder.read("Bbs.Ctl").value_or("");
    EXPECT_EQ(saved.find("file Welcome"), std::string::npos) << test.name;
    if (test.line[0] == '\0') {
      board.expect_unchanged();
      continue;
    }
    std::string expected = board.control_file;
    const std::string old_line = "Uses Welcome Display\\Welcome\n";
    const std::size_t at = expected.find(old_line);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, old_line.size(), test.line);
    EXPECT_EQ(saved, expected) << test.name;
  }
}

// After a save: whether the parameter file was replaced, and when it was not, why; a control
// file with an error names the error's line and message, and the parameter file stays as it was.
TEST(SetupTerminal, ASaveSaysWhetherTheParameterFileWasReplaced) {
  const struct {
    const char* arguments;
    const char* added;  // to the end of the control file
    bool replaced;
    const char* message;  // in the two rows above the status line, with the error's line
    const char* status;
  } cases[] = {
      {"Bbs", "", true, " Saved Bbs.Ctl; Bbs.Prm was replaced\n", "STATUS=0\n"},
      {"--no-compile Bbs", "", false,
       " Saved Bbs.Ctl; the parameter file was not replaced (--no-compile)\n", "STATUS=0\n"},
      {"Bbs", "Frobnicate 3\n", false,
       " Saved Bbs.Ctl; Bbs.Prm was not replaced, the control file does not compile:\n"
       " line LINE: Command expected",
       "STATUS=1\n"},
  };
  for (const auto& test : cases) {
    Board board;
    const std::string control_file = board.control_file + test.added;
    board.folder.write("Bbs.Ctl", control_file);
    std::string message = test.message;
    if (const std::size_t at = message.find("LINE"); at != std::string::npos) {
      const auto lines = std::count(control_file.begin(), control_file.end(), '\n');
      message.replace(at, 4, std::to_string(lines));
    }
    TerminalSession terminal(board.folder.path(), setup_command(test.arguments));
    terminal.wait_for_text("Enter open");
    terminal.keys({"Enter", "Down", "Enter", "Up", "Up", "Up", "Up", "Enter"});
    terminal.wait_for_text("1 unsaved change");
    terminal.keys({"s"});
    terminal.wait_for_text("baud: 19200 -> 9600");
    terminal.keys({"Enter"});
    const std::string after = terminal.wait_for_text("Saved Bbs.Ctl");
    EXPECT_NE(after.find(message), std::string::npos) << after;
    terminal.keys({"q"});
    EXPECT_NE(terminal.wait_for(ended).find(test.status), std::string::npos) << test.arguments;
    std::string expected = control_file;
    expected.replace(expected.find("Baud 19200"), 10, "Baud 9600");
    EXPECT_EQ(board.folder.read("Bbs.Ctl"), expected);
    const std::string parameter_file = board.folder.read("Bbs.Prm").value_or("");
    EXPECT_EQ(parameter_file == board.parameter_file, !test.replaced) << test.arguments;
  }
}

// The setup's save writes as the file writes: in a file in capitals a replaced word in capitals,
// and a new line in capitals after the last line of its statement word, not after the topic's
// last; every other byte, the CR LF line ends and the Ctrl-Z kept.
TEST(SetupTerminal, ASaveWritesInTheFilesCase) {
  Board board;
  const std::string before =
      "; Morgan's board\r\nSYSOP Ada Lovelace\r\nMODEM COM2\r\nMODEM DTR\r\nMATRIX ASK "
      "CRASH\r\nKILL ASK\r\n\x1a";
  board.folder.write("Bbs.Ctl", before);
  ASSERT_EQ(run_tarnctl({.args = {"Bbs"}, .folder = board.folder.path()}).status, 0);
  TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
  terminal.wait_for_text("Enter open");
  const auto choose_first = [&](const std::string& key, const std::string& awaited) {
    terminal.keys({"/", key, "Enter"});
    terminal.wait_for_text("Settings found for \"" + key + "\"");
    terminal.keys({"Enter"});
    terminal.wait_for_text("Enter choose");
    terminal.keys({"Up", "Enter"});
    terminal.wait_for_text(awaited);
  };
  choose_first("modem_busy", "1 unsaved change");
  choose_first("matrix_refuse_crash", "2 unsaved changes");
  terminal.keys({"s"});
  const std::string plan = terminal.wait_for_text("matrix_refuse_crash: off -> on");
  EXPECT_NE(plan.find("modem_busy: dtr -> offhook"), std::string::npos) << plan;
  terminal.keys({"Enter"});
  terminal.wait_for_text("Saved Bbs.Ctl");
  terminal.keys({"q"});
  EXPECT_NE(terminal.wait_for(ended).find("STATUS=0\n"), std::string::npos);
  EXPECT_EQ(board.folder.read("Bbs.Ctl"),
            "; Morgan's board\r\nSYSOP Ada Lovelace\r\nMODEM COM2\r\nMODEM OFFHOOK\r\nMATRIX ASK "
            "CRASH\r\nMATRIX REFUSE CRASH\r\nKILL ASK\r\n\x1a");
}

// The rows of a screen joined into one line, each without the blanks around it: a text that the
// screen wraps reads as one.
std::string unwrapped(const std::string& screen) {
  std::string text;
  std::size_t at = 0;
  while (at < screen.size()) {
    std::size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    const std::string row = screen.substr(at, end - at);
    const std::size_t first = row.find_first_not_of(' ');
    if (first != std::string::npos) {
      if (!text.empty()) text += ' ';
      text += row.substr(first, row.find_last_not_of(' ') - first + 1);
    }
    at = end + 1;
  }
  return text;
}

// A value that the check warns about, the comment character in the sysop's name, is shown with
// the check's warning before a save, which asks whether to write it all the same: n goes back and
// saves nothing, y writes it and replaces the parameter file.
TEST(SetupTerminal, AValueThatTheCheckWarnsAboutIsWrittenOnlyWhenAsked) {
  const std::string warning =
      "the comment character `;' becomes part of the text, which is stored as 'Morgan Tarnwell "
      ";-)': the statement keeps the whole rest of its line; keep comments off this line";
  const struct {
    const char* answer;
    const char* message;
    bool written;
  } cases[] = {
      {"n", "Not saved: change what the check warns about, or save again and answer y", false},
      {"y", "Saved Bbs.Ctl; Bbs.Prm was replaced", true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.answer);
    Board board;
    TerminalSession terminal(board.folder.path(), setup_command("Bbs"));
    terminal.wait_for_text("Enter open");
    // The sysop's name, the first setting of the first topic, with a smiley after it.
    terminal.keys({"Enter", "Enter"});
    terminal.wait_for_text("New value: Morgan Tarnwell");
    terminal.tmux_command({"send-keys", "-t", "0", "-l", " ;-)"});
    terminal.wait_for_text("New value: Morgan Tarnwell ;-)");
    terminal.keys({"Enter"});
    terminal.wait_for_text("1 unsaved change");
    terminal.keys({"s"});
    const std::string asked = terminal.wait_for_text("Write it all the same?");
    EXPECT_NE(unwrapped(asked).find("The check warns about what the save would write " + warning +
                                    " Write it all the same? y writes it, n goes back sysop: "
                                    "\"Morgan Tarnwell\" -> \"Morgan Tarnwell ;-)\""),
              std::string::npos)
        << asked;
    // Enter is no answer.
    terminal.keys({"Enter"});
    terminal.keys({test.answer});
    terminal.wait_for_text(test.message);
    terminal.keys({"q"});
    if (!test.written) {
      terminal.wait_for_text("Save the changes before leaving?");
      terminal.keys({"n"});
    }
    EXPECT_NE(terminal.wait_for(ended).find("TERMINAL-RESTORED\nSTATUS=0\n"), std::string::npos);
    if (!test.written) {
      board.expect_unchanged();
      continue;
    }
    std::string expected = board.control_file;
    const std::size_t at = expected.find("Sysop Morgan Tarnwell\n");
    ASSERT_NE(at, std::string::npos);
    expected.insert(at + 21, " ;-)");
    EXPECT_EQ(board.folder.read("Bbs.Ctl"), expected);
    const RunResult settings =
        run_tarnchart({.args = {"--settings", "Bbs"}, .folder = board.folder.path()});
    EXPECT_NE(settings.out.find("sysop = \"Morgan Tarnwell ;-)\"\n"), std::string::npos)
        << settings.out;
  }
}

// Outside a UTF-8 locale (a login without LANG) the terminal still sends the UTF-8 of what is
// typed: a character of the DOS set is taken as that character and stored as its DOS byte, one
// outside the set is refused with its message, and no key is dropped without a word.
TEST(SetupTerminal, OutsideAUtf8LocaleATypedCharacterIsReadAsUtf8) {
  Board board;
  TerminalSession terminal(board.folder.path(), setup_command("Bbs", "LC_ALL=C"));
  terminal.wait_for_text("Enter open");
  terminal.keys({"Enter"});
  terminal.wait_for_text("\"Morgan Tarnwell\"");
  terminal.keys({"Enter"});
  terminal.wait_for_text("New value: Morgan Tarnwell_");
  terminal.keys({"C-u", "Bj"});
  terminal.keys({"\u00f6"});
  terminal.keys({"rn"});
  // A character above 127 shows as '?' in such a locale.
  terminal.wait_for_text("New value: Bj?rn_");
  terminal.keys({"\u20ac"});
  terminal.wait_for_text("\n '?' is not in the DOS character set\n");
  terminal.keys({"Enter", "s"});
  terminal.wait_for_text("Before saving");
  terminal.keys({"Enter"});
  terminal.wait_for_text("Saved Bbs.Ctl; Bbs.Prm was replaced");
  terminal.keys({"q"});
  EXPECT_NE(terminal.wait_for(ended).find("STATUS=0\n"), std::string::npos);
  std::string expected = board.control_file;
  const std::string before = "Sysop Morgan Tarnwell\n";
  const std::size_t at = expected.find(before);
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, before.size(), "Sysop Bj\x94rn\n");
  EXPECT_EQ(board.folder.read("Bbs.Ctl"), expected);
}

}  // namespace
}  // namespace tarn::test
