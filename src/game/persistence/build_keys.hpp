#pragma once

#include <string_view>

// The save's keys, set at build time (ROPEWRAP_CIPHER_KEY, ROPEWRAP_DEFAULT_KEY) and compiled
// into one generated source. Only the persistence code uses them; never log or show them.
namespace rw::game::build_keys {

// 16 ASCII characters: the progress record's cipher key.
std::string_view CipherKey();
// 8 lower-case letters: the cipher of the enciphered preferences until a key is set.
std::string_view DefaultKey();

}  // namespace rw::game::build_keys
