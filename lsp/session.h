// One conversation with an editor: the state that the messages change (the negotiated encoding,
// the open documents, the trace, whether shutdown came) and the handling of each message, which
// leaves its answers in the session's outbox. Nothing here reads or writes a stream.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/features.h"

namespace tarn::lsp {

enum class Trace : std::uint8_t { off, messages, verbose };

struct Session {
  bool initialized = false;  // initialize has been answered
  bool shutdown_requested = false;
  std::optional<int> exit_status;  // set by exit: 0 after shutdown, 1 without
  PositionEncoding encoding = PositionEncoding::utf16;
  RelatedNotes related_notes = RelatedNotes::in_message;  // as_places when the client shows them
  Trace trace = Trace::off;
  std::map<std::string, OpenDocument, std::less<>> documents;  // by URI
  display::ScreenSummaries
      screens;                      // the display files read, kept by their size and time of change
  std::vector<std::string> outbox;  // the bodies of the messages to send, in order
  std::vector<std::string> log;     // lines for the log file
};

/// Handles one message body.
void handle_message(Session& session, std::string_view body);

/// Answers a frame whose header could not be read.
void handle_malformed_frame(Session& session, std::string_view problem);

/// Checks every open document whose text changed since its last check and publishes its
/// diagnostics: once for the newest text, however many changes came before it.
void publish_changed_documents(Session& session);

}  // namespace tarn::lsp
