// TarnCtl --lsp as an editor meets it: exchanges of the protocol through pipes with the built
// program, each case the messages a client sends and what the answers must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/lsp_client.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// The control file of the README's check, line by line (from 0, as the protocol counts).
constexpr char faulty_file[] =
    "; Bbs.Ctl -- my board\n"            // 0
    "Sysop Morgan Tarnwell\n"            // 1
    "Bawd 19200\n"                       // 2
    "Minimum ; was 2400\n"               // 3
    "Snoop off\n"                        // 4
    "Define Normal Time 45000\n"         // 5
    "Uses Welcome D:\\BOARD\\WELCOME\n"  // 6
    "Kill always # ask is too slow\n"    // 7
    "Exit 40\n"                          // 8
    "Exit 50\n"                          // 9
    "baud 19k2\n"                        // 10
    "define normal time 60\n";           // 11

// Both numbers count from 0. The character counts UTF-16 units, or bytes once an exchange has
// settled on UTF-8.
json position(int line, int character) { return {{"line", line}, {"character", character}}; }

// A range within one line that stops before `to`: range(2, 0, 4) covers the four letters of `Bawd`
// in faulty_file. With from equal to to it is empty, which as an edit means an insertion.
json range(int line, int from, int to) {
  return {{"start", position(line, from)}, {"end", position(line, to)}};
}

// The parameters that hover and completion have in common.
json at(const std::string& uri, int line, int character) {
  return {{"textDocument", {{"uri", uri}}}, {"position", position(line, character)}};
}

// The changes are applied in the order of the array, each to the text that the one before it left.
// The version comes back with the published diagnostics, which is how an exchange knows the text
// they belong to.
json change(const std::string& uri, int version, json changes) {
  return notification("textDocument/didChange",
                      {{"textDocument", {{"uri", uri}, {"version", version}}},
                       {"contentChanges", std::move(changes)}});
}

// The diagnostic of a code, or null.
json diagnostic_with(const json& diagnostics, const std::string& code) {
  for (const json& diagnostic : diagnostics) {
    // The first match wins, so if a code occurs twice only the earlier finding is looked at.
    if (diagnostic["code"] == code) return diagnostic;
  }
  // Null makes absence something to test for: the quick-fix exchange asks is_null() to see that
  // command_expected has gone.
  return nullptr;
}

// Keeps the order of the items. A label that is no string makes the conversion throw, which fails
// the test.
std::vector<std::string> labels(const json& items) {
  std::vector<std::string> found;
  for (const json& item : items) found.push_back(item["label"]);
  return found;
}

// The whole label must match; a longer label that merely contains the word does not count.
bool holds(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The order of the parts is the order in which the server reads them, so opening() goes first and
// closing() last wherever the server is to end with 0.
std::vector<json> joined(std::vector<std::vector<json>> parts) {
  std::vector<json> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The capabilities of a client that shows the related places of a diagnostic, of one that says
// it does not, and of one that says nothing of them.
const json shows_related_places = {
    {"textDocument", {{"publishDiagnostics", {{"relatedInformation", true}}}}}};
const json shows_no_related_places = {
    {"textDocument", {{"publishDiagnostics", {{"relatedInformation", false}}}}}};

// The diagnostics of the faulty file for a client that shows no related places.
void expect_notes_in_message(const ServerRun& server, const std::string& uri) {
  const json diagnostics = server.last_diagnostics(uri);
  const json missing = diagnostic_with(diagnostics, "file_not_found");
  EXPECT_EQ(missing["range"], range(6, 13, 29));
  EXPECT_EQ(missing["message"],
            testing_windows_programs()
                ? "File not found: 'D:\\BOARD\\WELCOME.BBS'\n"
                  "looked for the file D:\\BOARD\\WELCOME.BBS"
                : "File not found: 'D:\\BOARD\\WELCOME.BBS'\n"
                  "no folder stands for the drive D: (TARN_DRIVE_D is not set), so "
                  "nothing on it is found");
  const json again = diagnostic_with(diagnostics, "given_again");
  EXPECT_EQ(again["message"],
            "the setting `exit' is given again, with another value: this line wins over "
            "line 9; keep one of the two\n"
            "the earlier `exit', which line 10 overrides");
  EXPECT_EQ(diagnostic_with(diagnostics, "command_expected")["message"],
            "Command expected: ' 19200' (unknown word 'bawd'; did you mean 'baud'?)");
  for (const json& diagnostic : diagnostics) {
    EXPECT_FALSE(diagnostic.contains("relatedInformation")) << diagnostic.dump();
  }
}

// One row of the table. The scratch folder, and with it the URI, differs for each exchange, so the
// messages are built by a function once the URI is known, and the checks are handed the same URI
// to compare with.
struct Exchange {
  const char* name;
  std::string file_bytes;  // the file on disk, Bbs.Ctl; none when empty
  std::function<std::vector<json>(const std::string& uri)> messages;
  std::function<void(const ServerRun& server, const std::string& uri)> expect;
  // The exit status that the server must end with. Rows that leave it out expect 0; the last two,
  // which skip the shutdown or the exit, give 1.
  int status = 0;
};

const std::vector<Exchange>& exchanges() {
  static const std::vector<Exchange> table = {
      {"initialize offers UTF-16 unless the client offers UTF-8", "",
       [](const std::string&) {
         return joined({{request(0, "initialize", {{"capabilities", json::object()}})}, closing()});
       },
       [](const ServerRun& server, const std::string&) {
         const json capabilities = server.answer(0).value()["result"]["capabilities"];
         EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
         EXPECT_EQ(capabilities["hoverProvider"], true);
         EXPECT_EQ(capabilities["documentSymbolProvider"], true);
         EXPECT_TRUE(capabilities.contains("completionProvider"));
         EXPECT_TRUE(capabilities.contains("codeActionProvider"));
         EXPECT_FALSE(capabilities.contains("documentFormattingProvider"));
         EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);  // incremental
         EXPECT_EQ(server.answer(999).value()["result"], nullptr);
       }},
      {"initialize takes UTF-8 when the client offers it", "",
       [](const std::string&) {
         return joined(
             {opening({{"general", {{"positionEncodings", json::array({"utf-8", "utf-16"})}}}}),
              closing()});
       },
       [](const ServerRun& server, const std::string&) {
         EXPECT_EQ(server.answer(0).value()["result"]["capabilities"]["positionEncoding"], "utf-8");
       }},
      {"a faulty file: every error and warning with its range, severity and name", faulty_file,
       [](const std::string& uri) {
         return joined({opening(shows_related_places), {did_open(uri, faulty_file)}, closing()});
       },
       [](const ServerRun& server, const std::string& uri) {
         const json diagnostics = server.last_diagnostics(uri);
         const json bawd = diagnostic_with(diagnostics, "command_expected");
         EXPECT_EQ(bawd["range"], range(2, 0, 4));
         EXPECT_EQ(bawd["severity"], 1);
         EXPECT_EQ(bawd["message"],
                   "Command expected: ' 19200' (unknown word 'bawd'; did you mean 'baud'?)");
         const json snoop = diagnostic_with(diagnostics, "flag_words");
         EXPECT_EQ(snoop["range"], range(4, 6, 9));
         EXPECT_EQ(snoop["severity"], 2);
         EXPECT_EQ(diagnostic_with(diagnostics, "number_from_comment")["range"]["start"],
                   position(3, 14));
         EXPECT_EQ(diagnostic_with(diagnostics, "number_16_bits")["range"], range(5, 19, 24));
         const json missing = diagnostic_with(diagnostics, "file_not_found");
         EXPECT_EQ(missing["range"], range(6, 13, 29));
         // On Windows the drive D: is the system's own.
         EXPECT_EQ(missing["relatedInformation"][0]["message"],
                   testing_windows_programs()
                       ? "looked for the file D:\\BOARD\\WELCOME.BBS"
                       : "no folder stands for the drive D: (TARN_DRIVE_D is not set), so "
                         "nothing on it is found");
         const json words = diagnostic_with(diagnostics, "words_not_read");
         EXPECT_EQ(words["range"], range(7, 12, 29));
         const json again = diagnostic_with(diagnostics, "given_again");
         EXPECT_EQ(again["range"]["start"], position(9, 0));
         EXPECT_EQ(again["relatedInformation"][0]["location"]["uri"], uri);
         EXPECT_EQ(again["relatedInformation"][0]["location"]["range"]["start"], position(8, 0));
         EXPECT_EQ(again["relatedInformation"][0]["message"],
                   "the earlier `exit', which line 10 overrides");
         EXPECT_EQ(diagnostic_with(diagnostics, "number_ends")["range"], range(10, 7, 9));
         EXPECT_EQ(bawd["message"].get<std::string>().find('\n'), std::string::npos);
       }},
      // eglot 1.9 shows no related places: each note is a line of the message after the text.
      {"a client that says it shows no related places gets the notes in the message", faulty_file,
       [](const std::string& uri) {
         return joined({opening(shows_no_related_places), {did_open(uri, faulty_file)}, closing()});
       },
       expect_notes_in_message},
      {"a client that says nothing of related places gets the notes in the message", faulty_file,
       [](const std::string& uri) {
         return joined({opening(), {did_open(uri, faulty_file)}, closing()});
       },
       expect_notes_in_message},
      {"hover: what the statement does and what this line gives the host", faulty_file,
       [](const std::string& uri) {
         return joined(
             {opening(),
              {did_open(uri, faulty_file), request(1, "textDocument/hover", at(uri, 10, 1)),
               request(2, "textDocument/hover", at(uri, 11, 20)),
               request(3, "textDocument/hover", at(uri, 0, 3))},
              closing()});
       },
       [](const ServerRun& server, const std::string&) {
         const std::string baud = server.answer(1).value()["result"]["contents"]["value"];
         EXPECT_NE(baud.find("stores 19: the digits stop at k"), std::string::npos) << baud;
         EXPECT_NE(baud.find("`baud`"), std::string::npos) << baud;
         EXPECT_NE(baud.find("The highest baud rate of the modem"), std::string::npos) << baud;
         const std::string time = server.answer(2).value()["result"]["contents"]["value"];
         EXPECT_NE(time.find("stores 60 minutes, for the class Normal"), std::string::npos) << time;
         EXPECT_NE(time.find("classes.normal.time"), std::string::npos) << time;
         EXPECT_EQ(server.answer(3).value()["result"], nullptr);  // a comment
       }},
      {"completion: statement words at a line's start, levels after define, none in a comment",
       "; board\nverbose\n\ndefine \n; def\ndate \n",
       [](const std::string& uri) {
         return joined({opening(),
                        {did_open(uri, "; board\nverbose\n\ndefine \n; def\ndate \n"),
                         request(1, "textDocument/completion", at(uri, 2, 0)),
                         request(2, "textDocument/completion", at(uri, 3, 7)),
                         request(3, "textDocument/completion", at(uri, 4, 5)),
                         request(4, "textDocument/completion", at(uri, 5, 5)),
                         request(5, "textDocument/completion", at(uri, 1, 3))},
                        closing()});
       },
       [](const ServerRun& server, const std::string&) {
         const json start = server.answer(1).value()["result"];
         const std::vector<std::string> words = labels(start);
         for (const char* word : {"modem", "logon", "baud", "define", "uses", "sysop", "extern"}) {
           EXPECT_TRUE(holds(words, word)) << word;
         }
         EXPECT_EQ(words.size(), 26u);
         for (const json& item : start) EXPECT_FALSE(item["detail"].get<std::string>().empty());
         const std::vector<std::string> levels = labels(server.answer(2).value()["result"]);
         for (const char* level : {"twit", "disgrace", "normal", "privilege", "extra", "sysop"}) {
           EXPECT_TRUE(holds(levels, level)) << level;
         }
         EXPECT_FALSE(holds(levels, "baud"));
         EXPECT_TRUE(server.answer(3).value()["result"].empty());
         EXPECT_TRUE(holds(labels(server.answer(4).value()["result"]), "dd mmm yyyy"));
         // Inside the statement word: the statement words it begins.
         EXPECT_EQ(labels(server.answer(5).value()["result"]), std::vector<std::string>{"verbose"});
       }},
      {"symbols: the statements under the headings of their topics",
       "; board\nsysop Morgan\nbaud 2400\nlogon level normal\nfile welcome WELCOME\n",
       [](const std::string& uri) {
         return joined(
             {opening(),
              {did_open(uri,
                        "; board\nsysop Morgan\nbaud 2400\nlogon level normal\n"
                        "file welcome WELCOME\n"),
               request(1, "textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}})},
              closing()});
       },
       [](const ServerRun& server, const std::string&) {
         const json topics = server.answer(1).value()["result"];
         ASSERT_EQ(topics.size(), 3u) << topics.dump();
         EXPECT_EQ(topics[0]["name"], "The sysop, the baud rates, the log and the start-up modes");
         EXPECT_EQ(topics[0]["children"].size(), 2u);
         EXPECT_EQ(topics[0]["children"][1]["name"], "baud 2400");
         EXPECT_EQ(topics[1]["name"], "Access classes and new callers");
         EXPECT_EQ(topics[1]["children"][0]["detail"], "new_user_level");
         EXPECT_EQ(topics[2]["name"], "Files and paths");
         EXPECT_EQ(topics[2]["children"][0]["range"]["start"], position(4, 0));
       }},
      {"a quick fix from the suggestion, and the diagnostics after it", faulty_file,
       [](const std::string& uri) {
         return joined(
             {opening(),
              {did_open(uri, faulty_file),
               request(1, "textDocument/codeAction",
                       {{"textDocument", {{"uri", uri}}},
                        {"range", range(2, 0, 0)},
                        {"context", {{"diagnostics", json::array()}}}}),
               change(uri, 2, json::array({{{"range", range(2, 0, 4)}, {"text", "baud"}}})),
               request(2, "textDocument/codeAction",
                       {{"textDocument", {{"uri", uri}}},
                        {"range", range(7, 0, 0)},
                        {"context", {{"diagnostics", json::array()}}}}),
               request(3, "textDocument/codeAction",
                       {{"textDocument", {{"uri", uri}}},
                        {"range", range(9, 0, 0)},
                        {"context", {{"diagnostics", json::array()}}}})},
              closing()});
       },
       [](const ServerRun& server, const std::string& uri) {
         const json actions = server.answer(1).value()["result"];
         ASSERT_EQ(actions.size(), 1u) << actions.dump();
         EXPECT_EQ(actions[0]["kind"], "quickfix");
         EXPECT_EQ(actions[0]["diagnostics"][0]["code"], "command_expected");
         EXPECT_EQ(actions[0]["edit"]["changes"][uri],
                   json::array({{{"range", range(2, 0, 4)}, {"newText", "baud"}}}));
         const std::vector<json> published =
             server.notifications("textDocument/publishDiagnostics");
         ASSERT_EQ(published.size(), 2u);
         EXPECT_EQ(published[0]["version"], 1);
         EXPECT_FALSE(diagnostic_with(published[0]["diagnostics"], "command_expected").is_null());
         EXPECT_EQ(published[1]["version"], 2);
         EXPECT_TRUE(diagnostic_with(published[1]["diagnostics"], "command_expected").is_null());
         // Words that are not read become a comment.
         const json comment = server.answer(2).value()["result"];
         ASSERT_EQ(comment.size(), 1u) << comment.dump();
         EXPECT_EQ(comment[0]["edit"]["changes"][uri],
                   json::array({{{"range", range(7, 12, 12)}, {"newText", "; "}}}));
         // A setting given again: the earlier line goes.
         const json earlier = server.answer(3).value()["result"];
         ASSERT_EQ(earlier.size(), 1u) << earlier.dump();
         EXPECT_EQ(earlier[0]["edit"]["changes"][uri],
                   json::array({{{"range", {{"start", position(8, 0)}, {"end", position(9, 0)}}},
                                 {"newText", ""}}}));
       }},
      {"incremental changes in UTF-16 positions, and only the newest of queued changes checked",
       "; \xF0\x9F\x98\x80\nverbose\n",
       [](const std::string& uri) {
         std::vector<json> messages = opening();
         messages.push_back(did_open(uri, "; \xF0\x9F\x98\x80\nverbose\n"));
         // After the surrogate pair, character 3 is the end of line 0.
         messages.push_back(
             change(uri, 2, json::array({{{"range", range(0, 3, 3)}, {"text", " x"}}})));
         for (int version = 3; version <= 40; ++version) {
           messages.push_back(
               change(uri, version, json::array({{{"range", range(1, 7, 7)}, {"text", "!"}}})));
         }
         messages.push_back(
             change(uri, 41, json::array({{{"range", range(2, 0, 0)}, {"text", "baud 99999\n"}}})));
         messages.push_back(request(1, "textDocument/hover", at(uri, 2, 1)));
         return joined({messages, closing()});
       },
       [](const ServerRun& server, const std::string& uri) {
         const std::vector<json> published =
             server.notifications("textDocument/publishDiagnostics");
         ASSERT_FALSE(published.empty());
         EXPECT_LT(published.size(), 10u);
         EXPECT_EQ(published.back()["version"], 41);
         const json diagnostics = published.back()["diagnostics"];
         ASSERT_EQ(diagnostics.size(), 2u) << diagnostics.dump();
         EXPECT_EQ(diagnostics[0]["code"], "flag_words");
         EXPECT_EQ(diagnostics[0]["range"], range(1, 7, 45));
         EXPECT_EQ(diagnostics[1]["code"], "invalid_baud_rate");
         EXPECT_EQ(diagnostics[1]["range"], range(2, 0, 10));
         (void)uri;
       }},
      {"a file with the byte-order mark: UTF-8 read as the PC's characters",
       "\xEF\xBB\xBF; board\nsysop J\xC3\xBCrgen\nsnoop \xC3\xBC off\n",
       [](const std::string& uri) {
         return joined({opening(),
                        {did_open(uri, "; board\nsysop J\xC3\xBCrgen\nsnoop \xC3\xBC off\n")},
                        closing()});
       },
       [](const ServerRun& server, const std::string& uri) {
         const json diagnostics = server.last_diagnostics(uri);
         ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();  // no UTF-8 warning
         EXPECT_EQ(diagnostics[0]["code"], "flag_words");
         EXPECT_EQ(diagnostics[0]["range"], range(2, 6, 11));
         EXPECT_EQ(diagnostics[0]["message"],
                   "`snoop' reads no word after it: '\xC3\xBC off' is not read, and the statement "
                   "switches snoop mode on all the same; to leave it off, remove the line");
       }},
      {"a Latin-1 buffer: the file's bytes, one a character",
       "; board\nsysop J\xFCrgen\nsnoop \xFC off\n",
       [](const std::string& uri) {
         return joined({opening({{"general", {{"positionEncodings", json::array({"utf-8"})}}}}),
                        {did_open(uri, "; board\nsysop J\xC3\xBCrgen\nsnoop \xC3\xBC off\n")},
                        closing()});
       },
       [](const ServerRun& server, const std::string& uri) {
         const json diagnostics = server.last_diagnostics(uri);
         ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
         // The byte 0xFC is the PC's character U+207F; in UTF-8 positions the ü takes two.
         EXPECT_EQ(diagnostics[0]["range"], range(2, 6, 12));
         EXPECT_NE(diagnostics[0]["message"].get<std::string>().find("'\xE2\x81\xBF off'"),
                   std::string::npos);
       }},
      {"a UTF-8 file without the mark: its bytes as they are, and the warning",
       "; board\nsysop \xF0\x9F\x98\x80 x\n",
       [](const std::string& uri) {
         return joined(
             {opening(), {did_open(uri, "; board\nsysop \xF0\x9F\x98\x80 x\n")}, closing()});
       },
       [](const ServerRun& server, const std::string& uri) {
         const json diagnostics = server.last_diagnostics(uri);
         const json warning = diagnostic_with(diagnostics, "utf8_without_mark");
         EXPECT_EQ(warning["range"], range(1, 6, 8));  // one character, two UTF-16 units
       }},
      {"a buffer without a file: characters beyond U+00FF read as UTF-8 with the mark", "",
       [](const std::string&) {
         return joined({opening(),
                        {did_open("untitled:Untitled-1", "; board\nsysop \xE2\x82\xAC\n")},
                        closing()});
       },
       [](const ServerRun& server, const std::string&) {
         const json diagnostics = server.last_diagnostics("untitled:Untitled-1");
         ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
         EXPECT_EQ(diagnostics[0]["code"], "foreign_character");
         EXPECT_EQ(diagnostics[0]["range"]["start"]["line"], 1);
       }},
      {"didSave needs no answer; didClose clears the document's diagnostics", faulty_file,
       [](const std::string& uri) {
         return joined({opening(),
                        {did_open(uri, faulty_file),
                         notification("textDocument/didSave", {{"textDocument", {{"uri", uri}}}}),
                         request(1, "textDocument/hover", at(uri, 10, 1)),
                         notification("textDocument/didClose", {{"textDocument", {{"uri", uri}}}}),
                         request(2, "textDocument/hover", at(uri, 10, 1))},
                        closing()});
       },
       [](const ServerRun& server, const std::string& uri) {
         const std::vector<json> published =
             server.notifications("textDocument/publishDiagnostics");
         ASSERT_EQ(published.size(), 2u);
         EXPECT_FALSE(published[0]["diagnostics"].empty());
         EXPECT_EQ(published[1]["uri"], uri);
         EXPECT_TRUE(published[1]["diagnostics"].empty());
         EXPECT_TRUE(server.answer(1).value()["result"].is_object());
         EXPECT_TRUE(server.answer(2).value()["result"].is_null());
       }},
      {"unknown methods get -32601, bad parameters -32602", faulty_file,
       [](const std::string& uri) {
         return joined({opening(),
                        {did_open(uri, faulty_file),
                         request(1, "textDocument/formatting", {{"textDocument", {{"uri", uri}}}}),
                         request(2, "textDocument/hover", {{"textDocument", {{"uri", uri}}}}),
                         request(3, "workspace/whatever"), notification("$/unknown"),
                         request(4, "textDocument/hover", at(uri, 2, 0))},
                        closing()});
       },
       [](const ServerRun& server, const std::string&) {
         EXPECT_EQ(server.answer(1).value()["error"]["code"], -32601);
         EXPECT_EQ(server.answer(2).value()["error"]["code"], -32602);
         EXPECT_EQ(server.answer(3).value()["error"]["code"], -32601);
         EXPECT_TRUE(server.answer(4).value().contains("result"));
       }},
      {"exit without shutdown ends with status 1", "",
       [](const std::string&) {
         return joined({opening(), {notification("exit")}});
       },
       [](const ServerRun& server, const std::string&) { EXPECT_TRUE(server.framing_ok); }, 1},
      {"the end of the input without exit ends with status 1", "",
       [](const std::string&) { return opening(); },
       [](const ServerRun& server, const std::string&) { EXPECT_TRUE(server.answer(0)); }, 1},
  };
  return table;
}

// Runs each row with a folder and a server process of its own, so that no exchange can see the
// documents or files of another.
TEST(LanguageServer, Exchanges) {
  for (const Exchange& exchange : exchanges()) {
    SCOPED_TRACE(exchange.name);
    ScratchFolder folder;
    const std::string path = folder / "Bbs.Ctl";
    // In a row without bytes the URI names a file that does not exist.
    if (!exchange.file_bytes.empty()) folder.write("Bbs.Ctl", exchange.file_bytes);
    const std::string uri = file_uri(path);
    // All messages are framed into one string before the server starts, so a message cannot depend
    // on an earlier answer.
    const ServerRun server = run_server(framed_messages(exchange.messages(uri)), folder.path());
    EXPECT_EQ(server.run.status, exchange.status) << server.run.err;
    EXPECT_TRUE(server.framing_ok) << server.run.out;
    // The error stream must stay empty even in the rows that end with status 1.
    EXPECT_EQ(server.run.err, "");
    exchange.expect(server, uri);
    // Nothing is written beside the control file.
    EXPECT_EQ(folder.list().size(), exchange.file_bytes.empty() ? 0u : 1u);
  }
}

// Frames that the server cannot read: each is answered with a parse error, and the request that
// follows is still answered.
TEST(LanguageServer, MalformedFramesAreAnsweredAndTheServerGoesOn) {
  // The readable request is a shutdown, so the exit sent after it can end the server with 0. That
  // works only if the server finds the start of the next frame again after the faulty one.
  const std::string good = framed_messages({request(7, "shutdown", nullptr)});
  // Where a length is given as a number it is the true length of the body: `{"id"` is 5 bytes,
  // `[]` is 2 and the last body 14. In those cases the fault lies in the body alone.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a Content-Length that is no number", "Content-Length: many\r\n\r\n"},
      {"no Content-Length", "Content-Type: application/json\r\n\r\n"},
      {"a header line without a colon", "Content-Length 12\r\n\r\n"},
      {"a body that is not JSON", "Content-Length: 5\r\n\r\n{\"id\""},
      {"a body that is no object", "Content-Length: 2\r\n\r\n[]"},
      {"a body that is not UTF-8", "Content-Length: 14\r\n\r\n{\"method\":\"\xFF\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const ServerRun server = run_server(
        framed_messages(opening()) + c.bytes + good + framed_messages({notification("exit")}),
        folder.path());
    EXPECT_EQ(server.run.status, 0);
    // The three are the answer to initialize, the error for the faulty frame and the answer to
    // request 7.
    ASSERT_EQ(server.messages.size(), 3u) << server.run.out;
    // JSON-RPC puts null in place of the id when none could be read from the request.
    EXPECT_TRUE(server.messages[1]["id"].is_null());
    EXPECT_TRUE(server.messages[1].contains("error"));
    const int code = server.messages[1]["error"]["code"];
    // -32700 is JSON-RPC's parse error and -32600 its invalid request. The test leaves open which
    // of them a case gets, as `[]`, for one, is sound JSON but no message.
    EXPECT_TRUE(code == -32700 || code == -32600) << code;
    EXPECT_EQ(server.answer(7).value()["result"], nullptr);
  }
}

// Sessions whose input ends while the server is at work, many at a time: right after a small
// document (the end comes as its check starts), or while a second document of 280 KB still
// comes in during the check of the first. Each session ends by itself, with the findings of every
// document sent (the first 1,000 of one, and the note that counts the rest); the status is 0
// after shutdown and exit and 1 when the input ends without them.
TEST(LanguageServer, EachSessionEndsWhenItsInputEndsDuringTheCheck) {
  const auto faulty = [](int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "bawd 1\n";
    return text;
  };
  const auto note = [](const std::string& more) {
    return "the check found " + more +
           " more findings, which are not shown: the first 1000 of a document are shown; TarnCtl "
           "--check lists them all";
  };
  struct Document {
    std::string text;
    std::size_t diagnostics;
    std::string note;  // "" for none
  };
  const std::vector<Document> small = {{faulty(3), 3, ""}};
  const std::vector<Document> large = {{faulty(5000), 1001, note("4000")},
                                       {faulty(40000), 1001, note("39000")}};
  const struct {
    const char* name;
    const std::vector<Document>& documents;
    bool with_exit;
    int status;
  } cases[] = {
      {"a small document, shutdown and exit", small, true, 0},
      {"a small document, and the input ends", small, false, 1},
      {"a second document during the check, shutdown and exit", large, true, 0},
      {"a second document during the check, and the input ends", large, false, 1},
  };
  constexpr int sessions = 16;
  constexpr int at_a_time = 8;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::vector<std::string> uris;
    std::vector<json> messages = opening();
    for (const Document& document : c.documents) {
      uris.push_back(file_uri(folder / ("Board" + std::to_string(uris.size()) + ".Ctl")));
      messages.push_back(did_open(uris.back(), document.text));
    }
    if (c.with_exit) {
      for (const json& message : closing()) messages.push_back(message);
    }
    const std::string input = framed_messages(messages);
    std::vector<ServerRun> runs(sessions);
    for (int start = 0; start < sessions; start += at_a_time) {
      std::vector<std::thread> clients;
      for (int i = start; i < start + at_a_time; ++i) {
        clients.emplace_back([&, i] { runs[i] = run_server(input, folder.path()); });
      }
      for (std::thread& client : clients) client.join();
    }
    for (int i = 0; i < sessions; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(runs[i].run.status, c.status) << runs[i].run.err;
      EXPECT_TRUE(runs[i].framing_ok);
      for (std::size_t d = 0; d < uris.size(); ++d) {
        const Document& document = c.documents[d];
        const json diagnostics = runs[i].last_diagnostics(uris[d]);
        ASSERT_EQ(diagnostics.size(), document.diagnostics) << uris[d];
        const std::size_t last_fault = std::min<std::size_t>(document.diagnostics, 1000) - 1;
        EXPECT_EQ(diagnostics[last_fault]["range"]["start"]["line"], last_fault);
        EXPECT_EQ(diagnostics[last_fault]["code"], "command_expected");
        if (!document.note.empty()) {
          EXPECT_EQ(diagnostics.back()["message"], document.note);
        }
      }
    }
  }
}

TEST(LanguageServer, LogsWhatItDoesToTheLogFileOnly) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", faulty_file);
  const std::string uri = file_uri(folder / "Bbs.Ctl");
  const ServerRun server =
      run_server(framed_messages(joined({opening(), {did_open(uri, faulty_file)}, closing()})),
                 folder.path(), {"--log", folder / "server.log"});
  EXPECT_EQ(server.run.status, 0);
  const std::optional<std::string> log = folder.read("server.log");
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("checked " + uri + " version 1"), std::string::npos) << *log;
  // The folder must hold just the control file and the log, so any further file that the server
  // left there would fail the test.
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "server.log"}));
}

TEST(LanguageServer, SendsTheTraceThatTheClientAsksFor) {
  ScratchFolder folder;
  const std::string uri = file_uri(folder / "Bbs.Ctl");
  // Initialize is written out here because opening() is not asked for a trace. The value `verbose`
  // belongs to the protocol; the same word in the document is a statement of the control file.
  std::vector<json> messages = {
      request(0, "initialize", {{"capabilities", json::object()}, {"trace", "verbose"}}),
      notification("initialized"), did_open(uri, "verbose\n")};
  const ServerRun server =
      run_server(framed_messages(joined({messages, closing()})), folder.path());
  const std::vector<json> traces = server.notifications("$/logTrace");
  // One text is opened and never changed, so there is one check and one trace.
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0]["message"], "checked " + uri + " version 1: 0 findings");
  // The protocol has this field filled only at the trace level `verbose`, so it shows that the
  // level was heeded and not merely that tracing is on.
  EXPECT_TRUE(traces[0].contains("verbose"));
}

}  // namespace
}  // namespace tarn::test
