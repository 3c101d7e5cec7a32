/*
 * Chooses the folder from the environment on each call without creating it. A variable that is set
 * but empty counts as unset.
 */
#include "platform/host/data_dir.hpp"

#include <cstdlib>

namespace rw {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "ropewrap";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "ropewrap";
  return std::filesystem::current_path() / "ropewrap-data";
}

}  // namespace rw
