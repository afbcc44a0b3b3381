// The bash completion of contrib/, run for real: an interactive bash on a pseudo-terminal, with
// Debian's bash-completion loading the file for each program name as it loads installed ones (or
// the file sourced by hand, as one tries it without installing), lists and completes base names,
// modes and options in a scratch folder.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = TARN_SOURCE_DIR;

// An interactive bash on a pseudo-terminal, in a folder, with a home folder, that finds the
// completion files of its user in a folder of completions.
class InteractiveBash {
 public:
  InteractiveBash(const std::string& folder, const std::string& home,
                  const std::string& completions) {
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      setenv("HOME", home.c_str(), 1);
      setenv("PS1", "$ ", 1);
      setenv("TERM", "dumb", 1);
      setenv("LC_ALL", "C", 1);
      setenv("INPUTRC", "/dev/null", 1);
      setenv("HISTFILE", "/dev/null", 1);
      setenv("BASH_COMPLETION_USER_DIR", completions.c_str(), 1);
      unsetenv("PROMPT_COMMAND");
      const std::string bash = TARN_BASH;
      execl(bash.c_str(), "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~InteractiveBash() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }
  InteractiveBash(const InteractiveBash&) = delete;
  InteractiveBash& operator=(const InteractiveBash&) = delete;

  /// Types `keys` and returns what the terminal shows until `end` appears (without it), or
  /// nothing when it does not within ten seconds.
  std::optional<std::string> type(const std::string& keys, const std::string& end) {
    if (write(terminal_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (std::size_t at; (at = shown_.find(end)) == std::string::npos;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{terminal_, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        return std::nullopt;
      }
      char buffer[4096];
      const ssize_t count = read(terminal_, buffer, sizeof buffer);
      if (count <= 0) return std::nullopt;
      shown_.append(buffer, static_cast<std::size_t>(count));
    }
    const std::size_t at = shown_.find(end);
    std::string result = shown_.substr(0, at);
    shown_.erase(0, at + end.size());
    return result;
  }

 private:
  pid_t pid_ = -1;
  int terminal_ = -1;
  std::string shown_;
};

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
       start = end + separator.size()) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// What bash offers for a command line typed so far: the completions that it lists (readline's
// possible-completions, as a user sees them after a second Tab) and the words of the line after
// one Tab.
struct Offered {
  std::vector<std::string> listed;
  std::vector<std::string> words_after_tab;
  bool operator==(const Offered&) const = default;
};

void PrintTo(const Offered& offered, std::ostream* out) {
  *out << "listed {";
  for (const std::string& name : offered.listed) *out << " [" << name << "]";
  *out << " }, after Tab {";
  for (const std::string& word : offered.words_after_tab) *out << " [" << word << "]";
  *out << " }";
}

// A board's folder, "board", with control files, parameter files and other files, in several
// cases of their names and extensions.
void make_board_folder(const ScratchFolder& folder) {
  for (const char* name : {"Bbs.Ctl", "Bbs.CTL", "Main.CTL", "night.ctl", "Night Shift.Ctl",
                           "My.Board.Ctl", "board01.ctl", "Old.Prm", "bbs.prm", "Notes.Txt",
                           "Bbs.Txt", "sub/Deep.Ctl", "sub/Deep.PRM", "Display/Welcome.Bbs"}) {
    folder.write(std::string("board/") + name, "");
  }
}

// How bash finds the completion file: loaded on demand from the user's completions under each of
// the four program names, as bash-completion loads installed ones, or sourced by hand.
enum class Found { loaded, sourced };

std::optional<Offered> offered_for(const ScratchFolder& folder, const std::string& line,
                                   Found found = Found::loaded) {
  const std::string completion = TARN_BASH_COMPLETION;
  const fs::path file = source_dir / "contrib/bash-completion/tarn";
  const std::string completions = folder.make_folder("completion-home/completions");
  if (found == Found::loaded) {
    for (const char* program :
         {"TarnCtl", "tarnctl", "TarnChart", "tarnchart", "TarnSetup", "tarnsetup"}) {
      std::error_code exists;
      fs::create_symlink(file, fs::path(completions) / program, exists);
    }
  }
  InteractiveBash bash(folder / "board", folder.path(), folder / "completion-home");
  // A line of its own for each step, so that no key is typed before readline reads the terminal.
  const std::string done = "echo DO''NE\n";
  const std::string by_hand = found == Found::sourced ? "; source " + file.string() : "";
  if (!bash.type("source " + completion + by_hand +
                     "; bind 'set completion-display-width 0'; bind 'set page-completions off';"
                     " bind 'set completion-query-items 0'; echo RE''ADY\n",
                 "READY\r\n$ ")) {
    return std::nullopt;
  }
  // Meta-= lists the completions, one a line, and then shows the line again; Ctrl-U clears it.
  const std::optional<std::string> list = bash.type(line + "\x1b=\x15" + done, "DONE\r\n$ ");
  // Ctrl-A goes back to the start of the completed line, which printf then shows word by word.
  const std::optional<std::string> completed =
      bash.type(line + "\t\x01printf '@<%s>\\n' \n" + done, "DONE\r\n$ ");
  if (!list || !completed) return std::nullopt;
  Offered offered;
  // The line as typed, the completions, and the line shown again before the next command.
  const std::vector<std::string> shown = split(list->substr(0, list->rfind("echo DO''NE")), "\r\n");
  for (std::size_t i = 1; i + 1 < shown.size(); ++i) offered.listed.push_back(shown[i]);
  for (const std::string& shown_line : split(*completed, "\r\n")) {
    if (shown_line.rfind("@<", 0) == 0 && shown_line.back() == '>') {
      offered.words_after_tab.push_back(shown_line.substr(2, shown_line.size() - 3));
    }
  }
  return offered;
}

struct CompletionCase {
  std::string line;
  Offered offered;
};

TEST(ShellCompletion, BashCompletesBaseNamesAndOptions) {
  const std::string bash = TARN_BASH;
  const std::string completion = TARN_BASH_COMPLETION;
  ASSERT_FALSE(bash.empty()) << "bash is needed to test contrib/bash-completion";
  ASSERT_FALSE(completion.empty()) << "bash-completion is needed to test contrib/bash-completion: "
                                      "apt-get install bash-completion, then configure again";
  using Words = std::vector<std::string>;
  const Words control_files = {"Bbs",         "Display/", "Main",  "My.Board.Ctl",
                               "Night Shift", "board01",  "night", "sub/"};
  const Words parameter_files = {"Display/", "Old", "bbs", "sub/"};
  const std::vector<CompletionCase> cases = {
      // The base names of the control files, the extension in any case, and the folders.
      {"TarnCtl ", {control_files, {"TarnCtl"}}},
      {"TarnCtl 'Night S", {{"Night Shift"}, {"TarnCtl", "Night Shift"}}},
      {"TarnCtl sub/", {{"Deep"}, {"TarnCtl", "sub/Deep"}}},
      {"TarnCtl Disp", {{"Display/"}, {"TarnCtl", "Display/"}}},
      // The letters match in any case, as the programs match them: what has been typed stays.
      {"TarnCtl B", {{"Bbs", "Board01"}, {"TarnCtl", "B"}}},
      {"TarnCtl BOARD0", {{"BOARD01"}, {"TarnCtl", "BOARD01"}}},
      {"TarnCtl BBS", {{"BBS"}, {"TarnCtl", "BBS"}}},
      {"TarnCtl Ni", {{"Night", "Night Shift"}, {"TarnCtl", "Night"}}},
      {"tarnctl n", {{"night", "night Shift"}, {"tarnctl", "night"}}},
      {"TarnCtl SUB/d", {{"deep"}, {"TarnCtl", "SUB/deep"}}},
      {"TarnCtl DISP", {{"DISPlay/"}, {"TarnCtl", "DISPlay/"}}},
      // A dot in the base name would be taken for its extension: the whole name is offered.
      {"TarnCtl My", {{"My.Board.Ctl"}, {"TarnCtl", "My.Board.Ctl"}}},
      {"TarnCtl my.b", {{"my.board.Ctl"}, {"TarnCtl", "my.board.Ctl"}}},
      // An extension that has been begun is kept.
      {"TarnCtl Bbs.C", {{"Bbs.CTL", "Bbs.Ctl"}, {"TarnCtl", "Bbs.C"}}},
      // The modes, and the options of a mode: --help, which every mode has.
      {"TarnCtl -",
       {{"--check", "--decompile", "--help", "--lsp", "--plan", "--set", "--unset", "--version"},
        {"TarnCtl", "--"}}},
      // The language server takes --log and its file, and no base name.
      {"TarnCtl --lsp -", {{"--help", "--log"}, {"TarnCtl", "--lsp", "--"}}},
      {"TarnCtl --lsp ", {{}, {"TarnCtl", "--lsp"}}},
      {"TarnCtl --lsp --log No", {{"Notes.Txt"}, {"TarnCtl", "--lsp", "--log", "Notes.Txt"}}},
      {"TarnCtl --lsp --log Notes.Txt -",
       {{"--help", "--log"}, {"TarnCtl", "--lsp", "--log", "Notes.Txt", "--"}}},
      {"TarnCtl --d", {{"--decompile"}, {"TarnCtl", "--decompile"}}},
      {"TarnCtl --check -", {{"--help"}, {"TarnCtl", "--check", "--help"}}},
      {"TarnCtl --version -", {{"--help"}, {"TarnCtl", "--version", "--help"}}},
      {"TarnCtl --check ", {control_files, {"TarnCtl", "--check"}}},
      {"TarnCtl --check Ma", {{"Main"}, {"TarnCtl", "--check", "Main"}}},
      {"TarnCtl --decompile ", {parameter_files, {"TarnCtl", "--decompile"}}},
      {"TarnCtl --decompile sub/", {{"Deep"}, {"TarnCtl", "--decompile", "sub/Deep"}}},
      {"TarnCtl --decompile OL", {{"OLd"}, {"TarnCtl", "--decompile", "OLd"}}},
      // The edits: their options, the control files, and after the base name of --unset the
      // keys of the settings, message attributes as KEY.WORD; nothing for a statement to set.
      {"TarnCtl --set -", {{"--dry-run", "--force", "--help"}, {"TarnCtl", "--set", "--"}}},
      {"TarnCtl --set --f", {{"--force"}, {"TarnCtl", "--set", "--force"}}},
      {"TarnCtl --unset -", {{"--dry-run", "--help"}, {"TarnCtl", "--unset", "--"}}},
      {"TarnCtl --unset --dry-run Ma", {{"Main"}, {"TarnCtl", "--unset", "--dry-run", "Main"}}},
      {"TarnCtl --unset Bbs modem_",
       {{"modem_busy", "modem_init", "modem_port"}, {"TarnCtl", "--unset", "Bbs", "modem_"}}},
      {"TarnCtl --unset Bbs baud exi", {{"exit"}, {"TarnCtl", "--unset", "Bbs", "baud", "exit"}}},
      {"TarnCtl --unset Bbs matrix_ask.file_",
       {{"matrix_ask.file_attach", "matrix_ask.file_request", "matrix_ask.file_update"},
        {"TarnCtl", "--unset", "Bbs", "matrix_ask.file_"}}},
      {"TarnCtl --unset Bbs classes.twit.f",
       {{"classes.twit.file_baud", "classes.twit.file_limit"},
        {"TarnCtl", "--unset", "Bbs", "classes.twit.file_"}}},
      {"TarnCtl --set Bbs ", {{}, {"TarnCtl", "--set", "Bbs"}}},
      // After "--" a base name follows, whatever it begins with.
      {"TarnCtl -- ", {control_files, {"TarnCtl", "--"}}},
      {"TarnCtl --check -- Ma", {{"Main"}, {"TarnCtl", "--check", "--", "Main"}}},
      // Nothing after the base name, after a mode that takes none or a mode's --help, or after a
      // mode that the program does not have.
      {"TarnCtl Bbs ", {{}, {"TarnCtl", "Bbs"}}},
      {"TarnCtl Bbs -", {{}, {"TarnCtl", "Bbs", "-"}}},
      {"TarnCtl --help ", {{}, {"TarnCtl", "--help"}}},
      {"TarnCtl --check --help ", {{}, {"TarnCtl", "--check", "--help"}}},
      {"TarnCtl --check Bbs ", {{}, {"TarnCtl", "--check", "Bbs"}}},
      {"TarnCtl -h --check ", {{}, {"TarnCtl", "-h", "--check"}}},
      // The chart takes parameter files, and has no --check or --decompile.
      {"TarnChart ", {parameter_files, {"TarnChart"}}},
      {"tarnchart O", {{"Old"}, {"tarnchart", "Old"}}},
      {"TarnChart BB", {{"BBs"}, {"TarnChart", "BBs"}}},
      {"TarnChart -",
       {{"--diff", "--help", "--screens", "--settings", "--show", "--version"},
        {"TarnChart", "--"}}},
      {"TarnChart --decompile ", {{}, {"TarnChart", "--decompile"}}},
      {"TarnChart --se", {{"--settings"}, {"TarnChart", "--settings"}}},
      {"TarnChart --s", {{"--screens", "--settings", "--show"}, {"TarnChart", "--s"}}},
      // The chart's modes: their options before the base names, then one or two base names.
      {"TarnChart --settings ", {parameter_files, {"TarnChart", "--settings"}}},
      {"TarnChart --settings -",
       {{"--changed", "--help", "--json"}, {"TarnChart", "--settings", "--"}}},
      {"TarnChart --settings --json --c",
       {{"--changed"}, {"TarnChart", "--settings", "--json", "--changed"}}},
      {"TarnChart --settings --json O", {{"Old"}, {"TarnChart", "--settings", "--json", "Old"}}},
      {"TarnChart --settings Old ", {{}, {"TarnChart", "--settings", "Old"}}},
      {"TarnChart --settings Old -", {{}, {"TarnChart", "--settings", "Old", "-"}}},
      {"TarnChart --diff -", {{"--help", "--json"}, {"TarnChart", "--diff", "--"}}},
      {"TarnChart --diff --j", {{"--json"}, {"TarnChart", "--diff", "--json"}}},
      {"TarnChart --diff --help ", {{}, {"TarnChart", "--diff", "--help"}}},
      {"TarnChart --diff Old ", {parameter_files, {"TarnChart", "--diff", "Old"}}},
      {"TarnChart --diff --json Old b", {{"bbs"}, {"TarnChart", "--diff", "--json", "Old", "bbs"}}},
      {"TarnChart --diff Old bbs ", {{}, {"TarnChart", "--diff", "Old", "bbs"}}},
      // The screens: the list takes a parameter file; the screen mode a parameter file and a
      // kind of display file, or with --file a file of any name and nothing else.
      {"TarnChart --screens -", {{"--help", "--json"}, {"TarnChart", "--screens", "--"}}},
      {"TarnChart --screens --json O", {{"Old"}, {"TarnChart", "--screens", "--json", "Old"}}},
      {"TarnChart --screens Old ", {{}, {"TarnChart", "--screens", "Old"}}},
      {"TarnChart --show -",
       {{"--file", "--help", "--ice", "--plain", "--png"}, {"TarnChart", "--show", "--"}}},
      {"TarnChart --show ", {parameter_files, {"TarnChart", "--show"}}},
      {"TarnChart --show --plain Old we",
       {{"welcome"}, {"TarnChart", "--show", "--plain", "Old", "welcome"}}},
      {"TarnChart --show Old lo", {{"locate", "logo"}, {"TarnChart", "--show", "Old", "lo"}}},
      {"TarnChart --show Old logo ", {{}, {"TarnChart", "--show", "Old", "logo"}}},
      {"TarnChart --show --png No", {{"Notes.Txt"}, {"TarnChart", "--show", "--png", "Notes.Txt"}}},
      {"TarnChart --show --file Notes.Txt ", {{}, {"TarnChart", "--show", "--file", "Notes.Txt"}}},
      {"TarnChart --show --file Notes.Txt -",
       {{"--file", "--help", "--ice", "--plain", "--png"},
        {"TarnChart", "--show", "--file", "Notes.Txt", "--"}}},
      // The setup takes control files, after --no-compile too, and has no --check.
      {"TarnSetup ", {control_files, {"TarnSetup"}}},
      {"tarnsetup Ma", {{"Main"}, {"tarnsetup", "Main"}}},
      {"TarnSetup -", {{"--help", "--no-compile", "--version"}, {"TarnSetup", "--"}}},
      {"TarnSetup --no-compile ", {control_files, {"TarnSetup", "--no-compile"}}},
      {"TarnSetup --check ", {{}, {"TarnSetup", "--check"}}},
      {"TarnSetup Bbs ", {{}, {"TarnSetup", "Bbs"}}},
  };
  for (const CompletionCase& c : cases) {
    ScratchFolder folder;
    make_board_folder(folder);
    const std::optional<Offered> offered = offered_for(folder, c.line);
    ASSERT_TRUE(offered.has_value()) << "bash did not answer for \"" << c.line << "\"";
    EXPECT_EQ(*offered, c.offered) << "for \"" << c.line << "\"";
  }
}

TEST(ShellCompletion, TheKeysOfferedAfterUnsetAreEveryKeyOfTheCatalogueThatAStatementSets) {
  const std::string bash = TARN_BASH;
  ASSERT_FALSE(bash.empty()) << "bash is needed to test contrib/bash-completion";
  const RunResult run = run_program(
      bash, {.args = {"-c", "source " + (source_dir / "contrib/bash-completion/tarn").string() +
                                " && _tarn_keys"}});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> expected;
  for (const Setting& setting : settings_catalogue()) {
    if (!is_settable(setting)) continue;
    expected.emplace_back(setting.key);
    if (setting.kind != SettingKind::attribute_bits) continue;
    for (const char* word : {"priv", "crash", "file_attach", "file_request", "file_update", "kill",
                             "audit", "receipt"}) {
      expected.push_back(std::string(setting.key) + "." + word);
    }
  }
  EXPECT_EQ(split(run.out.substr(0, run.out.find_last_not_of('\n') + 1), " "), expected);
}

TEST(ShellCompletion, ANameInTheHomeFolderIsOfferedWithItsTilde) {
  ScratchFolder folder;
  make_board_folder(folder);
  const std::optional<Offered> offered = offered_for(folder, "TarnCtl ~/board/ma");
  ASSERT_TRUE(offered.has_value());
  // printf shows the word as the shell expands it.
  EXPECT_EQ(*offered, (Offered{{"main"}, {"TarnCtl", folder / "board/main"}}));
}

TEST(ShellCompletion, TheFileSourcedByHandCompletesTheProgramsOfABuild) {
  // bash looks up the completion of build/example/TarnCtl under its last part, TarnCtl.
  const std::vector<CompletionCase> cases = {
      {"../build/example/TarnCtl Ma", {{"Main"}, {"../build/example/TarnCtl", "Main"}}},
      {"build/TarnChart --",
       {{"--diff", "--help", "--screens", "--settings", "--show", "--version"},
        {"build/TarnChart", "--"}}},
  };
  for (const CompletionCase& c : cases) {
    ScratchFolder folder;
    make_board_folder(folder);
    const std::optional<Offered> offered = offered_for(folder, c.line, Found::sourced);
    ASSERT_TRUE(offered.has_value()) << "bash did not answer for \"" << c.line << "\"";
    EXPECT_EQ(*offered, c.offered) << "for \"" << c.line << "\"";
  }
}

}  // namespace
}  // namespace tarn::test
