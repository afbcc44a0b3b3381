// An open document's text and its check, done again only when the text has changed.
#include <string>
#include <utility>

#include "lsp/features.h"

namespace tarn::lsp {

void set_text(OpenDocument& document, std::string text) {
  document.text = std::move(text);
  document.protocol_lines = protocol_line_starts(document.text);
  document.check_lines = check_line_starts(document.text);
  document.checked = false;
  document.published = false;
}

void check_document(OpenDocument& document, display::ScreenSummaries& screens) {
  if (document.checked) return;
  const std::string bytes = bytes_of_text(document.text, document.form);
  // The findings of the text before go first: two sets of many would be held at once.
  document.analysis = Analysis();
  document.analysis = analyse(bytes, document.folder, screens);
  document.checked = true;
}

}  // namespace tarn::lsp
