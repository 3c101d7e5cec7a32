#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rw {

struct JsonParseOptions {
  bool comments = false;
  // Arrays and objects inside each other; deeper text is refused before anything walks it.
  int maxDepth = 256;
  // Elements of one list or object. The game's own files hold at most a few dozen.
  size_t maxElements = 100'000;
};

// The one way a JSON text from a file or from outside becomes a document. Refused, with
// `error` saying why and where: bad syntax (line and column), a number beyond the range of a
// double, a key given twice in one object, nesting deeper than `maxDepth`, a list or object
// longer than `maxElements`. Reads in time proportional to the text. Never throws.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error,
               const JsonParseOptions& options = {});

}  // namespace rw
