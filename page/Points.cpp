// SPDX-License-Identifier: MIT
#include "page/Points.h"

namespace hasse {

std::string Half(int twice) {
    std::string text = std::to_string(twice / 2);
    if (twice % 2 != 0) {
        // Division truncates toward zero, so -1 / 2 is 0 and the sign must be written here:
        // "-0.5".
        if (twice < 0 && twice / 2 == 0) text = "-0";
        text += ".5";
    }
    return text;
}

std::string Points(int pixels) {
    static const char* const fraction[] = {"", ".25", ".5", ".75"};
    // Quarter points, 3 per pixel, in 64 bits: 5 px is 15 quarters, which is written "3.75".
    const long long quarters = 3LL * pixels, size = quarters < 0 ? -quarters : quarters;
    return (quarters < 0 ? "-" : "") + std::to_string(size / 4) + fraction[size % 4];
}

}  // namespace hasse
