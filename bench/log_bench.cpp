// What one log line costs the thread that writes it, with the data directory's file open:
// a diagnostic line rides the buffer, an error line is written at once (as every line was
// before the buffer).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/log/log.hpp"

namespace {

template <rw::log::Level kLevel>
void BM_LogLineToFile(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ropewrap-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  rw::log::SetTerminal(false);
  rw::log::OpenFile(std::filesystem::path(pattern) / "ropewrap.log");
  for (auto _ : state) rw::log::Write(kLevel, "IsAllInTheCollider = False");
  rw::log::CloseFile();
  rw::log::SetTerminal(true);
  std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_LogLineToFile<rw::log::Level::Info>)->Name("BM_LogInfoLineToFile");
BENCHMARK(BM_LogLineToFile<rw::log::Level::Error>)->Name("BM_LogErrorLineToFile");

}  // namespace
