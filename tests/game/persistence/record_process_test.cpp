// The record across processes: what one process saves a fresh one reads, and a process killed
// at any moment leaves a store that opens and holds one whole record.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/persistence/score_manager.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/preference_store.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace rw::game {
namespace {

// ropewrap_store_child on a data directory, its standard output read through a pipe.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> all = {ROPEWRAP_STORE_CHILD};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, ROPEWRAP_STORE_CHILD, &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    Kill();
    if (out_ >= 0) close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }

  // The first line of output that starts with `prefix`; empty when the child ends or time
  // runs out first.
  std::string LineStartingWith(const std::string& prefix, int timeoutMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        if (line.starts_with(prefix)) return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char chunk[512];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Exit code, or -1 when it did not exit normally.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    Wait();
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// The seven stored properties as this process loads them.
std::vector<int> LoadRecord(const std::filesystem::path& dir) {
  PreferenceStore store(dir / PreferenceStore::kFileName);
  Scene scene;
  scene.SetSystem<PreferenceStore>(&store);
  auto& score = scene.CreateObject("GameManager").Get()->AddComponent<ScoreManager>();
  score.Load();
  return {score.StageLv,     score.PlayedStageLv, score.TotalScore, score.InterstitialCount,
          score.RewardCount, score.Vibration,     score.Sound};
}

TEST(RecordAcrossProcesses, ARecordSavedByOneProcessIsReadByAFreshOne) {
  test::TempDir dir;
  Child saver({dir.Path().string(), "save", "42"});
  ASSERT_TRUE(saver.Started());
  ASSERT_EQ(saver.Wait(), 0);

  Child reader({dir.Path().string(), "read"});
  EXPECT_EQ(reader.LineStartingWith("record "), "record 42 42 42 42 42 42 42");
  EXPECT_EQ(reader.Wait(), 0);
}

TEST(RecordAcrossProcesses, AProcessKilledAtAnyMomentLeavesOneWholeRecord) {
  constexpr int kKills = 200;
  test::TempDir dir;
  {
    Child seed({dir.Path().string(), "save", "1"});
    ASSERT_EQ(seed.Wait(), 0);
  }
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pauseUs(0, 4000);

  int last = 1;
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    {
      Child child({dir.Path().string(), "loop"});
      ASSERT_TRUE(child.Started());
      // Most kills land while it saves frame after frame; some while it is still opening.
      if (k % 8 != 0) {
        ASSERT_EQ(child.LineStartingWith("ready"), "ready");
      }
      std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
      child.Kill();
    }
    log::Capture capture;
    const std::vector<int> record = LoadRecord(dir.Path());
    ASSERT_TRUE(capture.Errors().empty()) << capture.Errors()[0];
    ASSERT_EQ(record, std::vector<int>(record.size(), record[0])) << "a torn record";
    ASSERT_GE(record[0], last) << "an older record came back";
    last = record[0];
  }
  EXPECT_GE(last, 1 + kKills * 7 / 8) << "every waited-for child saved at least once";
}

}  // namespace
}  // namespace rw::game
