// SPDX-License-Identifier: MIT
#include "diagram/DivisorText.h"

#include <string>

#include "lattice/Arithmetic.h"
#include "vcl/SysUtils.h"

namespace hasse {

namespace {

// Its callers pass only exponents above 1, so every character of to_string is a digit: 12 gives
// "¹²".
std::string Superscript(int n) {
    static const char* const digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string text;
    for (char c : std::to_string(n)) text += digits[c - '0'];
    return text;
}

}  // namespace

std::string FactorText(std::int32_t value) {
    // 1, 0 and negative values are written as plain numbers, without factoring.
    if (value <= 1) return vcl::IntToStr(value);
    const Factorization f = Factorize(value);
    // A prime is a single factor to the first power, so it is written as itself.
    if (f.count == 1 && f.exponent[0] == 1) return vcl::IntToStr(value);
    std::string text = vcl::IntToStr(value) + " =";
    for (int i = 0; i < f.count; ++i) {
        text += i == 0 ? " " : " · ";
        text += vcl::IntToStr(f.prime[i]);
        if (f.exponent[i] > 1) text += Superscript(f.exponent[i]);
    }
    return text;
}

// Only a positive value that divides a positive N gets the cofactor line. The gcd and lcm line
// needs a second highlighted number (e > 0) and a value equal to one of the two. A count of 1
// picks the singular template.
std::string DivisorTip(std::int32_t N, std::int32_t value, const Highlight& highlight, const DivisorTipWords& words) {
    const int count = DivisorCount(value);
    std::string tip =
        FactorText(value) + "\n" + vcl::Format(count == 1 ? words.oneDivisor : words.divisors, {vcl::IntToStr(count)});
    if (N >= 1 && value >= 1 && N % value == 0)
        tip += "\n" + vcl::Format(words.cofactor, {vcl::IntToStr(N), vcl::IntToStr(value), vcl::IntToStr(N / value)});
    if (highlight.Active() && highlight.e > 0 && (value == highlight.d || value == highlight.e))
        tip += "\n" + vcl::Format(words.gcdAndLcm, {vcl::IntToStr(highlight.d), vcl::IntToStr(highlight.e),
                                                    vcl::IntToStr(Gcd(highlight.d, highlight.e)),
                                                    vcl::IntToStr(Lcm(highlight.d, highlight.e))});
    return tip;
}

}  // namespace hasse
