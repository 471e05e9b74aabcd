// SPDX-License-Identifier: MIT
#include "explore/KeyWalk.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_set>

namespace hasse {

namespace {

// Linear membership test that keeps each cover list free of duplicates when more than one map edge
// joins the same pair.
bool Holds(const std::vector<std::int32_t>& list, std::int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

KeyWalk::KeyWalk(const PictureMap& map, const DivisorLevels& levels) : map_(map) {
    for (int L = 0; L < levels.LevelCount(); ++L)
        for (int j = 0; j < levels.LevelSize(L); ++j) levelOf_[levels.Member(L, j)] = L;
    for (const MapEdge& e : map.Edges()) {
        if (!Holds(up_[e.lower], e.upper)) up_[e.lower].push_back(e.upper);
        if (!Holds(down_[e.upper], e.lower)) down_[e.upper].push_back(e.lower);
    }
    // Sized before the label loop so that every level has a list, even one with no drawn labels.
    onLevel_.resize(static_cast<std::size_t>(levels.LevelCount()));
    for (const MapLabel& label : map.Labels()) {
        const auto l = levelOf_.find(label.value);
        // Labels whose value is on no level stay out of every level list, so neither the sideways
        // walks nor the fallback search can reach them.
        if (l != levelOf_.end()) onLevel_[static_cast<std::size_t>(l->second)].push_back(&label);
    }
    // For an empty level, all_of sees no elements and returns true without calling the lambda, so
    // front() is never called on an empty list.
    for (const std::vector<const MapLabel*>& level : onLevel_)
        row_.push_back(std::all_of(level.begin(), level.end(),
                                   [&](const MapLabel* l) { return l->CentreY() == level.front()->CentreY(); }));
}

std::int32_t KeyWalk::From(std::int32_t from, Walk walk) const {
    const MapLabel* at = map_.LabelOf(from);
    // A value with no label or no level has nowhere to walk from, so the focus stays put.
    if (!at) return from;
    const auto level = levelOf_.find(from);
    if (level == levelOf_.end()) return from;
    const std::size_t L = static_cast<std::size_t>(level->second);
    // A shared empty list, so that listOf can return a reference even for values that have no
    // covers.
    static const std::vector<std::int32_t> none;
    const auto listOf = [](const auto& index, std::int32_t v) -> const std::vector<std::int32_t>& {
        const auto found = index.find(v);
        return found == index.end() ? none : found->second;
    };

    std::unordered_set<std::int32_t> candidates;
    if (walk == Walk::Up || walk == Walk::Down) {
        const bool up = walk == Walk::Up;
        for (const std::int32_t v : listOf(up ? up_ : down_, from)) candidates.insert(v);
        // No line that way: any multiple or divisor on the next level.
        const std::size_t next = up ? L - 1 : L + 1;
        // Level 0 is the top, so Up looks at L - 1; the L > 0 test comes first because L is
        // unsigned. For example, 6 with no upward line picks up any label on the level above whose
        // value is divisible by 6, such as 12 or 18.
        if (candidates.empty() && (up ? L > 0 : next < onLevel_.size()))
            for (const MapLabel* label : onLevel_[next])
                if (up ? label->value % from == 0 : from % label->value == 0) candidates.insert(label->value);
    } else {
        // In a lattice, across to what shares a line's end with `from`.
        const bool row = row_[L];
        std::unordered_set<std::int32_t> ends;
        // On a level drawn as one row, ends stays empty and is never consulted, because every
        // label that way qualifies.
        if (!row) {
            for (const std::int32_t v : listOf(up_, from)) ends.insert(v);
            for (const std::int32_t v : listOf(down_, from)) ends.insert(v);
        }
        const auto sharesAnEnd = [&](std::int32_t v) {
            for (const std::int32_t u : listOf(up_, v))
                if (ends.count(u)) return true;
            for (const std::int32_t u : listOf(down_, v))
                if (ends.count(u)) return true;
            return false;
        };
        for (const MapLabel* label : onLevel_[L]) {
            if (label->value == from) continue;
            // Only labels strictly that way count; a label with the same centre X is skipped.
            if (walk == Walk::Left ? label->CentreX() >= at->CentreX() : label->CentreX() <= at->CentreX()) continue;
            if (row || sharesAnEnd(label->value)) candidates.insert(label->value);
        }
    }
    // The nearest across the way it goes, then the nearest along it, then the smaller number.
    std::int32_t best = from;
    // The maximum first key lets the first candidate win. Key[2] is the value, so ties go to the
    // smaller number.
    long long bestKey[3] = {std::numeric_limits<long long>::max(), 0, 0};
    const bool vertical = walk == Walk::Up || walk == Walk::Down;
    for (const std::int32_t v : candidates) {
        const MapLabel* label = map_.LabelOf(v);
        if (!label) continue;
        const long long dx = std::abs(label->CentreX() - at->CentreX()),
                        dy = std::abs(label->CentreY() - at->CentreY());
        // Up from (100, 200): (110, 160) scores (10, 40) and (100, 120) scores (0, 80), so the
        // second wins because its dx is 0.
        const long long key[3] = {vertical ? dx : dy + dx, vertical ? dy : dx, v};
        if (key[0] < bestKey[0] ||
            (key[0] == bestKey[0] && (key[1] < bestKey[1] || (key[1] == bestKey[1] && key[2] < bestKey[2])))) {
            best = v;
            bestKey[0] = key[0];
            bestKey[1] = key[1];
            bestKey[2] = key[2];
        }
    }
    return best;
}

std::int32_t WalkFrom(const PictureMap& map, const DivisorLevels& levels, std::int32_t from, Walk walk) {
    // Builds every index for a single walk; making one KeyWalk and calling From repeatedly avoids
    // rebuilding them.
    return KeyWalk(map, levels).From(from, walk);
}

}  // namespace hasse
