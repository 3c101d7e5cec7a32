#pragma once

#include <string>

namespace rw::game {

// A float in its shortest decimal form, with no fixed number of decimals: 12.5, 30, -0.5.
std::string FloatText(float value);
// Truncated toward zero; values beyond int's range stop at its ends, NaN gives 0.
int TruncateToInt(float value);

}  // namespace rw::game
