// SPDX-License-Identifier: MIT
#include "explore/KeyWalk.h"

#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hasse {

std::int32_t WalkFrom(const PictureMap& map, const DivisorLevels& levels, std::int32_t from, Walk walk) {
    const MapLabel* at = map.LabelOf(from);
    if (!at) return from;
    std::unordered_map<std::int32_t, int> levelOf;
    for (int L = 0; L < levels.LevelCount(); ++L)
        for (int j = 0; j < levels.LevelSize(L); ++j) levelOf[levels.Member(L, j)] = L;
    const auto level = levelOf.find(from);
    if (level == levelOf.end()) return from;
    const std::vector<MapEdge> edges = map.Edges();

    std::unordered_set<std::int32_t> candidates;
    if (walk == Walk::Up || walk == Walk::Down) {
        const bool up = walk == Walk::Up;
        for (const MapEdge& e : edges)
            if ((up ? e.lower : e.upper) == from) candidates.insert(up ? e.upper : e.lower);
        if (candidates.empty())
            for (const MapLabel& label : map.Labels()) {
                const auto l = levelOf.find(label.value);
                if (l == levelOf.end() || l->second != level->second + (up ? -1 : 1)) continue;
                if (up ? label.value % from == 0 : from % label.value == 0) candidates.insert(label.value);
            }
    } else {
        bool row = true;
        for (const MapLabel& label : map.Labels()) {
            const auto l = levelOf.find(label.value);
            if (l != levelOf.end() && l->second == level->second && label.CentreY() != at->CentreY()) row = false;
        }
        std::unordered_set<std::int32_t> neighbours;  // the ends of the lines at `from`
        if (!row)
            for (const MapEdge& e : edges) {
                if (e.upper == from) neighbours.insert(e.lower);
                if (e.lower == from) neighbours.insert(e.upper);
            }
        for (const MapLabel& label : map.Labels()) {
            const auto l = levelOf.find(label.value);
            if (label.value == from || l == levelOf.end() || l->second != level->second) continue;
            if (walk == Walk::Left ? label.CentreX() >= at->CentreX() : label.CentreX() <= at->CentreX()) continue;
            bool joined = row;
            for (const MapEdge& e : edges)
                if (!joined && ((e.upper == label.value && neighbours.count(e.lower)) ||
                                (e.lower == label.value && neighbours.count(e.upper))))
                    joined = true;
            if (joined) candidates.insert(label.value);
        }
    }
    // The nearest across the way it goes, then the nearest along it, then the smaller number.
    std::int32_t best = from;
    long long bestKey[3] = {std::numeric_limits<long long>::max(), 0, 0};
    const bool vertical = walk == Walk::Up || walk == Walk::Down;
    for (const std::int32_t v : candidates) {
        const MapLabel* label = map.LabelOf(v);
        if (!label) continue;
        const long long dx = std::abs(label->CentreX() - at->CentreX()),
                        dy = std::abs(label->CentreY() - at->CentreY());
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

}  // namespace hasse
