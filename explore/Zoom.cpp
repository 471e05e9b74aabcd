// SPDX-License-Identifier: MIT
#include "explore/Zoom.h"

#include <algorithm>
#include <cmath>

namespace hasse {

int ZoomedSide(int side, int step) {
    if (step <= 0) return side;
    return std::max(side, static_cast<int>(side * kZoomSteps[std::min(step, kZoomStepCount - 1)]));
}

std::string ZoomFactor(int step) {
    // Each step is a whole number of tenths, written in digits alone, which no locale changes.
    const long tenths = std::lround(kZoomSteps[std::clamp(step, 0, kZoomStepCount - 1)] * 10);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10) text += "." + std::to_string(tenths % 10);
    return text;
}

std::string ZoomText(int step) { return ZoomFactor(step) + "×"; }

}  // namespace hasse
