#pragma once

namespace rw {

// Whether the window asks for a backing store at the screen's full pixel density. The browser
// build says no when the page has no WebGL: SDL's software path there copies its picture into
// the canvas without scaling, so a dense canvas would show it in one corner.
bool WindowWantsHighDensity();

}  // namespace rw
