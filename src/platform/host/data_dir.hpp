#pragma once

#include <filesystem>

namespace rw {

// Where the save store, events.jsonl and the log live: $XDG_DATA_HOME/ropewrap, else
// ~/.local/share/ropewrap, else ./ropewrap-data.
std::filesystem::path DefaultDataDir();

}  // namespace rw
