// Fuzz target: the language server's input. The bytes are cut at each pair of NUL bytes into
// steps after a session has been opened on the first piece as a document: an incremental change,
// a hover, a completion, code actions or symbols at places taken from the step's bytes, or the
// step's bytes as they would come down the pipe (frames and JSON, in the server's blocks of
// 64 KiB). Every message that the server sends must be JSON, and every range of a diagnostic must
// lie within the document.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/framing.h"
#include "lsp/session.h"
#include "support/latin1.h"

namespace {

using nlohmann::json;

// Maps a byte to 0..23, so that places stay small enough to fall often within a short document:
// byte 200 gives 200 % 24 = 8. A byte past the end counts as 0, so a step of any length yields a
// place.
int byte_at(std::string_view bytes, std::size_t i) {
  return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) % 24 : 0;
}

json position_at(std::string_view bytes, std::size_t i) {
  return {{"line", byte_at(bytes, i)}, {"character", byte_at(bytes, i + 1)}};
}

constexpr const char* uri = "untitled:fuzz";

// `dump()` throws on a string that is not UTF-8, which is why fuzz bytes go through
// `latin1_in_utf8` before they are put in a message.
void handle(tarn::lsp::Session& session, const json& message) {
  tarn::lsp::handle_message(session, message.dump());
}

json request(int id, const char* method, json params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

// The sent messages must be JSON; the ranges of diagnostics within the document's lines.
void check_outbox(tarn::lsp::Session& session) {
  for (const std::string& body : session.outbox) {
    // With exceptions off, text that does not parse comes back as a discarded value, tested next.
    const json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) std::abort();
    if (message.value("method", "") != "textDocument/publishDiagnostics") continue;
    // Ranges are held against the document as it stands now; one no longer in the session has no
    // lines to compare with.
    const auto found = session.documents.find(message["params"]["uri"].get<std::string>());
    if (found == session.documents.end()) continue;
    const auto lines = static_cast<std::int64_t>(found->second.protocol_lines.size());
    for (const json& diagnostic : message["params"]["diagnostics"]) {
      const json& start = diagnostic["range"]["start"];
      const json& end = diagnostic["range"]["end"];
      // Lines count from 0, so in a document of 3 lines the last one allowed is 2. An empty range,
      // start equal to end, passes.
      if (start["line"] >= lines || end["line"] >= lines || start["line"] > end["line"] ||
          (start["line"] == end["line"] && start["character"] > end["character"])) {
        std::abort();
      }
    }
  }
  // Emptied so that the next check does not measure old ranges against a document changed since.
  session.outbox.clear();
  session.log.clear();
}

// Hands the bytes to the framing in the server's blocks of 64 KiB, handling the frames after
// each. A stream that can no longer be framed ends the server: the editor starts a new one, whose
// framing starts afresh.
void add_as_read(tarn::lsp::Session& session, tarn::lsp::FrameReader& frames,
                 std::string_view bytes) {
  constexpr std::size_t block = 64 * 1024;
  while (!bytes.empty()) {
    frames.add(bytes.substr(0, block));
    bytes.remove_prefix(std::min(block, bytes.size()));
    while (auto frame = frames.next()) {
      if (frame->stream_lost) {
        frames = tarn::lsp::FrameReader();
        return;
      }
      if (frame->problem.empty()) {
        tarn::lsp::handle_message(session, frame->body);
      } else {
        tarn::lsp::handle_malformed_frame(session, frame->problem);
      }
    }
  }
}

void step(tarn::lsp::Session& session, tarn::lsp::FrameReader& frames, std::string_view bytes,
          int id) {
  const json document = {{"uri", uri}};
  const std::string_view rest = bytes.size() > 5 ? bytes.substr(5) : std::string_view();
  switch (bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 6) {
    case 0:
      handle(session,
             {{"jsonrpc", "2.0"},
              {"method", "textDocument/didChange"},
              {"params",
               {{"textDocument", {{"uri", uri}, {"version", id}}},
                {"contentChanges",
                 json::array({{{"range",
                                {{"start", position_at(bytes, 1)}, {"end", position_at(bytes, 3)}}},
                               {"text", tarn::latin1_in_utf8(rest)}}})}}}});
      break;
    case 1:
      handle(session, request(id, "textDocument/hover",
                              {{"textDocument", document}, {"position", position_at(bytes, 1)}}));
      break;
    case 2:
      handle(session, request(id, "textDocument/completion",
                              {{"textDocument", document}, {"position", position_at(bytes, 1)}}));
      break;
    case 3:
      handle(session,
             request(id, "textDocument/codeAction",
                     {{"textDocument", document},
                      {"range", {{"start", position_at(bytes, 1)}, {"end", position_at(bytes, 3)}}},
                      {"context", {{"diagnostics", json::array()}}}}));
      break;
    case 4:
      handle(session, request(id, "textDocument/documentSymbol", {{"textDocument", document}}));
      break;
    default:
      add_as_read(session, frames, bytes.substr(1));
  }
  tarn::lsp::publish_changed_documents(session);
  check_outbox(session);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  // At least one piece results, even from empty input, so `front()` below is valid. Of three NULs
  // in a row the first two cut and the third opens the next piece.
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find(std::string_view("\0\0", 2), start);
    pieces.push_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
  tarn::lsp::Session session;
  tarn::lsp::FrameReader frames;
  // The lowest bit of the document's first byte also chooses the position encoding: "a" (97)
  // offers utf-8, "b" (98) offers nothing.
  const bool utf8 = !pieces.front().empty() && (pieces.front()[0] & 1) != 0;
  json capabilities = json::object();
  if (utf8) capabilities = {{"general", {{"positionEncodings", json::array({"utf-8"})}}}};
  handle(session, request(0, "initialize", {{"capabilities", capabilities}}));
  handle(session,
         {{"jsonrpc", "2.0"},
          {"method", "textDocument/didOpen"},
          {"params",
           {{"textDocument",
             {{"uri", uri}, {"version", 1}, {"text", tarn::latin1_in_utf8(pieces.front())}}}}}});
  tarn::lsp::publish_changed_documents(session);
  check_outbox(session);
  // Ids run from 2, so document versions rise from the 1 given at opening, and request id 1 is
  // left for the shutdown.
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    step(session, frames, pieces[i], static_cast<int>(i) + 1);
  }
  // The protocol has `exit` end with status 0 only after a `shutdown`, so the order of these two
  // matters to the test below.
  handle(session, request(1, "shutdown", nullptr));
  handle(session, {{"jsonrpc", "2.0"}, {"method", "exit"}});
  if (session.exit_status != 0) std::abort();
  check_outbox(session);
  return 0;
}
