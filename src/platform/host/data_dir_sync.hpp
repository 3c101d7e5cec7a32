#pragma once

#include "platform/frame/frame_loop.hpp"

namespace rw {

class PreferenceStore;

// Runs the store's end of frame and makes what it wrote durable. On the desktop the store's
// own file writes are; in the browser the data directory lives in memory and is copied to
// IndexedDB after every save that went through (and by the page when it is hidden).
// Add it to the frame loop in place of the store.
class DataDirSync : public FrameSystem {
 public:
  explicit DataDirSync(PreferenceStore& store) : store_(store) {}
  void EndFrame() override;
  // Saves copied out so far (always 0 on the desktop).
  long Syncs() const { return syncs_; }

 private:
  PreferenceStore& store_;
  long syncs_ = 0;
};

}  // namespace rw
