#pragma once

// The repository's files and whole-file reads, as the tests use them.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rw::test {

inline const std::filesystem::path kAssets = std::filesystem::path(ROPEWRAP_SOURCE_DIR) / "assets";

// The file's bytes as they are on disk; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace rw::test
