// Input scripts drive headless runs; a broken line is refused with its number.
#include "fuzz_support.hpp"
#include "platform/input/input_script.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rw::fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  (void)rw::ParseInputScript(rw::fuzz::Text(data, size), "fuzz.script", error);
  return 0;
}
