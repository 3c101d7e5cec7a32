#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// Fills a plain record from a JSON object by field name: each Field call reads one key.
// Keys that no Field asks for are ignored; an absent key leaves its field unset. A value of
// the wrong type leaves the field unset and marks the read failed.
class JsonReader {
 public:
  // Parses `text`, which must hold one JSON object.
  explicit JsonReader(std::string_view text);
  ~JsonReader();
  JsonReader(JsonReader&&) noexcept;
  JsonReader& operator=(JsonReader&&) noexcept;

  bool Ok() const { return error_.empty(); }
  // The first fault: the text's syntax, or the key and the type it should have had.
  const std::string& Error() const { return error_; }

  void Field(std::string_view key, std::optional<bool>& value);
  void Field(std::string_view key, std::optional<int32_t>& value);
  void Field(std::string_view key, std::optional<int64_t>& value);
  void Field(std::string_view key, std::optional<double>& value);
  void Field(std::string_view key, std::optional<std::string>& value);
  void Field(std::string_view key, std::optional<std::vector<int32_t>>& value);

 private:
  struct Document;
  void Fail(std::string error);
  template <class T, class Convert>
  void ReadScalar(std::string_view key, std::optional<T>& value, Convert convert,
                  std::string_view expected);
  std::unique_ptr<Document> doc_;
  std::string error_;
};

// A record with `void ReadJson(JsonReader&)` read from `text`; false with `error` set when
// the text is not such an object.
template <class Record>
bool FromJson(std::string_view text, Record& record, std::string& error) {
  JsonReader reader(text);
  if (reader.Ok()) record.ReadJson(reader);
  error = reader.Error();
  return reader.Ok();
}

}  // namespace rw
