// SPDX-License-Identifier: MIT
#pragma once
// Walking the labels of a drawn picture with the arrow keys: up to a multiple
// on the level above, down to a divisor on the level below, left and right
// along the level. All of it is read from the picture's map: its labels and
// the cover relations its lines draw.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "diagram/PictureMap.h"
#include "lattice/DivisorLevels.h"

namespace hasse {

enum class Walk { Up, Down, Left, Right };

// The walks of one map, its labels' levels and lines indexed once, so that
// every label's four walks (a web page carries them all) cost what they read.
class KeyWalk {
public:
    // `map` and `levels` must outlive the walk.
    KeyWalk(const PictureMap& map, const DivisorLevels& levels);

    // Where `walk` takes the focus from the label of `from`: up and down along
    // a drawn line (any multiple or divisor a level away when no line is
    // drawn), the nearest across; left and right to the nearest label that way
    // on the same level, which in a lattice (a level not drawn as one row)
    // must share a line's end with `from`. `from` itself when there is none
    // that way.
    std::int32_t From(std::int32_t from, Walk walk) const;

private:
    const PictureMap& map_;
    std::unordered_map<std::int32_t, int> levelOf_;
    // Each divisor's drawn covers: the multiples a line goes up to, the divisors down to.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> up_, down_;
    // The labels of each level, in drawing order, and whether they share one row.
    std::vector<std::vector<const MapLabel*>> onLevel_;
    std::vector<bool> row_;
};

// KeyWalk(map, levels).From(from, walk), for one walk.
std::int32_t WalkFrom(const PictureMap& map, const DivisorLevels& levels, std::int32_t from, Walk walk);

}  // namespace hasse
