// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <ostream>
#include <thread>
#include <vector>

#include "LiteralBuild.h"
#include "lattice/DivisorLevels.h"

namespace hasse {
namespace {

using Rows = std::vector<std::vector<std::int32_t>>;

// One N and its expected DivisorTable, row 0 holding N and the last row holding 1.
struct LevelCase {
    std::int32_t N;
    Rows levels;
};

// Names a failing case by N alone, not by its rows.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "N = " << c.N; }

class BuildLevelsTable : public ::testing::TestWithParam<LevelCase> {};

TEST_P(BuildLevelsTable, MembersSizesAndOrder) {
    const auto& [N, expected] = GetParam();
    // The whole table is compared, so the order within each row must match as well as its members.
    EXPECT_EQ(BuildLevels(N).DivisorTable, expected);
}

// Each row L holds the divisors with L prime factors taken from N, e.g. 360's row 1 is 360/2,
// 360/3, 360/5; every N <= 0, INT32_MIN included, gives the one row {1}, as 1 does.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, BuildLevelsTable,
    ::testing::Values(
        LevelCase{210, {{210}, {105, 70, 42, 30}, {35, 21, 15, 14, 10, 6}, {7, 5, 3, 2}, {1}}},
        // Order of finding, not numeric order: 36 before 40.
        LevelCase{
            360,
            {{360}, {180, 120, 72}, {90, 60, 36, 40, 24}, {45, 30, 18, 20, 12, 8}, {15, 9, 10, 6, 4}, {5, 3, 2}, {1}}},
        LevelCase{12, {{12}, {6, 4}, {3, 2}, {1}}}, LevelCase{4, {{4}, {2}, {1}}}, LevelCase{2, {{2}, {1}}},
        LevelCase{3, {{3}, {1}}}, LevelCase{7, {{7}, {1}}}, LevelCase{1, {{1}}}, LevelCase{0, {{1}}},
        LevelCase{-1, {{1}}}, LevelCase{-210, {{1}}}, LevelCase{INT32_MIN, {{1}}},
        LevelCase{2147483647, {{2147483647}, {1}}}));

TEST(BuildLevels, PrimeLevelHoldsTheDistinctPrimesLargestFirst) {
    const DivisorLevels levels = BuildLevels(7 * 7 * 3 * 2);
    EXPECT_EQ(levels.DivisorTable[levels.PrimeLevel()], (std::vector<std::int32_t>{7, 3, 2}));
    EXPECT_EQ(levels.PrimeCount(), 3);
    EXPECT_EQ(BuildLevels(7).PrimeLevel(), 0);  // a prime is its own prime level
    EXPECT_EQ(BuildLevels(1).PrimeCount(), 0);
}

TEST(BuildLevels, PowerOfTwoHasOneMemberPerLevel) {
    // 2^30 has one prime with exponent 30, so 31 rows, each one power, halving from row to row.
    const DivisorLevels levels = BuildLevels(1 << 30);
    ASSERT_EQ(levels.LevelCount(), 31);
    for (int L = 0; L < 31; ++L) EXPECT_EQ(levels.DivisorTable[L], std::vector<std::int32_t>{(1 << 30) >> L});
}

// Row sizes sum to the divisor count: for 4·3·5·7·11·13·17 that is 3·2^6 = 192 =
// 1+7+22+41+50+41+22+7+1.
TEST(BuildLevels, LevelSizesOfWideN) {
    struct {
        std::int32_t N;
        std::vector<int> sizes;
    } const cases[] = {
        {4 * 3 * 5 * 7 * 11 * 13 * 17, {1, 7, 22, 41, 50, 41, 22, 7, 1}},  // one level exactly 50 wide
        {8 * 27 * 5 * 7 * 11 * 13, {1, 6, 17, 32, 46, 52, 46, 32, 17, 6, 1}},
    };
    for (const auto& c : cases) {
        const DivisorLevels levels = BuildLevels(c.N);
        std::vector<int> sizes;
        sizes.reserve(static_cast<std::size_t>(levels.LevelCount()));
        for (int L = 0; L < levels.LevelCount(); ++L) sizes.push_back(levels.LevelSize(L));
        EXPECT_EQ(sizes, c.sizes) << "N = " << c.N;
    }
}

TEST(BuildLevels, WidestThirtyTwoBitLevelFitsTheTable) {
    const DivisorLevels levels = BuildLevels(1745944200);  // 2^3·3^3·5^2·7·11·13·17·19
    EXPECT_EQ(levels.WidestLevel(), 274);
    int members = 0;
    for (const auto& level : levels.DivisorTable) members += static_cast<int>(level.size());
    // 4·4·3·2^5 = 1536 divisors, so 1536 places in all means no divisor is listed twice.
    EXPECT_EQ(members, 4 * 4 * 3 * 2 * 2 * 2 * 2 * 2);  // one place per divisor
}

// Reassigning after the largest build must leave nothing of it behind: the same table as a fresh
// build of 12, with its 4 rows.
TEST(BuildLevels, SmallAfterLargeIsAFreshBuild) {
    DivisorLevels table = BuildLevels(1745944200);
    table = BuildLevels(12);
    EXPECT_EQ(table, BuildLevels(12));
    EXPECT_EQ(table.LevelCount(), 4);
}

TEST(IsPrime, CountsZeroToThreeAsPrime) {
    for (std::int32_t n : {0, 1, 2, 3, 5, 7, 97, 65537}) EXPECT_TRUE(IsPrime(n)) << n;
    for (std::int32_t n : {4, 6, 9, 91, 65535}) EXPECT_FALSE(IsPrime(n)) << n;
}

// Splits [first, last] between the cores and compares each N with the oracle.
void ExpectSameAsLiteral(std::int32_t first, std::int32_t last) {
    // At least two threads, even where hardware_concurrency reports 0 or 1.
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    // Each thread writes only its own slot, so no lock is needed; 0 stands for no mismatch.
    std::vector<std::int32_t> mismatch(threads, 0);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // Thread t takes first + t, then every threads-th N after it; the 64-bit counter keeps
            // N += threads from overflowing near INT32_MAX.
            for (std::int64_t N = std::int64_t{first} + t; N <= last; N += threads)
                if (BuildLevels(static_cast<std::int32_t>(N)) !=
                    test_support::LiteralBuildLevels(static_cast<std::int32_t>(N))) {
                    mismatch[t] = static_cast<std::int32_t>(N);
                    // Only the first mismatch a thread meets is kept.
                    return;
                }
        });
    // All threads are joined before mismatch is read.
    for (auto& thread : pool) thread.join();
    for (std::int32_t N : mismatch) EXPECT_EQ(N, 0) << "fast and literal builds differ for N = " << N;
}

TEST(BuildLevelsOracle, EveryNUpTo100000) { ExpectSameAsLiteral(-10, 100000); }

class BuildLevelsLargeOracle : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(BuildLevelsLargeOracle, SameAsLiteral) {
    const std::int32_t N = GetParam();
    EXPECT_EQ(BuildLevels(N), test_support::LiteralBuildLevels(N)) << "N = " << N;
}

// Powers, primes near 2^31, the most divisors and the widest level of any 32-bit N.
INSTANTIATE_TEST_SUITE_P(Large, BuildLevelsLargeOracle,
                         ::testing::Values(1073741824, 2147483647, 2147483629, 2095133040, 1745944200, 2 * 1073741823,
                                           1162261467 /* 3^19 */, 223092870 /* 2·3·…·23 */, 2000000014));

}  // namespace
}  // namespace hasse
