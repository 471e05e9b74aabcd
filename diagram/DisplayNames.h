// SPDX-License-Identifier: MIT
#pragma once
// The displays by name: each one's button caption and the hint that says what
// it draws. The window's buttons, the site's buttons (made into its page at
// build time) and hasse-render's help all take them from here.

#include "vcl/Words.h"

namespace hasse {

inline constexpr int kDisplayCount = 6;

struct DisplayName {
    const char* caption;  // as designed, in Japanese, never translated
    const char* hint;     // in English; the window shows it translated
};

// Display k is kDisplayNames[k - 1].
inline constexpr DisplayName kDisplayNames[kDisplayCount] = {
    {"表示", VCL_TRANSLATE_NOOP("TForm1", "Level rows, plain numbers")},
    {"表示２", VCL_TRANSLATE_NOOP("TForm1", "Level rows, numbers in boxes")},
    {"表示３", VCL_TRANSLATE_NOOP("TForm1", "Prime lattice, oblique projection, plain numbers")},
    {"表示４", VCL_TRANSLATE_NOOP("TForm1", "Prime lattice, oblique projection, numbers in boxes")},
    {"表示５", VCL_TRANSLATE_NOOP("TForm1", "Prime lattice, 45-degree projection, plain numbers")},
    {"表示６", VCL_TRANSLATE_NOOP("TForm1", "Prime lattice, 45-degree projection, numbers in boxes")},
};

}  // namespace hasse
