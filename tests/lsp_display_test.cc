// TarnCtl --lsp on the display files that a control file names, as an editor meets it: the
// check's warnings about them with their places in the display file, read again only when a file
// changes its size or time of change; the links from each name to its file; the hover on a name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/live_server.h"
#include "support/lsp_client.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

json position(int line, int character) { return {{"line", line}, {"character", character}}; }

json range(int line, int from, int to) {
  return {{"start", position(line, from)}, {"end", position(line, to)}};
}

const json shows_related_places = {
    {"textDocument", {{"publishDiagnostics", {{"relatedInformation", true}}}}}};

std::vector<json> joined(std::vector<std::vector<json>> parts) {
  std::vector<json> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The codes of the diagnostics, in order.
std::vector<std::string> codes_of(const json& diagnostics) {
  std::vector<std::string> codes;
  for (const json& diagnostic : diagnostics) codes.push_back(diagnostic["code"]);
  return codes;
}

const std::string eighty(80, '=');

// A file of the scratch folder as the server names it: on POSIX as the folder holds it; on
// Windows by the name as the control file writes it, on the drive Z: where Wine puts the host's
// root.
std::string server_path(const ScratchFolder& folder, const std::string& posix_name,
                        const std::string& dos_name) {
  if (!testing_windows_programs()) return folder / posix_name;
  std::string path = "Z:" + folder.path() + "\\" + dos_name;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

// Its URI as the server gives it.
std::string server_uri(const ScratchFolder& folder, const std::string& posix_name,
                       const std::string& dos_name) {
  if (!testing_windows_programs()) return file_uri(folder / posix_name);
  std::string uri = "file:///" + server_path(folder, posix_name, dos_name);
  for (char& c : uri) c = c == '\\' ? '/' : c;
  return uri;
}

struct ScreenCase {
  const char* what;
  std::string screen;
  const char* code;  // of the one diagnostic, or null for none
  json related_range;
  const char* note;
};

TEST(LanguageServerDisplayFiles, EachWarningPointsIntoTheDisplayFile) {
  const ScreenCase cases[] = {
      {"a clean screen", "\x1B[1;37mWelcome\x1B[0m\r\n\xDA\xC4\xC4\xBF\r\n", nullptr, nullptr, ""},
      {"saved as UTF-8", "Hi\r\nCaf\xC3\xA9\r\n", "display_file_utf8", range(1, 3, 5),
       "its first character of more than one byte, which the caller sees as '├⌐'"},
      {"a long line", eighty + "!\r\n", "display_line_too_long", range(0, 80, 81),
       "column 81 of the caller's screen, where the line wraps"},
      {"a long line that moves the cursor", eighty + "\x1B[A!\r\n", nullptr, nullptr, ""},
      {"an escape cut off", "Bye\r\n\r\n\x1B[0;3", "display_escape_cut", range(2, 0, 1),
       "the escape sequence that the end of the file cuts off"},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("Display/Welcome.Bbs", c.screen);
    const std::string uri = file_uri(folder / "Bbs.Ctl");
    const ServerRun server = run_server(
        framed_messages(joined({opening(shows_related_places),
                                {did_open(uri, "; the board\nuses welcome Display\\Welcome\n")},
                                closing()})),
        folder.path());
    const json diagnostics = server.last_diagnostics(uri);
    if (c.code == nullptr) {
      EXPECT_EQ(diagnostics, json::array());
      continue;
    }
    ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
    const json& diagnostic = diagnostics[0];
    EXPECT_EQ(diagnostic["code"], c.code);
    EXPECT_EQ(diagnostic["severity"], 2);
    EXPECT_EQ(diagnostic["range"], range(1, 13, 28));
    ASSERT_EQ(diagnostic["relatedInformation"].size(), 1u);
    const json& related = diagnostic["relatedInformation"][0];
    EXPECT_EQ(related["location"]["uri"],
              server_uri(folder, "Display/Welcome.Bbs", "DISPLAY\\WELCOME.BBS"));
    EXPECT_EQ(related["location"]["range"], c.related_range);
    EXPECT_EQ(related["message"], c.note);
  }
}

TEST(LanguageServerDisplayFiles, AClientWithoutRelatedPlacesGetsTheNoteWithItsPlace) {
  ScratchFolder folder;
  folder.write("Display/Welcome.Bbs", "Caf\xC3\xA9\r\n");
  const std::string uri = file_uri(folder / "Bbs.Ctl");
  const ServerRun server = run_server(
      framed_messages(
          joined({opening(), {did_open(uri, "uses welcome Display\\Welcome\n")}, closing()})),
      folder.path());
  const json diagnostics = server.last_diagnostics(uri);
  ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
  EXPECT_FALSE(diagnostics[0].contains("relatedInformation"));
  const std::string message = diagnostics[0]["message"];
  EXPECT_TRUE(message.ends_with("\n" +
                                server_path(folder, "Display/Welcome.Bbs", "DISPLAY\\WELCOME.BBS") +
                                ":1:4: its first character of more than one byte, which the "
                                "caller sees as '├⌐'"))
      << message;
}

TEST(LanguageServerDisplayFiles, AFileIsReadAgainOnlyWhenItsSizeOrTimeOfChangeChanges) {
  if (testing_windows_programs()) GTEST_SKIP() << "the live server runs POSIX programs only";
  ScratchFolder folder;
  const std::string screen = folder.write("Display/Welcome.Bbs", "Caf\xC3\xA9\r\n");
  const fs::file_time_type first_time = fs::last_write_time(screen) - std::chrono::hours(2);
  fs::last_write_time(screen, first_time);
  const std::string uri = file_uri(folder / "Bbs.Ctl");
  const std::string control = "uses welcome Display\\Welcome\n";
  LiveServer server(folder.path());
  ASSERT_TRUE(server.write(framed_messages(joined({opening(), {did_open(uri, control)}}))));
  EXPECT_EQ(codes_of(server.diagnostics_of(uri)), std::vector<std::string>{"display_file_utf8"});
  int version = 1;
  const auto checked_again = [&] {
    server.send(notification("textDocument/didChange",
                             {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                              {"contentChanges", json::array({{{"text", control}}})}}));
    return codes_of(server.diagnostics_of(uri));
  };
  // The same size and time of change: what was read is kept, the new bytes are not seen.
  folder.write("Display/Welcome.Bbs", "Cafe!\r\n");
  fs::last_write_time(screen, first_time);
  EXPECT_EQ(checked_again(), std::vector<std::string>{"display_file_utf8"});
  // Another time of change: read again, and the warning goes.
  fs::last_write_time(screen, first_time + std::chrono::hours(1));
  EXPECT_EQ(checked_again(), std::vector<std::string>{});
  // Another size: the warning comes back.
  folder.write("Display/Welcome.Bbs", eighty + "!!\r\n");
  EXPECT_EQ(checked_again(), std::vector<std::string>{"display_line_too_long"});
  ASSERT_TRUE(server.write(framed_messages(closing())));
  EXPECT_EQ(server.finish(), 0);
}

// The control file of the link and hover tests, and its folder's display files.
const std::string board =
    "; the board\n"                      // 0
    "uses welcome Display\\Welcome\n"    // 1
    "file   logo   display\\logo.txt\n"  // 2
    "file bulletin Display\\Missing\n"   // 3
    "path system Display\\\n"            // 4
    "uses rookie J:\\Rookie\n";          // 5: no folder stands for J:, so uses fails

void write_board(const ScratchFolder& folder) {
  folder.write("Display/Welcome.Bbs", "\x1B[1;33mWelcome\x1B[0m to the\r\n\tboard\r\n");
  folder.write("Display/LOGO.BBS", "logo\r\n");
}

TEST(LanguageServerDisplayFiles, EachNameFoundLinksToItsFile) {
  ScratchFolder folder;
  write_board(folder);
  const std::string uri = file_uri(folder / "Bbs.Ctl");
  const ServerRun server = run_server(
      framed_messages(joined({opening(),
                              {did_open(uri, board), request(2, "textDocument/documentLink",
                                                             {{"textDocument", {{"uri", uri}}}})},
                              closing()})),
      folder.path(), {}, {{"TARN_DRIVE_J", (folder / "nowhere")}});
  const json initialized = server.answer(0).value();
  EXPECT_EQ(initialized["result"]["capabilities"]["documentLinkProvider"],
            json({{"resolveProvider", false}}));
  const json links = server.answer(2).value()["result"];
  EXPECT_EQ(links,
            json::array({
                {{"range", range(1, 13, 28)},
                 {"target", server_uri(folder, "Display/Welcome.Bbs", "DISPLAY\\WELCOME.BBS")},
                 {"tooltip", server_path(folder, "Display/Welcome.Bbs", "DISPLAY\\WELCOME.BBS")}},
                {{"range", range(2, 14, 30)},
                 {"target", server_uri(folder, "Display/LOGO.BBS", "DISPLAY\\LOGO.BBS")},
                 {"tooltip", server_path(folder, "Display/LOGO.BBS", "DISPLAY\\LOGO.BBS")}},
            }));
}

TEST(LanguageServerDisplayFiles, TheHoverOnANameShowsTheFile) {
  ScratchFolder folder;
  write_board(folder);
  // With a SAUCE record after the Ctrl-Z, whose title the hover gives.
  // "SAUCE00", the title in 35 bytes, and every other field 0.
  std::string record = "SAUCE00" + std::string("Tarn Hollow logo");
  record.resize(7 + 35, ' ');
  record.resize(128, '\0');
  folder.write("Display/LOGO.BBS", "\x1B[2J \xDB\xDB logo\r\n\x1A" + record);
  const std::string uri = file_uri(folder / "Bbs.Ctl");
  const auto hover = [&](int line, int character) {
    return request(10 + line * 100 + character, "textDocument/hover",
                   {{"textDocument", {{"uri", uri}}}, {"position", position(line, character)}});
  };
  const ServerRun server = run_server(
      framed_messages(
          joined({opening(),
                  {did_open(uri, board), hover(1, 20), hover(2, 15), hover(3, 16), hover(1, 2)},
                  closing()})),
      folder.path());
  const auto value_of = [&](int line, int character) {
    return server.answer(10 + line * 100 + character).value()["result"];
  };
  const json welcome = value_of(1, 20);
  EXPECT_EQ(welcome["range"], range(1, 13, 28));
  EXPECT_EQ(welcome["contents"]["value"],
            "Display file `DISPLAY\\WELCOME.BBS`\n\n`" +
                server_path(folder, "Display/Welcome.Bbs", "DISPLAY\\WELCOME.BBS") +
                "`: 35 bytes, 2 lines, the widest 14 columns\n\n"
                "```text\nWelcome to the\n        board\n```");
  EXPECT_EQ(value_of(2, 15)["contents"]["value"],
            "Display file `DISPLAY\\LOGO.BBS`\n\n`" +
                server_path(folder, "Display/LOGO.BBS", "DISPLAY\\LOGO.BBS") +
                "`: 143 bytes, 1 line, the widest 8 columns\n\nSAUCE title: Tarn Hollow logo"
                "\n\n```text\n ██ logo\n```");
  EXPECT_EQ(value_of(3, 16)["contents"]["value"],
            "Display file `DISPLAY\\MISSING.BBS`\n\nNot found: looked for `" +
                server_path(folder, "Display/MISSING.BBS", "DISPLAY\\MISSING.BBS") + "`.");
  // Off the name, the statement's own hover.
  EXPECT_TRUE(value_of(1, 2)["contents"]["value"].get<std::string>().starts_with("`uses`"));
}

TEST(LanguageServerDisplayFiles, TheFirstLinesStayPlainTextWhateverTheyHold) {
  ScratchFolder folder;
  write_board(folder);
  // A fence of the hover's own Markdown, and Markdown after it: both are the screen's text.
  folder.write("Display/Welcome.Bbs", "```\r\n*not bold*\r\n");
  const std::string uri = file_uri(folder / "Bbs.Ctl");
  const ServerRun server = run_server(
      framed_messages(joined({opening(),
                              {did_open(uri, board), request(2, "textDocument/hover",
                                                             {{"textDocument", {{"uri", uri}}},
                                                              {"position", position(1, 20)}})},
                              closing()})),
      folder.path());
  EXPECT_EQ(server.answer(2).value()["result"]["contents"]["value"],
            "Display file `DISPLAY\\WELCOME.BBS`\n\n`" +
                server_path(folder, "Display/Welcome.Bbs", "DISPLAY\\WELCOME.BBS") +
                "`: 17 bytes, 2 lines, the widest 10 columns\n\n"
                "````text\n```\n*not bold*\n````");
}

}  // namespace
}  // namespace tarn::test
