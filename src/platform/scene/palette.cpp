/*
 * Reads the named colours from JSON, checks them, and puts their hex values into text that refers
 * to them by name. Load adds file reading to Parse, and LoadShared adds a process-wide store under
 * a mutex. Failures come back as an empty result with a one-line error, and a palette is handed
 * out only once the whole text has passed.
 */
#include "platform/scene/palette.hpp"

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/json/json_document.hpp"

namespace rw {

std::optional<ColorRgba> ParseHexColour(std::string_view s) {
  // The length is tested before s[0] is read, and the digit test means stoi below meets only valid
  // hex pairs. "#ff8000" gives red 1, green 128/255 (about 0.502), blue 0 and alpha 1.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
      s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
    return std::nullopt;
  auto byte = [&](size_t at) {
    return static_cast<float>(std::stoi(std::string(s.substr(at, 2)), nullptr, 16)) / 255.0f;
  };
  return ColorRgba{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
}

std::optional<Palette> Palette::Parse(std::string_view text, std::string& error) {
  using Json = nlohmann::json;
  Json json;
  if (!ParseJson(text, json, error)) return std::nullopt;
  if (!json.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  // value() throws on a value of another type; a palette file is authored and may be wrong.
  auto member = [](const Json& c, const char* key) {
    const auto it = c.find(key);
    return it != c.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const auto colours = json.find("colours");
  if (colours == json.end() || !colours->is_array() || colours->empty()) {
    error = "'colours' must be a list of {\"name\", \"hex\", \"for\"}";
    return std::nullopt;
  }
  if (colours->size() > kMaxColours) {
    error = "holds " + std::to_string(colours->size()) + " colours; the game keeps to " +
            std::to_string(kMaxColours);
    return std::nullopt;
  }
  Palette palette;
  for (const Json& c : *colours) {
    const std::string name = c.is_object() ? member(c, "name") : "";
    const std::string hex = c.is_object() ? member(c, "hex") : "";
    const auto colour = ParseHexColour(hex);
    // ParseHexColour also takes the nine-character form with alpha; the length test keeps that out
    // of a palette. A leading '#' is refused in a name, so a name cannot look like a hex value.
    if (name.empty() || name[0] == '#' || hex.size() != 7 || !colour) {
      error = "colour " + c.dump() + " needs a name and a hex \"#rrggbb\"";
      return std::nullopt;
    }
    if (palette.Find(name)) {
      error = "the colour '" + name + "' is named twice";
      return std::nullopt;
    }
    palette.entries_.push_back({name, hex, *colour, member(c, "for")});
  }
  // The list is optional. It is read after the colours because each pair is checked against the
  // finished entries.
  if (const auto apart = json.find("apart"); apart != json.end()) {
    if (!apart->is_array()) {
      error = "'apart' must be a list of colour name pairs";
      return std::nullopt;
    }
    for (const Json& pair : *apart) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string() ||
          !palette.Find(pair[0].get<std::string>()) || !palette.Find(pair[1].get<std::string>())) {
        error = "'apart' entry " + pair.dump() + " must name two colours of the palette";
        return std::nullopt;
      }
      palette.apart_.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
  }
  return palette;
}

std::optional<Palette> Palette::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto palette = Parse(text.str(), error);
  if (!palette) error = file.string() + ": " + error;
  return palette;
}

// Failures are not kept, so a broken file is read again on each call until it parses. Callers
// share ownership, so a palette already handed out stays valid when a newer one replaces it in the
// store.
std::shared_ptr<const Palette> Palette::LoadShared(const std::filesystem::path& file,
                                                   std::string& error) {
  struct Kept {
    std::filesystem::file_time_type written;
    uintmax_t size = 0;
    std::shared_ptr<const Palette> palette;
  };
  static std::mutex mutex;
  static std::map<std::string, Kept> kept;
  std::error_code ec;
  const std::string key = std::filesystem::weakly_canonical(file, ec).string();
  // Time and size are taken before the text is read: if the file is written in between, the older
  // stamp is stored and the next call sees a difference and reads again.
  const auto written = std::filesystem::last_write_time(file, ec);
  const uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
  // Held during the load as well, so threads asking for the same new file read it once.
  const std::lock_guard<std::mutex> lock(mutex);
  if (auto it = kept.find(key);
      !ec && it != kept.end() && it->second.written == written && it->second.size == size)
    return it->second.palette;
  auto loaded = Load(file, error);
  if (!loaded) return nullptr;
  auto palette = std::make_shared<const Palette>(std::move(*loaded));
  // Without a readable time and size there is nothing to compare later, so the result is returned
  // but not stored.
  if (!ec) kept[key] = {written, size, palette};
  return palette;
}

std::filesystem::path Palette::FindFrom(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::path at = std::filesystem::absolute(dir, ec);
  if (ec) return {};
  for (;;) {
    if (std::filesystem::is_regular_file(at / kFileName, ec)) return at / kFileName;
    // The root folder is its own parent, which ends the climb.
    if (!at.has_parent_path() || at.parent_path() == at) return {};
    at = at.parent_path();
  }
}

const Palette::Entry* Palette::Find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

std::optional<std::string> Palette::FillNames(std::string_view text, std::string& error) const {
  static constexpr std::string_view kOpen = "var(--";
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  // Copies the text up to each opening, then the hex, and goes on after the closing bracket. With
  // "red" as "#d02020", "fill:var(--red);" becomes "fill:#d02020;". Names must match exactly,
  // spaces included.
  for (size_t at; (at = text.find(kOpen, from)) != std::string_view::npos;) {
    const size_t nameStart = at + kOpen.size();
    const size_t close = text.find(')', nameStart);
    const std::string_view name =
        text.substr(nameStart, close == std::string_view::npos ? 0 : close - nameStart);
    // An opening without a closing bracket is treated as an unknown colour, with an empty name in
    // the message.
    const Entry* entry = close == std::string_view::npos ? nullptr : Find(name);
    if (!entry) {
      error = "no palette colour named '" + std::string(name) + "'";
      return std::nullopt;
    }
    out.append(text.substr(from, at - from)).append(entry->hex);
    from = close + 1;
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace rw
