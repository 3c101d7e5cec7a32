/*
 * Parses the text once, in the constructor, then serves each Field call by looking its key up in
 * the document kept in doc_. A value that converts replaces the caller's optional; otherwise the
 * optional keeps what it held before. A failure does not stop later Field calls, so Ok() speaks
 * for the whole record only after the last of them.
 */
#include "platform/json/json_reader.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/json/json_document.hpp"

namespace rw {

struct JsonReader::Document {
  nlohmann::json json;
};

JsonReader::JsonReader(std::string_view text) : doc_(std::make_unique<Document>()) {
  std::string error;
  if (!ParseJson(text, doc_->json, error)) {
    Fail(std::move(error));
    return;
  }
  if (!doc_->json.is_object()) Fail("the text is not a JSON object");
}

// Defaulted here, where Document is complete: unique_ptr cannot delete an incomplete type.
JsonReader::~JsonReader() = default;
JsonReader::JsonReader(JsonReader&&) noexcept = default;
JsonReader& JsonReader::operator=(JsonReader&&) noexcept = default;

void JsonReader::Fail(std::string error) {
  // A later fault never replaces the first. `error` must not be empty, since Ok() takes an empty
  // error_ for success.
  if (error_.empty()) error_ = std::move(error);
}

namespace {

const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
  // With a root such as [1, 2], every key counts as absent.
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

template <class Int>
std::optional<Int> AsInt(const nlohmann::json& v) {
  // A number written as 3.0 is stored as floating point, so it is refused here.
  if (!v.is_number_integer()) return std::nullopt;
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    // Compared as unsigned: 18446744073709551615 cast to int64_t first would turn into -1 and
    // pass. For int32_t, 3000000000 exceeds 2147483647 and is refused.
    if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
    return static_cast<Int>(u);
  }
  const auto i = v.get<int64_t>();
  if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max())
    return std::nullopt;
  return static_cast<Int>(i);
}

std::string Expected(std::string_view key, std::string_view what) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of +.
  std::string text = "\"";
  text.append(key).append("\" must be ").append(what);
  return text;
}

}  // namespace

template <class T, class Convert>
void JsonReader::ReadScalar(std::string_view key, std::optional<T>& value, Convert convert,
                            std::string_view expected) {
  const nlohmann::json* v = Find(doc_->json, key);
  // Only a missing key is skipped; a key holding null goes on to `convert`, which refuses it.
  if (!v) return;
  if (std::optional<T> converted = convert(*v))
    value = std::move(converted);
  else
    Fail(Expected(key, expected));
}

void JsonReader::Field(std::string_view key, std::optional<bool>& value) {
  ReadScalar(
      key, value,
      [](const nlohmann::json& v) {
        return v.is_boolean() ? std::optional<bool>(v.get<bool>()) : std::nullopt;
      },
      "true or false");
}

void JsonReader::Field(std::string_view key, std::optional<int32_t>& value) {
  ReadScalar(key, value, AsInt<int32_t>, "a 32-bit whole number");
}

void JsonReader::Field(std::string_view key, std::optional<int64_t>& value) {
  ReadScalar(key, value, AsInt<int64_t>, "a 64-bit whole number");
}

void JsonReader::Field(std::string_view key, std::optional<double>& value) {
  ReadScalar(
      key, value,
      [](const nlohmann::json& v) {
        // Whole numbers count too: 5 reads as 5.0.
        return v.is_number() ? std::optional<double>(v.get<double>()) : std::nullopt;
      },
      "a number");
}

void JsonReader::Field(std::string_view key, std::optional<std::string>& value) {
  ReadScalar(
      key, value,
      [](const nlohmann::json& v) {
        return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
      },
      "a text");
}

void JsonReader::Field(std::string_view key, std::optional<std::vector<int32_t>>& value) {
  const nlohmann::json* v = Find(doc_->json, key);
  if (!v) return;
  if (!v->is_array()) {
    Fail(Expected(key, "a list of 32-bit whole numbers"));
    return;
  }
  // Filled aside, so [1, 2, "x"] fails without leaving 1 and 2 in `value`.
  std::vector<int32_t> list;
  list.reserve(v->size());
  for (const auto& element : *v) {
    auto i = AsInt<int32_t>(element);
    if (!i) {
      Fail(Expected(key, "a list of 32-bit whole numbers"));
      return;
    }
    list.push_back(*i);
  }
  value = std::move(list);
}

}  // namespace rw
