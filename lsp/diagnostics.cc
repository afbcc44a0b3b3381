// The diagnostics of an open document, written as the protocol's JSON text from the check's
// findings.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/text_bytes.h"
#include "language/check_engine/check_messages.h"
#include "lsp/feature_text.h"

namespace tarn::lsp {
namespace {

using nlohmann::json;

int severity_number(Severity severity) {
  switch (severity) {
    case Severity::error:
      return 1;
    case Severity::warning:
      return 2;
    default:
      return 3;
  }
}

// A place in another file than the document, which the server does not hold: its line, and its
// bytes taken as characters.
json range_in_other_file(const FilePlace& place) {
  const auto line = static_cast<std::int64_t>(place.line) - 1;
  const auto start = static_cast<std::int64_t>(place.column) - 1;
  const auto end = static_cast<std::int64_t>(std::max(place.end_column, place.column)) - 1;
  return {{"start", {{"line", line}, {"character", start}}},
          {"end", {{"line", line}, {"character", end}}}};
}

// The diagnostics are written as text, a piece at a time: a tree of JSON values for each of many
// findings would cost more than the check that found them.
void append_string(std::string& text, std::string_view value) {
  text += json(value).dump(-1, ' ', false, json::error_handler_t::replace);
}

void append_position(std::string& text, const OpenDocument& document, std::size_t offset,
                     PositionEncoding encoding) {
  const Position position =
      position_of_offset(document.text, document.protocol_lines, offset, encoding);
  text += R"({"line":)";
  text += std::to_string(position.line);
  text += R"(,"character":)";
  text += std::to_string(position.character);
  text += '}';
}

void append_range(std::string& text, const OpenDocument& document, TextSpan span,
                  PositionEncoding encoding) {
  text += R"({"start":)";
  append_position(text, document, span.begin, encoding);
  text += R"(,"end":)";
  append_position(text, document, span.end, encoding);
  text += '}';
}

void append_diagnostic(std::string& text, const OpenDocument& document, const Finding& finding,
                       PositionEncoding encoding, RelatedNotes notes) {
  text += R"({"range":)";
  append_range(text, document, span_of_finding(document, finding), encoding);
  text += R"(,"severity":)";
  text += std::to_string(severity_number(finding.severity));
  text += R"(,"code":)";
  append_string(text, name_of(finding));
  text += R"(,"source":"TarnCtl","message":)";
  if (notes == RelatedNotes::in_message) {
    std::string message = finding.message;
    for (const RelatedPlace& place : finding.related) {
      message += '\n';
      // A note about another file says where in it.
      if (!place.file.empty()) {
        message += concat(place.file, ":", std::to_string(place.place.line), ":",
                          std::to_string(place.place.column), ": ");
      }
      message += place.text;
    }
    append_string(text, message);
  } else {
    append_string(text, finding.message);
  }
  if (notes == RelatedNotes::as_places && !finding.related.empty()) {
    text += R"(,"relatedInformation":[)";
    bool first = true;
    for (const RelatedPlace& place : finding.related) {
      if (!first) text += ',';
      first = false;
      text += R"({"location":{"uri":)";
      if (place.file.empty()) {
        append_string(text, document.uri);
        text += R"(,"range":)";
        append_range(text, document, span_of_place(document, place.place), encoding);
      } else {
        append_string(text, uri_of_host_path(place.file));
        text += R"(,"range":)";
        text += range_in_other_file(place.place).dump();
      }
      text += R"(},"message":)";
      append_string(text, place.text);
      text += '}';
    }
    text += ']';
  }
  text += '}';
}

// The note that stands for the findings past those that a document keeps.
Finding findings_not_shown(std::size_t count) {
  Finding finding = finding_of(FindingKind::findings_not_shown);
  finding.message.resize(std::size(findings_not_shown_format) + 40);
  const int length = std::snprintf(finding.message.data(), finding.message.size(),
                                   findings_not_shown_format, count, KEPT_FINDINGS_LIMIT);
  finding.message.resize(static_cast<std::size_t>(std::max(length, 0)));
  return finding;
}

}  // namespace

// The diagnostic of one finding as a value, for the code actions that name it.
json diagnostic_of(const OpenDocument& document, const Finding& finding,
                   PositionEncoding encoding) {
  std::string text;
  append_diagnostic(text, document, finding, encoding, RelatedNotes::as_places);
  return json::parse(text);
}

void append_diagnostics(std::string& text, const OpenDocument& document, PositionEncoding encoding,
                        RelatedNotes notes) {
  text += R"({"uri":)";
  append_string(text, document.uri);
  text += R"(,"version":)";
  text += std::to_string(document.version);
  text += R"(,"diagnostics":[)";
  // Room for them all at once, as a rule: a text grown by doubling would hold twice its size
  // while it moves.
  std::size_t room = text.size();
  for (const Finding& finding : document.analysis.findings) room += finding.message.size() + 224;
  text.reserve(room);
  bool first = true;
  for (const Finding& finding : document.analysis.findings) {
    if (!first) text += ',';
    first = false;
    append_diagnostic(text, document, finding, encoding, notes);
  }
  if (document.analysis.findings_not_kept != 0) {
    text += ',';
    append_diagnostic(text, document, findings_not_shown(document.analysis.findings_not_kept),
                      encoding, notes);
  }
  text += "]}";
}

}  // namespace tarn::lsp
