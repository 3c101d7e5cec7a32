// The local services' settings file, as an operator might mistype it or point --services at
// something that is no file. The first byte picks what the path names: the rest of the input
// as a regular file, as one over the size limit, a FIFO, /dev/zero or a folder; any other
// first byte parses the whole input as text.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.hpp"
#include "platform/services/local/local_service_settings.hpp"

namespace {

std::filesystem::path scratch;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rw::fuzz::Quiet();
  scratch = std::filesystem::temp_directory_path() /
            ("ropewrap-fuzz-services-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch / "folder");
  mkfifo((scratch / "fifo").c_str(), 0600);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = rw::fuzz::Text(data, size);
  const char kind = size > 0 ? text[0] : 0;
  auto load = [](const std::filesystem::path& path, size_t limit) {
    (void)rw::LoadLocalServiceSettings(path, limit);
  };
  auto written = [&] {
    std::ofstream(scratch / "settings.json", std::ios::binary | std::ios::trunc) << text.substr(1);
    return scratch / "settings.json";
  };
  switch (kind) {
    case 'R':
      load(written(), rw::kMaxServiceSettingsBytes);
      break;
    case 'L':
      load(written(), size / 2);
      break;
    case 'F':
      load(scratch / "fifo", rw::kMaxServiceSettingsBytes);
      break;
    case 'Z':
      load("/dev/zero", rw::kMaxServiceSettingsBytes);
      break;
    case 'D':
      load(scratch / "folder", rw::kMaxServiceSettingsBytes);
      break;
    default: {
      rw::LocalServiceSettings settings;
      std::string error;
      (void)rw::ParseLocalServiceSettings(text, settings, error);
    }
  }
  return 0;
}
