/*
 * Steps the loop without a window. A negative count runs until quit, which is asked after each
 * frame, so the quitting frame is counted.
 */
#include "platform/host/headless_host.hpp"

namespace rw {

long HeadlessHost::Run(long frames, double step, const std::function<bool()>& quit) {
  long ran = 0;
  while (frames < 0 || ran < frames) {
    loop_.Step(static_cast<float>(step));
    ++ran;
    if (quit && quit()) break;
  }
  return ran;
}

}  // namespace rw
