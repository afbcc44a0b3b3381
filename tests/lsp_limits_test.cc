// TarnCtl --lsp against what an editor gone wrong, or an attacker, sends it: frames past the
// framing's limits, JSON nested past the depth limit, a client that never reads, a closed output,
// a log that is no ordinary file, a document whose folder cannot be entered, and one with more
// findings than the server keeps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/live_server.h"
#include "support/lsp_client.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

std::string frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::vector<json> joined(std::vector<std::vector<json>> parts) {
  std::vector<json> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

bool holds(const std::optional<std::string>& text, const std::string& part) {
  return text && text->find(part) != std::string::npos;
}

const std::string unframed = "TarnCtl --lsp: the input can no longer be framed: ";
const std::string long_header = "a header longer than 64 KiB";
const std::string huge_length = "a Content-Length above 64 MiB";

// A header of exactly `size` bytes before its empty line, for a body of `body_size` bytes.
std::string header_of_size(std::size_t size, std::size_t body_size) {
  std::string header = "Content-Length: " + std::to_string(body_size) + "\r\nX-Padding: ";
  header += std::string(size - header.size(), 'p');
  return header + "\r\n\r\n";
}

// Frames that the framing cannot trust: the server ends at once with status 1 and says why, and
// what follows is not answered; frames just within the limits are read on.
TEST(LanguageServerLimits, FramesPastTheLimitsEndTheServerAtOnce) {
  const std::string shutdown = json(request(7, "shutdown", nullptr)).dump();
  const struct {
    const char* name;
    std::string bytes;
    std::string problem;  // of the error stream's line; empty when the server reads on
  } cases[] = {
      {"a header ended by CR LF LF, then 70,000 bytes",
       "Content-Length: 5\r\n\n" + std::string(70000, 'x'), long_header},
      {"CR LF, then 70,000 bytes without a line end", "\r\n" + std::string(70000, 'x'),
       long_header},
      {"70,000 header lines", std::string(70000, 'x') + "\r\n", long_header},
      {"a header of 65,537 bytes", header_of_size(65537, shutdown.size()) + shutdown, long_header},
      {"a header of 65,536 bytes", header_of_size(65536, shutdown.size()) + shutdown, ""},
      {"a Content-Length of 64 MiB and one byte", "Content-Length: 67108865\r\n\r\n{}",
       huge_length},
      {"the largest 64-bit Content-Length", "Content-Length: 9223372036854775807\r\n\r\n{}",
       huge_length},
      {"a Content-Length beyond 64 bits", "Content-Length: 99999999999999999999999\r\n\r\n{}",
       huge_length},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const ServerRun server =
        run_server(framed_messages(opening()) + c.bytes +
                       framed_messages({request(7, "shutdown", nullptr), notification("exit")}),
                   folder.path(), {"--log", folder / "server.log"});
    const std::optional<std::string> log = folder.read("server.log");
    if (c.problem.empty()) {
      EXPECT_EQ(server.run.status, 0);
      EXPECT_EQ(server.run.err, "");
      EXPECT_EQ(server.answer(7).value_or(json())["result"], nullptr) << server.run.out;
      continue;
    }
    EXPECT_EQ(server.run.status, 1);
    // The server's streams come as written: on Windows with CR LF line ends.
    EXPECT_EQ(server.run.err, as_text_file(unframed + c.problem + "\n"));
    EXPECT_TRUE(holds(log, "the input can no longer be framed: " + c.problem)) << log.value_or("");
    ASSERT_EQ(server.messages.size(), 1u) << server.run.out;
    EXPECT_TRUE(server.answer(0));
  }
}

// A Content-Length of 64 MiB is within the limit: the server waits for its body, and ends as
// any server whose input ends without exit.
TEST(LanguageServerLimits, AContentLengthAtTheLimitWaitsForItsBody) {
  ScratchFolder folder;
  const ServerRun server = run_server(
      framed_messages(opening()) + "Content-Length: 67108864\r\n\r\n{\"id\":1", folder.path());
  EXPECT_EQ(server.run.status, 1);
  EXPECT_EQ(server.run.err, "");
  EXPECT_EQ(server.messages.size(), 1u);
}

// `depth` arrays inside one another.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Messages that nest as deep as asked, counting the message's own object.
struct DeepMessage {
  const char* name;
  std::string (*body)(std::size_t depth, const std::string& uri);
  bool answered;  // whether the message, within the limit, gets an answer of id 5
};

const DeepMessage deep_messages[] = {
    {"initialize with nested capabilities",
     [](std::size_t depth, const std::string&) {
       return R"({"jsonrpc":"2.0","id":5,"method":"initialize","params":{"capabilities":)" +
              nested(depth - 2) + "}}";
     },
     true},
    {"codeAction with a nested context",
     [](std::size_t depth, const std::string& uri) {
       return R"({"jsonrpc":"2.0","id":5,"method":"textDocument/codeAction","params":{)"
              R"("textDocument":{"uri":")" +
              uri +
              R"("},"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}},)"
              R"("context":)" +
              nested(depth - 2) + "}}";
     },
     true},
    {"a response with a nested id",
     [](std::size_t depth, const std::string&) {
       return R"({"jsonrpc":"2.0","result":null,"id":)" + nested(depth - 1) + "}";
     },
     false},
};

TEST(LanguageServerLimits, NestingDeeperThan128IsAParseErrorAndTheServerReadsOn) {
  for (const DeepMessage& message : deep_messages) {
    for (const std::size_t depth : {std::size_t{128}, std::size_t{129}, std::size_t{90000}}) {
      SCOPED_TRACE(std::string(message.name) + ", " + std::to_string(depth) + " deep");
      ScratchFolder folder;
      const std::string uri = file_uri(folder / "Bbs.Ctl");
      const ServerRun server =
          run_server(framed_messages(joined({opening(), {did_open(uri, "verbose\n")}})) +
                         frame(message.body(depth, uri)) + framed_messages(closing(7)),
                     folder.path());
      EXPECT_EQ(server.run.status, 0);
      EXPECT_EQ(server.run.signal, 0);
      EXPECT_TRUE(server.framing_ok);
      EXPECT_EQ(server.answer(7).value_or(json())["result"], nullptr) << server.run.out;
      std::size_t parse_errors = 0;
      for (const json& sent : server.messages) {
        if (sent.contains("error") && sent["error"]["code"] == -32700) {
          EXPECT_TRUE(sent["id"].is_null());
          ++parse_errors;
        }
      }
      EXPECT_EQ(parse_errors, depth > 128 ? 1u : 0u) << server.run.out;
      EXPECT_EQ(server.answer(5).has_value(), depth <= 128 && message.answered);
    }
  }
}

// A build with the address sanitizer keeps freed memory in quarantine and shadows what it uses:
// its peak says nothing of the program's.
constexpr bool memory_is_sanitized =
#ifdef __SANITIZE_ADDRESS__
    true;
#else
    false;
#endif

// What a client that never reads sends, in pieces of about a megabyte.
struct Flood {
  const char* name;
  std::string (*piece)(const std::string& uri, int number);
  int pieces;  // many times what the server may hold
};

const Flood floods[] = {
    {"changes of the whole text",
     [](const std::string& uri, int number) {
       std::string comments;
       while (comments.size() < (1u << 20)) comments += "; " + std::string(77, 'x') + "\n";
       return framed_messages({notification(
           "textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", number + 2}}},
                                      {"contentChanges", json::array({{{"text", comments}}})}})});
     },
     100},
    // Each is answered with a parse error: frames without a body must hold the reader back too.
    {"frames of no body",
     [](const std::string&, int) {
       std::string frames;
       while (frames.size() < (1u << 20)) frames += "Content-Length: x\r\n\r\n";
       return frames;
     },
     20},
};

// A client that sends and reads nothing: the server stops reading while its answers wait,
// instead of keeping the input in memory, and answers everything once the client reads.
TEST(LanguageServerLimits, AClientThatNeverReadsKeepsTheServerSmall) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "the server's peak memory is read from /proc, which Wine's processes lack";
  }
  for (const Flood& flood : floods) {
    SCOPED_TRACE(flood.name);
    ScratchFolder folder;
    const std::string uri = file_uri(folder / "Bbs.Ctl");
    LiveServer server(folder.path());
    ASSERT_TRUE(server.write(framed_messages(opening())));
    // Diagnostics of a megabyte, more than the pipe holds: the server's first write blocks.
    std::string faulty;
    for (int i = 0; i < 5000; ++i) faulty += "bawd 1\n";
    ASSERT_TRUE(server.send(did_open(uri, faulty)));
    std::atomic<long> sent{0};
    std::thread writer([&] {
      for (int number = 0; number < flood.pieces; ++number) {
        const std::string bytes = flood.piece(uri, number);
        if (!server.write(bytes)) return;
        sent += static_cast<long>(bytes.size());
      }
      server.write(framed_messages(closing(7)));
    });
    // Until the writer has been stuck for a second (or is done).
    long last = -1;
    for (int still = 0; still < 5;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      still = sent == last ? still + 1 : 0;
      last = sent;
    }
    const long stalled_kb = server.peak_memory_kb();
    EXPECT_LT(sent, 12L << 20) << "the server read on while nobody read its answers";
    if (!memory_is_sanitized) {
      EXPECT_LT(stalled_kb, 64L * 1024) << "KB of peak memory while its answers waited";
    }
    bool answered = false;
    while (const std::optional<json> message = server.receive()) {
      if (message->value("id", json()) == 7) {
        answered = true;
        break;
      }
    }
    writer.join();
    EXPECT_TRUE(answered);
    if (!memory_is_sanitized) {
      EXPECT_LT(server.peak_memory_kb(), 64L * 1024) << "KB of peak memory in the whole session";
    }
    EXPECT_EQ(server.finish(), 0);
  }
}

// An editor that closes the server's output: the server ends with status 1 and says so in its
// log, instead of being killed by the broken pipe.
TEST(LanguageServerLimits, AClosedOutputEndsTheServerWithStatusOne) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "Windows has no SIGPIPE: a write to a closed pipe fails there already";
  }
  ScratchFolder folder;
  const RunResult run = run_tarnctl({.args = {"--lsp", "--log", folder / "server.log"},
                                     .folder = folder.path(),
                                     .stdout_reader_closed = true,
                                     .input = framed_messages(joined({opening(), closing()})),
                                     .binary_output = true});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  const std::optional<std::string> log = folder.read("server.log");
  EXPECT_TRUE(holds(log, "standard output: Broken pipe")) << log.value_or("");
  EXPECT_TRUE(holds(log, "the output is gone")) << log.value_or("");
}

// A log that is no ordinary file, or cannot be opened at once, is refused before the server
// reads a message, with the usage status.
TEST(LanguageServerLimits, ALogThatIsNoOrdinaryFileIsRefusedAtStart) {
  const bool posix = !testing_windows_programs();
  const struct {
    const char* name;
    std::string file;
    std::string reason;
    bool posix_only;
  } cases[] = {
      {"a file in a missing folder", "missing/server.log", "No such file or directory", false},
      {"a folder", "logs", posix ? "Is a directory" : "", false},
      {"a FIFO that nobody reads", "fifo", "No such device or address", true},
      {"a FIFO that is read", "read-fifo", "Not an ordinary file", true},
      {"a device", "/dev/null", "Not an ordinary file", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.posix_only && !posix) continue;
    ScratchFolder folder;
    folder.make_folder("logs");
    int reader = -1;
    if (posix) {
      ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
      ASSERT_EQ(mkfifo((folder / "read-fifo").c_str(), 0644), 0);
      reader = open((folder / "read-fifo").c_str(), O_RDONLY | O_NONBLOCK);
    }
    const std::string log = c.file.starts_with("/") ? c.file : folder / c.file;
    const ServerRun server =
        run_server(framed_messages(joined({opening(), closing()})), folder.path(), {"--log", log});
    if (reader >= 0) close(reader);
    EXPECT_EQ(server.run.status, 1);
    EXPECT_EQ(server.run.out, "");
    const std::string said = "TarnCtl --lsp: " + log + ": ";
    EXPECT_EQ(server.run.err.substr(0, said.size()), said);
    if (!c.reason.empty()) {
      EXPECT_EQ(server.run.err, as_text_file(said + c.reason + "\n"));
    }
  }
}

// A document whose folder cannot be entered: one error for the whole file, with the system's
// reason, where a check in the server's own folder would find the server's display files.
std::string folder_error(const std::string& folder, const std::string& reason) {
  return "the document's folder " + folder + " cannot be entered: " + reason +
         "; display files are looked for there, so the file is not checked";
}

void expect_folder_finding(const json& diagnostics, const std::string& message) {
  ASSERT_TRUE(diagnostics.is_array());
  ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
  const json& diagnostic = diagnostics[0];
  EXPECT_EQ(diagnostic["code"], "folder_not_entered");
  EXPECT_EQ(diagnostic["severity"], 1);
  EXPECT_EQ(diagnostic["message"], message);
  const json start = {{"line", 0}, {"character", 0}};
  EXPECT_EQ(diagnostic["range"], json({{"start", start}, {"end", start}}));
}

constexpr char uses_welcome[] = "uses welcome WELCOME\n";

TEST(LanguageServerLimits, AFolderRemovedAfterTheDocumentOpenedIsAFindingOfTheWholeFile) {
  if (testing_windows_programs()) {
    GTEST_SKIP() << "the server is spoken to between two messages on POSIX pipes only";
  }
  ScratchFolder folder;
  folder.write("WELCOME.BBS", "the server's own display file\n");
  const std::string board = folder.make_folder("board");
  folder.write("board/Bbs.Ctl", uses_welcome);
  const std::string uri = file_uri(board + "/Bbs.Ctl");
  LiveServer server(folder.path());
  ASSERT_TRUE(server.write(framed_messages(joined({opening(), {did_open(uri, uses_welcome)}}))));
  // The display file is looked for in the document's folder, not in the server's.
  const json first = server.diagnostics_of(uri);
  ASSERT_EQ(first.size(), 1u) << first.dump();
  EXPECT_EQ(first[0]["message"].get<std::string>().rfind("File not found", 0), 0u) << first;
  std::filesystem::remove_all(board);
  ASSERT_TRUE(server.send(notification(
      "textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                 {"contentChanges", json::array({{{"text", uses_welcome}}})}})));
  expect_folder_finding(server.diagnostics_of(uri),
                        folder_error(board, "No such file or directory"));
  ASSERT_TRUE(server.write(framed_messages(closing())));
  EXPECT_EQ(server.finish(), 0);
}

TEST(LanguageServerLimits, AFolderWithoutPermissionIsAFindingOfTheWholeFile) {
  if (testing_windows_programs()) GTEST_SKIP() << "Wine maps no permission bits of folders";
  if (geteuid() == 0) GTEST_SKIP() << "root enters every folder: permissions do not bite";
  ScratchFolder folder;
  folder.write("WELCOME.BBS", "the server's own display file\n");
  const std::string board = folder.make_folder("board");
  folder.write("board/Bbs.Ctl", uses_welcome);
  // A check in the document's folder looks for the display file there, and finds none.
  const RunResult check = run_tarnctl({.args = {"--check"}, .folder = board});
  chmod(board.c_str(), 0);
  const std::string uri = file_uri(board + "/Bbs.Ctl");
  const ServerRun server =
      run_server(framed_messages(joined({opening(), {did_open(uri, uses_welcome)}, closing()})),
                 folder.path());
  const RunResult check_denied =
      run_tarnctl({.args = {"--check", "board/Bbs"}, .folder = folder.path()});
  chmod(board.c_str(), 0755);
  EXPECT_NE(check.out.find("File not found"), std::string::npos) << check.out;
  EXPECT_NE(check_denied.out.find("Permission denied"), std::string::npos) << check_denied.out;
  EXPECT_EQ(server.run.status, 0);
  expect_folder_finding(server.last_diagnostics(uri), folder_error(board, "Permission denied"));
}

// A document with a fault on each of more lines than the server keeps findings of: the first
// 1,000 are its diagnostics, in the file's order, and one note for the whole file counts the
// rest; at the limit and below it, no note.
TEST(LanguageServerLimits, TheFindingsPastTheFirstThousandAreCountedInOneNote) {
  struct Case {
    int faulty_lines;
    std::size_t diagnostics;
    std::string note;  // "" for none
  };
  const Case cases[] = {
      {999, 999, ""},
      {1000, 1000, ""},
      {1001, 1001,
       "the check found 1 more findings, which are not shown: the first 1000 of a document are "
       "shown; TarnCtl --check lists them all"},
      {1500, 1001,
       "the check found 500 more findings, which are not shown: the first 1000 of a document are "
       "shown; TarnCtl --check lists them all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faulty_lines);
    ScratchFolder folder;
    std::string text;
    for (int i = 0; i < c.faulty_lines; ++i) text += "bawd 1\n";
    const std::string uri = file_uri(folder.path() + "/Bbs.Ctl");
    const ServerRun server = run_server(
        framed_messages(joined({opening(), {did_open(uri, text)}, closing()})), folder.path());
    EXPECT_EQ(server.run.status, 0) << server.run.err;
    const json diagnostics = server.last_diagnostics(uri);
    ASSERT_EQ(diagnostics.size(), c.diagnostics);
    EXPECT_EQ(diagnostics[0]["range"]["start"]["line"], 0);
    const std::size_t last_fault = std::min<std::size_t>(c.faulty_lines, 1000) - 1;
    EXPECT_EQ(diagnostics[last_fault]["range"]["start"]["line"], last_fault);
    EXPECT_EQ(diagnostics[last_fault]["code"], "command_expected");
    if (c.note.empty()) continue;
    const json& note = diagnostics.back();
    EXPECT_EQ(note["code"], "findings_not_shown");
    EXPECT_EQ(note["severity"], 3);
    EXPECT_EQ(note["message"], c.note);
    EXPECT_EQ(note["range"]["start"]["line"], 0);
  }
}

}  // namespace
}  // namespace tarn::test
