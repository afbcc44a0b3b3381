// Emacs' support of control files, run for real: Emacs in batch with contrib/emacs/tarnctl.el
// opens control files in tarnctl-mode, and its comment commands write the file's own comment
// character, found as the compiler finds it, and `;' while the file has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

const std::string source_dir = TARN_SOURCE_DIR;

std::string elisp_string(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// A control file, the commands run in it and the file that they leave.
struct CommentCase {
  const char* name;
  std::string file;
  std::string commands;  // Emacs Lisp, run with the file's buffer current
  std::string expected;
};

// On line N (from 1), M-; with nothing marked: a comment at the end of a statement line.
std::string comment_on_line(int line) {
  return "(goto-char (point-min)) (forward-line " + std::to_string(line - 1) +
         ") (comment-dwim nil) (insert \"x\")";
}

// comment-region on the lines from FIRST to LAST.
std::string comment_lines(int first, int last) {
  return "(comment-region (progn (goto-char (point-min)) (forward-line " +
         std::to_string(first - 1) + ") (point)) (progn (forward-line " +
         std::to_string(last - first + 1) + ") (point)))";
}

const std::vector<CommentCase>& comment_cases() {
  // The comments of M-; go to column 12 (comment-column, set so in the run) after blanks.
  static const std::vector<CommentCase> table = {
      {"a statement line of a file whose comments begin with %", "% my board\nverbose\n",
       comment_on_line(2), "% my board\nverbose     % x\n"},
      {"comment-region in a file whose comments begin with %", "% my board\nverbose\nterse\n",
       comment_lines(2, 3), "% my board\n% verbose\n% terse\n"},
      {"a statement line of a file whose comments begin with ;", "; my board\nverbose\n",
       comment_on_line(2), "; my board\nverbose     ; x\n"},
      {"comment-region in a file whose comments begin with ;", "; my board\nverbose\nterse\n",
       comment_lines(2, 3), "; my board\n; verbose\n; terse\n"},
      {"a file with no comment character takes ;", "verbose\nterse\n", comment_lines(1, 1),
       "; verbose\nterse\n"},
      {"the first word that a statement reads settles it", "verbose\nshow %areas\nterse\n",
       comment_on_line(3), "verbose\nshow %areas\nterse       % x\n"},
      {"words that no statement reads do not settle it",
       "kill always # never read\nsysop Morgan ! part of the name\n@ a comment\nterse\n",
       comment_on_line(4),
       "kill always # never read\nsysop Morgan ! part of the name\n@ a comment\nterse       @ x\n"},
      {"the word that define's logon passes over is read, and settles it",
       "define twit logon #1200\n! a comment\nterse\n", comment_lines(3, 3),
       "define twit logon #1200\n! a comment\n# terse\n"},
      {"the second piece of a line longer than 126 characters",
       "sysop " + std::string(120, 'a') + "&b\nterse\n", comment_lines(2, 2),
       "sysop " + std::string(120, 'a') + "&b\n& terse\n"},
      {"a character of a UTF-8 file with a byte-order mark, as code page 437",
       "\xEF\xBB\xBF\xE2\x95\x91 a box\nverbose\n", comment_lines(2, 2),
       "\xEF\xBB\xBF\xE2\x95\x91 a box\n\xE2\x95\x91 verbose\n"},
      {"a first byte whose class is a letter's settles nothing", "\xE2\x95\x91 x\nverbose\n",
       comment_lines(2, 2), "\xE2\x95\x91 x\n; verbose\n"},
      {"the underscore is punctuation", "_ my board\nterse\n", comment_lines(2, 2),
       "_ my board\n_ terse\n"},
      {"a Ctrl-Z ends the file", "verbose\x1a\n# not read\nterse\n", comment_lines(3, 3),
       "verbose\x1a\n# not read\n; terse\n"},
      {"a comment line written before the statements settles it anew", "verbose\nterse\n",
       "(goto-char (point-min)) (insert \"# my board\\n\") " + comment_on_line(3),
       "# my board\nverbose\nterse       # x\n"},
  };
  return table;
}

TEST(EmacsSupport, TheCommentCommandsWriteTheFilesOwnCommentCharacter) {
  const std::string emacs = TARN_EMACS;
  if (emacs.empty()) GTEST_SKIP() << "Emacs is not installed (apt-get install emacs-nox)";
  ScratchFolder folder;
  std::string script = "(setq-default comment-column 12 indent-tabs-mode nil)\n";
  const std::vector<CommentCase>& cases = comment_cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "Case" + std::to_string(i);
    folder.write(name + ".Ctl", cases[i].file);
    script += "(with-current-buffer (find-file-noselect " + elisp_string(name + ".Ctl") +
              ")\n  (princ (format \"" + name + " %s\\n\" major-mode))\n  " + cases[i].commands +
              "\n  (write-region nil nil " + elisp_string(name + ".out") + "))\n";
  }
  folder.write("test.el", script);
  const RunResult run = run_program(
      emacs,
      {.args = {"--batch", "-Q", "-l", source_dir + "/contrib/emacs/tarnctl.el", "-l", "test.el"},
       .folder = folder.path(),
       .env = {{"HOME", folder.path()}}});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "Case" + std::to_string(i);
    EXPECT_NE(run.out.find(name + " tarnctl-mode\n"), std::string::npos) << cases[i].name;
    EXPECT_EQ(folder.read(name + ".out"), cases[i].expected) << cases[i].name;
  }
}

}  // namespace
}  // namespace tarn::test
