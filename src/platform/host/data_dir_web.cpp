// In the browser the data directory sits on the IndexedDB-backed file system that the page
// mounts at /data before the game starts (web/pre.js), so progress outlives the tab.
#include "platform/host/data_dir.hpp"

namespace rw {

std::filesystem::path DefaultDataDir() {
  return "/data/ropewrap";
}

}  // namespace rw
