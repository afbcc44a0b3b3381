// The pool read back text by text. Every statement appends its text and points its slot at it, so
// a text that no slot holds was stored by a statement whose slot a later statement set again: any
// slot whose own text lies further on can have stored it.
#include "decompile/pool_analysis.h"

#include <algorithm>
#include <optional>

#include "common/settings.h"
#include "decompile/text_statements.h"

namespace tarn {
namespace {

constexpr std::size_t FIRST_TEXT = 2;
constexpr std::size_t NO_TEXT = static_cast<std::size_t>(-1);

struct PoolText {
  std::size_t first;  // pool offset of its first byte
  std::size_t end;    // pool offset of its NUL
  std::string_view text;
  std::optional<StringSlot> holder;
  TextLine own_line;  // the line that stores it for its holder, or why there is none
  bool writable() const { return holder && own_line.why == nullptr; }
};

struct Reading {
  const ParameterFile& file;
  std::vector<PoolText> texts;
  std::vector<std::size_t> writable;  // the texts whose holders' lines store them, in pool order
  PoolAnalysis result;
  std::vector<PoolPart> stray;  // bytes outside every text, by pool offset
};

// The bytes in which a compile can have stored texts: from the first text to the end of the pool,
// but no further than a compile fills it.
std::size_t text_limit(const ParameterFile& file) {
  return std::min({static_cast<std::size_t>(pool_size_in_file(file)),
                   static_cast<std::size_t>(POOL_CAPACITY), pool_bytes(file).size()});
}

void add_stray(Reading& reading, std::size_t first, std::size_t last, const char* why) {
  reading.stray.push_back(
      {PoolPartKind::unaccounted, first, last, StringSlot::spare_slot, {}, {}, why});
}

// Splits the pool into its NUL-terminated texts, and notes the bytes that no text can account for.
void split_into_texts(Reading& reading) {
  const std::span<const std::uint8_t> bytes = pool_bytes(reading.file);
  const std::size_t limit = text_limit(reading.file);
  if (bytes[0] != 0 || bytes[1] != 0) add_stray(reading, 0, 1, "a compile leaves them 0");
  std::size_t first = FIRST_TEXT;
  while (first < limit) {
    const auto* const begin = bytes.data() + first;
    const auto* const nul = std::find(begin, bytes.data() + limit, 0);
    if (nul == bytes.data() + limit) {
      add_stray(reading, first, limit - 1, "a text without its closing NUL");
      break;
    }
    const auto end = static_cast<std::size_t>(nul - bytes.data());
    reading.texts.push_back(
        {first, end, {reinterpret_cast<const char*>(begin), end - first}, std::nullopt, {}});
    first = end + 1;
  }
  const auto size = static_cast<std::size_t>(pool_size_in_file(reading.file));
  if (size > static_cast<std::size_t>(POOL_CAPACITY)) {
    add_stray(reading, static_cast<std::size_t>(POOL_CAPACITY), size - 1,
              "past the 32,767 bytes that a compile writes");
  }
}

// The text that begins at a pool offset, or NO_TEXT.
std::size_t text_starting_at(const Reading& reading, std::size_t offset) {
  const auto found =
      std::lower_bound(reading.texts.begin(), reading.texts.end(), offset,
                       [](const PoolText& text, std::size_t value) { return text.first < value; });
  if (found == reading.texts.end() || found->first != offset) return NO_TEXT;
  return static_cast<std::size_t>(found - reading.texts.begin());
}

// Why a slot's value is not the start of a text that it may hold, or nothing; a slot that may hold
// its text is made its holder.
std::optional<std::string> claim_text(Reading& reading, StringSlot slot, std::uint16_t value) {
  if (!text_statement_of(slot)) return "no statement sets it";
  if (value >= pool_size_in_file(reading.file)) return "past the end of the pool";
  if (value >= text_limit(reading.file)) return "past the 32,767 bytes that a compile writes";
  const std::size_t index = text_starting_at(reading, value);
  if (index == NO_TEXT) return "not the start of a text";
  PoolText& text = reading.texts[index];
  if (text.holder) {
    return std::string("the text of ") + slot_name(*text.holder) +
           ": each statement stores a text of its own";
  }
  text.holder = slot;
  return std::nullopt;
}

void claim_texts(Reading& reading) {
  const ParameterRecord& record = reading.file.record;
  for (std::size_t s = 0; s < SLOT_COUNT; ++s) {
    const auto slot = static_cast<StringSlot>(s);
    if (record.slot(slot) == 0) continue;
    if (auto why = claim_text(reading, slot, record.slot(slot))) {
      reading.result.slot_faults.push_back({slot, std::move(*why)});
    }
  }
}

PoolPart part_for(const PoolText& text, PoolPartKind kind, StringSlot slot) {
  return {kind, text.first, text.end, slot, text.text, {}, {}};
}

std::size_t common_prefix(std::string_view a, std::string_view b) {
  const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<std::size_t>(mismatch.first - a.begin());
}

// A shared beginning shorter than this is taken for chance.
constexpr std::size_t LIKENESS_THRESHOLD = 3;

// How much two texts look like one setting given twice: equal texts most, then the length of a
// shared beginning that is not mere chance.
std::size_t likeness(std::string_view a, std::string_view b) {
  if (a == b) return a.size() + 1;
  const std::size_t shared = common_prefix(a, b);
  return shared >= LIKENESS_THRESHOLD ? shared : 0;
}

bool is_upper_letter(char ch) { return ch >= 'A' && ch <= 'Z'; }
bool is_lower_letter(char ch) { return ch >= 'a' && ch <= 'z'; }

// A personal name: two or more words of letters, each beginning with a capital.
bool looks_like_a_name(std::string_view text) {
  std::size_t words = 0;
  bool word_start = true;
  for (const char ch : text) {
    if (ch == ' ') {
      word_start = true;
      continue;
    }
    if (word_start && !is_upper_letter(ch)) return false;
    if (!word_start && !is_upper_letter(ch) && !is_lower_letter(ch) && ch != '-' && ch != '\'') {
      return false;
    }
    if (word_start) ++words;
    word_start = false;
  }
  return words >= 2;
}

// The last part of a path, after its last backslash or colon.
std::string_view last_part(std::string_view text) {
  const std::size_t cut = text.find_last_of("\\:");
  return cut == std::string_view::npos ? text : text.substr(cut + 1);
}

// How well a text fits, by its form, the setting of a slot: a personal name the sysop's, an AT
// command the modem's setup, a file name with the extension LOG the log's, a folder a folder's, a
// display file whose name carries a kind's word that kind. 0 when its form says nothing.
int form_fit(std::string_view text, StringSlot slot) {
  const Setting* setting = setting_of_slot(slot);
  if (setting == nullptr) return 0;
  const std::string_view key = setting->key;
  if (key == "sysop") return looks_like_a_name(text) ? 1 : 0;
  if (key == "modem_init") {
    return text.size() >= 2 && (text[0] == 'A' || text[0] == 'a') &&
                   (text[1] == 'T' || text[1] == 't')
               ? 1
               : 0;
  }
  if (key == "log") return last_part(text).ends_with(".LOG") ? 1 : 0;
  if (setting->kind != SettingKind::file_name || !key.starts_with("file_")) return 0;
  const bool folder = !text.empty() && text.back() == '\\';
  if (key == "file_system" || key == "file_netinfo" || key == "file_fpath") return folder ? 1 : 0;
  std::string word(key.substr(5));
  for (char& ch : word) ch = is_lower_letter(ch) ? static_cast<char>(ch - 'a' + 'A') : ch;
  return !folder && last_part(text).find(word) != std::string_view::npos ? 1 : 0;
}

// The slots that may have stored the text at `index` before a later line replaced it, likeliest
// first: the one whose setting the text's form fits, then the one whose own text looks most like
// it, then the nearest, so that a replaced line stands close to the line that replaces it.
std::vector<std::size_t> replacing_texts(const Reading& reading, std::size_t index) {
  struct Ranked {
    int fit;
    std::size_t alike;
    std::size_t later;
  };
  std::vector<Ranked> ranked;
  const std::string_view text = reading.texts[index].text;
  const auto first_later =
      std::upper_bound(reading.writable.begin(), reading.writable.end(), index);
  for (auto later = first_later; later != reading.writable.end(); ++later) {
    const PoolText& candidate = reading.texts[*later];
    ranked.push_back({form_fit(text, *candidate.holder), likeness(text, candidate.text), *later});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.fit != b.fit ? a.fit > b.fit : a.alike > b.alike;
  });
  std::vector<std::size_t> result;
  for (const Ranked& r : ranked) result.push_back(r.later);
  return result;
}

// A replaced text as a line of the likeliest slot that can store it, or nothing.
std::optional<PoolPart> replaced_part(const Reading& reading, std::size_t index) {
  const PoolText& text = reading.texts[index];
  for (const std::size_t later : replacing_texts(reading, index)) {
    const StringSlot slot = *reading.texts[later].holder;
    TextLine line = line_storing(reading.file.record, slot, text.text, true);
    if (line.why != nullptr) continue;
    PoolPart part = part_for(text, PoolPartKind::replaced, slot);
    part.line = std::move(line.line);
    return part;
  }
  return std::nullopt;
}

constexpr char not_replaceable[] =
    "no slot holds them, and no statement that a later line replaces can store them";

void add_unaccounted(std::vector<PoolPart>& parts, const PoolText& text) {
  if (!parts.empty() && parts.back().kind == PoolPartKind::unaccounted &&
      parts.back().why == not_replaceable && parts.back().last + 1 == text.first) {
    parts.back().last = text.end;
    return;
  }
  parts.push_back({PoolPartKind::unaccounted,
                   text.first,
                   text.end,
                   StringSlot::spare_slot,
                   {},
                   {},
                   not_replaceable});
}

void write_held_texts(Reading& reading) {
  for (std::size_t i = 0; i < reading.texts.size(); ++i) {
    PoolText& text = reading.texts[i];
    if (!text.holder) continue;
    text.own_line = line_storing(reading.file.record, *text.holder, text.text, false);
    if (text.writable()) reading.writable.push_back(i);
  }
}

std::vector<PoolPart> text_parts(const Reading& reading) {
  std::vector<PoolPart> parts;
  for (std::size_t i = 0; i < reading.texts.size(); ++i) {
    const PoolText& text = reading.texts[i];
    if (text.holder) {
      PoolPart part = part_for(
          text, text.writable() ? PoolPartKind::held : PoolPartKind::unwritable, *text.holder);
      if (text.writable()) {
        part.line = text.own_line.line;
      } else {
        part.why = text.own_line.why;
      }
      parts.push_back(std::move(part));
    } else if (auto replaced = replaced_part(reading, i)) {
      parts.push_back(std::move(*replaced));
    } else {
      add_unaccounted(parts, text);
    }
  }
  return parts;
}

}  // namespace

PoolAnalysis analyse_pool(const ParameterFile& file) {
  Reading reading{file, {}, {}, {}, {}};
  split_into_texts(reading);
  claim_texts(reading);
  write_held_texts(reading);
  std::vector<PoolPart> parts = text_parts(reading);
  parts.insert(parts.end(), reading.stray.begin(), reading.stray.end());
  std::stable_sort(parts.begin(), parts.end(),
                   [](const PoolPart& a, const PoolPart& b) { return a.first < b.first; });
  reading.result.parts = std::move(parts);
  return std::move(reading.result);
}

}  // namespace tarn
