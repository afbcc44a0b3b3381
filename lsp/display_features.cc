// Links and hovers on the names of display files, from the names that the analysis noted and the
// files' summaries.
#include "lsp/display_features.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/code_page.h"

namespace tarn::lsp {
namespace {

using nlohmann::json;

struct NameSpan {
  std::size_t begin = 0, end = 0;  // offsets in the document's text
};

NameSpan span_of(const OpenDocument& document, const DisplayName& name) {
  const BytePlaces places{document.text, document.check_lines, document.form,
                          document.mark_in_text};
  return {offset_of_byte_column(places, name.line, name.column),
          offset_of_byte_column(places, name.line, name.end_column)};
}

json range_of(const OpenDocument& document, NameSpan span, PositionEncoding encoding) {
  const auto position = [&](std::size_t offset) {
    const Position at =
        position_of_offset(document.text, document.protocol_lines, offset, encoding);
    return json{{"line", at.line}, {"character", at.character}};
  };
  return {{"start", position(span.begin)}, {"end", position(span.end)}};
}

// The display name whose span holds the offset, or none.
const DisplayName* name_at(const OpenDocument& document, std::size_t offset) {
  for (const DisplayName& name : document.analysis.display_names) {
    const NameSpan span = span_of(document, name);
    if (span.begin <= offset && offset < span.end) return &name;
  }
  return nullptr;
}

std::string number_of(std::uint64_t value) { return std::to_string(value); }

// The fence of a block of the lines: longer than any run of backticks in them, so that no line
// of the screen ends the block and what follows it is never read as Markdown.
std::string fence_of(const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (const std::string& line : lines) {
    std::size_t run = 0;
    for (const char c : line) {
      run = c == '`' ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

// What the hover says of a file found: its path and facts, and its first lines in a block.
std::string summary_text(const display::ScreenSummary& screen) {
  const std::string path = platform::host_path_in_utf8(screen.host_path);
  if (!screen.error.empty()) return concat("`", path, "`: ", screen.error);
  const display::ScreenFacts& facts = screen.facts;
  std::string text =
      concat("`", path, "`: ", number_of(screen.state.size), " bytes, ", number_of(facts.lines),
             facts.lines == 1 ? " line" : " lines", ", the widest ", number_of(facts.widest),
             facts.widest == 1 ? " column" : " columns");
  if (screen.cut) text += " in its first MiB";
  if (screen.sauce && !screen.sauce->title.empty()) {
    text += concat("\n\nSAUCE title: ", platform::dos_text_in_utf8(screen.sauce->title));
  }
  if (!screen.first_lines.empty()) {
    const std::string fence = fence_of(screen.first_lines);
    text += concat("\n\n", fence, "text\n");
    for (const std::string& line : screen.first_lines) text += concat(line, "\n");
    text += fence;
  }
  return text;
}

}  // namespace

json document_links_of(const OpenDocument& document, PositionEncoding encoding) {
  json links = json::array();
  for (const DisplayName& name : document.analysis.display_names) {
    if (!name.found || name.host_path.empty()) continue;
    links.push_back({{"range", range_of(document, span_of(document, name), encoding)},
                     {"target", uri_of_host_path(name.host_path)},
                     {"tooltip", platform::host_path_in_utf8(name.host_path)}});
  }
  return links;
}

json display_hover_at(const OpenDocument& document, const Position& place,
                      PositionEncoding encoding, display::ScreenSummaries& screens) {
  const std::size_t offset =
      offset_of_position(document.text, document.protocol_lines, place, encoding);
  const DisplayName* name = name_at(document, offset);
  if (name == nullptr) return nullptr;
  std::string text = concat("Display file `", platform::dos_text_in_utf8(name->dos_name), "`\n\n");
  if (name->found) {
    text += summary_text(screens.summary(name->host_path));
  } else if (name->host_path.empty()) {
    text += concat("Not found: ", name->reason, ".");
  } else {
    text += concat("Not found: looked for `", platform::host_path_in_utf8(name->host_path), "`.");
  }
  return {{"contents", {{"kind", "markdown"}, {"value", text}}},
          {"range", range_of(document, span_of(document, *name), encoding)}};
}

}  // namespace tarn::lsp
