// The screen mode: the display file found (by its kind in the parameter file, or by its host
// name), read up to a bound, split from its SAUCE record, interpreted into a canvas, and the
// canvas written: a screenful at a time on a terminal, plain to a pipe, or drawn as a PNG.
#include "screen_show/show_mode.h"

#include <algorithm>
#include <cinttypes>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/caller_terminal.h"
#include "display/display_file.h"
#include "display/sauce.h"
#include "language/display_kinds.h"
#include "platform/output.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "screen_show/screen_text.h"
#include "settings/mode_support.h"

namespace tarn {
namespace {

constexpr int SHOWN = 0;
constexpr int NOT_FOUND = 1;
constexpr int TROUBLE = 2;

// What is read of a display file at most: a screen of 10,000 lines fits many times over.
constexpr std::size_t SHOW_READ_LIMIT = 4 << 20;

// The display file to show: its bytes as read, and its name as the messages give it.
struct ShownFile {
  std::string name;
  display::DisplayBytes bytes;
};

std::string error_stream_dos_text(const std::string& text) {
  using platform::Stream;
  return platform::dos_text_in(platform::stream_character_set(Stream::error), text);
}

std::string kind_words() {
  std::string words;
  for (const DisplayKind& kind : display_kinds()) {
    if (!words.empty()) words += ", ";
    words += kind.kind_word;
  }
  return words;
}

// Reads the file at the host path; reports why it cannot be read and returns nothing.
std::optional<ShownFile> read_shown_file(const std::string& shown_name,
                                         const std::string& host_path) {
  display::DisplayRead read = display::read_display_file(host_path, SHOW_READ_LIMIT);
  if (!read.file) {
    platform::print_error("%s: %s\n", shown_name.c_str(), read.error.c_str());
    return std::nullopt;
  }
  return ShownFile{shown_name, std::move(*read.file)};
}

// The display file of the kind that the parameter file names; `status` says why there is none.
std::optional<ShownFile> file_of_kind(const std::string& base, const std::string& word,
                                      int& status) {
  status = TROUBLE;
  const std::string file_name = parameter_file_name(base);
  ParameterFile file;
  if (!load_for_mode(file_name, file)) return std::nullopt;
  const DisplayKind* kind = display_kind_of_word(word);
  if (kind == nullptr) {
    platform::print_error("TarnChart: --show: '%s' names no display file; the kinds are %s\n",
                          word.c_str(), kind_words().c_str());
    return std::nullopt;
  }
  status = NOT_FOUND;
  const char* stored = stored_display_name(file, *kind);
  if (stored == nullptr) {
    platform::print_error("%s: no %s file is set (%s)\n", name_on_error_stream(file_name).c_str(),
                          kind->kind_word, display_label(*kind).c_str());
    return std::nullopt;
  }
  const display::DisplayLookup lookup = display::look_up_display_file(stored);
  const std::string shown_name = error_stream_dos_text(lookup.dos_name);
  if (!lookup.found || !lookup.host_path) {
    platform::print_error("%s: File not found: %s\n", shown_name.c_str(), lookup.reason.c_str());
    return std::nullopt;
  }
  return read_shown_file(shown_name, *lookup.host_path);
}

std::optional<ShownFile> file_by_name(const std::string& name) {
  const std::optional<std::string> path = platform::host_path(name);
  return read_shown_file(name_on_error_stream(name), path.value_or(name));
}

// The notes of the error stream on what the canvas does not show as the file holds it.
void note_what_is_not_shown(const ShownFile& file, const display::ScreenText& text,
                            const display::Canvas& canvas) {
  const char* name = file.name.c_str();
  if (file.bytes.cut) {
    platform::print_error("%s: note: only its first %zu bytes of %" PRIu64 " are shown\n", name,
                          file.bytes.bytes.size(), file.bytes.size);
  }
  if (!text.note.empty()) platform::print_error("%s: note: %s\n", name, text.note.c_str());
  if (canvas.cut) {
    platform::print_error("%s: note: the screen is cut at %zu lines\n", name,
                          display::SCREEN_LINE_LIMIT);
  }
  if (canvas.passed_over == 1) {
    platform::print_error(
        "%s: note: 1 escape sequence that a caller's terminal does not know is passed over, on "
        "line %zu\n",
        name, canvas.first_passed_over);
  } else if (canvas.passed_over > 1) {
    platform::print_error(
        "%s: note: %zu escape sequences that a caller's terminal does not know are passed over, "
        "the first on line %zu\n",
        name, canvas.passed_over, canvas.first_passed_over);
  }
}

// The canvas's cells as the PC's text mode holds them: a character byte and an attribute byte. An
// empty screen is a blank line, as the caller sees it (the library draws no image of no cells).
// The lines that a PNG draws at most: the library draws a truecolor image (4 bytes a pixel) and
// then its PNG, so 10,000 lines of 21.6 pixels took near 1 GB; 1,000 lines take about 100 MB.
constexpr std::size_t PNG_LINE_LIMIT = 1'000;

std::vector<std::uint8_t> binary_cells(const display::Canvas& canvas, bool ice_colours) {
  std::vector<std::uint8_t> cells;
  const std::size_t drawn = std::min(canvas.cells.size(), PNG_LINE_LIMIT * display::SCREEN_COLUMNS);
  cells.reserve(std::max<std::size_t>(drawn, display::SCREEN_COLUMNS) * 2);
  for (const display::Cell& cell : std::span(canvas.cells).first(drawn)) {
    cells.push_back(cell.character);
    cells.push_back(display::attribute_byte(display::shown_colours(cell.colours, ice_colours)));
  }
  if (cells.empty()) {
    const std::uint8_t blank = display::attribute_byte(display::shown_colours({}, ice_colours));
    for (std::size_t column = 0; column < display::SCREEN_COLUMNS; ++column) {
      cells.insert(cells.end(), {' ', blank});
    }
  }
  return cells;
}

int write_png(const std::string& png_name, const ShownFile& file, const display::Canvas& canvas,
              bool ice_colours, const std::optional<display::Sauce>& sauce) {
  if (canvas.lines > PNG_LINE_LIMIT) {
    platform::print_error(
        "%s: note: the PNG draws the first %zu lines of the screen's %zu; --show --plain shows "
        "them all\n",
        file.name.c_str(), PNG_LINE_LIMIT, canvas.lines);
  }
  const std::vector<std::uint8_t> cells = binary_cells(canvas, ice_colours);
  platform::BinaryScreen screen{.cells = cells, .ice_colours = ice_colours};
  screen.letter_width = sauce && sauce->letter_spacing() == 2 ? 9 : 8;
  const platform::DrawnScreen drawn = platform::draw_binary_screen(screen);
  if (drawn.library_missing) {
    platform::print_error(
        "TarnChart: --png needs libansilove (the package libansilove1), which is not "
        "installed\n");
    return TROUBLE;
  }
  if (drawn.png.empty()) {
    platform::print_error("TarnChart: --png: %s\n", drawn.error.c_str());
    return TROUBLE;
  }
  const platform::ReplaceOutcome outcome = platform::replace_file(png_name, drawn.png);
  if (outcome.error != 0) {
    platform::print_error("%s: %s\n", name_on_error_stream(png_name).c_str(),
                          platform::error_description(outcome.error).c_str());
    return TROUBLE;
  }
  return SHOWN;
}

bool write_out(const std::string& text) {
  using platform::Stream;
  return platform::write_to_stream(Stream::output, text) == 0 &&
         platform::flush_stream(Stream::output) == 0;
}

// How the terminal takes a screen: the console's own attribute bytes (a Windows console), or
// escapes of its colour depth; and the character set and colours of the cells.
struct TerminalForm {
  bool attributes = false;
  platform::CharacterSet set = platform::CharacterSet::utf8;
  ColourDepth depth = ColourDepth::sixteen;
  bool ice_colours = false;
};

TerminalForm terminal_form(bool ice_colours) {
  TerminalForm form;
  form.attributes = platform::output_takes_attributes();
  form.set = platform::stream_character_set(platform::Stream::output);
  const std::optional<std::string> colorterm = platform::environment("COLORTERM");
  form.depth = colour_depth_of(colorterm ? colorterm->c_str() : nullptr);
  form.ice_colours = ice_colours;
  return form;
}

// Writes the rows from `first` up to `end`; false when the output cannot be written.
bool write_rows(const TerminalForm& form, const display::Canvas& canvas, std::size_t first,
                std::size_t end) {
  if (!form.attributes) {
    std::string text;
    for (std::size_t line = first; line < end; ++line) {
      text += coloured_row(canvas, line, form.set, form.depth, form.ice_colours);
    }
    return write_mode_output(text);
  }
  for (std::size_t line = first; line < end; ++line) {
    for (const ColouredRun& run : coloured_runs(canvas, line, form.set, form.ice_colours)) {
      const int error =
          platform::write_in_attribute(run.text, display::attribute_byte(run.colours));
      if (error != 0) {
        platform::print_error("standard output: %s\n", platform::error_description(error).c_str());
        return false;
      }
    }
    if (!write_mode_output("\n")) return false;
  }
  return true;
}

// The prompt in reverse video, and what erases it.
bool write_prompt(const TerminalForm& form) {
  if (form.attributes) return platform::write_in_attribute("--More--", 0x70) == 0;
  return write_out("\x1B[0;7m--More--\x1B[0m");
}

bool erase_prompt(const TerminalForm& form) {
  return write_out(form.attributes ? "\r        \r" : "\r\x1B[K");
}

// What the reader answers at the prompt: how many more rows to show, 0 to stop.
std::size_t rows_asked(const TerminalForm& form, std::size_t screenful) {
  for (;;) {
    if (!write_prompt(form)) return 0;
    const int key = platform::read_terminal_key();
    if (!erase_prompt(form)) return 0;
    if (key == ' ') return screenful;
    if (key == '\r' || key == '\n') return 1;
    if (key == 'q' || key == 'Q' || key == 3 || key == 4 || key < 0) return 0;
  }
}

int show_on_terminal(const display::Canvas& canvas, bool ice_colours) {
  const TerminalForm form = terminal_form(ice_colours);
  if (!form.attributes) platform::let_escapes_through();
  const std::optional<platform::TerminalSize> size = platform::output_terminal_size();
  const std::size_t screenful =
      size && size->lines > 1 ? static_cast<std::size_t>(size->lines - 1) : canvas.lines;
  std::size_t shown = 0;
  std::size_t asked = screenful;
  while (shown < canvas.lines) {
    const std::size_t end = std::min(canvas.lines, shown + asked);
    if (!write_rows(form, canvas, shown, end)) return TROUBLE;
    shown = end;
    if (shown >= canvas.lines) break;
    asked = rows_asked(form, screenful);
    if (asked == 0) break;
  }
  return SHOWN;
}

int show_plain(const display::Canvas& canvas) {
  const platform::CharacterSet set = platform::stream_character_set(platform::Stream::output);
  std::string text;
  for (std::size_t line = 0; line < canvas.lines; ++line) text += plain_row(canvas, line, set);
  return write_mode_output(text) ? SHOWN : TROUBLE;
}

bool has_fitting_arguments(const CommandLine& line, bool by_name) {
  const std::size_t wanted = by_name ? 0 : 2;
  if (line.arguments.size() == wanted) return true;
  if (by_name) {
    platform::print_error("TarnChart: --show --file NAME takes no base name or kind, not %zu\n",
                          line.arguments.size());
  } else {
    platform::print_error("TarnChart: --show needs a base name and a kind (BASE KIND), not %zu\n",
                          line.arguments.size());
  }
  return false;
}

}  // namespace

int run_screen_show(const CommandLine& line) {
  const std::optional<std::string> by_name = option_value(line, "--file");
  if (!has_fitting_arguments(line, by_name.has_value())) return TROUBLE;
  int status = TROUBLE;
  std::optional<ShownFile> file =
      by_name ? file_by_name(*by_name) : file_of_kind(line.arguments[0], line.arguments[1], status);
  if (by_name) status = NOT_FOUND;
  if (!file) return status;
  const display::ScreenText text = display::screen_text_of(file->bytes);
  const display::Canvas canvas = display::interpret_screen(text.text);
  note_what_is_not_shown(*file, text, canvas);
  const bool ice_colours = has_option(line, "--ice") || (text.sauce && text.sauce->ice_colours());
  if (const auto png_name = option_value(line, "--png")) {
    return write_png(*png_name, *file, canvas, ice_colours, text.sauce);
  }
  if (platform::stdout_is_console() && !has_option(line, "--plain")) {
    return show_on_terminal(canvas, ice_colours);
  }
  return show_plain(canvas);
}

}  // namespace tarn
