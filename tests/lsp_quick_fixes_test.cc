// The quick fixes and hovers of TarnCtl --lsp, through the built server: each fix offered for a
// finding, in order, with its title; its edit applied to the document; and the server's check of
// the document after that edit, sent as didChange, in which the finding is gone and none is new.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/lsp_client.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

json position(int line, int character) { return {{"line", line}, {"character", character}}; }

json range(int line, int from, int to) {
  return {{"start", position(line, from)}, {"end", position(line, to)}};
}

json code_actions(int id, const std::string& uri, int line) {
  return request(id, "textDocument/codeAction",
                 {{"textDocument", {{"uri", uri}}},
                  {"range", range(line, 0, 0)},
                  {"context", {{"diagnostics", json::array()}}}});
}

// The offset of a protocol position in a text of ASCII characters, where a character is a byte.
std::size_t offset_of(const std::string& text, const json& at) {
  std::size_t offset = 0;
  for (int line = at["line"].get<int>(); line > 0; --line) offset = text.find('\n', offset) + 1;
  return offset + at["character"].get<std::size_t>();
}

// The text after one edit of the protocol.
std::string edited(const std::string& text, const json& edit) {
  const std::size_t begin = offset_of(text, edit["range"]["start"]);
  const std::size_t end = offset_of(text, edit["range"]["end"]);
  return text.substr(0, begin) + edit["newText"].get<std::string>() + text.substr(end);
}

// A diagnostic as the tests compare them: its code and its message.
std::vector<std::pair<std::string, std::string>> codes_and_messages(const json& diagnostics) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const json& diagnostic : diagnostics) {
    found.emplace_back(diagnostic["code"], diagnostic["message"]);
  }
  std::sort(found.begin(), found.end());
  return found;
}

struct ExpectedFix {
  std::string title;
  std::string text_after;  // the whole document after its edit
};

struct FixCase {
  const char* name;
  std::string text;                // the document, and its file on disk
  int line;                        // the line of the finding, from 0
  std::vector<std::string> codes;  // the findings that the fixes take away, the first asked about
  std::vector<ExpectedFix> fixes;  // in the order offered; none for a finding without a plain fix
  std::string preferred;           // the title of the fix to take, "" for none
};

// A comment line of 126 characters, up to the blank that ends its first piece.
const std::string long_comment = "; " + [] {
  std::string words;
  for (int i = 0; i < 15; ++i) words += "comment ";
  return words;
}() + "abc ";

const std::vector<FixCase>& fix_cases() {
  static const std::vector<FixCase> table = {
      {"a flag after a word meaning off: the line goes first",
       "; board\nSnoop off\nbaud 2400\n",
       1,
       {"flag_words"},
       {{"Remove the line (snoop stays off)", "; board\nbaud 2400\n"},
        {"Remove the word (snoop stays on)", "; board\nSnoop\nbaud 2400\n"}},
       "Remove the line (snoop stays off)"},
      {"a flag after a word meaning off, in capitals, before a comment",
       "; board\nKeyboard NO ; was yes\nbaud 2400\n",
       1,
       {"flag_words"},
       {{"Remove the line (keyboard stays off)", "; board\nbaud 2400\n"},
        {"Remove the word (keyboard stays on)", "; board\nKeyboard ; was yes\nbaud 2400\n"}},
       "Remove the line (keyboard stays off)"},
      {"a flag after 0",
       "; board\ndoubledos 0\n",
       1,
       {"flag_words"},
       {{"Remove the line (doubledos stays off)", "; board\n"},
        {"Remove the word (doubledos stays on)", "; board\ndoubledos\n"}},
       "Remove the line (doubledos stays off)"},
      {"a flag after a word meaning on: the word goes first",
       "; board\nKeyboard on\nbaud 2400\n",
       1,
       {"flag_words"},
       {{"Remove the word (keyboard stays on)", "; board\nKeyboard\nbaud 2400\n"},
        {"Remove the line (keyboard stays off)", "; board\nbaud 2400\n"}},
       "Remove the word (keyboard stays on)"},
      {"a flag after yes",
       "; board\nsnoop yes\n",
       1,
       {"flag_words"},
       {{"Remove the word (snoop stays on)", "; board\nsnoop\n"},
        {"Remove the line (snoop stays off)", "; board\n"}},
       "Remove the word (snoop stays on)"},
      {"a flag after words that mean neither: both, neither preferred",
       "; board\nverbose all of it\nbaud 2400\n",
       1,
       {"flag_words"},
       {{"Remove the words (verbose stays on)", "; board\nverbose\nbaud 2400\n"},
        {"Remove the line (verbose stays off)", "; board\nbaud 2400\n"}},
       ""},
      {"a flag that another line switches on stays on without the line",
       "; board\ntrace\nverbose off\n",
       2,
       {"flag_words"},
       {{"Remove the line (verbose stays on: line 2 switches it on)", "; board\ntrace\n"},
        {"Remove the word (verbose stays on)", "; board\ntrace\nverbose\n"}},
       ""},
      // `exit 40` begins the line's second piece, which the compiler reads as a line of its own:
      // an edit that moved it, or removed the line, would change the exit value too.
      {"a flag on a line longer than a piece: no fix moves its later pieces",
       "; board\nsnoop off" + std::string(117, ' ') + "exit 40\n",
       1,
       {"flag_words"},
       {},
       ""},
      // The comment's second piece, from column 127, is read as `terse log'.
      {"a long comment whose later piece is read: broken in two at its last blank",
       "; board\n" + long_comment + "terse log\nbaud 2400\n",
       1,
       {"long_line", "flag_words"},
       {{"Break the comment in two (the host gets nothing from it)",
         "; board\n" + long_comment.substr(0, 125) + "\n; terse log\nbaud 2400\n"}},
       "Break the comment in two (the host gets nothing from it)"},
      {"a long comment in a file of CR LF lines: the break is a CR LF too",
       "; board\r\n" + long_comment + "terse log\r\n",
       1,
       {"long_line", "flag_words"},
       {{"Break the comment in two (the host gets nothing from it)",
         "; board\r\n" + long_comment.substr(0, 125) + "\r\n; terse log\r\n"}},
       "Break the comment in two (the host gets nothing from it)"},
      {"a long comment whose second half would be long again: no fix",
       "; board\n" + long_comment + std::string(130, 'y') + " trace\n",
       1,
       {"long_line"},
       {},
       ""},
      {"a name run into the comment character: a blank before it, for both findings",
       "# board\nfile password C:\\BOARD\\USERS# the user list\nbaud 2400\n",
       1,
       {"comment_in_text", "words_not_read"},
       {{"Put a blank before the comment character",
         "# board\nfile password C:\\BOARD\\USERS # the user list\nbaud 2400\n"}},
       "Put a blank before the comment character"},
      {"a comment character inside a name",
       "; board\nfile welcome Display\\Welcome;old\n",
       1,
       {"comment_in_text"},
       {{"Put a blank before the comment character",
         "; board\nfile welcome Display\\Welcome ;old\n"}},
       "Put a blank before the comment character"},
      {"a comment character where the name begins: no plain fix",
       "; board\nfile schedule ;later\n",
       1,
       {"comment_in_text"},
       {},
       ""},
      {"a comment after a text kept whole: no plain fix",
       "; board\nsysop Morgan ; me\n",
       1,
       {"comment_in_text"},
       {},
       ""},
      {"a rate with a dropped zero",
       "; board\nbaud 960\nexit 40\n",
       1,
       {"not_a_modem_rate"},
       {{"Change '960' to '9600'", "; board\nbaud 9600\nexit 40\n"}},
       "Change '960' to '9600'"},
      {"a minus sign",
       "; board\nexit -5\nbaud 2400\n",
       1,
       {"minus_sign"},
       {{"Remove the minus sign (the host gets 5)", "; board\nexit 5\nbaud 2400\n"}},
       "Remove the minus sign (the host gets 5)"},
      {"a rate as a modem writes it",
       "; board\nbaud 19k2\n",
       1,
       {"number_ends"},
       {{"Change '19k2' to '19200'", "; board\nbaud 19200\n"}},
       "Change '19k2' to '19200'"},
      {"letters O for zeros",
       "; board\ndefine normal file limit 2OO ; a day\n",
       1,
       {"number_ends"},
       {{"Change '2OO' to '200'", "; board\ndefine normal file limit 200 ; a day\n"}},
       "Change '2OO' to '200'"},
      {"letters that stand for no number plainly: no fix",
       "; board\ndefine normal file limit 5x\n",
       1,
       {"number_ends"},
       {},
       ""},
      {"a number taken from the comment: no plain fix",
       "; board\nMinimum ; was 2400\n",
       1,
       {"number_from_comment"},
       {},
       ""},
      {"a control character that hides a statement",
       "; board\n\fbaud 300\nexit 40\n",
       1,
       {"hidden_text"},
       {{"Remove the control character (the compiler reads the rest of the line)",
         "; board\nbaud 300\nexit 40\n"}},
       "Remove the control character (the compiler reads the rest of the line)"},
      {"a misspelt statement word: the word alone changes",
       "; board\nbawd 2400\n",
       1,
       {"command_expected"},
       {{"Change 'bawd' to 'baud'", "; board\nbaud 2400\n"}},
       "Change 'bawd' to 'baud'"},
      {"the chart's word for a method: both methods, neither preferred",
       "; board\noutside exec DOOR.BAT\n",
       1,
       {"method_expected"},
       {{"Change 'exec' to 'exit'", "; board\noutside exit DOOR.BAT\n"},
        {"Change 'exec' to 'chain'", "; board\noutside chain DOOR.BAT\n"}},
       ""},
      {"a misspelt word after the statement word",
       "; board\nKill alwys\n",
       1,
       {"kill_word_expected"},
       {{"Change 'alwys' to 'always'", "; board\nKill always\n"}},
       "Change 'alwys' to 'always'"},
      {"words that are not read become a comment",
       "; board\nKill always ask\n",
       1,
       {"words_not_read"},
       {{"Make it a comment", "; board\nKill always ; ask\n"}},
       "Make it a comment"},
      {"a setting given again: the earlier line goes",
       "; board\nexit 40\nexit 50\n",
       2,
       {"given_again"},
       {{"Remove the earlier line 2", "; board\nexit 50\n"}},
       "Remove the earlier line 2"},
  };
  return table;
}

// The diagnostics that the server publishes for `text`, after the edit when there is one.
json diagnostics_after(const ScratchFolder& folder, const std::string& text, const json& edit) {
  const std::string uri = file_uri(folder / "Bbs.Ctl");
  std::vector<json> messages = opening();
  messages.push_back(did_open(uri, text));
  if (!edit.is_null()) {
    messages.push_back(
        notification("textDocument/didChange",
                     {{"textDocument", {{"uri", uri}, {"version", 2}}},
                      {"contentChanges",
                       json::array({{{"range", edit["range"]}, {"text", edit["newText"]}}})}}));
  }
  const std::vector<json> closed = closing();
  messages.insert(messages.end(), closed.begin(), closed.end());
  const ServerRun server = run_server(framed_messages(messages), folder.path());
  const std::vector<json> published = server.notifications("textDocument/publishDiagnostics");
  EXPECT_FALSE(published.empty()) << server.run.err;
  if (published.empty()) return json::array();
  EXPECT_EQ(published.back()["version"], edit.is_null() ? 1 : 2);
  return published.back()["diagnostics"];
}

// Each fix taken in turn: the finding goes, and what is left was there before.
void expect_fixes(const FixCase& c) {
  SCOPED_TRACE(c.name);
  ScratchFolder folder;
  folder.write("Bbs.Ctl", c.text);
  const std::string uri = file_uri(folder / "Bbs.Ctl");
  const json before = diagnostics_after(folder, c.text, nullptr);
  std::vector<std::pair<std::string, std::string>> kept;
  for (const auto& [code, message] : codes_and_messages(before)) {
    if (std::find(c.codes.begin(), c.codes.end(), code) == c.codes.end()) {
      kept.emplace_back(code, message);
    }
  }
  for (const std::string& code : c.codes) {
    ASSERT_EQ(std::count_if(before.begin(), before.end(),
                            [&](const json& d) { return d["code"] == code; }),
              1)
        << code << " in " << before.dump();
  }

  const ServerRun server =
      run_server(framed_messages({opening()[0], opening()[1], did_open(uri, c.text),
                                  code_actions(1, uri, c.line), closing()[0], closing()[1]}),
                 folder.path());
  const json offered = server.answer(1).value()["result"];
  std::vector<json> actions;
  for (const json& action : offered) {
    if (action["diagnostics"][0]["code"] == c.codes.front()) actions.push_back(action);
  }
  ASSERT_EQ(actions.size(), c.fixes.size()) << offered.dump();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const json& action = actions[i];
    const ExpectedFix& fix = c.fixes[i];
    EXPECT_EQ(action["title"], fix.title);
    EXPECT_EQ(action["kind"], "quickfix");
    EXPECT_EQ(action.value("isPreferred", false), fix.title == c.preferred) << fix.title;
    std::vector<std::string> fixed;
    for (const json& diagnostic : action["diagnostics"]) fixed.push_back(diagnostic["code"]);
    EXPECT_EQ(fixed, c.codes) << fix.title;
    const json edits = action["edit"]["changes"][uri];
    ASSERT_EQ(edits.size(), 1u) << action.dump();
    EXPECT_EQ(edited(c.text, edits[0]), fix.text_after) << fix.title;
    const json after = diagnostics_after(folder, c.text, edits[0]);
    EXPECT_EQ(codes_and_messages(after), kept) << fix.title << ": " << after.dump();
  }
}

TEST(LanguageServerQuickFixes, EachFixTakesItsFindingAwayAndBringsNoOther) {
  for (const FixCase& c : fix_cases()) expect_fixes(c);
}

struct HoverCase {
  const char* name;
  std::string text;
  int line;
  int character;
  std::vector<std::string> said;      // parts of the hover's text
  std::vector<std::string> not_said;  // texts that it must not hold
};

TEST(LanguageServerQuickFixes, HoverSaysWhereANumberComesFromAndWhatAWordMeant) {
  const std::vector<HoverCase> cases = {
      {"a number taken from the comment",
       "; board\nexit ;(was 40)\n",
       1,
       1,
       {"This line stores 40: 40 comes from the comment."},
       {"the digits stop"}},
      {"a number taken from the comment, the digits at the line's end",
       "; board\nMinimum ; was 2400\n",
       1,
       2,
       {"This line stores 2400: 2400 comes from the comment."},
       {"the digits stop"}},
      {"a number cut short by a letter keeps its note",
       "; board\nbaud 19k2\n",
       1,
       1,
       {"This line stores 19: the digits stop at k."},
       {"comes from the comment"}},
      {"a misspelt statement word: the suggestion, and what the word meant does",
       "; board\nbawd 2400\n",
       1,
       1,
       {"unknown word 'bawd'; did you mean 'baud'?",
        "`baud`: ", "This line gives the host nothing."},
       {}},
      {"the chart's word for a method",
       "; board\noutside exec DOOR.BAT\n",
       1,
       9,
       {"`outside`: ", "unknown word 'exec'; did you mean 'exit'? (the chart calls `chain' Exec)",
        "This line gives the host nothing."},
       {}},
  };
  for (const HoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("Bbs.Ctl", c.text);
    const std::string uri = file_uri(folder / "Bbs.Ctl");
    const ServerRun server =
        run_server(framed_messages({opening()[0], opening()[1], did_open(uri, c.text),
                                    request(1, "textDocument/hover",
                                            {{"textDocument", {{"uri", uri}}},
                                             {"position", position(c.line, c.character)}}),
                                    closing()[0], closing()[1]}),
                   folder.path());
    const json result = server.answer(1).value()["result"];
    ASSERT_FALSE(result.is_null());
    const std::string text = result["contents"]["value"];
    for (const std::string& part : c.said) EXPECT_NE(text.find(part), std::string::npos) << text;
    for (const std::string& part : c.not_said) {
      EXPECT_EQ(text.find(part), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace tarn::test
