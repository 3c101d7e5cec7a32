/*
 * The desktop end of frame passes straight to the store.
 */
#include "platform/host/data_dir_sync.hpp"

#include "platform/store/preference_store.hpp"

namespace rw {

void DataDirSync::EndFrame() {
  store_.EndFrame();
}

}  // namespace rw
