// SPDX-License-Identifier: MIT
#pragma once
// How positions are written in the vector formats: pixels to half a pixel,
// and pixels as points at 96 pixels to the inch (1 px = 0.75 pt), exactly.

#include <string>

namespace hasse {

// Half pixels are the finest positions drawn; `twice` is twice the position:
// "12", "12.5", "-0.5".
std::string Half(int twice);

// Pixels as points, 1 px = 0.75 pt, in quarter points: "12", "12.25", "-0.75".
std::string Points(int pixels);

}  // namespace hasse
