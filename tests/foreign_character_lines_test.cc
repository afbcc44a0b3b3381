// A character that the DOS character set lacks in a marked UTF-8 control file: the compile stops
// there as before; the check, the plan and the language server report it and read on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/compiler_runs.h"
#include "support/lsp_client.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

const std::string mark = "\xEF\xBB\xBF";
const std::string euro = "\xE2\x82\xAC";
const char* const foreign = "Character not in the DOS character set";
const std::string comment_note =
    "this line is a comment; the compile fails on its character all the same";

// What follows the line with the character in most cases: an error, a warning and a clean line.
const std::string three_lines = "Bawd 2400\nSnoop off\nBaud 2400\n";
std::string three_lines_report(int first) {
  const std::string bawd = "Bbs.Ctl:" + std::to_string(first) +
                           ":1: error: Command expected: ' 2400' (unknown word 'bawd'; did you "
                           "mean 'baud'?)\n";
  const std::string snoop = "Bbs.Ctl:" + std::to_string(first + 1) +
                            ":7: warning: `snoop' reads no word after it: 'off' is not read, and "
                            "the statement switches snoop mode on all the same; to leave it off, "
                            "remove the line\n";
  return bawd + snoop;
}

// A diagnostic of the language server, where it begins (from 0, in UTF-16 units, of which the
// byte-order mark that the document sent begins its first line with one), and the related note
// where there is one.
struct Diagnostic {
  std::string code;
  int line;
  int character;
  std::string note = "";
  int note_line = 0;
  int note_character = 0;
  bool operator==(const Diagnostic&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Diagnostic& d) {
  return out << d.code << " " << d.line << ":" << d.character << " [" << d.note << " "
             << d.note_line << ":" << d.note_character << "]";
}

// The diagnostics `before` and those of the three lines from `first` on.
std::vector<Diagnostic> then_three_lines(std::vector<Diagnostic> before, int first) {
  before.push_back({"command_expected", first, 0});
  before.push_back({"flag_words", first + 1, 6});
  return before;
}

// The outline's statements: the keys each sets, and its line (from 0).
struct Symbol {
  std::string keys;
  int line;
  bool operator==(const Symbol&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Symbol& s) {
  return out << s.keys << "@" << s.line;
}

std::vector<Symbol> three_lines_symbols(int first) {
  return {{"snoop", first + 1}, {"baud", first + 2}};
}

struct Case {
  const char* name;
  std::string control;
  std::string compile_report;  // the error stream of a plain compile, which stops at the character
  std::string check_report;    // standard output of the check, whole
  std::vector<Diagnostic> diagnostics;
  std::vector<Symbol> outline;
  bool valid_utf8 = true;  // an editor sends the server only UTF-8, as the protocol's JSON is
};

std::vector<Case> cases() {
  const std::string long_comment = "; " + std::string(130, 'x');
  return {
      {"the example of a board's comment",
       mark + "; Bj\xC3\xB6rn's board " + euro + "\nBawd 2400\nSnoop off\n",
       fault(no_comment, 1, foreign, euro),
       "Bbs.Ctl:1:18: error: Character not in the DOS character set: '" + euro +
           "'\n"
           "Bbs.Ctl:1:1: note: " +
           comment_note + "\n" + three_lines_report(2),
       {{"foreign_character", 0, 17, comment_note, 0, 1},
        {"command_expected", 1, 0},
        {"flag_words", 2, 6}},
       {{"snoop", 2}}},
      {"in a comment", mark + "; Bj\xC3\xB6rn " + euro + " 5\n" + three_lines,
       fault(no_comment, 1, foreign, euro + " 5"),
       "Bbs.Ctl:1:10: error: Character not in the DOS character set: '" + euro +
           " 5'\n"
           "Bbs.Ctl:1:1: note: " +
           comment_note + "\n" + three_lines_report(2),
       then_three_lines({{"foreign_character", 0, 9, comment_note, 0, 1}}, 1),
       three_lines_symbols(1)},
      {"in an indented comment after the comment character is settled",
       mark + "; board\n   ; was " + euro + "\n" + three_lines, fault(semicolon, 2, foreign, euro),
       "Bbs.Ctl:2:10: error: Character not in the DOS character set: '" + euro +
           "'\n"
           "Bbs.Ctl:2:4: note: " +
           comment_note + "\n" + three_lines_report(3),
       then_three_lines({{"foreign_character", 1, 9, comment_note, 1, 3}}, 2),
       three_lines_symbols(2)},
      {"in a statement: it sets nothing, and no note",
       mark + "; board\nsysop Bj\xC3\xB6rn " + euro + " M\xC3\xBCller\n" + three_lines,
       fault(semicolon, 2, foreign, euro + " M\xC3\xBCller"),
       "Bbs.Ctl:2:14: error: Character not in the DOS character set: '" + euro +
           " M\xC3\xBCller'\n" + three_lines_report(3),
       then_three_lines({{"foreign_character", 1, 12}}, 2), three_lines_symbols(2)},
      {"in the comment behind a statement: the line is no comment",
       mark + "; board\nBaud 1200 ; was " + euro + "\n" + three_lines,
       fault(semicolon, 2, foreign, euro),
       "Bbs.Ctl:2:17: error: Character not in the DOS character set: '" + euro + "'\n" +
           three_lines_report(3),
       then_three_lines({{"foreign_character", 1, 16}}, 2), three_lines_symbols(2)},
      {"first on its line", mark + "; board\n" + euro + " sign\n" + three_lines,
       fault(semicolon, 2, foreign, euro + " sign"),
       "Bbs.Ctl:2:1: error: Character not in the DOS character set: '" + euro + " sign'\n" +
           three_lines_report(3),
       then_three_lines({{"foreign_character", 1, 0}}, 2), three_lines_symbols(2)},
      {"bytes that are not UTF-8 in a comment", mark + "; J\xFCrgen\n" + three_lines,
       fault(no_comment, 1, foreign, "\\xFCrgen"),
       "Bbs.Ctl:1:4: error: Character not in the DOS character set: '\\xFCrgen'\n"
       "Bbs.Ctl:1:1: note: " +
           comment_note + "\n" + three_lines_report(2),
       then_three_lines({{"foreign_character", 0, 4, comment_note, 0, 1}}, 1),
       three_lines_symbols(1), false},
      // The comment line settles the comment character, as it would without the character: the
      // number that the next line takes from its comment is warned about.
      {"the comment character of a first comment line",
       mark + "% Bj\xC3\xB6rn " + euro + "\nMinimum % was 2400\n",
       fault(no_comment, 1, foreign, euro),
       "Bbs.Ctl:1:10: error: Character not in the DOS character set: '" + euro +
           "'\n"
           "Bbs.Ctl:1:1: note: " +
           comment_note +
           "\n"
           "Bbs.Ctl:2:15: warning: the number 2400 is taken from the comment: the compiler "
           "passes over everything before the first digit, the comment character `%' too; "
           "write the number before the comment\n",
       {{"foreign_character", 0, 9, comment_note, 0, 1}, {"number_from_comment", 1, 14}},
       {{"minimum", 1}}},
      {"two such lines, CR LF line ends",
       mark + "; " + euro + "\r\nBawd 2400\r\n; \xE2\x98\xBA\r\nSnoop off\r\n",
       fault(no_comment, 1, foreign, euro),
       "Bbs.Ctl:1:3: error: Character not in the DOS character set: '" + euro +
           "'\n"
           "Bbs.Ctl:1:1: note: " +
           comment_note +
           "\n"
           "Bbs.Ctl:2:1: error: Command expected: ' 2400' (unknown word 'bawd'; did you mean "
           "'baud'?)\n"
           "Bbs.Ctl:3:3: error: Character not in the DOS character set: '\xE2\x98\xBA'\n"
           "Bbs.Ctl:3:1: note: " +
           comment_note +
           "\n"
           "Bbs.Ctl:4:7: warning: `snoop' reads no word after it: 'off' is not read, and the "
           "statement switches snoop mode on all the same; to leave it off, remove the line\n",
       {{"foreign_character", 0, 3, comment_note, 0, 1},
        {"command_expected", 1, 0},
        {"foreign_character", 2, 2, comment_note, 2, 0},
        {"flag_words", 3, 6}},
       {{"snoop", 3}}},
      {"the last line, without a line end",
       mark + "; board\nSnoop off\n; " + euro,
       fault(semicolon, 3, foreign, euro),
       "Bbs.Ctl:2:7: warning: `snoop' reads no word after it: 'off' is not read, and the "
       "statement switches snoop mode on all the same; to leave it off, remove the line\n"
       "Bbs.Ctl:3:3: error: Character not in the DOS character set: '" +
           euro +
           "'\n"
           "Bbs.Ctl:3:1: note: " +
           comment_note + "\n",
       {{"flag_words", 1, 6}, {"foreign_character", 2, 2, comment_note, 2, 0}},
       {{"snoop", 1}}},
      // The compile reads the second piece of the long line as a line of its own, which is no
      // comment; the rest of the physical line is passed over all the same.
      {"in the second piece of a long comment line",
       mark + "; board\n" + long_comment + euro + " " + std::string(20, 'y') + "\n" + three_lines,
       fault(semicolon, 3, foreign, euro + " " + std::string(20, 'y')),
       "Bbs.Ctl:2:127: warning: this line is longer than 126 characters: from here on the "
       "compiler reads it as a line of its own, 'xxxxxx'; break the line in two before this "
       "column\n"
       "Bbs.Ctl:2:133: error: Character not in the DOS character set: '" +
           euro + " " + std::string(20, 'y') + "'\n" + three_lines_report(3),
       then_three_lines({{"long_line", 1, 126}, {"foreign_character", 1, 132}}, 2),
       three_lines_symbols(2)},
  };
}

TEST(ForeignCharacterLines, TheCompileStopsAtTheCharacterAsBefore) {
  for (const Case& c : cases()) {
    const Compiled compiled = compile(c.control);
    EXPECT_EQ(compiled.run.err, c.compile_report) << c.name;
    EXPECT_EQ(compiled.run.status, 1) << c.name;
    EXPECT_EQ(compiled.file, std::nullopt) << c.name;
  }
}

TEST(ForeignCharacterLines, TheCheckReportsTheCharacterAndReadsOn) {
  for (const Case& c : cases()) {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", c.control);
    const RunResult run =
        run_tarnctl({.args = {"--check"}, .folder = folder.path(), .env = {{"LC_ALL", "C.UTF-8"}}});
    EXPECT_EQ(run.out, c.check_report) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
  }
}

// The plan writes the check's findings on the error stream, and no plan: the file has an error.
TEST(ForeignCharacterLines, ThePlanReportsTheCheckAndNoChanges) {
  for (const Case& c : cases()) {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", c.control);
    const RunResult run =
        run_tarnctl({.args = {"--plan"}, .folder = folder.path(), .env = {{"LC_ALL", "C.UTF-8"}}});
    EXPECT_EQ(run.err, c.check_report) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.status, 2) << c.name;
  }
}

std::vector<Diagnostic> diagnostics_of(const json& published) {
  std::vector<Diagnostic> found;
  for (const json& d : published) {
    Diagnostic diagnostic{d["code"], d["range"]["start"]["line"], d["range"]["start"]["character"]};
    if (d.contains("relatedInformation")) {
      const json& related = d["relatedInformation"];
      EXPECT_EQ(related.size(), 1u) << related.dump();
      diagnostic.note = related[0]["message"];
      diagnostic.note_line = related[0]["location"]["range"]["start"]["line"];
      diagnostic.note_character = related[0]["location"]["range"]["start"]["character"];
    }
    found.push_back(diagnostic);
  }
  return found;
}

std::vector<Symbol> symbols_of(const json& topics) {
  std::vector<Symbol> found;
  for (const json& topic : topics) {
    for (const json& child : topic["children"]) {
      found.push_back({child["detail"], child["range"]["start"]["line"]});
    }
  }
  return found;
}

TEST(ForeignCharacterLines, TheLanguageServerShowsEveryFindingAndTheOutline) {
  const json shows_related_places = {
      {"textDocument", {{"publishDiagnostics", {{"relatedInformation", true}}}}}};
  for (const Case& c : cases()) {
    if (!c.valid_utf8) continue;
    ScratchFolder folder;
    folder.write("Bbs.Ctl", c.control);
    const std::string uri = file_uri(folder / "Bbs.Ctl");
    std::vector<json> messages = opening(shows_related_places);
    messages.push_back(did_open(uri, c.control));
    messages.push_back(
        request(1, "textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}}));
    for (const json& m : closing()) messages.push_back(m);
    const ServerRun server = run_server(framed_messages(messages), folder.path());
    EXPECT_EQ(server.run.status, 0) << c.name << server.run.err;
    EXPECT_EQ(diagnostics_of(server.last_diagnostics(uri)), c.diagnostics) << c.name;
    EXPECT_EQ(symbols_of(server.answer(1).value()["result"]), c.outline) << c.name;
  }
}

}  // namespace
}  // namespace tarn::test
