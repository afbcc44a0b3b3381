// The messages of the protocol and their answers: the lifecycle, the document's text, and the
// requests of the features.
#include "lsp/session.h"

#include <chrono>
#include <span>

#include "common/text_bytes.h"
#include "common/version.h"
#include "language/control_file.h"
#include "lsp/display_features.h"
#include "platform/platform.h"

namespace tarn::lsp {
namespace {

using nlohmann::json;

// These numbers go out as the `code` of an error answer. The first four are the standard JSON-RPC
// codes, and the last is the language server protocol's own.
constexpr int parse_error = -32700;
constexpr int invalid_request = -32600;
constexpr int method_not_found = -32601;
constexpr int invalid_params = -32602;
constexpr int server_not_initialized = -32002;

// Arrays and objects may nest this deep in a message; a deeper one is refused before it is built,
// for its building, copying and freeing recurse as deep as it nests.
constexpr std::size_t nesting_limit = 128;

// Reads a message's JSON without building it: whether it is well formed and nests no deeper than
// the limit.
class NestingCheck final : public nlohmann::json_sax<json> {
 public:
  bool null() override { return true; }
  bool boolean(bool /*value*/) override { return true; }
  bool number_integer(number_integer_t /*value*/) override { return true; }
  bool number_unsigned(number_unsigned_t /*value*/) override { return true; }
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return true; }
  bool string(string_t& /*value*/) override { return true; }
  bool binary(binary_t& /*value*/) override { return true; }
  bool start_object(std::size_t /*size*/) override { return enter(); }
  bool key(string_t& /*value*/) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t /*size*/) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*problem*/) override {
    return false;
  }
  bool too_deep = false;

 private:
  bool enter() {
    too_deep = ++depth_ > nesting_limit;
    return !too_deep;
  }
  bool leave() {
    --depth_;
    return true;
  }
  std::size_t depth_ = 0;
};

// Bytes that are not valid UTF-8 come out as U+FFFD. The default handler would throw on them
// instead, and the message would be lost.
std::string dumped(const json& message) {
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Only queues the message: the server's loop frames and writes the outbox later, so messages leave
// in the order of these calls.
void send(Session& session, json message) {
  message["jsonrpc"] = "2.0";
  session.outbox.push_back(dumped(message));
}

void respond(Session& session, const json& id, json result) {
  send(session, {{"id", id}, {"result", std::move(result)}});
}

// `id` is null when the failing message gave none that could be read.
void respond_error(Session& session, const json& id, int code, const std::string& message) {
  send(session, {{"id", id}, {"error", {{"code", code}, {"message", message}}}});
  session.log.push_back(concat("error ", std::to_string(code), ": ", message));
}

void log_trace(Session& session, const std::string& message, const std::string& verbose) {
  if (session.trace == Trace::off) return;
  json params = {{"message", message}};
  if (session.trace == Trace::verbose) params["verbose"] = verbose;
  send(session, {{"method", "$/logTrace"}, {"params", params}});
}

// Any other value, even one that is not a string, compares unequal to both names and turns the
// trace off.
Trace trace_of(const json& value) {
  if (value == "messages") return Trace::messages;
  if (value == "verbose") return Trace::verbose;
  return Trace::off;
}

// A missing or non-numeric member throws a json exception, which handle_message turns into an
// error answer or a log line. Ranges are not checked here.
Position position_of(const json& value) {
  return {value.at("line").get<std::int64_t>(), value.at("character").get<std::int64_t>()};
}

json capabilities(PositionEncoding encoding) {
  return {{"positionEncoding", encoding == PositionEncoding::utf8 ? "utf-8" : "utf-16"},
          {"textDocumentSync",
           {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
          {"hoverProvider", true},
          {"completionProvider", {{"triggerCharacters", json::array({" "})}}},
          {"documentSymbolProvider", true},
          {"documentLinkProvider", {{"resolveProvider", false}}},
          {"codeActionProvider", {{"codeActionKinds", json::array({"quickfix"})}}}};
}

// The related places of a finding are shown only by a client that says so; to another, such as
// eglot 1.9, its notes go in the message, where they are seen.
RelatedNotes related_notes_of(const json& params) {
  const json* place = &params;
  for (const char* key : {"capabilities", "textDocument", "publishDiagnostics"}) {
    if (!place->is_object() || !place->contains(key)) return RelatedNotes::in_message;
    place = &(*place)[key];
  }
  return place->is_object() && place->value("relatedInformation", json(false)) == true
             ? RelatedNotes::as_places
             : RelatedNotes::in_message;
}

void initialize(Session& session, const json& id, const json& params) {
  session.encoding = PositionEncoding::utf16;
  session.related_notes = related_notes_of(params);
  if (params.contains("capabilities")) {
    const json& general = params["capabilities"].value("general", json::object());
    if (general.is_object() && general.contains("positionEncodings")) {
      for (const json& offered : general["positionEncodings"]) {
        if (offered == "utf-8") session.encoding = PositionEncoding::utf8;
      }
    }
  }
  if (params.contains("trace")) session.trace = trace_of(params["trace"]);
  session.initialized = true;
  respond(session, id,
          {{"capabilities", capabilities(session.encoding)},
           {"serverInfo", {{"name", "TarnCtl"}, {"version", PROGRAM_VERSION}}}});
}

// Reads up to `limit` bytes of a file: enough to tell whether it is the editor's text.
std::optional<std::string> file_bytes(const std::string& host_path, std::size_t limit) {
  platform::InputFile file;
  if (platform::open_for_reading(host_path, file) != 0) return std::nullopt;
  ControlFileSource source(file);
  std::string bytes;
  std::vector<std::uint8_t> block(64 * 1024);
  // The bound is inclusive because a file of exactly `limit` bytes needs one more read to show its
  // end. With a limit of 10, a file of 10 bytes is returned after that read gives 0, while one of
  // 11 ends the loop and gives nothing.
  while (bytes.size() <= limit) {
    int error = 0;
    const long got = source.read(block, error);
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(got));
  }
  return std::nullopt;
}

void did_open(Session& session, json& params) {
  json& item = params.at("textDocument");
  OpenDocument document;
  document.uri = item.at("uri").get<std::string>();
  document.version = item.value("version", 0);
  std::string text = std::move(item.at("text").get_ref<std::string&>());
  const std::optional<std::string> path = host_path_of_uri(document.uri);
  std::optional<ByteForm> form;
  if (path) {
    document.folder = folder_of(*path);
    // A file with the mark is at most three bytes longer than the text; Latin-1 is shorter.
    if (const auto bytes = file_bytes(*path, text.size() + 3)) form = form_matching(*bytes, text);
  }
  document.form = form.value_or(form_of_text(text));
  document.mark_in_text = document.form == ByteForm::utf8 && text.starts_with(BYTE_ORDER_MARK);
  set_text(document, std::move(text));
  session.log.push_back(concat("opened ", document.uri));
  session.documents.insert_or_assign(document.uri, std::move(document));
}

// The pointer leads into the session's own map, so what a caller changes through it stays; it is
// null for a URI that is not open.
OpenDocument* document_of(Session& session, const json& params) {
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const auto found = session.documents.find(uri);
  return found == session.documents.end() ? nullptr : &found->second;
}

void did_change(Session& session, json& params) {
  OpenDocument* document = document_of(session, params);
  if (document == nullptr) return;
  json& changes = params.at("contentChanges");
  // Every change is read before any is made: one with bad parameters leaves the text as it was.
  for (const json& change : changes) {
    (void)change.at("text").get_ref<const std::string&>();
    if (change.contains("range")) {
      (void)position_of(change["range"].at("start"));
      (void)position_of(change["range"].at("end"));
    }
  }
  (void)params.at("textDocument").value("version", document->version);
  std::string text = std::move(document->text);
  for (json& change : changes) {
    if (change.contains("range")) {
      const json& range = change["range"];
      replace_range(text, position_of(range.at("start")), position_of(range.at("end")),
                    change.at("text").get_ref<const std::string&>(), session.encoding);
    } else {
      text = std::move(change.at("text").get_ref<std::string&>());
    }
  }
  document->version = params.at("textDocument").value("version", document->version);
  document->mark_in_text = document->form == ByteForm::utf8 && text.starts_with(BYTE_ORDER_MARK);
  set_text(*document, std::move(text));
}

void did_close(Session& session, const json& params) {
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  if (session.documents.erase(uri) > 0) {
    // The editor keeps showing diagnostics until they are replaced, so an empty list clears them.
    // Nothing is sent for a document that was not open.
    send(session, {{"method", "textDocument/publishDiagnostics"},
                   {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
  }
}

// Checks a document, if its text changed, and says so in the trace.
void check(Session& session, OpenDocument& document) {
  if (document.checked) return;
  const auto start = std::chrono::steady_clock::now();
  check_document(document, session.screens);
  const auto took =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  const std::string what =
      concat("checked ", document.uri, " version ", std::to_string(document.version), ": ",
             std::to_string(document.analysis.findings.size()), " findings");
  session.log.push_back(what);
  log_trace(session, what, concat("in ", std::to_string(took.count()), " ms"));
}

void publish(Session& session, OpenDocument& document) {
  check(session, document);
  if (document.published) return;
  std::string& message = session.outbox.emplace_back(
      R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":)");
  append_diagnostics(message, document, session.encoding, session.related_notes);
  message += '}';
  document.published = true;
}

// The request of a feature on an open document; null when the document is not open.
json feature_request(Session& session, std::string_view method, const json& params) {
  OpenDocument* document = document_of(session, params);
  if (document == nullptr) return nullptr;
  check(session, *document);
  if (method == "textDocument/hover") {
    const Position place = position_of(params.at("position"));
    json on_name = display_hover_at(*document, place, session.encoding, session.screens);
    return on_name.is_null() ? hover_at(*document, place, session.encoding) : on_name;
  }
  if (method == "textDocument/documentLink") return document_links_of(*document, session.encoding);
  if (method == "textDocument/completion") {
    return completions_at(*document, position_of(params.at("position")), session.encoding);
  }
  if (method == "textDocument/documentSymbol") return symbols_of(*document, session.encoding);
  const json& range = params.at("range");
  const json only = params.value("context", json::object()).value("only", json::array());
  if (!only.empty()) {
    bool wanted = false;
    for (const json& kind : only) {
      if (kind.is_string() && std::string_view("quickfix").starts_with(kind.get<std::string>())) {
        wanted = true;
      }
    }
    if (!wanted) return json::array();
  }
  return code_actions_for(*document, position_of(range.at("start")), position_of(range.at("end")),
                          session.encoding);
}

bool is_feature(std::string_view method) {
  return method == "textDocument/hover" || method == "textDocument/documentLink" ||
         method == "textDocument/completion" || method == "textDocument/documentSymbol" ||
         method == "textDocument/codeAction";
}

void handle_request(Session& session, const json& id, const std::string& method,
                    const json& params) {
  if (method == "initialize") {
    if (session.initialized) {
      respond_error(session, id, invalid_request, "initialize came twice");
      return;
    }
    initialize(session, id, params);
    return;
  }
  if (!session.initialized) {
    respond_error(session, id, server_not_initialized, "the server is not initialized");
    return;
  }
  // Once shutdown is answered, each further request gets an error, and the process still runs
  // until the exit notification.
  if (session.shutdown_requested) {
    respond_error(session, id, invalid_request, "the server is shutting down");
    return;
  }
  // The editor waits for the answer: what its changes gave comes first, in order.
  publish_changed_documents(session);
  if (method == "shutdown") {
    session.shutdown_requested = true;
    respond(session, id, nullptr);
    return;
  }
  if (is_feature(method)) {
    // The result is computed before anything is queued, so bad parameters that throw leave the
    // request with a single answer, the error from handle_message.
    respond(session, id, feature_request(session, method, params));
    return;
  }
  respond_error(session, id, method_not_found, concat("unknown method ", method));
}

void handle_notification(Session& session, const std::string& method, json& params) {
  // Exit is handled before the state is tested, so it also ends a session that was never
  // initialized, with status 1. The loop stops once `exit_status` is set.
  if (method == "exit") {
    session.exit_status = session.shutdown_requested ? 0 : 1;
    session.log.push_back(concat("exit with status ", std::to_string(*session.exit_status)));
    return;
  }
  // A notification has no id to answer, so one that comes too early or too late is dropped without
  // an error.
  if (!session.initialized || session.shutdown_requested) return;
  if (method == "textDocument/didOpen") {
    did_open(session, params);
  } else if (method == "textDocument/didChange") {
    did_change(session, params);
  } else if (method == "textDocument/didClose") {
    did_close(session, params);
  } else if (method == "$/setTrace") {
    session.trace = trace_of(params.at("value"));
  }
  // initialized, didSave, $/cancelRequest and any other notification need no answer.
}

}  // namespace

void handle_message(Session& session, std::string_view body) {
  NestingCheck nesting;
  if (!json::sax_parse(body, &nesting, json::input_format_t::json, false) && nesting.too_deep) {
    respond_error(session, nullptr, parse_error,
                  concat("the message nests deeper than ", std::to_string(nesting_limit)));
    return;
  }
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    respond_error(session, nullptr, message.is_discarded() ? parse_error : invalid_request,
                  message.is_discarded() ? "the message is not JSON" : "the message is no object");
    return;
  }
  const bool is_request = message.contains("id");
  const json id = message.value("id", json());
  if (!message.contains("method")) return;  // an answer to a request of ours: none are made
  if (!message["method"].is_string() ||
      (is_request && !id.is_number_integer() && !id.is_string())) {
    respond_error(session, is_request ? id : json(), invalid_request, "the request is malformed");
    return;
  }
  const std::string method = message["method"].get<std::string>();
  // The texts of documents are taken out of the message, not copied.
  json no_params = json::object();
  json& params = message.contains("params") ? message["params"] : no_params;
  if (session.trace == Trace::verbose || method != "textDocument/didChange") {
    session.log.push_back(concat("received ", method));
  }
  try {
    if (is_request) {
      handle_request(session, id, method, params);
    } else {
      handle_notification(session, method, params);
    }
  } catch (const json::exception& problem) {
    if (is_request) {
      respond_error(session, id, invalid_params, concat("bad parameters: ", problem.what()));
    } else {
      session.log.push_back(concat(method, ": bad parameters: ", problem.what()));
    }
  }
}

// No message was read from such a frame, so the error carries a null id.
void handle_malformed_frame(Session& session, std::string_view problem) {
  respond_error(session, nullptr, parse_error, std::string(problem));
}

// The loop calls this after handling the waiting frames, and handle_request before it answers, so
// diagnostics for earlier changes precede the answer.
void publish_changed_documents(Session& session) {
  for (auto& [uri, document] : session.documents) publish(session, document);
}

}  // namespace tarn::lsp
