/*
 * Keeps preferences in a store with both names and values enciphered by one shared cipher. Setters
 * turn numbers into text and pass through SetString; getters pass through ReadOr, which looks up
 * the enciphered name and decodes the result or falls back to a default. SetKey replaces the
 * cipher for all later calls, so it belongs before the first read or write of entries made with
 * that key.
 */
#include "game/persistence/encrypted_player_prefs.hpp"

#include <charconv>

#include "game/persistence/build_keys.hpp"
#include "game/persistence/encrypter.hpp"
#include "platform/log/log.hpp"
#include "platform/store/preference_store.hpp"
#include "platform/text/float_chars.hpp"

namespace rw::game {
namespace {

constexpr const char* kEmptyKeyMessage = "keyにはなにかしらの文字を指定してください";
constexpr const char* kMissingKeyArgument = "keyにはnull以外の値を指定してください.";

// Built on first use, so the cipher exists before anything reads through it.
Encrypter& CurrentEncrypter() {
  static Encrypter _encrypter{build_keys::DefaultKey()};
  return _encrypter;
}

// Refuses only a missing key; an empty one is passed on.
std::string_view RequireKey(std::optional<std::string_view> key) {
  if (!key) throw MissingArgumentError(kMissingKeyArgument);
  return *key;
}

// The stored text of `key`, empty when there is no entry.
std::string Raw(PreferenceStore& store, std::string_view key) {
  // The lookup relies on Encipher giving the same text for the same key every time.
  return store.GetText(CurrentEncrypter().Encipher(key));
}

// The default covers a missing entry, an empty stored text and a value that raises DecryptError;
// other exceptions reach the caller. With nothing stored, GetInt with a default of 5 returns 5.
template <class T, class Decode>
T ReadOr(PreferenceStore& store, std::optional<std::string_view> key, T defaultValue,
         Decode decode) {
  const std::string_view logical = RequireKey(key);
  const std::string raw = Raw(store, logical);
  if (raw.empty()) return defaultValue;
  try {
    return decode(CurrentEncrypter(), raw);
  } catch (const DecryptError& e) {
    log::Error("EncryptedPlayerPrefs: the stored value of \"" + std::string(logical) +
               "\" cannot be read (" + e.what() + "); using the default");
    return defaultValue;
  }
}

}  // namespace

// The base class is built first and copies the name into its message; only then is the name moved
// into the member.
MissingArgumentError::MissingArgumentError(std::string argumentName)
    : std::invalid_argument("missing argument: " + argumentName),
      _argumentName(std::move(argumentName)) {}

void EncryptedPlayerPrefs::SetKey(std::optional<std::string_view> key) {
  if (!key || key->empty()) throw std::invalid_argument(kEmptyKeyMessage);
  // The new cipher is built before the assignment, so a throwing constructor leaves the old one in
  // use. Entries already stored are not enciphered again.
  CurrentEncrypter() = Encrypter(*key);
}

void EncryptedPlayerPrefs::SetString(PreferenceStore& store, std::optional<std::string_view> key,
                                     std::optional<std::string_view> value) {
  // The key is checked before the store is touched; the value may be missing and goes to Encipher
  // as it is.
  const std::string_view logical = RequireKey(key);
  const Encrypter& cipher = CurrentEncrypter();
  store.SetText(cipher.Encipher(logical), cipher.Encipher(value));
}

void EncryptedPlayerPrefs::SetInt(PreferenceStore& store, std::optional<std::string_view> key,
                                  int value) {
  SetString(store, key, std::to_string(value));
}

void EncryptedPlayerPrefs::SetFloat(PreferenceStore& store, std::optional<std::string_view> key,
                                    float value) {
  char text[32];
  const auto result = FloatToChars(text, text + sizeof text, value);
  // The length comes from the end pointer, as nothing here relies on a terminating zero.
  SetString(store, key, std::string_view(text, static_cast<size_t>(result.ptr - text)));
}

std::optional<std::string> EncryptedPlayerPrefs::GetString(
    PreferenceStore& store, std::optional<std::string_view> key,
    std::optional<std::string> defaultValue) {
  return ReadOr<std::optional<std::string>>(
      store, key, std::move(defaultValue),
      [](const Encrypter& c, const std::string& raw) { return c.Decrypt(raw); });
}

std::optional<std::string> EncryptedPlayerPrefs::GetString(PreferenceStore& store,
                                                           std::optional<std::string_view> key) {
  // With no default, a missing or unreadable entry gives nullopt.
  return GetString(store, key, std::nullopt);
}

int EncryptedPlayerPrefs::GetInt(PreferenceStore& store, std::optional<std::string_view> key,
                                 int defaultValue) {
  return ReadOr<int>(store, key, defaultValue,
                     [](const Encrypter& c, const std::string& raw) { return c.DecryptInt(raw); });
}

int EncryptedPlayerPrefs::GetInt(PreferenceStore& store, std::optional<std::string_view> key) {
  return GetInt(store, key, 0);
}

float EncryptedPlayerPrefs::GetFloat(PreferenceStore& store, std::optional<std::string_view> key,
                                     float defaultValue) {
  return ReadOr<float>(store, key, defaultValue, [](const Encrypter& c, const std::string& raw) {
    return c.DecryptFloat(raw);
  });
}

float EncryptedPlayerPrefs::GetFloat(PreferenceStore& store, std::optional<std::string_view> key) {
  return GetFloat(store, key, 0.0f);
}

// True says only that an entry exists; a getter may still return its default if the value cannot
// be decoded.
bool EncryptedPlayerPrefs::HasKey(PreferenceStore& store, std::optional<std::string_view> key) {
  return store.HasKey(CurrentEncrypter().Encipher(key));
}

void EncryptedPlayerPrefs::DeleteKey(PreferenceStore& store, std::optional<std::string_view> key) {
  store.DeleteKey(CurrentEncrypter().Encipher(key));
}

// Applies to the whole store, not just to entries written through this class.
void EncryptedPlayerPrefs::DeleteAll(PreferenceStore& store) {
  store.DeleteAll();
}

// The setters and deletes here do not call this, so the caller chooses when to save.
void EncryptedPlayerPrefs::Save(PreferenceStore& store) {
  store.Save();
}

}  // namespace rw::game
