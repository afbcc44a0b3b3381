// The extension rule of DOS names and the length of a base name.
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

std::string cut_base_name(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/");
  const std::size_t start = separator == std::string_view::npos ? 0 : separator + 1;
  return std::string(name.substr(0, start + BASE_NAME_LIMIT));
}

}  // namespace tarn
