// The game binary played headless on the test stage by seeded random input scripts: fast and
// slow drags, long ones, bursts of taps, touches far off the screen and touches while the
// result plays. Each run has a fresh data directory and must end cleanly with no error line
// (under the asan preset also with no sanitizer report). A failure names its seed; set
// ROPEWRAP_STRESS_SEED=N to run that seed alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/temp_dir.hpp"

namespace rw {
namespace {

constexpr int kBatches = 10;
constexpr int kSeedsPerBatch = 5;
constexpr uint32_t kFirstSeed = 1;

class ScriptWriter {
 public:
  explicit ScriptWriter(uint32_t seed) : random_(seed) {}

  std::string Write() {
    // From the title into the test stage; the run proves it got there.
    out_ << "wait 1.5\ntap StartButton\nwait 1.5\nexpect template test\n";
    const int gestures = Int(6, 14);
    for (int i = 0; i < gestures; ++i) {
      switch (Int(0, 5)) {
        case 0:
          Drag(Int(1, 4), 0.02, 0.1);  // fast
          break;
        case 1:
          Drag(Int(1, 3), 0.5, 2.0);  // slow
          break;
        case 2:
          Drag(Int(6, 15), 0.05, 0.4);  // long
          break;
        case 3:
          for (int t = Int(3, 12); t > 0; --t) {  // a burst of taps
            out_ << "down " << X() << " " << Y() << "\nframes " << Int(0, 2) << "\nup\n";
          }
          break;
        case 4:
          WinThenTouch();  // the known way to the goal, then touches during the result
          break;
        case 5:
          out_ << "down " << X() << " " << Y() << "\nmove " << Far() << " " << Far()
               << "\nframes 2\nmove " << X() << " " << Y() << "\nup\n";
          break;
      }
      if (Int(0, 3) == 0) out_ << "wait " << Real(0.1, 1.5) << "\n";
    }
    out_ << "wait 1\nquit\n";
    return out_.str();
  }

 private:
  void Drag(int legs, double minSeconds, double maxSeconds) {
    out_ << "down " << X() << " " << Y() << "\n";
    for (int i = 0; i < legs; ++i)
      out_ << "drag " << X() << " " << Y() << " " << Real(minSeconds, maxSeconds) << "\n";
    out_ << "up\n";
  }
  void WinThenTouch() {
    out_ << "down 0 -3\ndrag 2.4 0 0.8\ndrag 1.5 3.8 1.0\nup\n";
    for (int t = Int(2, 6); t > 0; --t) {
      out_ << "wait " << Real(0.1, 0.8) << "\ndown " << X() << " " << Y() << "\ndrag " << X() << " "
           << Y() << " " << Real(0.05, 0.5) << "\nup\n";
    }
  }
  // World units on the test stage's screen, a little beyond its edges.
  double X() { return Real(-3.2, 3.2); }
  double Y() { return Real(-5.3, 5.3); }
  double Far() { return Int(0, 1) ? Real(1e5, 1e30) : -Real(1e5, 1e30); }
  int Int(int lo, int hi) {
    return lo + static_cast<int>(random_() % static_cast<uint32_t>(hi - lo + 1));
  }
  double Real(double lo, double hi) {
    const double u = static_cast<double>(random_()) / 4294967296.0;
    return lo + (hi - lo) * u;
  }

  std::mt19937 random_;
  std::ostringstream out_;
};

struct Run {
  int exitCode = -1;
  std::string script;
  std::string output;
};

Run Play(uint32_t seed) {
  test::TempDir dir;
  Run run;
  run.script = ScriptWriter(seed).Write();
  const auto script = dir.Write("stress.script", run.script);
  const std::string command = std::string("'") + ROPEWRAP_BINARY + "' --headless --stage '" +
                              ROPEWRAP_SOURCE_DIR + "/assets/stages/test_stage.json' --assets '" +
                              ROPEWRAP_SOURCE_DIR + "/assets' --script '" + script.string() +
                              "' --data-dir '" + (dir / "data").string() + "' > '" +
                              (dir / "out.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = dir.Read("out.txt");
  return run;
}

void Check(uint32_t seed, bool show = false) {
  const Run run = Play(seed);
  if (show) std::printf("%s\n%s\n", run.script.c_str(), run.output.c_str());
  const std::string replay = "seed " + std::to_string(seed) +
                             " (replay: ROPEWRAP_STRESS_SEED=" + std::to_string(seed) +
                             " ropewrap_tests --gtest_filter='Stress*')";
  EXPECT_EQ(run.exitCode, 0) << replay << "\n" << run.output;
  for (const char* fault :
       {"[error]", "ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"})
    EXPECT_EQ(run.output.find(fault), std::string::npos) << replay << "\n" << run.output;
  EXPECT_NE(run.output.find("quit at line"), std::string::npos) << replay << "\n" << run.output;
}

class StressRandomTouches : public ::testing::TestWithParam<int> {};

TEST_P(StressRandomTouches, EveryRunEndsCleanly) {
  if (const char* only = std::getenv("ROPEWRAP_STRESS_SEED")) {
    // One seed, with its script and the game's output shown.
    if (GetParam() == 0) Check(static_cast<uint32_t>(std::strtoul(only, nullptr, 10)), true);
    return;
  }
  for (int i = 0; i < kSeedsPerBatch; ++i)
    Check(kFirstSeed + static_cast<uint32_t>(GetParam() * kSeedsPerBatch + i));
}

INSTANTIATE_TEST_SUITE_P(Batches, StressRandomTouches, ::testing::Range(0, kBatches));

}  // namespace
}  // namespace rw
