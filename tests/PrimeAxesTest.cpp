// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "lattice/DivisorLevels.h"
#include "lattice/PrimeAxes.h"

namespace hasse {

// Internal linkage: found by argument lookup, private to this file.
static void PrintTo(const PrimeAxis& axis, std::ostream* os) { *os << axis.Prime << '^' << axis.Exponent; }

namespace {

struct AxesCase {
    std::int32_t N;
    PrimeAxes read;     // in the order of the prime level
    PrimeAxes ordered;  // after OrderPrimeAxes
};

void PrintTo(const AxesCase& c, std::ostream* os) { *os << "N = " << c.N; }

class PrimeAxesOrder : public ::testing::TestWithParam<AxesCase> {};

TEST_P(PrimeAxesOrder, ReadThenReordered) {
    const AxesCase& c = GetParam();
    PrimeAxes axes = ReadPrimeAxes(BuildLevels(c.N), c.N);
    EXPECT_EQ(axes, c.read);
    OrderPrimeAxes(axes);
    EXPECT_EQ(axes, c.ordered);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, PrimeAxesOrder,
    ::testing::Values(
        // Two axes are never reordered, even with the larger exponent second.
        AxesCase{12, {{3, 1}, {2, 2}}, {{3, 1}, {2, 2}}},
        // Equal exponents never exchange.
        AxesCase{30, {{5, 1}, {3, 1}, {2, 1}}, {{5, 1}, {3, 1}, {2, 1}}},
        AxesCase{210, {{7, 1}, {5, 1}, {3, 1}, {2, 1}}, {{7, 1}, {5, 1}, {3, 1}, {2, 1}}},
        AxesCase{360, {{5, 1}, {3, 2}, {2, 3}}, {{2, 3}, {3, 2}, {5, 1}}},
        // Axes 1 and 2 are not sorted: 2^4 before 5^2 here, 3^2 before 5^3 in 15750.
        AxesCase{1200, {{5, 2}, {3, 1}, {2, 4}}, {{2, 4}, {5, 2}, {3, 1}}},
        AxesCase{2250, {{5, 3}, {3, 2}, {2, 1}}, {{5, 3}, {3, 2}, {2, 1}}},
        AxesCase{19845, {{7, 2}, {5, 1}, {3, 4}}, {{3, 4}, {7, 2}, {5, 1}}},
        AxesCase{700, {{7, 1}, {5, 2}, {2, 2}}, {{2, 2}, {5, 2}, {7, 1}}},
        // A tie for the smallest exponent stays where step 1 left it.
        AxesCase{4200, {{7, 1}, {5, 2}, {3, 1}, {2, 3}}, {{2, 3}, {5, 2}, {3, 1}, {7, 1}}},
        AxesCase{6300, {{7, 1}, {5, 2}, {3, 2}, {2, 2}}, {{2, 2}, {5, 2}, {3, 2}, {7, 1}}},
        AxesCase{15750, {{7, 1}, {5, 3}, {3, 2}, {2, 1}}, {{3, 2}, {5, 3}, {7, 1}, {2, 1}}},
        // The third and fourth axes exchange: 2^2 before 3.
        AxesCase{14700, {{7, 2}, {5, 2}, {3, 1}, {2, 2}}, {{7, 2}, {5, 2}, {2, 2}, {3, 1}}}));
// clang-format on

// The two steps for three axes, one row per outcome, ties included. The
// primes only mark where each axis went; exponents travel with them.
TEST(PrimeAxesOrder, ThreeAxisSteps) {
    struct Case {
        int f1, f2, f3;
        std::int32_t first, second, third;  // primes after reordering
    };
    const std::int32_t P1 = 11, P2 = 13, P3 = 17;
    // clang-format off
    const Case cases[] = {
        {2, 2, 1, P1, P2, P3},  // f3 <= f1 and f3 <= f2
        {2, 2, 2, P1, P2, P3},
        {3, 1, 2, P1, P3, P2},  // f3 <= f1 and f3 > f2
        {2, 1, 2, P1, P3, P2},
        {1, 2, 3, P3, P2, P1},  // f3 > f1 and f1 <= f2
        {1, 1, 2, P3, P2, P1},
        {2, 1, 3, P3, P1, P2},  // f3 > f1 and f1 > f2
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "exponents " << c.f1 << ", " << c.f2 << ", " << c.f3);
        PrimeAxes axes = {{P1, c.f1}, {P2, c.f2}, {P3, c.f3}};
        const auto exponentOf = [&c](std::int32_t p) { return p == P1 ? c.f1 : p == P2 ? c.f2 : c.f3; };
        OrderPrimeAxes(axes);
        const PrimeAxes expected = {
            {c.first, exponentOf(c.first)}, {c.second, exponentOf(c.second)}, {c.third, exponentOf(c.third)}};
        EXPECT_EQ(axes, expected);
    }
}

// The five steps for four axes: each row turns on one step (or two, the last
// one), so leaving any step out changes a row.
TEST(PrimeAxesOrder, FourAxisSteps) {
    struct Case {
        int f1, f2, f3, f4;
        std::int32_t first, second, third, fourth;  // primes after reordering
    };
    const std::int32_t P1 = 11, P2 = 13, P3 = 17, P4 = 19;
    // clang-format off
    const Case cases[] = {
        {1, 1, 1, 1, P1, P2, P3, P4},  // ties never exchange
        {1, 1, 1, 2, P4, P2, P3, P1},  // axes 1 and 4
        {2, 1, 1, 2, P1, P4, P3, P2},  // axes 2 and 4
        {2, 2, 1, 2, P1, P2, P4, P3},  // axes 3 and 4, as in 14700
        {1, 1, 2, 1, P3, P2, P1, P4},  // axes 1 and 3
        {1, 1, 2, 2, P4, P3, P2, P1},  // axes 1 and 4, then 2 and 3
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "exponents " << c.f1 << ", " << c.f2 << ", " << c.f3 << ", " << c.f4);
        PrimeAxes axes = {{P1, c.f1}, {P2, c.f2}, {P3, c.f3}, {P4, c.f4}};
        const auto exponentOf = [&c](std::int32_t p) {
            return p == P1 ? c.f1 : p == P2 ? c.f2 : p == P3 ? c.f3 : c.f4;
        };
        OrderPrimeAxes(axes);
        const PrimeAxes expected = {{c.first, exponentOf(c.first)},
                                    {c.second, exponentOf(c.second)},
                                    {c.third, exponentOf(c.third)},
                                    {c.fourth, exponentOf(c.fourth)}};
        EXPECT_EQ(axes, expected);
    }
}

}  // namespace
}  // namespace hasse
