#include <emscripten.h>

#include "platform/host/data_dir_sync.hpp"
#include "platform/store/preference_store.hpp"

namespace rw {

void DataDirSync::EndFrame() {
  const bool hadChanges = store_.HasPendingChanges();
  store_.EndFrame();
  if (!hadChanges || store_.HasPendingChanges()) return;
  ++syncs_;
  // web/pre.js: copies the data directory to IndexedDB, one copy at a time.
  EM_ASM({
    if (Module.ropewrapSyncData) Module.ropewrapSyncData();
  });
}

}  // namespace rw
