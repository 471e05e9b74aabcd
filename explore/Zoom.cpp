// SPDX-License-Identifier: MIT
#include "explore/Zoom.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace hasse {

int ZoomedSide(int side, int step) {
    if (step <= 0) return side;
    return std::max(side, static_cast<int>(side * kZoomSteps[std::min(step, kZoomStepCount - 1)]));
}

std::string ZoomFactor(int step) {
    // In the C locale whatever the program's (1.5, never 1,5); the browser
    // build's library has no floating-point to_chars.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << kZoomSteps[std::clamp(step, 0, kZoomStepCount - 1)];
    return text.str();
}

std::string ZoomText(int step) { return ZoomFactor(step) + "×"; }

}  // namespace hasse
