#include "platform/json/json_document.hpp"

#include <set>
#include <vector>

namespace rw {

namespace {

using Json = nlohmann::json;

struct Refused {
  std::string message;
};

// Tracks where the parser stands, so a refused key or depth can be named by its path.
class ParseWatch {
 public:
  explicit ParseWatch(int maxDepth) : maxDepth_(maxDepth) {}

  bool operator()(int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        Enter(event == Json::parse_event_t::object_start);
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        frames_.pop_back();
        break;
      case Json::parse_event_t::key: {
        Frame& f = frames_.back();
        f.key = parsed.get<std::string>();
        if (!f.keys.insert(f.key).second)
          throw Refused{"the key \"" + f.key + "\" appears twice in " + Where(frames_.size() - 1)};
        break;
      }
      case Json::parse_event_t::value:
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool object;
    size_t index = 0;  // next element of an array
    std::string key;   // last key of an object
    std::set<std::string, std::less<>> keys;
  };

  void Enter(bool object) {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    if (static_cast<int>(frames_.size()) >= maxDepth_)
      throw Refused{"nesting deeper than " + std::to_string(maxDepth_) + " levels at " +
                    Where(frames_.size())};
    frames_.push_back({object});
  }

  // The path of the container entered `count` frames deep ("the top object" for none).
  std::string Where(size_t count) const {
    std::string path;
    for (size_t i = 0; i < count; ++i) {
      const Frame& f = frames_[i];
      if (f.object)
        path += (path.empty() ? "" : ".") + f.key;
      else
        path += "[" + std::to_string(f.index - 1) + "]";
    }
    return path.empty() ? "the top object" : "'" + path + "'";
  }

  int maxDepth_;
  std::vector<Frame> frames_;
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
  ParseWatch watch(options.maxDepth);
  try {
    out = Json::parse(text.begin(), text.end(), std::ref(watch), true, options.comments);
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
