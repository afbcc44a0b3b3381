// The language server's features on the names of display files: a link to the file that the
// host finds, and a hover with what the file holds.
#pragma once

#include <nlohmann/json.hpp>

#include "display/screen_summary.h"
#include "lsp/features.h"

namespace tarn::lsp {

/// The DocumentLinks of the document: one on each display file's name of a uses or file line
/// whose file is found, to that file.
nlohmann::json document_links_of(const OpenDocument& document, PositionEncoding encoding);

/// The Hover on a display file's name at a place: the file found, its size, lines, widest line,
/// SAUCE title and first lines, read through `screens`; or the file looked for. Null elsewhere.
nlohmann::json display_hover_at(const OpenDocument& document, const Position& place,
                                PositionEncoding encoding, display::ScreenSummaries& screens);

}  // namespace tarn::lsp
