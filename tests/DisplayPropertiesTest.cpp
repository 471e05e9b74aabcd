// SPDX-License-Identifier: MIT
// Properties that every display must keep for every N: each divisor labelled
// exactly once, every label a divisor, and as many lines as the layout's
// formula gives. Counted from an independent factorisation of N.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CanvasOps.h"
#include "diagram/Display.h"
#include "lattice/DivisorLevels.h"
#include "support/Divisors.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {
namespace {

// What every display labels: the divisors of N, and for N <= 1 the one label 1.
std::vector<std::int64_t> Divisors(std::int32_t N) {
    if (N <= 1) return {1};
    const std::vector<std::int32_t> divisors = test_support::DivisorsByTrial(N);
    return {divisors.begin(), divisors.end()};
}

// Lines each layout draws: one per pair (d, d·p) on the rows, one per whole
// grid line along an axis on the lattices.
int ExpectedLines(std::int32_t N, int display) {
    if (N <= 1) return 0;
    const test_support::PrimePowers f = test_support::FactorByTrial(N);
    std::vector<int> e;
    for (const auto& [p, exponent] : f) e.push_back(exponent);
    const int k = static_cast<int>(e.size());
    int divisorCount = 1;
    for (int x : e) divisorCount *= x + 1;
    int rowLines = 0;
    for (int x : e) rowLines += divisorCount / (x + 1) * x;

    const bool lattice = display >= 3 && (k == 2 || k == 3 || k == 4);
    if (!lattice) return rowLines;
    if (k == 2) return e[0] + e[1] + 2;
    // Style B three-prime lattices stop at a smallest exponent of 3.
    if (k == 3 && display >= 5 && *std::min_element(e.begin(), e.end()) >= 3) return rowLines;
    int lines = 0;
    for (int skip = 0; skip < k; ++skip) {
        int product = 1;
        for (int a = 0; a < k; ++a)
            if (a != skip) product *= e[a] + 1;
        lines += product;
    }
    return lines;
}

std::string CheckDisplay(std::int32_t N, int display, int W = 617, int H = 639) {
    vcl::TRecordingCanvas canvas(vcl::FixedWidthPerChar(7), vcl::FixedExtent(13));
    DrawDisplay(canvas, {display, N, SharedLevels(N), W, H, vcl::clRed});
    std::vector<std::int64_t> labelled;
    for (const auto& label : test_support::LabelsOf(canvas.Ops())) labelled.push_back(std::stoll(label.text));
    std::sort(labelled.begin(), labelled.end());
    const std::string where = "N = " + std::to_string(N) + ", display " + std::to_string(display) + ", " +
                              std::to_string(W) + "x" + std::to_string(H) + ": ";
    if (labelled != Divisors(N)) return where + "labels are not the divisors, each once";
    const int lines = static_cast<int>(test_support::LinesOf(canvas.Ops()).size());
    if (lines != ExpectedLines(N, display))
        return where + std::to_string(lines) + " lines, expected " + std::to_string(ExpectedLines(N, display));
    return {};
}

TEST(DisplayProperties, EveryNFromMinusFiveTo30000OnEveryDisplay) {
    int failures = 0;
    for (std::int32_t N = -5; N <= 30000 && failures < 10; ++N)
        for (int display = 1; display <= kDisplayCount; ++display)
            if (const std::string fault = CheckDisplay(N, display); !fault.empty()) {
                ADD_FAILURE() << fault;
                ++failures;
            }
}

TEST(DisplayProperties, Extremes) {
    const std::int32_t extremes[] = {
        0,    1,     2,      2147483647, 2147483629, 2147483587, 1073741824, 2095133040,     1745944200, 9261000, 7290,
        2310, 30030, 510510, 9699690,    223092870,  27000,      1162261467, 2 * 1073741823, 204073344 /* 2^7·3^13 */};
    for (std::int32_t N : extremes)
        for (int display = 1; display <= kDisplayCount; ++display) EXPECT_EQ(CheckDisplay(N, display), "");
}

TEST(DisplayProperties, EverySizeFromOnePixelToPosterSize) {
    struct Size {
        int W, H;
    } const sizes[] = {{1, 1}, {7, 7}, {100, 50}, {50, 100}, {4000, 3000}, {617, 639}};
    for (std::int32_t N : {210, 12, 30, 900, 2520, 9261000, 1745944200, 7, 1})
        for (const auto& size : sizes)
            for (int display = 1; display <= kDisplayCount; ++display)
                EXPECT_EQ(CheckDisplay(N, display, size.W, size.H), "");
}

}  // namespace
}  // namespace hasse
