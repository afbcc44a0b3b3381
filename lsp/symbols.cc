// The symbols of an open document: one for each topic, with the statements that set its settings
// inside.
#include <algorithm>
#include <span>

#include "common/settings.h"
#include "lsp/feature_text.h"

namespace tarn::lsp {

using nlohmann::json;

json symbols_of(const OpenDocument& document, PositionEncoding encoding) {
  json topics = json::array();
  const std::span<const Setting> catalogue = settings_catalogue();
  for (std::size_t topic = 0; topic < TOPIC_COUNT; ++topic) {
    json children = json::array();
    std::size_t begin = 0;
    std::size_t end = 0;
    for (const SeenStatement& statement : document.analysis.statements) {
      if (statement.set_count == 0) continue;
      const Setting& first_setting = catalogue[statement.set[0].setting];
      if (static_cast<std::size_t>(first_setting.topic) != topic) continue;
      const auto column = [&](std::uint64_t offset) {
        return static_cast<std::size_t>(offset - statement.line_start) + 1;
      };
      const std::size_t from = offset_of_byte_column(places_of(document), statement.line,
                                                     column(statement.statement.begin));
      const std::size_t to =
          std::max(from, offset_of_byte_column(places_of(document), statement.line,
                                               column(statement.statement.end)));
      std::string keys;
      for (std::size_t i = 0; i < statement.set_count; ++i) {
        if (!keys.empty()) keys += ", ";
        keys += catalogue[statement.set[i].setting].key;
      }
      std::string name = document.text.substr(from, to - from);
      if (name.empty()) name = first_setting.words;
      const std::size_t word_end = std::min(to, end_of_word(document.text, from));
      if (children.empty()) begin = from;
      end = std::max(end, to);
      children.push_back({{"name", name},
                          {"detail", keys},
                          {"kind", 7},
                          {"range", range_json(document, from, to, encoding)},
                          {"selectionRange", range_json(document, from, word_end, encoding)}});
    }
    if (children.empty()) continue;
    topics.push_back({{"name", topic_headings[topic]},
                      {"kind", 3},
                      {"range", range_json(document, begin, end, encoding)},
                      {"selectionRange", range_json(document, begin, begin, encoding)},
                      {"children", std::move(children)}});
  }
  return topics;
}

}  // namespace tarn::lsp
