// What the server offers on an open document, each as the protocol's JSON: its diagnostics
// (lsp/diagnostics.cc), the hover of a place (hover.cc), the completions at a place
// (completion.cc), its symbols by topic (symbols.cc) and the quick fixes of its findings
// (quick_fixes.cc).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lsp/analysis.h"
#include "lsp/document.h"

namespace tarn::lsp {

/// An open document with its latest check.
struct OpenDocument {
  std::string uri;
  std::int64_t version = 0;
  std::string text;  // as the editor holds it, UTF-8
  ByteForm form = ByteForm::utf8;
  bool mark_in_text = false;
  std::string folder;  // the host folder of its file, where the check runs; "" for none
  bool checked = false;
  bool published = false;
  Analysis analysis;
  std::vector<std::size_t> protocol_lines;  // of `text`
  std::vector<std::size_t> check_lines;
};

/// Takes a new text of the document: its lines, and whether a check is due.
void set_text(OpenDocument& document, std::string text);

/// Checks the document's current text, if it has not been checked; the display files that it
/// finds are read through `screens`.
void check_document(OpenDocument& document, display::ScreenSummaries& screens);

/// Where a diagnostic carries the notes of its finding: as related places, for a client that shows
/// them, or in its message, a line each after the finding's text, for one that does not.
enum class RelatedNotes : std::uint8_t { as_places, in_message };

/// Appends to `text` the parameters of textDocument/publishDiagnostics for the document's check,
/// as JSON text: made one diagnostic at a time, for a file of many findings would make a large
/// tree, and in place, for the text of many findings is large.
void append_diagnostics(std::string& text, const OpenDocument& document, PositionEncoding encoding,
                        RelatedNotes notes);

/// The Hover at a place, or null.
nlohmann::json hover_at(const OpenDocument& document, const Position& place,
                        PositionEncoding encoding);

/// The completion items at a place (an empty list inside a comment).
nlohmann::json completions_at(const OpenDocument& document, const Position& place,
                              PositionEncoding encoding);

/// The document's symbols: a symbol for each topic, with its statements inside.
nlohmann::json symbols_of(const OpenDocument& document, PositionEncoding encoding);

/// The quick fixes of the findings whose range meets the lines from `first` to `last`.
nlohmann::json code_actions_for(const OpenDocument& document, const Position& first,
                                const Position& last, PositionEncoding encoding);

}  // namespace tarn::lsp
