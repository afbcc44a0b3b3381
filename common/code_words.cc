// The words of codes and levels.
#include "common/code_words.h"

#include "common/privilege.h"
#include "common/text_bytes.h"

namespace tarn {

const char* word_of_code(std::span<const CodeWord> words, int code) {
  for (const CodeWord& word : words) {
    if (word.code == code) return word.word;
  }
  return nullptr;
}

std::optional<std::string> level_word(std::int16_t level) {
  for (const PrivilegeEntry& entry : privilege_table) {
    if (entry.level != level) continue;
    return ascii_lowered(entry.name);
  }
  return std::nullopt;
}

}  // namespace tarn
