// File names of the save dialog: filters that match an extension in any case,
// and the filter's extension added to a chosen name that has none.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace qv::framework {

// "pdf" -> "*.[pP][dD][fF]": a glob that matches the extension in any case.
inline std::string extension_glob(std::string_view extension) {
  std::string glob = "*.";
  for (char c : extension) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      glob += '[';
      glob += static_cast<char>(std::tolower(u));
      glob += static_cast<char>(std::toupper(u));
      glob += ']';
    } else if (c == '[' || c == ']' || c == '*' || c == '?' || c == '\\') {
      glob += '[';
      glob += c;
      glob += ']';
    } else {
      glob += c;
    }
  }
  return glob;
}

// Adds "." + extension when the path's file name has no extension (no "."
// after its first character). An empty extension changes nothing.
inline std::string with_extension(const std::string& path, std::string_view extension) {
  if (extension.empty()) return path;
  auto slash = path.find_last_of('/');
  std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty()) return path;
  if (name.find('.', 1) != std::string_view::npos) return path;
  return path + "." + std::string(extension);
}

}  // namespace qv::framework
