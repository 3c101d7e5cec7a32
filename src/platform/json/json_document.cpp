#include "platform/json/json_document.hpp"

#include <vector>

namespace rw {

namespace {

using Json = nlohmann::json;

struct Refused {
  std::string message;
};

// Builds the document from the parser's events, checking as it goes. nlohmann's own callback
// parser looks through the enclosing list at every closing brace, which made a long list of
// objects take time by the square of its length; this keeps each event constant.
class DomBuilder {
 public:
  DomBuilder(Json& root, const JsonParseOptions& options) : root_(root), options_(options) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(Json::number_integer_t v) { return Put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
  bool number_float(Json::number_float_t v, const std::string&) { return Put(v); }
  bool string(Json::string_t& v) { return Put(std::move(v)); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) { return Enter(Json::object()); }
  bool start_array(std::size_t) { return Enter(Json::array()); }
  bool end_object() { return Leave(); }
  bool end_array() { return Leave(); }

  bool key(Json::string_t& k) {
    Frame& f = frames_.back();
    if (f.value->contains(k))
      throw Refused{"the key \"" + k + "\" appears twice in " + Where(frames_.size() - 1)};
    CheckRoom(f);
    f.key = std::move(k);
    slot_ = &(*f.value)[f.key];
    return true;
  }

  // The parser's own fault, raised as the exception type it carries so the caller names it.
  [[noreturn]] bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
    if (const auto* p = dynamic_cast<const Json::parse_error*>(&e)) throw *p;
    if (const auto* o = dynamic_cast<const Json::out_of_range*>(&e)) throw *o;
    throw Refused{e.what()};
  }

 private:
  struct Frame {
    Json* value;
    std::string key;  // last key of an object
  };

  // Where the next value goes: the top, the slot of the key just read, or the end of a list.
  Json* Slot() {
    if (frames_.empty()) return &root_;
    Frame& f = frames_.back();
    if (f.value->is_object()) return slot_;
    CheckRoom(f);
    f.value->push_back(nullptr);
    return &f.value->back();
  }

  void CheckRoom(const Frame& f) const {
    if (f.value->size() >= options_.maxElements)
      throw Refused{"more than " + std::to_string(options_.maxElements) + " elements in " +
                    Where(frames_.size() - 1)};
  }

  bool Put(Json&& v) {
    *Slot() = std::move(v);
    return true;
  }

  bool Enter(Json&& container) {
    Json* at = Slot();
    if (static_cast<int>(frames_.size()) >= options_.maxDepth)
      throw Refused{"nesting deeper than " + std::to_string(options_.maxDepth) + " levels at " +
                    Where(frames_.size())};
    *at = std::move(container);
    frames_.push_back({at, {}});
    return true;
  }

  bool Leave() {
    frames_.pop_back();
    return true;
  }

  // The path of the container entered `count` frames deep ("the top object" for none).
  std::string Where(size_t count) const {
    std::string path;
    for (size_t i = 0; i < count; ++i) {
      const Frame& f = frames_[i];
      if (f.value->is_object()) {
        path += (path.empty() ? "" : ".") + f.key;
      } else {
        path += "[" + std::to_string(f.value->size() - 1) + "]";
      }
    }
    return path.empty() ? "the top object" : "'" + path + "'";
  }

  Json& root_;
  const JsonParseOptions& options_;
  std::vector<Frame> frames_;
  Json* slot_ = nullptr;
};

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is for people.
std::string Reason(const Json::exception& e) {
  const std::string what = e.what();
  const size_t close = what.find("] ");
  std::string reason = close == std::string::npos ? what : what.substr(close + 2);
  // "parse error at line 3, column 5: syntax error while parsing value - invalid literal"
  const size_t colon = reason.find(": ");
  if (colon != std::string::npos && reason.rfind("parse error", 0) == 0)
    reason = reason.substr(colon + 2);
  return reason;
}

}  // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error,
               const JsonParseOptions& options) {
  try {
    Json parsed;
    DomBuilder builder(parsed, options);
    Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true,
                    options.comments);
    out = std::move(parsed);
    return true;
  } catch (const Refused& r) {
    error = r.message;
  } catch (const Json::parse_error& e) {
    const size_t at = std::min<size_t>(e.byte, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < at; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error = "syntax error at line " + std::to_string(line) + ", column " + std::to_string(column) +
            ": " + Reason(e);
  } catch (const Json::out_of_range& e) {
    // 406 "number overflow parsing '1e400'": no double holds the number.
    const std::string reason = Reason(e);
    const size_t quote = reason.find('\'');
    error = e.id == 406 && quote != std::string::npos
                ? "the number " + reason.substr(quote + 1, reason.size() - quote - 2) +
                      " is beyond the range of a double"
                : reason;
  } catch (const Json::exception& e) {
    error = Reason(e);
  }
  out = Json();
  return false;
}

}  // namespace rw
