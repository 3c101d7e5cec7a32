#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/math.hpp"

namespace rw {

// The game's few named colours, read from one file (assets/palette.json) that the scene
// files and the art both refer to by name, so a colour is changed in one place.
class Palette {
 public:
  static constexpr size_t kMaxColours = 8;
  static constexpr std::string_view kFileName = "palette.json";

  struct Entry {
    std::string name;
    std::string hex;  // "#rrggbb"
    ColorRgba colour;
    std::string use;  // what the colour means, for people reading the file
  };

  // Null with `error` set (one line) when the text is not a valid palette.
  static std::optional<Palette> Parse(std::string_view json, std::string& error);
  static std::optional<Palette> Load(const std::filesystem::path& file, std::string& error);
  // The same, read once for the whole process (every scene file and the art ask for it) and
  // again only when the file has changed since; any thread.
  static std::shared_ptr<const Palette> LoadShared(const std::filesystem::path& file,
                                                   std::string& error);
  // The palette file in `dir` or the nearest folder above it; empty when there is none.
  static std::filesystem::path FindFrom(const std::filesystem::path& dir);

  const Entry* Find(std::string_view name) const;
  // `text` with every "var(--name)" replaced by that colour's hex; null with `error` naming
  // the first unknown name.
  std::optional<std::string> FillNames(std::string_view text, std::string& error) const;
  const std::vector<Entry>& Entries() const { return entries_; }
  // Pairs of colours a player must tell apart.
  const std::vector<std::pair<std::string, std::string>>& ApartPairs() const { return apart_; }

 private:
  std::vector<Entry> entries_;
  std::vector<std::pair<std::string, std::string>> apart_;
};

// "#rrggbb" or "#rrggbbaa"; null for anything else.
std::optional<ColorRgba> ParseHexColour(std::string_view text);

}  // namespace rw
