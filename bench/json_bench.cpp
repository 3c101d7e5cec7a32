// ParseJson on a long list of empty objects, the shape that made the old callback parser take
// time by the square of the list's length, beside that parser as the anchor.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/json/json_document.hpp"

namespace {

std::string ListOfEmptyObjects(int64_t count) {
  std::string text = "{\"list\": [";
  for (int64_t i = 0; i < count; ++i) text += i ? ",{}" : "{}";
  return text + "]}";
}

void BM_ParseJsonListOfObjects(benchmark::State& state) {
  const std::string text = ListOfEmptyObjects(state.range(0));
  nlohmann::json out;
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(rw::ParseJson(text, out, error));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseJsonListOfObjects)
    ->RangeMultiplier(2)
    ->Range(10'000, 80'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// nlohmann's parser with a callback, as ParseJson was built before.
void BM_CallbackParserListOfObjects(benchmark::State& state) {
  const std::string text = ListOfEmptyObjects(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(nlohmann::json::parse(
        text, [](int, nlohmann::json::parse_event_t, nlohmann::json&) { return true; }));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CallbackParserListOfObjects)
    ->RangeMultiplier(2)
    ->Range(10'000, 40'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
