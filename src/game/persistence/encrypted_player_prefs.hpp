#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rw {
class PreferenceStore;
}

namespace rw::game {

// An operation that needs a key was given none at all; ArgumentName() names what is missing.
class MissingArgumentError : public std::invalid_argument {
 public:
  explicit MissingArgumentError(std::string argumentName);
  const std::string& ArgumentName() const { return _argumentName; }

 private:
  std::string _argumentName;
};

// Static facade over the preference store that stores nothing in plain text: every key and
// every value passes through the current Encrypter. The cipher is shared by the whole run
// (the default build key until SetKey replaces it); the store is handed in by the caller.
// No key (nullopt) stands for an absent text, as distinct from the empty one.
//
// A stored value that cannot be read back gives the getter's default and one error line
// naming the key; the entry is left as it is for the game to overwrite.
class EncryptedPlayerPrefs {
 public:
  EncryptedPlayerPrefs() = delete;

  // Throws std::invalid_argument for an empty or absent key and keeps the current cipher.
  static void SetKey(std::optional<std::string_view> key);

  // The setters and getters throw MissingArgumentError for an absent key.
  static void SetString(PreferenceStore& store, std::optional<std::string_view> key,
                        std::optional<std::string_view> value);
  static void SetInt(PreferenceStore& store, std::optional<std::string_view> key, int value);
  static void SetFloat(PreferenceStore& store, std::optional<std::string_view> key, float value);

  static std::optional<std::string> GetString(PreferenceStore& store,
                                              std::optional<std::string_view> key,
                                              std::optional<std::string> defaultValue);
  static std::optional<std::string> GetString(PreferenceStore& store,
                                              std::optional<std::string_view> key);
  static int GetInt(PreferenceStore& store, std::optional<std::string_view> key, int defaultValue);
  static int GetInt(PreferenceStore& store, std::optional<std::string_view> key);
  static float GetFloat(PreferenceStore& store, std::optional<std::string_view> key,
                        float defaultValue);
  static float GetFloat(PreferenceStore& store, std::optional<std::string_view> key);

  static bool HasKey(PreferenceStore& store, std::optional<std::string_view> key);
  static void DeleteKey(PreferenceStore& store, std::optional<std::string_view> key);
  static void DeleteAll(PreferenceStore& store);
  static void Save(PreferenceStore& store);
};

}  // namespace rw::game
