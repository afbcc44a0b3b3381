// The statements that store texts, slot by slot, and the line that makes one of them store a
// given text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/parameter_record.h"
#include "decompile/statement_writer.h"
#include "decompile/text_forms.h"

namespace tarn {

/// The statement that stores a slot's text: its words before the text, and how it stores it.
struct TextStatement {
  std::vector<Word> words;
  TextForm form;
};

/// The statement that stores texts in a slot; nothing for the spare slots, which none sets. The
/// outside and zero statements are given without their method word.
std::optional<TextStatement> text_statement_of(StringSlot slot);

/// A line that stores a text in a slot, or why there is none.
struct TextLine {
  std::string line;
  const char* why = nullptr;
};

/// The line that stores `text` in `slot` of a file whose head is `record`. A line for a text that
/// a later line replaces (`replaced_later`) may take any method word; otherwise the outside and
/// zero statements take the method that the record holds, since they set it with their text.
TextLine line_storing(const ParameterRecord& record, StringSlot slot, std::string_view text,
                      bool replaced_later);

}  // namespace tarn
