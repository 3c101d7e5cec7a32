/*
 * Asks for full pixel density unconditionally, with no probing of the display.
 */
#include "platform/render/window_density.hpp"

namespace rw {

bool WindowWantsHighDensity() {
  return true;
}

}  // namespace rw
