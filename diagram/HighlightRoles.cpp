// SPDX-License-Identifier: MIT
#include "diagram/HighlightRoles.h"

#include "lattice/Arithmetic.h"

namespace hasse {

LitRole LabelRole(const Highlight& h, std::int32_t value) {
    // Values of 0 or less are rejected before being used as divisors below.
    if (!h.Active() || value <= 0) return LitRole::None;
    if (h.e <= 0) {
        // d = 6: 6 is Both, 3 a Divisor, 12 a Multiple, 4 None.
        if (value == h.d) return LitRole::Both;
        if (h.d % value == 0) return LitRole::Divisor;
        if (value % h.d == 0) return LitRole::Multiple;
        return LitRole::None;
    }
    const std::int32_t g = Gcd(h.d, h.e), l = Lcm(h.d, h.e);
    // For 4 and 6 the gcd 2 is a Divisor and the lcm 12 a Multiple; d = e makes them equal, hence
    // Both.
    if (value == g && value == l) return LitRole::Both;
    if (value == g) return LitRole::Divisor;
    if (value == l) return LitRole::Multiple;
    if (value == h.d || value == h.e) return LitRole::Both;
    return LitRole::None;
}

LitRole EdgeRole(const Highlight& h, std::int32_t upper, std::int32_t lower) {
    if (!h.Active() || upper <= 0 || lower <= 0) return LitRole::None;
    if (h.e <= 0) {
        if (h.d % upper == 0 && h.d % lower == 0) return LitRole::Divisor;
        if (upper % h.d == 0 && lower % h.d == 0) return LitRole::Multiple;
        return LitRole::None;
    }
    const std::int32_t g = Gcd(h.d, h.e), l = Lcm(h.d, h.e);
    // For 4 and 6 (gcd 2, lcm 12), 12–4 lights and 4–1 does not.
    if (lower % g == 0 && l % upper == 0) return LitRole::Divisor;
    return LitRole::None;
}

bool IsDrawnDivisor(std::int32_t N, std::int32_t value) {
    // An N of 1 or less draws only 1.
    if (N <= 1) return value == 1;
    return value >= 1 && N % value == 0;
}

}  // namespace hasse
