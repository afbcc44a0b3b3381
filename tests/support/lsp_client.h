// A client of TarnCtl --lsp for the tests: messages framed as the protocol frames them, the
// server run on them through pipes, and its answers read back from its standard output.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace tarn::test {

using nlohmann::json;

/// A request of the client.
json request(int id, const std::string& method, json params = json::object());

/// A notification of the client.
json notification(const std::string& method, json params = json::object());

/// The bytes of the messages, each framed.
std::string framed_messages(const std::vector<json>& messages);

/// The file URI of a host path.
std::string file_uri(const std::string& path);

/// What the server sent, in order, and how it ended.
struct ServerRun {
  RunResult run;
  std::vector<json> messages;
  bool framing_ok = true;  // every frame had a Content-Length header and a whole JSON body

  /// The answer to the request `id`.
  std::optional<json> answer(int id) const;
  /// The params of every notification of the method, in order.
  std::vector<json> notifications(const std::string& method) const;
  /// The diagnostics that the last publishDiagnostics gave the document.
  json last_diagnostics(const std::string& uri) const;
};

/// Runs TarnCtl --lsp (with `extra_args` after it) in `folder` on the bytes `input`.
ServerRun run_server(const std::string& input, const std::string& folder,
                     const std::vector<std::string>& extra_args = {},
                     const std::vector<std::pair<std::string, std::string>>& env = {});

/// The messages that begin a session: initialize (with the client's capabilities) and
/// initialized.
std::vector<json> opening(json capabilities = json::object());

/// The messages that end one: shutdown and exit.
std::vector<json> closing(int shutdown_id = 999);

/// didOpen of a document.
json did_open(const std::string& uri, const std::string& text, int version = 1);

}  // namespace tarn::test
