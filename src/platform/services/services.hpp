#pragma once

namespace rw {

class AdMediation;
class RemoteConfig;
class EventAnalytics;
class ProgressionAnalytics;
class Attribution;

enum class DevicePlatform { Desktop, Android, IOS };

// The outside services as one host system (`scene.System<Services>()`). A member left null
// is a service this host does not have.
struct Services {
  AdMediation* ads = nullptr;
  RemoteConfig* remoteConfig = nullptr;
  EventAnalytics* events = nullptr;
  ProgressionAnalytics* progression = nullptr;
  Attribution* attribution = nullptr;
  DevicePlatform platform = DevicePlatform::Desktop;
};

// The services of a host that has none: every member null. Its users hold a pointer that is
// never null, and ask only whether each service is there.
inline const Services& NoServices() {
  static const Services none;
  return none;
}

}  // namespace rw
