// SPDX-License-Identifier: MIT
#pragma once
// The zoom of a drawing area, the same wherever a picture is explored: its
// steps, the size of a zoomed picture, and the room kept round a focused label.

#include <string>

namespace hasse {

// Each step lays the display out anew on a drawing area that many times
// larger; the labels keep their point size. Only the part in view is painted,
// so the zoomed picture may be far larger than any image.
inline constexpr double kZoomSteps[] = {1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32};
inline constexpr int kZoomStepCount = static_cast<int>(sizeof kZoomSteps / sizeof kZoomSteps[0]);

// Pixels kept between a focused label and the edge of the view when the view follows it.
inline constexpr int kKeepInView = 24;

// A side of the drawing area at zoom step `step`: never smaller than at 1x.
int ZoomedSide(int side, int step);

// The factor of step `step` as a number is written, whatever the locale: "8", "1.5".
std::string ZoomFactor(int step);
// "8×", "1.5×".
std::string ZoomText(int step);

}  // namespace hasse
