// The local services' settings file, as an operator might mistype it.
#include "fuzz_support.hpp"
#include "platform/services/local/local_service_settings.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rw::fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rw::LocalServiceSettings settings;
  std::string error;
  (void)rw::ParseLocalServiceSettings(rw::fuzz::Text(data, size), settings, error);
  return 0;
}
