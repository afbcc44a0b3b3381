// The extension rule of DOS names.
#include "common/file_names.h"

namespace tarn {

std::string with_extension(std::string_view name, std::string_view extension) {
  const std::size_t separator = name.find_last_of("\\/");
  const std::size_t dot = name.rfind('.');
  const bool has_extension =
      dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
  std::string result(has_extension ? name.substr(0, dot) : name);
  result += '.';
  result += extension;
  return result;
}

std::string cut_to(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, limit));
}

}  // namespace tarn
