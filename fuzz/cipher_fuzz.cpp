// Stored texts of the save are read back through the cipher's decoder; a damaged save gives
// a DecryptError, never anything worse, and what enciphers decodes back unchanged.
#include <cstdlib>

#include "fuzz_support.hpp"
#include "game/persistence/encrypter.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rw::fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = rw::fuzz::Text(data, size);
  const rw::game::Encrypter cipher("ropewrapcipher16");
  for (auto decode :
       {+[](const rw::game::Encrypter&c, std::string_view t) { (void)c.Decrypt(t); },
        +[](const rw::game::Encrypter&c, std::string_view t) { (void)c.DecryptInt(t); },
        +[](const rw::game::Encrypter&c, std::string_view t) { (void)c.DecryptFloat(t); }}) {
    try {
      decode(cipher, text);
    } catch (const rw::game::DecryptError&) {
    }
  }
  // Valid UTF-8 comes back byte for byte.
  const std::string plain =
      rw::game::Encrypter::Bytes2String(std::span(reinterpret_cast<const uint8_t*>(data), size));
  if (cipher.Decrypt(cipher.Encipher(plain)) != plain) std::abort();
  return 0;
}
