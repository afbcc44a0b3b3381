// The list of screens: the parameter file loaded read only, each display slot that is set looked
// up and its file read once (its first MiB), its facts and SAUCE record, as lines in the stream's
// character set or as one JSON object.
#include "screen_list/screens_mode.h"

#include <cinttypes>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "display/display_file.h"
#include "display/sauce.h"
#include "display/screen_facts.h"
#include "language/display_kinds.h"
#include "platform/output.h"
#include "platform/platform.h"
#include "settings/mode_support.h"

namespace tarn {
namespace {

constexpr int ALL_FOUND = 0;
constexpr int ONE_MISSING = 1;
constexpr int TROUBLE = 2;

// One display file of the board, as the list shows it.
struct ListedScreen {
  const DisplayKind* kind = nullptr;
  std::string stored_name;
  display::DisplayLookup lookup;
  std::optional<display::DisplayBytes> file;  // read when found
  std::string read_error;                     // when found but not read
  display::ScreenFacts facts{};
  std::optional<display::Sauce> sauce;
  std::string sauce_note;
};

ListedScreen listed_screen(const DisplayKind& kind, const char* stored) {
  ListedScreen screen;
  screen.kind = &kind;
  screen.stored_name = stored;
  screen.lookup = display::look_up_display_file(stored);
  if (!screen.lookup.found || !screen.lookup.host_path) return screen;
  display::DisplayRead read =
      display::read_display_file(*screen.lookup.host_path, display::DISPLAY_READ_LIMIT);
  if (!read.file) {
    screen.read_error = read.error;
    return screen;
  }
  screen.file = std::move(read.file);
  const display::ScreenText text = display::screen_text_of(*screen.file);
  screen.facts = display::screen_facts(
      text.text, screen.file->cut ? display::TextEnd::end_of_read : display::TextEnd::end_of_file);
  screen.sauce = text.sauce;
  screen.sauce_note = text.note;
  return screen;
}

std::vector<ListedScreen> listed_screens(const ParameterFile& file) {
  std::vector<ListedScreen> screens;
  for (const DisplayKind& kind : display_kinds()) {
    if (const char* stored = stored_display_name(file, kind)) {
      screens.push_back(listed_screen(kind, stored));
    }
  }
  return screens;
}

bool is_shown(const ListedScreen& screen) { return screen.file.has_value(); }

const char* yes_no(bool value) { return value ? "yes" : "no"; }

std::string sauce_line(const display::Sauce& sauce, platform::CharacterSet set) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, ", width %u, flags 0x%02X", unsigned{sauce.width},
                unsigned{sauce.flags});
  return "    SAUCE: title \"" + platform::dos_text_in(set, sauce.title) + "\", author \"" +
         platform::dos_text_in(set, sauce.author) + "\"" + numbers +
         (sauce.ice_colours() ? " (iCE colours)" : "") + "\n";
}

std::string screen_text(const ListedScreen& screen, platform::CharacterSet set) {
  std::string text = screen.kind->kind_word;
  text +=
      " (" + display_label(*screen.kind) + "): " + platform::dos_text_in(set, screen.stored_name);
  if (!screen.lookup.found || !screen.lookup.host_path) {
    return text + ": not found: " + screen.lookup.reason + "\n";
  }
  text += " -> " + platform::host_path_in(set, *screen.lookup.host_path);
  if (!is_shown(screen)) return text + ": not read: " + screen.read_error + "\n";
  char facts[160];
  std::snprintf(facts, sizeof facts,
                "\n    %" PRIu64
                " bytes, %zu line%s, widest %zu columns, ANSI escapes %s, "
                "looks like UTF-8 %s\n",
                screen.file->size, screen.facts.lines, screen.facts.lines == 1 ? "" : "s",
                screen.facts.widest, yes_no(screen.facts.has_escapes),
                yes_no(screen.facts.looks_utf8));
  text += facts;
  if (screen.file->cut) {
    text += "    (of its first " + std::to_string(screen.file->bytes.size()) + " bytes)\n";
  }
  if (screen.sauce) text += sauce_line(*screen.sauce, set);
  if (!screen.sauce_note.empty()) text += "    SAUCE: " + screen.sauce_note + "\n";
  return text;
}

std::size_t missing_count(const std::vector<ListedScreen>& screens) {
  std::size_t missing = 0;
  for (const ListedScreen& screen : screens) missing += is_shown(screen) ? 0 : 1;
  return missing;
}

std::string count_line(std::size_t count, std::size_t missing) {
  std::string line = count == 1 ? "1 display file" : std::to_string(count) + " display files";
  if (missing == 0) return line + ", all found\n";
  return line + ", " + std::to_string(missing) + " not found\n";
}

std::string list_text(const std::vector<ListedScreen>& screens) {
  const platform::CharacterSet set = platform::stream_character_set(platform::Stream::output);
  std::string text;
  for (const ListedScreen& screen : screens) text += screen_text(screen, set);
  return text + count_line(screens.size(), missing_count(screens));
}

Json sauce_json(const display::Sauce& sauce) {
  using platform::CharacterSet;
  return Json{{"title", platform::dos_text_in(CharacterSet::utf8, sauce.title)},
              {"author", platform::dos_text_in(CharacterSet::utf8, sauce.author)},
              {"width", sauce.width},
              {"flags", sauce.flags},
              {"ice_colours", sauce.ice_colours()},
              {"letter_spacing", sauce.letter_spacing()}};
}

Json screen_json(const ListedScreen& screen) {
  using platform::CharacterSet;
  Json item{{"kind", screen.kind->kind_word},
            {"key", screen.kind->setting->key},
            {"label", display_label(*screen.kind)},
            {"stored_name", platform::dos_text_in(CharacterSet::utf8, screen.stored_name)},
            {"dos_name", platform::dos_text_in(CharacterSet::utf8, screen.lookup.dos_name)},
            {"found", is_shown(screen)}};
  if (screen.lookup.host_path) {
    item["host_file"] = platform::host_path_in(CharacterSet::utf8, *screen.lookup.host_path);
  }
  if (!is_shown(screen)) {
    item["reason"] = screen.lookup.found ? screen.read_error : screen.lookup.reason;
    return item;
  }
  item["size"] = screen.file->size;
  item["read_bytes"] = screen.file->bytes.size();
  item["lines"] = screen.facts.lines;
  item["widest"] = screen.facts.widest;
  item["ansi_escapes"] = screen.facts.has_escapes;
  item["looks_utf8"] = screen.facts.looks_utf8;
  item["sauce"] = screen.sauce ? sauce_json(*screen.sauce) : Json(nullptr);
  if (!screen.sauce_note.empty()) item["sauce_note"] = screen.sauce_note;
  return item;
}

std::string list_json(const std::string& file_name, const std::vector<ListedScreen>& screens) {
  Json document;
  document["format"] = "tarn-screens";
  document["format_version"] = 1;
  document["file"] = host_path_for_json(file_name);
  Json items = Json::array();
  for (const ListedScreen& screen : screens) items.push_back(screen_json(screen));
  document["screens"] = std::move(items);
  document["missing"] = missing_count(screens);
  return json_document(document);
}

}  // namespace

int run_screen_list(const CommandLine& line) {
  if (line.arguments.size() != 1) {
    has_base_names(line, 1);
    return TROUBLE;
  }
  const std::string file_name = parameter_file_name(line.arguments[0]);
  ParameterFile file;
  if (!load_for_mode(file_name, file)) return TROUBLE;
  const std::vector<ListedScreen> screens = listed_screens(file);
  const std::string output =
      has_option(line, "--json") ? list_json(file_name, screens) : list_text(screens);
  if (!write_mode_output(output)) return TROUBLE;
  return missing_count(screens) == 0 ? ALL_FOUND : ONE_MISSING;
}

}  // namespace tarn
