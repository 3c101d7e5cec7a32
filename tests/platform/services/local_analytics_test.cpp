/*
 * Sends events, progression steps and attribution through one shared event log and reads back the
 * file it writes, one JSON object per line stamped with the service clock. It also checks how the
 * log behaves when its file cannot be written, and how the progression service holds a tracking
 * request until its next main-thread update.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log/log.hpp"
#include "platform/services/local/event_log.hpp"
#include "platform/services/local/local_attribution.hpp"
#include "platform/services/local/local_event_analytics.hpp"
#include "platform/services/local/local_progression_analytics.hpp"
#include "support/temp_dir.hpp"

namespace rw {
namespace {

TEST(LocalAnalytics, OneJsonObjectPerLineWithTimeServiceNameAndTypedParameters) {
  test::TempDir dir;
  ServiceClock clock;
  // The folder "sub" does not exist yet; the log has to create it before it can write.
  EventLog log(dir.Path() / "sub" / "events.jsonl", clock);
  LocalEventAnalytics events(log);
  LocalProgressionAnalytics progression(log, TrackingAnswer::Authorized);
  LocalAttribution attribution(log);

  clock.Set(1.25);
  events.LogEvent("Plain \"quoted\"");
  // The names are out of alphabetical order on purpose of the check below, which expects the
  // parameters in the order given, each with its type.
  const EventParameter params[] = {{"b", std::string("text")}, {"a", 0.5}};
  events.LogEvent("WithParams", params);
  progression.AddProgressionEvent(ProgressionStatus::Fail, "Stage042");
  attribution.Connect("KEY-NEVER-WRITTEN");

  std::istringstream lines(dir.Read("sub/events.jsonl"));
  // The ordered variant keeps keys as they stand in the file, so comparing the dumps also checks
  // the order of the fields.
  std::vector<nlohmann::ordered_json> got;
  for (std::string line; std::getline(lines, line);)
    got.push_back(nlohmann::ordered_json::parse(line));
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].dump(),
            R"({"time":1.25,"service":"events","name":"Plain \"quoted\"","parameters":[]})");
  EXPECT_EQ(
      got[1]["parameters"].dump(),
      R"([{"name":"b","type":"string","value":"text"},{"name":"a","type":"double","value":0.5}])");
  EXPECT_EQ(got[2].dump(),
            R"({"time":1.25,"service":"progression","status":"Fail","name":"Stage042"})");
  EXPECT_EQ(got[3].dump(), R"({"time":1.25,"service":"attribution","name":"connect"})");
  // The raw text is searched as well, so the key cannot hide in a field the parsed checks do not
  // look at.
  EXPECT_EQ(dir.Read("sub/events.jsonl").find("KEY-NEVER-WRITTEN"), std::string::npos);
}

TEST(LocalAnalytics, AnUnwritableFileIsReportedOnceAndRecovers) {
  log::Capture capture;
  test::TempDir dir;
  ServiceClock clock;
  // A directory under the log's own name makes opening the file for writing fail, whatever the
  // user's permissions.
  std::filesystem::create_directories(dir.Path() / "events.jsonl");  // a folder in the way
  EventLog log(dir.Path() / "events.jsonl", clock);
  LocalEventAnalytics events(log);
  events.LogEvent("a");
  events.LogEvent("b");
  EXPECT_EQ(capture.Errors().size(), 1u);
  // With the folder gone the same log object writes again, so a failure does not shut it down for
  // good.
  std::filesystem::remove(dir.Path() / "events.jsonl");
  events.LogEvent("c");
  EXPECT_NE(dir.Read("events.jsonl").find("\"c\""), std::string::npos);
  EXPECT_EQ(capture.Count("writing to"), 1u);
}

TEST(LocalAnalytics, TrackingRequestIsAnsweredOnTheNextFrameUnlessCancelled) {
  struct Listener : TrackingConsentListener {
    void TrackingConsentNotDetermined() override { answers.push_back("NotDetermined"); }
    void TrackingConsentRestricted() override { answers.push_back("Restricted"); }
    void TrackingConsentDenied() override { answers.push_back("Denied"); }
    void TrackingConsentAuthorized() override { answers.push_back("Authorized"); }
    std::vector<std::string> answers;
  };
  test::TempDir dir;
  ServiceClock clock;
  EventLog log(dir.Path() / "events.jsonl", clock);
  LocalProgressionAnalytics progression(log, TrackingAnswer::Restricted);
  Listener kept, cancelled;
  // The listener is kept by reference until the answer, so it must live until then or be
  // cancelled.
  progression.RequestTrackingAuthorization(kept);
  progression.RequestTrackingAuthorization(cancelled);
  progression.CancelTrackingAuthorization(cancelled);
  EXPECT_TRUE(kept.answers.empty());
  progression.UpdateOnMain();
  // The second update must not answer again: a request is used up by its first answer.
  progression.UpdateOnMain();
  EXPECT_EQ(kept.answers, std::vector<std::string>{"Restricted"});
  EXPECT_TRUE(cancelled.answers.empty());
}

}  // namespace
}  // namespace rw
