// The main thread's frames through the game's real flow, headless: the title, the start
// button, stages played by their stored solutions, each clear and its success panel, Next and
// the next stage start with its interstitial, a fail with its fail panel and a replay. The
// store is synced in a scratch data directory and the local services keep their own delays
// (those of a run without --services); the interstitial is the window's placeholder, closed
// as soon as its close button shows, as a player would. Every frame's FrameLoop step is
// timed on the main thread, with nothing drawn, with the software raster drawing every frame
// or in a real window drawn by SDL's renderer as the player's is (vsync off, frames back to
// back; run it under Xvfb without a display), and the report gives per phase the worst frame
// and the median of each visit's worst frame over several runs. A phase's first visit in a
// run (the first stage start, the first panel: art drawn at its size for the first time) is
// kept apart. In the window the present is timed apart from the frame's own work: the window's
// events, the logic, the draw list and SDL's drawing calls with every new picture's texture
// made and uploaded; under Xvfb the present is Mesa's software GL (or SDL's software
// renderer) drawing what was queued, which a GPU would do.
//
//   ropewrap_flow_bench [--runs N] [--stages N] [--drawing none|software|window|both]
//                       [--csv FILE]
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/game_manager.hpp"
#include "game/flow/stage_manager.hpp"
#include "game/game_run.hpp"
#include "game/rope/line_rendering_manager.hpp"
#include "game/tools/stage_check.hpp"
#include "platform/input/input_script.hpp"
#include "platform/log/log.hpp"
#include "platform/render/image_cache.hpp"
#include "platform/render/sdl_renderer.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/services/local/window_ad_presenter.hpp"

namespace {

namespace fs = std::filesystem;
using rw::game::GameStatus;

const fs::path kAssets = ROPEWRAP_SOURCE_DIR "/assets";
constexpr float kFrame = 1.0f / 60;
// How long a player looks at the title and at a panel before tapping.
constexpr double kDwellSeconds = 1;
// The stage that is failed once (the rope dragged onto a fail object) and then replayed.
constexpr int kFailStage = 7;

enum class Phase { Title, Start, Interstitial, Play, Clear, SuccessPanel, Fail, FailPanel, Count };
constexpr std::array<const char*, static_cast<size_t>(Phase::Count)> kPhaseNames = {
    "title", "stage start", "interstitial", "play", "clear", "success panel", "fail", "fail panel"};

using rw::game::RunDrawing;
constexpr std::array<std::pair<RunDrawing, const char*>, 3> kDrawingNames = {
    {{RunDrawing::None, "none"},
     {RunDrawing::Software, "software"},
     {RunDrawing::Window, "window"}}};
const char* NameOf(RunDrawing drawing) {
  for (const auto& [d, name] : kDrawingNames)
    if (d == drawing) return name;
  return "?";
}

struct Frame {
  // The main thread's step, less the present in the window; its CPU time includes the present.
  double wallMs = 0, cpuMs = 0;
  double presentMs = 0;  // the window's present
  int artDrawn = 0;      // SVG pictures rasterised in the frame
  int textures = 0;      // the window's textures made (and uploaded) in the frame
};

// The frames of one stretch of a phase, from the frame it began to the frame before the next.
struct Visit {
  Phase phase = Phase::Title;
  int run = 0;
  int stage = 0;  // the stage template shown when it ended
  bool first = false;
  std::vector<Frame> frames;
  const Frame& Worst() const {
    return *std::max_element(frames.begin(), frames.end(),
                             [](const Frame& a, const Frame& b) { return a.wallMs < b.wallMs; });
  }
};

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

fs::path ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "ropewrap-flow-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

rw::game::RunOptions FlowOptions(const fs::path& scratch, RunDrawing drawing) {
  rw::game::RunOptions options;
  options.drawing = drawing;
  options.drawOnDemand = false;  // every frame drawn, as the window draws
  options.assets = kAssets;
  options.storeFile = scratch / rw::PreferenceStore::kFileName;
  options.storeDurability = rw::PreferenceStore::Durability::Synced;
  options.services = rw::LocalServiceSettings{};
  options.eventsFile = scratch / "events.jsonl";
  options.adPlaceholders = true;
  return options;
}

class FlowRun {
 public:
  // The log goes to the data directory's file, as the game's does.
  FlowRun(int runNumber, RunDrawing drawing, std::vector<Visit>& visits)
      : runNumber_(runNumber),
        scratch_(ScratchDir()),
        logOpen_(!scratch_.empty() && rw::log::OpenFile(scratch_ / "ropewrap.log")),
        run_(FlowOptions(scratch_, drawing)),
        sdl_(dynamic_cast<rw::SdlRenderer*>(run_.backend.get())),
        visits_(visits) {}
  ~FlowRun() {
    run_.EndScript();
    run_.DestroyScene();
    if (logOpen_) rw::log::CloseFile();
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }
  FlowRun(const FlowRun&) = delete;
  FlowRun& operator=(const FlowRun&) = delete;

  // Plays the flow through `stages` stages; an empty text when it went as a player's would.
  std::string Play(int stages) {
    if (scratch_.empty()) return "no scratch directory";
    if (!run_.Ok()) return run_.Error();
    rw::SceneLoader loader(run_.scene, run_.registry);
    if (const rw::SceneFileResult loaded = loader.LoadFile(kAssets / "main.json"); !loaded.Ok())
      return loaded.error;
    stageFiles_ = rw::game::ReadStageList(kAssets / "main.json");
    if (!stageFiles_.error.empty()) return stageFiles_.error;

    if (!RunUntil([&] { return Shows("StartButton"); }, 30)) return "the title never took a tap";
    RunFor(kDwellSeconds);
    if (!Tap("StartButton")) return "the start button took no tap";
    bool failed = false;
    for (int visit = 0; visit < stages; ++visit) {
      if (!ReachPlay()) return "stage visit " + std::to_string(visit + 1) + " never began";
      const int stage = Game()->CurrentTemplateNumber();
      if (stage == kFailStage && !failed) {
        failed = true;
        if (std::string why = FailOnce(); !why.empty()) return why;
        if (!ReachPlay()) return "the replay never began";
      }
      if (std::string why = PlaySolution(stage); !why.empty()) return why;
      if (!RunUntil([&] { return Shows("SuccessNext"); }, 20))
        return "stage " + std::to_string(stage) + "'s success panel never showed";
      RunFor(kDwellSeconds);
      if (visit + 1 < stages && !Tap("SuccessNext")) return "Next took no tap";
    }
    if (!failed) return "the flow never reached stage " + std::to_string(kFailStage) + " to fail";
    CloseVisit();
    return {};
  }

  // SDL's name of the window's renderer; empty without a window.
  std::string RendererName() const { return run_.window ? run_.window->RendererName() : ""; }

 private:
  rw::game::GameManager* Game() { return run_.scene.FindComponent<rw::game::GameManager>(); }
  bool Shows(std::string_view name) const { return run_.ui.ScreenCentreOf(name).has_value(); }
  bool Playing() {
    return Game()->GetGameStatus() == GameStatus::PlayInGame && !Game()->IsStartingGame();
  }

  // What the player sees after a frame.
  Phase PhaseNow() {
    rw::game::GameManager* game = Game();
    if (Shows(rw::WindowAdPresenter::kFullscreenName)) return Phase::Interstitial;
    if (game->IsStartingGame()) return Phase::Start;
    switch (game->GetGameStatus()) {
      case GameStatus::PlayInGame:
        return Phase::Play;
      case GameStatus::ResultSuccess:
        return Shows("SuccessNext") ? Phase::SuccessPanel : Phase::Clear;
      case GameStatus::ResultFail:
        return Shows("FailReplay") ? Phase::FailPanel : Phase::Fail;
      case GameStatus::WaitInGame:
        return Phase::Start;
      default:
        return Phase::Title;
    }
  }

  void CloseVisit() {
    if (open_.frames.empty()) return;
    open_.stage = Game()->CurrentTemplateNumber();
    visits_.push_back(std::move(open_));
    open_ = {};
  }

  // One timed frame, counted to the phase it leaves on screen. The window's frame reads its
  // events first, as the window host's does.
  void Step() {
    const uint64_t art = run_.images->ArtDrawn();
    const uint64_t textures = sdl_ ? sdl_->TexturesMade() : 0;
    const double cpu = CpuNow();
    const auto began = std::chrono::steady_clock::now();
    if (run_.window) run_.window->PumpEvents();
    run_.loop.Step(kFrame);
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - began;
    const double presentMs = sdl_ ? sdl_->LastPresentSeconds() * 1e3 : 0;
    const Frame frame{wall.count() - presentMs, CpuNow() - cpu, presentMs,
                      static_cast<int>(run_.images->ArtDrawn() - art),
                      sdl_ ? static_cast<int>(sdl_->TexturesMade() - textures) : 0};
    const Phase phase = PhaseNow();
    if (open_.frames.empty() || open_.phase != phase) {
      CloseVisit();
      open_.phase = phase;
      open_.run = runNumber_;
      open_.first = !seen_[static_cast<size_t>(phase)];
      seen_[static_cast<size_t>(phase)] = true;
    }
    open_.frames.push_back(frame);
  }
  void RunFor(double seconds) {
    const double end = run_.scene.Time() + seconds - kFrame / 2;
    while (run_.scene.Time() < end) Step();
  }
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = run_.scene.Time() + seconds;
    while (!done()) {
      if (run_.scene.Time() > end) return false;
      Step();
    }
    return true;
  }
  bool Tap(std::string_view name) {
    const std::optional<rw::Vec2> at = run_.ui.ScreenCentreOf(name);
    if (!at) return false;
    run_.input.InjectMouseDown(*at);
    Step();
    run_.input.InjectMouseUp(*at);
    Step();
    return true;
  }
  // Through the fades and the interstitial, closed as soon as it can be; a touch in the short
  // guard after an ad closes reaches nothing, so the play starts once it is over.
  bool ReachPlay() {
    return RunUntil(
        [&] {
          if (Shows(rw::WindowAdPresenter::kCloseName)) Tap(rw::WindowAdPresenter::kCloseName);
          return Playing() && !run_.input.IsShielding();
        },
        30);
  }
  // The script to its end (its last finger lifted), then frames until `done` holds.
  bool PlayScript(rw::InputScript script, const std::function<bool()>& done, double after) {
    rw::InputScriptRunner& runner = run_.StartScript(std::move(script));
    const bool ended = RunUntil([&] { return runner.Finished(); }, 60);
    const bool ok = ended && !runner.Failed() && RunUntil(done, after);
    run_.EndScript();
    return ok;
  }
  std::string PlaySolution(int stage) {
    const fs::path file =
        rw::game::SolutionFileOf(stageFiles_.files.at(static_cast<size_t>(stage - 1)));
    std::string error;
    std::optional<rw::InputScript> solution = rw::LoadInputScript(file, error);
    if (!solution) return error;
    if (!PlayScript(
            std::move(*solution),
            [&] { return Game()->GetGameStatus() == GameStatus::ResultSuccess; }, 5))
      return "stage " + std::to_string(stage) + "'s solution did not clear it";
    return {};
  }
  // Through the gap beside the crown and on to the goal: the rope follows the hand onto the
  // crown, a fail object, and stays on it.
  std::string FailOnce() {
    rw::SceneObject& stage = Game()->CurrentStage()->Object();
    auto* rope = stage.GetComponent<rw::game::LineRenderingManager>();
    if (!rope || !rope->HandObject() || !rope->_goalObj || !stage.FindPath("InGame/Crown"))
      return "no hand, goal or crown to fail with";
    const rw::Vec3 hand = rope->HandObject()->Position();
    const rw::Vec3 goal = rope->_goalObj->Position();
    char text[200];
    std::snprintf(text, sizeof text,
                  "down %.3f %.3f\ndrag -2.2 -0.5 0.6\ndrag -2.2 1.5 0.6\ndrag %.3f %.3f 0.6\n"
                  "wait 2\nup\n",
                  hand.x, hand.y, goal.x, goal.y);
    std::string error;
    std::optional<rw::InputScript> script = rw::ParseInputScript(text, "fail drag", error);
    if (!script) return error;
    if (!PlayScript(
            std::move(*script), [&] { return Game()->GetGameStatus() == GameStatus::ResultFail; },
            5))
      return "the drag onto the crown did not fail stage " + std::to_string(kFailStage);
    if (!RunUntil([&] { return Shows("FailReplay"); }, 20)) return "the fail panel never showed";
    RunFor(kDwellSeconds);
    if (!Tap("FailReplay")) return "Replay took no tap";
    return {};
  }

  int runNumber_;
  fs::path scratch_;
  bool logOpen_;
  rw::game::GameRun run_;
  rw::SdlRenderer* sdl_;  // the window's renderer, null without a window
  std::vector<Visit>& visits_;
  rw::game::StageList stageFiles_;
  Visit open_;
  std::array<bool, static_cast<size_t>(Phase::Count)> seen_{};
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One line per phase: the first visits and the later ones, each with its worst frame (where
// it was, its CPU time, the art it drew and in the window the textures it made) and the
// median of the visits' worst frames; in the window the presents' median and worst beside.
void Report(const std::vector<Visit>& visits, bool window) {
  const int width = window ? 43 : 36;
  const char* heading = window ? "worst (cpu, stage, art, tex) / median worst"
                               : "worst (cpu, stage, art) / median worst";
  std::printf("%-14s %7s | %-*s | %-*s%s\n", "phase", "frames", width, "first visit of a run",
              width, "later visits", window ? " | present" : "");
  std::printf("%-14s %7s | %-*s | %-*s%s\n", "", "", width, heading, width, heading,
              window ? " | median / worst" : "");
  for (size_t p = 0; p < kPhaseNames.size(); ++p) {
    size_t frames = 0;
    std::vector<double> presents;
    std::string columns[2];
    for (int later = 0; later < 2; ++later) {
      std::vector<double> worsts;
      const Visit* worstVisit = nullptr;
      for (const Visit& v : visits) {
        if (static_cast<size_t>(v.phase) != p || v.first == (later == 1)) continue;
        frames += v.frames.size();
        for (const Frame& f : v.frames) presents.push_back(f.presentMs);
        worsts.push_back(v.Worst().wallMs);
        if (!worstVisit || v.Worst().wallMs > worstVisit->Worst().wallMs) worstVisit = &v;
      }
      if (!worstVisit) {
        columns[later] = "-";
        continue;
      }
      const Frame& w = worstVisit->Worst();
      char text[96];
      if (window)
        std::snprintf(text, sizeof text, "%6.2f ms (%5.2f, %2d, %d, %d) / %5.2f ms", w.wallMs,
                      w.cpuMs, worstVisit->stage, w.artDrawn, w.textures, Median(worsts));
      else
        std::snprintf(text, sizeof text, "%6.2f ms (%5.2f, %2d, %d) / %5.2f ms", w.wallMs, w.cpuMs,
                      worstVisit->stage, w.artDrawn, Median(worsts));
      columns[later] = text;
    }
    char present[48] = "";
    if (window && !presents.empty())
      std::snprintf(present, sizeof present, " | %5.2f / %6.2f ms", Median(presents),
                    *std::max_element(presents.begin(), presents.end()));
    std::printf("%-14s %7zu | %-*s | %-*s%s\n", kPhaseNames[p], frames, width, columns[0].c_str(),
                width, columns[1].c_str(), present);
  }
}

void WriteCsv(const fs::path& file, std::string_view mode, const std::vector<Visit>& visits,
              bool header) {
  std::ofstream out(file, header ? std::ios::trunc : std::ios::app);
  if (header) out << "drawing,run,phase,stage,first,frame,wall_ms,cpu_ms,art,present_ms,textures\n";
  for (const Visit& v : visits)
    for (size_t i = 0; i < v.frames.size(); ++i) {
      const Frame& f = v.frames[i];
      out << mode << ',' << v.run << ',' << kPhaseNames[static_cast<size_t>(v.phase)] << ','
          << v.stage << ',' << v.first << ',' << i << ',' << f.wallMs << ',' << f.cpuMs << ','
          << f.artDrawn << ',' << f.presentMs << ',' << f.textures << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int stages = 10;
  std::string drawing = "both";
  fs::path csv;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--runs")
      runs = std::atoi(argv[i + 1]);
    else if (flag == "--stages")
      stages = std::atoi(argv[i + 1]);
    else if (flag == "--drawing")
      drawing = argv[i + 1];
    else if (flag == "--csv")
      csv = argv[i + 1];
  }
  std::vector<RunDrawing> drawings;
  if (drawing == "both") drawings = {RunDrawing::None, RunDrawing::Software};
  for (const auto& [d, name] : kDrawingNames)
    if (drawing == name) drawings = {d};
  if (runs < 1 || stages < kFailStage || drawings.empty() || argc % 2 == 0) {
    std::fprintf(stderr,
                 "usage: ropewrap_flow_bench [--runs N] [--stages N (at least %d)] "
                 "[--drawing none|software|window|both] [--csv FILE]\n",
                 kFailStage);
    return 2;
  }
  // Frames back to back, not paced by the display (SDL reads its hints from the environment).
  setenv("SDL_RENDER_VSYNC", "0", 1);
  // Every mode is played before anything is printed: the game's own terminal lines come
  // first.
  std::vector<std::pair<RunDrawing, std::vector<Visit>>> modes;
  std::string renderer;
  for (const RunDrawing d : drawings) {
    std::vector<Visit>& visits = modes.emplace_back(d, std::vector<Visit>{}).second;
    for (int r = 0; r < runs; ++r) {
      FlowRun run(r, d, visits);
      if (const std::string why = run.Play(stages); !why.empty()) {
        std::fprintf(stderr, "flow_bench: %s\n", why.c_str());
        return 1;
      }
      renderer = run.RendererName();
    }
  }
  std::printf(
      "\nflow_bench: %d runs of %d stages each (stage %d failed once and replayed); 1/60 s "
      "frames; synced store; local services with their own delays; milliseconds of the "
      "main thread per frame (wall; CPU, stage and SVG pictures drawn in brackets)\n",
      runs, stages, kFailStage);
  bool header = true;
  for (const auto& [d, visits] : modes) {
    if (d == RunDrawing::None)
      std::printf("\nnothing drawn\n");
    else if (d == RunDrawing::Software)
      std::printf("\ndrawn every frame by the software raster, 540x960\n");
    else
      std::printf(
          "\ndrawn every frame in a 540x960 window by SDL's renderer '%s', no vsync; the "
          "frame's work before the present, the present apart\n",
          renderer.c_str());
    Report(visits, d == RunDrawing::Window);
    if (!csv.empty()) WriteCsv(csv, NameOf(d), visits, header);
    header = false;
  }
  return 0;
}
