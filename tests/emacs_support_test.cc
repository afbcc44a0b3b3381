// Emacs' support of control files, run for real: Emacs in batch with contrib/emacs/tarnctl.el
// opens control files in tarnctl-mode, and its comment commands write the file's own comment
// character, found as the compiler finds it (after every word of its tables, as the check sees
// it), and `;' while the file has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/vocabulary.h"
#include "support/lsp_client.h"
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

// The lines that lead to each table of words, `{}` standing where its words are read.
struct WordContext {
  std::string line;
  std::vector<VocabularyTable> tables;
};

std::vector<WordContext> word_contexts() {
  const VocabularyTable levels = words_of(privilege_words);
  const std::vector<VocabularyTable> attributes = {words_of(leading_attribute_words),
                                                   words_of(file_attribute_word),
                                                   words_of(trailing_attribute_words)};
  return {
      {"{}", {words_of(statement_words)}},
      {"uses {}", {words_of(file_kinds)}},
      {"file {}", {words_of(file_kinds)}},
      {"path {}", {words_of(file_kinds)}},
      {"extern {}", {words_of(protocols)}},
      {"show {}", {words_of(show_words)}},
      {"define {}", {levels}},
      {"logon level {}", {levels}},
      {"matrix kludge {}", {levels}},
      {"echo seenby {}", {levels}},
      {"define normal {}", {words_of(define_items)}},
      {"define normal file {}", {words_of(file_items)}},
      {"logon {}", {words_of(logon_options)}},
      {"matrix {}", {words_of(matrix_options)}},
      {"matrix refuse {}", {words_of(refuse_words)}},
      {"matrix after {}", {words_of(mail_kinds)}},
      {"matrix after crash {}", {words_of(exit_words)}},
      {"matrix ask {}", attributes},
      {"matrix assume {}", attributes},
      {"matrix ask file {}", {words_of(file_attribute_words), words_of(trailing_attribute_words)}},
      {"echo {}", {words_of(echo_words)}},
      {"kill {}", {words_of(kill_words)}},
      {"modem {}", {words_of(modem_words)}},
      {"outside {}", {words_of(method_words)}},
      {"zero {}", {words_of(method_words)}},
      {"date {}", {words_of(date_styles)}},
  };
}

// The words written for a row: in full, the letters that count alone and with more letters, one
// letter short of them, and nothing at all.
std::vector<std::string> probes_of(const VocabularyWord& word) {
  const std::string counted =
      word.prefix.substr(0, std::min<std::size_t>(word.prefix.size(), word.match_length));
  std::vector<std::string> probes = {word.full_word, counted, counted + "zq", ""};
  if (counted.size() > 1) probes.push_back(counted.substr(0, counted.size() - 1));
  return probes;
}

// Each line ends in `%`, and a line `! ...` follows: the comment character is `%` where the
// compiler reads a word where the `%` stands, and `!` where it does not, and the check then
// refuses the second line or not. The comment command must write the same character.
TEST(EmacsSupport, TheCommentCharacterIsTheCompilersAfterEveryWordOfItsTables) {
  const std::string emacs = TARN_EMACS;
  if (emacs.empty()) GTEST_SKIP() << "Emacs is not installed (apt-get install emacs-nox)";
  ScratchFolder folder;
  std::vector<std::string> files;
  std::vector<json> messages = opening();
  std::string script;
  for (const WordContext& context : word_contexts()) {
    const std::size_t at = context.line.find("{}");
    for (const VocabularyTable& table : context.tables) {
      for (const VocabularyWord& word : table.words) {
        for (const std::string& probe : probes_of(word)) {
          const std::string name = "Words" + std::to_string(files.size()) + ".Ctl";
          files.push_back(context.line.substr(0, at) + probe + " %x\n! then\n");
          folder.write(name, files.back());
          messages.push_back(did_open(file_uri(folder / name), files.back()));
          script += "(with-current-buffer (find-file-noselect " + elisp_string(name) +
                    ") (princ (format \"%s\\n\" comment-start)) (kill-buffer))\n";
        }
      }
    }
  }
  const std::vector<json> ending = closing();
  messages.insert(messages.end(), ending.begin(), ending.end());
  const ServerRun server = run_server(framed_messages(messages), folder.path());
  ASSERT_EQ(server.run.status, 0) << server.run.err;
  folder.write("test.el", script);
  const RunResult run = run_program(
      emacs,
      {.args = {"--batch", "-Q", "-l", source_dir + "/contrib/emacs/tarnctl.el", "-l", "test.el"},
       .folder = folder.path(),
       .env = {{"HOME", folder.path()}}});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::vector<std::string> written;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    written.push_back(run.out.substr(start, end - start));
  }
  ASSERT_EQ(written.size(), files.size()) << run.out << run.err;
  int faults = 0;
  for (std::size_t i = 0; i < files.size() && faults < 20; ++i) {
    bool second_line_refused = false;
    for (const json& diagnostic :
         server.last_diagnostics(file_uri(folder / ("Words" + std::to_string(i) + ".Ctl")))) {
      if (diagnostic["range"]["start"] == json{{"line", 1}, {"character", 0}} &&
          diagnostic["severity"] == 1) {
        second_line_refused = true;
      }
    }
    const std::string expected = second_line_refused ? "% " : "! ";
    if (written[i] != expected) {
      ++faults;
      ADD_FAILURE() << "wrote \"" << written[i] << "\" instead of \"" << expected << "\" in\n"
                    << files[i];
    }
  }
}

}  // namespace
}  // namespace tarn::test
