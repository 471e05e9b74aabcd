// SPDX-License-Identifier: MIT
#include "explore/Zoom.h"

#include <algorithm>
#include <charconv>

namespace hasse {

int ZoomedSide(int side, int step) {
    if (step <= 0) return side;
    return std::max(side, static_cast<int>(side * kZoomSteps[std::min(step, kZoomStepCount - 1)]));
}

std::string ZoomFactor(int step) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, kZoomSteps[std::clamp(step, 0, kZoomStepCount - 1)]).ptr;
    return std::string(text, end);
}

std::string ZoomText(int step) { return ZoomFactor(step) + "×"; }

}  // namespace hasse
