// SPDX-License-Identifier: MIT
#include "explore/Zoom.h"

#include <algorithm>

namespace hasse {

int ZoomedSide(int side, int step) {
    if (step <= 0) return side;
    return std::max(side, static_cast<int>(side * kZoomSteps[std::min(step, kZoomStepCount - 1)]));
}

std::string ZoomText(int step) {
    std::string text = std::to_string(kZoomSteps[std::clamp(step, 0, kZoomStepCount - 1)]);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text + "×";
}

}  // namespace hasse
