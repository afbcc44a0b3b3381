// The test client of the language server.
#include "support/lsp_client.h"

#include <charconv>

namespace tarn::test {

// Builds JSON-RPC messages, frames them into one input string, runs the server once on it and
// splits its output back into messages. A session is the opening, the messages under test and the
// closing, passed through framed_messages to run_server; ServerRun then finds replies by id or by
// method. The whole input is fixed before the server starts, so no message can depend on an
// earlier answer.
json request(int id, const std::string& method, json params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

json notification(const std::string& method, json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

std::string framed_messages(const std::vector<json>& messages) {
  std::string bytes;
  for (const json& message : messages) {
    // The header counts bytes of the UTF-8 body, not characters, so the size is taken from the
    // dumped text.
    const std::string body = message.dump();
    bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  return bytes;
}

std::string file_uri(const std::string& path) {
  std::string uri = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are escaped whatever isalnum makes of them in the current locale. A blank
    // becomes %20, and a character of two UTF-8 bytes becomes two escapes.
    if (byte < 0x80 &&
        (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos)) {
      uri += c;
    } else {
      static constexpr char hex[] = "0123456789ABCDEF";
      uri += '%';
      uri += hex[byte >> 4];
      uri += hex[byte & 15];
    }
  }
  return uri;
}

std::optional<json> ServerRun::answer(int id) const {
  for (const json& message : messages) {
    // A message with both an id and a method is a request from the server, whose id may coincide
    // with one of the client's.
    if (message.contains("id") && message["id"] == id && !message.contains("method")) {
      return message;
    }
  }
  return std::nullopt;
}

std::vector<json> ServerRun::notifications(const std::string& method) const {
  std::vector<json> found;
  for (const json& message : messages) {
    if (message.value("method", "") == method) found.push_back(message["params"]);
  }
  return found;
}

json ServerRun::last_diagnostics(const std::string& uri) const {
  // Stays null when nothing was published for the document, unlike the empty array that clears its
  // diagnostics.
  json last = nullptr;
  for (const json& params : notifications("textDocument/publishDiagnostics")) {
    if (params["uri"] == uri) last = params["diagnostics"];
  }
  return last;
}

ServerRun run_server(const std::string& input, const std::string& folder,
                     const std::vector<std::string>& extra_args,
                     const std::vector<std::pair<std::string, std::string>>& env) {
  ServerRun server;
  std::vector<std::string> args = {"--lsp"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  // A server that hangs fails its test instead of holding up the whole suite.
  server.run = run_tarnctl({.args = args,
                            .folder = folder,
                            .env = env,
                            .input = input,
                            .binary_output = true,
                            .time_limit_seconds = 60});
  std::string_view out = server.run.out;
  constexpr std::string_view header = "Content-Length: ";
  while (!out.empty()) {
    const std::size_t end = out.find("\r\n\r\n");
    if (!out.starts_with(header) || end == std::string_view::npos) {
      server.framing_ok = false;
      break;
    }
    std::size_t length = 0;
    std::from_chars(out.data() + header.size(), out.data() + end, length);
    if (out.size() < end + 4 + length) {
      server.framing_ok = false;
      break;
    }
    const json message = json::parse(out.substr(end + 4, length), nullptr, false);
    if (message.is_discarded()) server.framing_ok = false;
    server.messages.push_back(message);
    out.remove_prefix(end + 4 + length);
  }
  return server;
}

std::vector<json> opening(json capabilities) {
  return {request(0, "initialize",
                  {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", capabilities}}),
          notification("initialized")};
}

std::vector<json> closing(int shutdown_id) {
  return {request(shutdown_id, "shutdown", nullptr), notification("exit")};
}

json did_open(const std::string& uri, const std::string& text, int version) {
  return notification(
      "textDocument/didOpen",
      {{"textDocument",
        {{"uri", uri}, {"languageId", "tarnctl"}, {"version", version}, {"text", text}}}});
}

}  // namespace tarn::test
