// The display slots, read from the file statement's kind words and the catalogue's rows.
#include "language/display_kinds.h"

#include <algorithm>
#include <vector>

#include "language/char_class.h"
#include "language/statements/file_statements.h"

namespace tarn {
namespace {

std::vector<DisplayKind> collect_display_kinds() {
  std::vector<DisplayKind> kinds;
  std::vector<const Setting*> rows;
  for (const Setting& setting : settings_catalogue()) rows.push_back(&setting);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Setting* a, const Setting* b) { return a->topic < b->topic; });
  for (const Setting* setting : rows) {
    const auto slot = slot_of(*setting);
    if (!slot) continue;
    for (const Keyword<FileKind>& row : file_kinds.rows) {
      if (row.action.slot != *slot || row.action.name_kind != NameKind::display_file) continue;
      kinds.push_back({*slot, row.full_word, setting});
      break;
    }
  }
  return kinds;
}

}  // namespace

std::span<const DisplayKind> display_kinds() {
  static const std::vector<DisplayKind> kinds = collect_display_kinds();
  return kinds;
}

const DisplayKind* display_kind_of_word(std::string_view word) {
  std::string lowered(word);
  for (char& c : lowered) c = lower_case(c);
  const Keyword<FileKind>* row = find_row(file_kinds, lowered.c_str());
  if (row == nullptr || row->action.name_kind != NameKind::display_file) return nullptr;
  for (const DisplayKind& kind : display_kinds()) {
    if (kind.slot == row->action.slot) return &kind;
  }
  return nullptr;
}

const char* stored_display_name(const ParameterFile& file, const DisplayKind& kind) {
  if (file.record.slots[static_cast<std::size_t>(kind.slot)] == 0) return nullptr;
  return slot_text(file, kind.slot);
}

std::string display_label(const DisplayKind& kind) {
  std::string label = kind.setting->chart_label;
  label.erase(label.find_last_not_of(". ") + 1);
  return label;
}

}  // namespace tarn
