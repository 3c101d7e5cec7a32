#pragma once

// The frame loop lives in platform/frame now; this forwards for code written against the old
// place and goes once nothing includes it.
#include "platform/frame/frame_loop.hpp"  // IWYU pragma: export
