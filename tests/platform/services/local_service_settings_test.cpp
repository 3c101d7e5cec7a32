/*
 * Parses the settings of the local services from JSON text and loads them from files, checking
 * both what is accepted and what is refused. ParseLocalServiceSettings fills a settings object and
 * gives an error text, while LoadLocalServiceSettings checks the path, reads the file and, on
 * failure, logs a single error and returns the defaults. One test takes its input from the
 * project's own documentation, so the two cannot drift apart unnoticed.
 */
#include "platform/services/local/local_service_settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/log/log.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

// The settings example of docs/services.md, which spells out the defaults.
std::string DocumentedExample() {
  // The path starts at the source folder given by the build, so the test does not depend on the
  // directory it is run from.
  std::ifstream file(std::string(ROPEWRAP_SOURCE_DIR) + "/docs/services.md");
  std::stringstream text;
  text << file.rdbuf();
  const std::string doc = text.str();
  const auto begin = doc.find("```json\n");
  // The opening fence with its newline is 8 characters long, so the search for the closing fence
  // starts just behind it. Without an opening fence the sum wraps around to a small number, which
  // does no harm because the next line checks both positions.
  const auto end = doc.find("```", begin + 8);
  if (begin == std::string::npos || end == std::string::npos) return {};
  return doc.substr(begin + 8, end - begin - 8);
}

TEST(LocalServiceSettings, TheDocumentedExampleIsTheDefaults) {
  LocalServiceSettings parsed;
  std::string error;
  // An assertion rather than an expectation, since comparing fields after a failed parse would
  // bury the real error.
  ASSERT_TRUE(ParseLocalServiceSettings(DocumentedExample(), parsed, error)) << error;
  const LocalServiceSettings defaults;
  EXPECT_EQ(parsed.trackingAnswer, defaults.trackingAnswer);
  EXPECT_EQ(parsed.mediation.initDelay, defaults.mediation.initDelay);
  // Pointers are paired so that both fullscreen formats go through the same comparisons without
  // copying their settings.
  for (auto [a, b] : {std::pair{&parsed.mediation.interstitial, &defaults.mediation.interstitial},
                      std::pair{&parsed.mediation.rewarded, &defaults.mediation.rewarded}}) {
    EXPECT_EQ(a->latency, b->latency);
    EXPECT_EQ(a->fill, b->fill);
    EXPECT_EQ(a->failureCode, b->failureCode);
    EXPECT_EQ(a->displayFailRate, b->displayFailRate);
    EXPECT_EQ(a->displayFailureCode, b->displayFailureCode);
    EXPECT_EQ(a->countdown, b->countdown);
    EXPECT_EQ(a->revenue, b->revenue);
    EXPECT_EQ(a->network, b->network);
  }
  EXPECT_EQ(parsed.mediation.banner.refresh, defaults.mediation.banner.refresh);
  EXPECT_EQ(parsed.mediation.banner.revenue, defaults.mediation.banner.revenue);
  EXPECT_EQ(parsed.remoteConfig.fetchLatency, defaults.remoteConfig.fetchLatency);
  EXPECT_EQ(parsed.remoteConfig.throttleLimit, defaults.remoteConfig.throttleLimit);
  EXPECT_EQ(parsed.remoteConfig.throttleWindow, defaults.remoteConfig.throttleWindow);
  EXPECT_EQ(parsed.vibrator.apiLevel, defaults.vibrator.apiLevel);
  EXPECT_EQ(parsed.vibrator.supported, defaults.vibrator.supported);
  // Server values: numbers as their decimal text, objects as their JSON text.
  EXPECT_EQ(parsed.remoteConfig.values,
            (std::vector<std::pair<std::string, std::string>>{
                {"show_ads_ab_test_showstagelv_available", "5"},
                {"stage_select_ab_test_param", R"({"stagelist":[3,1,2]})"}}));
}

TEST(LocalServiceSettings, ReadsWhatTheFileSets) {
  LocalServiceSettings s;
  std::string error;
  // The text leaves out many keys on purpose: a file may set a few values, and nested objects need
  // not be complete either.
  ASSERT_TRUE(ParseLocalServiceSettings(R"({"platform":"ios","trackingAnswer":"Denied",
      "mediation":{"neverReady":true,"interstitial":{"fill":0,"failureCode":"NetworkTimeout"}},
      "remoteConfig":{"dependencyStatus":"UnavailableOther","fetchOutcome":"pending"},
      "vibrator":{"apiLevel":25,"supported":false}})",
                                        s, error))
      << error;
  EXPECT_EQ(s.platform, DevicePlatform::IOS);
  EXPECT_EQ(s.trackingAnswer, TrackingAnswer::Denied);
  EXPECT_TRUE(s.mediation.neverReady);
  EXPECT_EQ(s.mediation.interstitial.fill, 0);
  EXPECT_EQ(s.mediation.interstitial.failureCode, AdErrorCode::NetworkTimeout);
  EXPECT_EQ(s.mediation.interstitial.latency, 0.5);  // untouched keys keep their defaults
  EXPECT_EQ(s.remoteConfig.dependencyStatus, DependencyStatus::UnavailableOther);
  // The outcome is written in lower case in the file, unlike the names of the other choices here.
  EXPECT_EQ(s.remoteConfig.fetchOutcome, FetchOutcome::Pending);
  EXPECT_EQ(s.vibrator.apiLevel, 25);
  EXPECT_FALSE(s.vibrator.supported);
}

TEST(LocalServiceSettings, MalformedFilesAreRefusedWithOneLineAndTheDefaults) {
  // Each text breaks one rule, and its message names the setting by its full dotted path where
  // there is one. The range cases are less obvious: 18446744073709551615 is the largest unsigned
  // 64-bit number and does not fit a signed one, and 1e400 is past the largest double, about
  // 1.8e308. A repeated key is refused rather than letting one of its values win.
  const std::pair<const char*, const char*> cases[] = {
      {"{\"mediation\": {", "not valid JSON"},
      {"[1]", "must be an object"},
      {R"({"mediaton":{}})", "'mediaton' is not a setting"},
      {R"({"mediation":{"interstitial":{"fill":2}}})",
       "'mediation.interstitial.fill' must be between 0 and 1"},
      {R"({"mediation":{"initDelay":"soon"}})", "'mediation.initDelay' must be a number"},
      {R"({"mediation":{"neverReady":1}})", "'mediation.neverReady' must be true or false"},
      {R"({"mediation":{"banner":{"failureCode":"Nope"}}})",
       "'mediation.banner.failureCode' must be one of"},
      {R"({"remoteConfig":{"values":{"k":null}}})", "'remoteConfig.values.k' must be"},
      {R"({"vibrator":{"apiLevel":0}})", "'vibrator.apiLevel' must be between 1 and 1000"},
      {R"({"remoteConfig":{"throttleLimit":1.5}})",
       "'remoteConfig.throttleLimit' must be a whole number"},
      {R"({"remoteConfig":{"throttleLimit":18446744073709551615}})",
       "'remoteConfig.throttleLimit' must be a whole number"},
      {R"({"mediation":{"initDelay":1e400}})", "the number 1e400 is beyond the range of a double"},
      {R"({"vibrator":{"apiLevel":26,"apiLevel":30}})", "the key \"apiLevel\" appears twice"},
  };
  test::TempDir dir;
  for (auto [text, message] : cases) {
    // A new capture for each case keeps the counts below to the messages of that one load.
    log::Capture capture;
    auto path = dir.Write("services.json", text);
    LocalServiceSettings s = LoadLocalServiceSettings(path);
    ASSERT_EQ(capture.Errors().size(), 1u) << text;
    EXPECT_NE(capture.Errors()[0].find(message), std::string::npos) << capture.Errors()[0];
    EXPECT_NE(capture.Errors()[0].find("running on the default settings"), std::string::npos);
    // The error is the one message of the load, so a bad file is not reported twice or in pieces.
    EXPECT_EQ(capture.Texts().size(), 1u);
    EXPECT_FALSE(s.mediation.neverReady);
    // The case with a fill of 2 shows that a refused value does not leak into the result.
    EXPECT_EQ(s.mediation.interstitial.fill, 1);
    EXPECT_TRUE(s.remoteConfig.values.empty());
  }
}

// What the path names is checked before anything is read: a device or a FIFO is refused at
// once (reading one would never end, or wait for a writer), and so is a file over the limit.
TEST(LocalServiceSettings, OnlyARegularFileOfBoundedSizeIsRead) {
  log::Capture capture;
  // An empty path means that no file was asked for, which is not an error and logs nothing.
  LoadLocalServiceSettings({});
  EXPECT_TRUE(capture.Texts().empty()) << "no file named: the defaults, quietly";
  test::TempDir dir;
  // The owner may read and write this FIFO, so the refusal comes from the kind of file and not
  // from its permissions.
  ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.json");
  // The big file is valid JSON, two braces and 123 spaces, so its size of 125 bytes against the
  // limit of 100 is the one reason to refuse it. The absent file carries the system's own error
  // text.
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {dir / "absent.json", "absent.json cannot be opened (No such file or directory)"},
      {"/dev/zero", "/dev/zero is not a regular file"},
      {dir / "fifo.json", "fifo.json is not a regular file"},
      {dir / "folder.json", "folder.json is not a regular file"},
      {dir.Write("big.json", "{}" + std::string(123, ' ')),
       "big.json is 125 bytes, more than the 100 it may hold"},
  };
  for (const auto& [path, message] : cases) {
    // One capture serves the whole test, so it is emptied before each load for the counts to start
    // from zero.
    capture.Clear();
    LocalServiceSettings s = LoadLocalServiceSettings(path, 100);
    ASSERT_EQ(capture.Texts().size(), 1u) << path;
    ASSERT_EQ(capture.Errors().size(), 1u) << path;
    EXPECT_NE(capture.Errors()[0].find(message), std::string::npos) << capture.Errors()[0];
    EXPECT_NE(capture.Errors()[0].find("; running on the default settings"), std::string::npos);
    // The default start delay shows that a usable settings object comes back even when the file
    // was not read.
    EXPECT_EQ(s.mediation.initDelay, 0.5);
  }
  capture.Clear();
  // The same limit lets a two-byte file through, so the refusals above are not simply the effect
  // of passing a limit.
  LoadLocalServiceSettings(dir.Write("small.json", "{}"), 100);
  EXPECT_TRUE(capture.Errors().empty());
}

}  // namespace
}  // namespace rw
