// Vim's support of control files, run for real: vim in Ex mode with contrib/vim on its runtime
// path detects control files, loads the syntax file without an error, shows each word where the
// compiler reads it, finds the comment character as the compiler does, and turns a check's
// diagnostics into quickfix entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "language/char_class.h"
#include "language/vocabulary.h"
#include "support/chart_text.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = TARN_SOURCE_DIR;

std::string vim_string(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Runs vim in Ex mode in `folder` on the commands `body`, with contrib/vim first on its runtime
// path and filetype detection and syntax on. `Role(line, column)` gives the kind of the syntax
// group there (Statement, Keyword, Level, Number, Text, Name, Comment, Error, or nothing). Returns
// what the commands add to the list `out`, then "errors: " with the last error vim met.
std::vector<std::string> run_vim(const ScratchFolder& folder, const std::string& body,
                                 const std::vector<std::pair<std::string, std::string>>& env = {}) {
  const std::string vim = TARN_VIM;
  if (vim.empty()) {
    ADD_FAILURE() << "vim is needed to test contrib/vim: apt-get install vim, then configure again";
    return {};
  }
  const std::string script =
      "set nocompatible\n"
      "let &runtimepath = " +
      vim_string((source_dir / "contrib/vim").string()) +
      " . ',' . $VIMRUNTIME\n"
      "filetype on\n"
      "syntax on\n"
      "let out = []\n"
      "function! Role(line, column) abort\n"
      "  return matchstr(synIDattr(synID(a:line, a:column, 1), 'name'),\n"
      "        \\ '^tarnctl\\zs\\%(Statement\\|Keyword\\|Level\\|Number\\|Text\\|Name\\|Comment"
      "\\|Error\\)')\n"
      "endfunction\n"
      "try\n" +
      body +
      "\ncatch\n"
      "  call add(out, 'exception: ' . v:exception)\n"
      "endtry\n"
      "call add(out, 'errors: ' . v:errmsg)\n"
      "call writefile(out, 'vim.out')\n"
      "qall!\n";
  folder.write("script.vim", script);
  std::vector<std::pair<std::string, std::string>> environment = env;
  environment.push_back({"HOME", folder.path()});
  const RunResult run =
      run_program(vim, {.args = {"-N", "-u", "NONE", "-i", "NONE", "-n", "-es", "-S", "script.vim"},
                        .folder = folder.path(),
                        .env = environment});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::optional<std::string> out = folder.read("vim.out");
  if (!out) {
    ADD_FAILURE() << "vim wrote nothing: " << run.out << run.err;
    return {};
  }
  return lines_of(*out);
}

// The commands that open `file` and add the role at each (line, column).
std::string roles_at(const std::string& file, const std::vector<std::pair<int, int>>& places) {
  std::string body = "edit " + file + "\n";
  for (const auto& [line, column] : places) {
    body += "call add(out, Role(" + std::to_string(line) + ", " + std::to_string(column) + "))\n";
  }
  return body;
}

TEST(VimSupport, DetectsControlFilesAndLoadsTheSyntaxWithoutAnError) {
  ScratchFolder folder;
  fs::copy(source_dir / "examples", folder.path(), fs::copy_options::recursive);
  folder.write("MAIN.CTL", "; another board\nverbose\n");
  folder.write("night.ctl", "; and another\nterse\n");
  // Vim takes *.ctl for a Visual Basic control, which begins so.
  folder.write("Form.ctl", "VERSION 5.00\nBegin VB.UserControl Form\nEnd\n");
  std::string body;
  for (const char* file : {"Bbs.Ctl", "MAIN.CTL", "night.ctl", "Form.ctl"}) {
    body += std::string("edit ") + file +
            "\ncall add(out, &filetype . ' ' . get(b:, 'current_syntax', '-'))\n";
  }
  body += "edit Bbs.Ctl\ncall add(out, matchstr(execute('messages'), 'E\\d\\+:.*'))\n";
  EXPECT_EQ(run_vim(folder, body),
            (std::vector<std::string>{"tarnctl tarnctl", "tarnctl tarnctl", "tarnctl tarnctl",
                                      "vb vb", "", "errors: "}));
}

// Where the compiler reads the words of a table: a line with {} where the word stands, the tables
// it tries there in order, and how their words are shown.
struct WordContext {
  std::string line;
  std::vector<VocabularyTable> tables;
  std::string role;
  bool as_written = false;  // compared with the text as written rather than as a lower-cased word
};

std::vector<WordContext> word_contexts() {
  const std::string statement = "Statement", keyword = "Keyword", level = "Level";
  const VocabularyTable levels = words_of(privilege_words);
  const std::vector<VocabularyTable> attributes = {words_of(leading_attribute_words),
                                                   words_of(file_attribute_word),
                                                   words_of(trailing_attribute_words)};
  return {
      {"{}", {words_of(statement_words)}, statement},
      {"uses {} Display\\Welcome", {words_of(file_kinds)}, keyword},
      {"file {} Data\\Users", {words_of(file_kinds)}, keyword},
      {"path {} Data\\", {words_of(file_kinds)}, keyword},
      {"extern {} C:\\XFER\\DSZ.COM", {words_of(protocols)}, keyword},
      {"show {}", {words_of(show_words)}, keyword},
      {"define {} time 45", {levels}, level},
      {"logon level {}", {levels}, level},
      {"matrix kludge {}", {levels}, level},
      {"echo seenby {}", {levels}, level},
      {"define normal {} 60", {words_of(define_items)}, keyword},
      {"define normal file {} 200", {words_of(file_items)}, keyword},
      {"logon {}", {words_of(logon_options)}, keyword},
      {"matrix {}", {words_of(matrix_options)}, keyword},
      {"matrix refuse {}", {words_of(refuse_words)}, keyword},
      {"matrix after {} exit 50", {words_of(mail_kinds)}, keyword},
      {"matrix after crash {} 50", {words_of(exit_words)}, keyword},
      {"matrix ask {} attach", attributes, keyword},
      {"matrix assume {} attach", attributes, keyword},
      {"matrix ask file {}",
       {words_of(file_attribute_words), words_of(trailing_attribute_words)},
       keyword},
      {"echo {} normal", {words_of(echo_words)}, keyword},
      {"kill {}", {words_of(kill_words)}, keyword},
      {"modem {}", {words_of(modem_words)}, keyword},
      {"outside {} C:\\DOORS\\TREK.EXE", {words_of(method_words)}, keyword},
      {"zero {} C:\\BOARD\\NIGHTLY.BAT", {words_of(method_words)}, keyword},
      {"date {}", {words_of(date_styles)}, keyword, true},
  };
}

bool same_table(const VocabularyTable& a, const VocabularyTable& b) {
  return a.name == b.name && a.words.size() == b.words.size() &&
         std::equal(a.words.begin(), a.words.end(), b.words.begin(),
                    [](const VocabularyWord& x, const VocabularyWord& y) {
                      return x.full_word == y.full_word && x.prefix == y.prefix &&
                             x.match_length == y.match_length;
                    });
}

// The words written for a row: in full, the letters that count alone and with more letters, one
// letter short of them, and in capitals.
std::vector<std::string> probes_of(const VocabularyWord& word) {
  const std::string counted =
      word.prefix.substr(0, std::min<std::size_t>(word.prefix.size(), word.match_length));
  std::vector<std::string> probes = {word.full_word, counted, counted + "zq",
                                     upper(word.full_word)};
  if (counted.size() > 1) probes.push_back(counted.substr(0, counted.size() - 1));
  return probes;
}

// The word that the compiler reads where `written` begins.
std::string word_read(const std::string& written) {
  std::size_t end = 0;
  while (end < written.size() && is_word_char(written[end])) ++end;
  return written.substr(0, end);
}

// Whether the compiler takes `written` for a word of the context's tables.
bool selects(const WordContext& context, const std::string& written) {
  const std::string subject = context.as_written ? written : lower(word_read(written));
  for (const VocabularyTable& table : context.tables) {
    for (const VocabularyWord& word : table.words) {
      if (keyword_matches(subject.c_str(), word.prefix.c_str(), word.match_length)) return true;
    }
  }
  return false;
}

TEST(VimSupport, EveryWordOfTheVocabularyIsShownWhereTheCompilerTakesIt) {
  const std::vector<WordContext> contexts = word_contexts();
  for (const VocabularyTable& table : every_keyword_table()) {
    const bool covered = std::any_of(contexts.begin(), contexts.end(), [&](const WordContext& c) {
      return std::any_of(c.tables.begin(), c.tables.end(),
                         [&](const VocabularyTable& t) { return same_table(t, table); });
    });
    EXPECT_TRUE(covered) << "no line of this test reads the " << table.name << " table";
  }

  std::string file = "; every word of every table\n";
  std::vector<std::pair<int, int>> places;
  std::vector<std::string> expected;
  int line_number = 1;
  for (const WordContext& context : contexts) {
    const std::size_t at = context.line.find("{}");
    for (const VocabularyTable& table : context.tables) {
      for (const VocabularyWord& word : table.words) {
        for (const std::string& probe : probes_of(word)) {
          const std::string line = context.line.substr(0, at) + probe + context.line.substr(at + 2);
          file += line + "\n";
          ++line_number;
          const bool selected = selects(context, probe);
          const std::string role = selected ? context.role : "";
          const int first = static_cast<int>(at) + 1;
          places.push_back({line_number, first});
          expected.push_back(line + " @" + std::to_string(first) + ": " + role);
          if (selected && !context.as_written) {
            const int last = first + static_cast<int>(word_read(probe).size()) - 1;
            places.push_back({line_number, last});
            expected.push_back(line + " @" + std::to_string(last) + ": " + role);
          }
        }
      }
    }
  }
  ScratchFolder folder;
  folder.write("Words.Ctl", file);
  const std::vector<std::string> roles = run_vim(folder, roles_at("Words.Ctl", places));
  ASSERT_EQ(roles.size(), expected.size() + 1);
  EXPECT_EQ(roles.back(), "errors: ");
  int faults = 0;
  for (std::size_t i = 0; i < expected.size() && faults < 20; ++i) {
    const std::string actual = expected[i].substr(0, expected[i].rfind(": ") + 2) + roles[i];
    if (actual != expected[i]) {
      ++faults;
      ADD_FAILURE() << "shown as \"" << roles[i] << "\": " << expected[i];
    }
  }
}

// A line and what stands in it: a piece of its text and how that piece is shown, at both ends.
struct Shown {
  std::string line;
  std::vector<std::pair<std::string, std::string>> pieces;
};

TEST(VimSupport, ShowsNumbersNamesTextsAndCommentsWhereTheStatementsReadThem) {
  const std::vector<Shown> table = {
      // A number is the first digits on the rest of the line, wherever they stand.
      {"baud rate 2400", {{"baud", "Statement"}, {"rate", ""}, {"2400", "Number"}}},
      {"minimum ; was 2400", {{";", ""}, {"2400", "Number"}}},
      {"exit 40 ; after each caller", {{"40", "Number"}, {"; after each caller", "Comment"}}},
      {"define normal file limit 200",
       {{"normal", "Level"}, {"file", "Keyword"}, {"limit", "Keyword"}, {"200", "Number"}}},
      // After "logon" one word is passed over, whatever it is.
      {"define twit logon baud 2400", {{"baud", ""}, {"2400", "Number"}}},
      {"define twit logon 2400", {{"2400", ""}}},
      {"matrix after crash exit 50",
       {{"after", "Keyword"}, {"crash", "Keyword"}, {"exit", "Keyword"}, {"50", "Number"}}},
      {"matrix after crash exit level 50", {{"level", ""}, {"50", ""}}},
      // Texts are stored as written, a comment character included.
      {"sysop Morgan ; not a comment",
       {{"sysop", "Statement"}, {"Morgan ; not a comment", "Text"}}},
      {"log Data\\Tarn.Log", {{"Data\\Tarn.Log", "Text"}}},
      {"modem init ATZ ; sent too", {{"init", "Keyword"}, {"ATZ ; sent too", "Text"}}},
      {"outside run C:\\DOORS\\TREK.EXE /C1",
       {{"run", "Keyword"}, {"C:\\DOORS\\TREK.EXE /C1", "Text"}}},
      {"extern zmodem C:\\XFER\\DSZ.COM port 1", {{"C:\\XFER\\DSZ.COM port 1", "Text"}}},
      // A name ends at its first blank; a comment character right after it is part of it.
      {"uses welcome Display\\Welcome ; the first page",
       {{"Display\\Welcome", "Name"}, {"; the first page", "Comment"}}},
      {"path system Data\\;comment", {{"Data\\;comment", "Name"}}},
      // What follows the words a statement reads is never read: a comment, or a trap.
      {"kill always ; the default is never", {{"always", "Keyword"}, {"; the", "Comment"}}},
      {"kill always # not the comment character", {{"# not", ""}}},
      {"verbose ; everything", {{"; everything", "Comment"}}},
      {"snoop off", {{"snoop", "Statement"}, {"off", ""}}},
      {"show ; the names of the sub-folders", {{"; the", "Comment"}}},
      {"logon pre-register", {{"pre", "Keyword"}, {"-register", ""}}},
      {"date dd mmm yyyy", {{"dd mmm yyyy", "Keyword"}}},
      {"date DD MMM YY", {{"DD", ""}}},
      {"matrix ask file kill", {{"kill", "Keyword"}}},
      {"echo seenby sysop", {{"sysop", "Level"}}},
      {"   ; an indented comment", {{"; an indented comment", "Comment"}}},
      {"# another punctuation character", {{"# another", "Error"}}},
  };
  std::string file = "; what each statement reads\n";
  std::vector<std::pair<int, int>> places;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int line_number = static_cast<int>(i) + 2;
    file += table[i].line + "\n";
    for (const auto& [piece, role] : table[i].pieces) {
      const std::size_t at = table[i].line.find(piece);
      ASSERT_NE(at, std::string::npos) << piece;
      for (std::size_t column : {at + 1, at + piece.size()}) {
        places.push_back({line_number, static_cast<int>(column)});
        expected.push_back(table[i].line + " @" + std::to_string(column) + ": " + role);
      }
    }
  }
  ScratchFolder folder;
  folder.write("Shown.Ctl", file);
  const std::vector<std::string> roles = run_vim(folder, roles_at("Shown.Ctl", places));
  ASSERT_EQ(roles.size(), expected.size() + 1);
  EXPECT_EQ(roles.back(), "errors: ");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].substr(0, expected[i].rfind(": ") + 2) + roles[i], expected[i]);
  }
}

// A control file and what stands at the start of some of its lines: (line, role).
struct CommentCase {
  std::string name;
  std::string file;
  std::vector<std::pair<int, std::string>> starts;
};

TEST(VimSupport, FindsTheCommentCharacterAsTheCompilerDoes) {
  const std::string long_name(120, 'a');
  const std::vector<CommentCase> cases = {
      {"the first line that begins with punctuation",
       "; a comment\nverbose\n# refused\n",
       {{1, "Comment"}, {3, "Error"}}},
      {"any punctuation character",
       "# a comment\n; refused\nverbose\n# another comment\n",
       {{1, "Comment"}, {2, "Error"}, {4, "Comment"}}},
      {"the first word that a statement reads",
       "verbose\nshow %areas\n% a comment\n; refused\n",
       {{3, "Comment"}, {4, "Error"}}},
      {"the word after define's logon",
       "define twit logon ;1200\n# refused\n; a comment\n",
       {{2, "Error"}, {3, "Comment"}}},
      {"not words that no statement reads",
       "kill always # never read\nsysop Morgan # part of the name\nverbose ; never read\n"
       "; a comment\n# refused\n",
       {{4, "Comment"}, {5, "Error"}}},
      {"the second piece of a line longer than 126 characters",
       "sysop " + long_name + "#b\n# a comment\n; refused\n",
       {{2, "Comment"}, {3, "Error"}}},
      {"a byte of the PC's character set whose class is punctuation",
       "\xBA a box\n\xBA more of it\n; refused\n",
       {{1, "Comment"}, {2, "Comment"}, {3, "Error"}}},
      {"a character of a UTF-8 file with a byte-order mark, as code page 437",
       "\xEF\xBB\xBF\xE2\x95\x91 a box\n\xE2\x95\x91 more of it\n; refused\n",
       {{1, "Comment"}, {2, "Comment"}, {3, "Error"}}},
      {"the first byte of a character of a UTF-8 file without a byte-order mark",
       "\xE0\xA4\x81 a comment\n\xE0\xA4\x81 another\n; refused\n",
       {{1, "Comment"}, {2, "Comment"}, {3, "Error"}}},
      {"not a first byte whose class is a letter's",
       "\xE2\x95\x90 x\n; a comment\n# refused\n",
       {{2, "Comment"}, {3, "Error"}}},
  };
  ScratchFolder folder;
  std::string body;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "Case" + std::to_string(i) + ".Ctl";
    folder.write(name, cases[i].file);
    std::vector<std::pair<int, int>> places;
    for (const auto& [line, role] : cases[i].starts) places.push_back({line, 1});
    body += roles_at(name, places);
  }
  std::vector<std::string> expected;
  for (const CommentCase& c : cases) {
    for (const auto& [line, role] : c.starts) expected.push_back(role);
  }
  std::vector<std::string> roles = run_vim(folder, body);
  ASSERT_EQ(roles.size(), expected.size() + 1);
  EXPECT_EQ(roles.back(), "errors: ");
  std::size_t next = 0;
  for (const CommentCase& c : cases) {
    for (const auto& [line, role] : c.starts) {
      EXPECT_EQ(roles[next], role) << c.name << ", line " << line;
      ++next;
    }
  }
}

// A control file and what stands at some of its places: (line, byte column in vim's buffer, role).
struct PieceCase {
  std::string name;
  std::string file;
  std::vector<std::tuple<int, int, std::string>> shown;
};

TEST(VimSupport, ShowsEachPieceOfALongLineAsTheCompilerReadsIt) {
  const auto pad = [](std::size_t count, char c = ' ') { return std::string(count, c); };
  const std::vector<PieceCase> cases = {
      {"pieces of 126 characters",
       "; " + pad(124, 'x') + "Kill always\n" +             // 1: a statement after a comment
           "sysop " + pad(120, 'M') + "Kill always\n" +     // 2: after a text
           "sysop" + pad(121) + "Kill always\n" +           // 3: after blanks that end a piece
           "kill" + pad(122) + "always\n" +                 // 4: a word read in no statement
           "baud" + pad(122) + "2400\n" +                   // 5: nor a number
           pad(123) + "verbose\n" +                         // 6: "ver" selects no statement
           pad(121) + "verbose\n" +                         // 7: "verbo" selects verbose
           "sysop " + pad(120, 'M') + "; a comment\n" +     // 8: a comment line of its own
           "matrix after crash exit" + pad(102) + "5x\n" +  // 9: the value ends with its piece
           pad(126) + pad(126, 'a') + "kill always\n",      // 10: the third piece
       {{1, 1, "Comment"},     {1, 126, "Comment"},   {1, 127, "Statement"},
        {1, 130, "Statement"}, {1, 132, "Keyword"},   {2, 126, "Text"},
        {2, 127, "Statement"}, {2, 132, "Keyword"},   {3, 1, "Statement"},
        {3, 127, "Statement"}, {3, 132, "Keyword"},   {4, 1, "Statement"},
        {4, 127, ""},          {5, 127, ""},          {6, 124, ""},
        {6, 127, ""},          {7, 122, "Statement"}, {7, 126, "Statement"},
        {7, 127, ""},          {8, 126, "Text"},      {8, 127, "Comment"},
        {8, 137, "Comment"},   {9, 126, "Number"},    {9, 127, ""},
        {10, 127, ""},         {10, 252, ""},         {10, 253, "Statement"},
        {10, 258, "Keyword"}}},
      // A character of a file with the byte-order mark is one byte of the PC's character set;
      // vim's columns count the bytes of its UTF-8.
      {"characters of a UTF-8 file with a byte-order mark",
       "\xEF\xBB\xBF; " +
           [] {
             std::string u;
             for (int i = 0; i < 124; ++i) u += "\xC3\xBC";
             return u;
           }() +
           "Kill always\n",
       {{1, 249, "Comment"}, {1, 251, "Statement"}, {1, 256, "Keyword"}}},
      // A file that is not UTF-8, read by vim as latin1: each of its bytes is a character.
      {"bytes of a file that vim reads as latin1",
       "; " + pad(124, '\x81') + "Kill always\n",
       {{1, 249, "Comment"}, {1, 251, "Statement"}, {1, 256, "Keyword"}}},
      // A UTF-8 file without the mark is read as its bytes, each character as several.
      {"bytes of a UTF-8 file without a byte-order mark",
       "; " +
           [] {
             std::string e;
             for (int i = 0; i < 62; ++i) e += "\xC3\xA9";
             return e;
           }() +
           "Kill always\n",
       {{1, 125, "Comment"}, {1, 127, "Statement"}, {1, 132, "Keyword"}}},
  };
  ScratchFolder folder;
  std::string body;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "Piece" + std::to_string(i) + ".Ctl";
    folder.write(name, cases[i].file);
    std::vector<std::pair<int, int>> places;
    for (const auto& [line, column, role] : cases[i].shown) {
      places.push_back({line, column});
      expected.push_back(cases[i].name + ", line " + std::to_string(line) + " @" +
                         std::to_string(column) + ": " + role);
    }
    body += roles_at(name, places);
  }
  const std::vector<std::string> roles = run_vim(folder, body);
  ASSERT_EQ(roles.size(), expected.size() + 1);
  EXPECT_EQ(roles.back(), "errors: ");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].substr(0, expected[i].rfind(": ") + 2) + roles[i], expected[i]);
  }
}

TEST(VimSupport, ALineThatGrowsIsShownInItsPiecesToo) {
  // Its second piece is a word that no statement begins with, its third a statement.
  ScratchFolder folder;
  folder.write("Grown.Ctl", "; a board\nverbose\n");
  const std::string line = "; " + std::string(250, 'x') + "Kill always";
  const std::string body = "edit Grown.Ctl\ncall append(2, '" + line +
                           "')\n"
                           "doautocmd TextChanged\n"
                           "call add(out, join(map([126, 127, 252, 253, 258], {_, c -> Role(3, c)})"
                           ", ','))\n";
  EXPECT_EQ(run_vim(folder, body),
            (std::vector<std::string>{"Comment,,,Statement,Keyword", "errors: "}));
}

TEST(VimSupport, TheCommentCharacterFollowsTheEdits) {
  ScratchFolder folder;
  folder.write("Edited.Ctl", "verbose\n# a comment\n; refused\n");
  const std::string body =
      "edit Edited.Ctl\n"
      "call add(out, Role(2, 1) . ' ' . Role(3, 1))\n"
      "call setline(1, '; a comment now')\n"
      "doautocmd TextChanged\n"
      "call add(out, Role(1, 1) . ' ' . Role(2, 1) . ' ' . Role(3, 1))\n"
      "1delete\n"
      "doautocmd TextChanged\n"
      "call add(out, Role(1, 1) . ' ' . Role(2, 1))\n";
  EXPECT_EQ(run_vim(folder, body),
            (std::vector<std::string>{"Comment Error", "Comment Error Comment", "Comment Error",
                                      "errors: "}));
}

// The quickfix entries as file|line|column|type|valid|text.
const std::string quickfix_entries =
    "for e in getqflist()\n"
    "  call add(out, join([bufname(e.bufnr), e.lnum, e.col, e.type, e.valid, e.text], '|'))\n"
    "endfor\n";

TEST(VimSupport, MakeRunsTheCheckAndFillsTheQuickfixList) {
  ScratchFolder folder;
  folder.write("Faulty.Ctl", "; a faulty control file\nbawd 19200\nsnoop off\n");
  // A check's output as TarnCtl --check writes it, from a stand-in that also keeps its arguments.
  folder.write(
      "check.txt",
      "Faulty.Ctl:2:1: error: Command expected: ' 19200' (unknown word 'bawd'; did you mean "
      "'baud'?)\n"
      "Faulty.Ctl:3:7: warning: 'off' is not read: snoop mode is switched on\n"
      "Faulty.Ctl:9:1: warning: the sysop's name is given again\n"
      "Faulty.Ctl:4:1: note: the sysop's name was given here\n"
      "Faulty.Ctl:12:6: error: Date format expected: 'DD:MM:YY'\n"
      "Board 2/Main.Ctl:7:127: warning: the line is longer than 126 characters\n"
      "Missing.Ctl: error: No such file or directory\n");
  folder.write("bin/TarnCtl", "#!/bin/sh\nprintf '%s\\n' \"$@\" > arguments.txt\ncat check.txt\n");
  fs::permissions(folder / "bin/TarnCtl", fs::perms::owner_all);
  const std::string body = "edit Faulty.Ctl\ncompiler tarnctl\nsilent make!\n" + quickfix_entries;
  const std::vector<std::string> entries =
      run_vim(folder, body, {{"PATH", folder / "bin" + ":" + std::getenv("PATH")}});
  EXPECT_EQ(entries,
            (std::vector<std::string>{
                "Faulty.Ctl|2|1|e|1|Command expected: ' 19200' (unknown word 'bawd'; did you "
                "mean 'baud'?)",
                "Faulty.Ctl|3|7|w|1|'off' is not read: snoop mode is switched on",
                "Faulty.Ctl|9|1|w|1|the sysop's name is given again",
                "Faulty.Ctl|4|1|n|1|the sysop's name was given here",
                "Faulty.Ctl|12|6|e|1|Date format expected: 'DD:MM:YY'",
                "Board 2/Main.Ctl|7|127|w|1|the line is longer than 126 characters",
                "Missing.Ctl|0|0|e|1|No such file or directory",
                "errors: ",
            }));
  EXPECT_EQ(folder.read("arguments.txt"), "--check\nFaulty.Ctl\n");
}

TEST(VimSupport, MakeFillsTheQuickfixListFromTheCheckOfAFaultyFile) {
  ScratchFolder folder;
  // In a folder whose name has a blank: the check names the file as it opened it, and vim finds
  // the buffer by that name.
  folder.write("Board 2/Faulty.Ctl",
               "; a faulty control file\nbawd 19200\nsnoop off\nexit 300\nsysop Morgan\n"
               "sysop Tarnwell\n");
  const std::string body =
      "edit Board\\ 2/Faulty.Ctl\ncompiler tarnctl\nsilent make!\n"
      "for e in getqflist()\n"
      "  call add(out, join([e.bufnr == bufnr('%'), e.lnum, e.col, e.type, e.valid], '|'))\n"
      "endfor\n"
      "edit Missing.Ctl\ncompiler tarnctl\nsilent make!\n" +
      quickfix_entries;
  const std::string programs = fs::path(TARNCTL_PATH).parent_path().string();
  EXPECT_EQ(run_vim(folder, body, {{"PATH", programs + ":" + std::getenv("PATH")}}),
            (std::vector<std::string>{
                "1|2|1|e|1",  // bawd: no statement word
                "1|3|7|w|1",  // snoop reads no word: "off" is not read
                "1|4|6|w|1",  // 300 is cut to 8 bits
                "1|6|1|w|1",  // the sysop's name given again
                "1|5|1|n|1",  // where it was given first
                "Missing.Ctl|0|0|e|1|No such file or directory",
                "errors: ",
            }));
}

// A control file in UTF-8 behind the byte-order mark names a display file with a DOS character:
// in a UTF-8 locale the check writes its whole line in UTF-8, so the quickfix list shows the
// name as the editor shows the file, not the DOS byte.
TEST(VimSupport, MakeShowsDosCharactersOfAMarkedFileInTheQuickfixList) {
  ScratchFolder folder;
  folder.write("Board.Ctl",
               "\xEF\xBB\xBF; Gr\xC3\xBC\xC3\x9F"
               "e\nuses welcome TXT\\BEGR\xC3\x9CSSUNG\n");
  const std::string programs = fs::path(TARNCTL_PATH).parent_path().string();
  const std::string body =
      "set encoding=utf-8\nedit Board.Ctl\ncompiler tarnctl\nsilent make!\n" + quickfix_entries;
  const std::vector<std::string> entries = run_vim(
      folder, body, {{"PATH", programs + ":" + std::getenv("PATH")}, {"LC_ALL", "C.UTF-8"}});
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0], "Board.Ctl|2|14|e|1|File not found: 'TXT\\BEGR\xC3\x9CSSUNG.BBS'");
  EXPECT_EQ(entries[1].rfind("Board.Ctl|2|14|n|1|looked for the file TXT/", 0), 0u) << entries[1];
  EXPECT_NE(entries[1].find("BEGR\xC3\x9CSSUNG.BBS"), std::string::npos) << entries[1];
}

TEST(VimSupport, MakeRunsTheCheckOfTheProgramThatAVariableNames) {
  // A build's TarnCtl in a folder whose name has a blank and that is not on PATH, named with ~.
  ScratchFolder folder;
  folder.write("Faulty.Ctl", "; a faulty control file\nbawd 19200\nsnoop off\n");
  folder.make_folder("my build");
  fs::create_symlink(TARNCTL_PATH, folder / "my build/TarnCtl");
  const std::string body =
      "let g:tarnctl_program = '~/my build/TarnCtl'\n"
      "edit Faulty.Ctl\ncompiler tarnctl\nsilent make!\n"
      "for e in getqflist()\n"
      "  call add(out, join([e.bufnr == bufnr('%'), e.lnum, e.col, e.type, e.valid], '|'))\n"
      "endfor\n";
  EXPECT_EQ(run_vim(folder, body, {{"PATH", "/usr/bin:/bin"}}),
            (std::vector<std::string>{"1|2|1|e|1", "1|3|7|w|1", "errors: "}));
}

}  // namespace
}  // namespace tarn::test
