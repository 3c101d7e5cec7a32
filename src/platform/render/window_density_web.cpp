#include <emscripten.h>

#include "platform/render/window_density.hpp"

namespace rw {

bool WindowWantsHighDensity() {
  // Asked of a spare canvas: a context made on the game's canvas would be the one SDL gets.
  return EM_ASM_INT({
           var probe = document.createElement('canvas');
           try {
             return (probe.getContext('webgl2') || probe.getContext('webgl')) ? 1 : 0;
           } catch (e) {
             return 0;
           }
         }) != 0;
}

}  // namespace rw
