#pragma once
// Whether a divisor divides a number, by one multiplication instead of a
// division: the level rows ask it of every pair of neighbouring members,
// some 300,000 times for the largest levels of a 32-bit N.

#include <cstdint>
#include <limits>

namespace hasse {

class Divisibility {
public:
    // `d` must be positive.
    explicit Divisibility(std::int32_t d)
        : c_(std::numeric_limits<std::uint64_t>::max() / static_cast<std::uint64_t>(d) + 1) {}

    // For n >= 0: whether n % d == 0. With c = ceil(2^64 / d), n is a multiple
    // of d exactly when n·c, taken mod 2^64, is below c (Lemire, Kaser and
    // Kurz, "Faster remainder by direct computation", 2019).
    bool Divides(std::int32_t n) const { return static_cast<std::uint64_t>(n) * c_ <= c_ - 1; }

private:
    std::uint64_t c_;
};

}  // namespace hasse
