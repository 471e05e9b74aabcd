#include "diagram/LevelRows.h"

#include <algorithm>
#include <vector>

#include "lattice/Divisibility.h"

namespace hasse {
namespace {

// The members of the level below that divide a member of the level above, in
// the order of the level below: a tight pass over one multiplier per member.
class LevelDivisors {
public:
    explicit LevelDivisors(const std::vector<std::int32_t>& level) : level_(level) {
        positive_ = std::all_of(level.begin(), level.end(), [](std::int32_t d) { return d > 0; });
        if (positive_)
            for (std::int32_t d : level) tests_.emplace_back(d);
    }
    const std::vector<int>& DivisorsOf(std::int32_t upper) {
        found_.clear();
        const int size = static_cast<int>(level_.size());
        if (positive_ && upper >= 0) {
            for (int k = 0; k < size; ++k)
                if (tests_[k].Divides(upper)) found_.push_back(k);
        } else {
            for (int k = 0; k < size; ++k)
                if (upper % level_[k] == 0) found_.push_back(k);
        }
        return found_;
    }

private:
    const std::vector<std::int32_t>& level_;
    std::vector<Divisibility> tests_;
    std::vector<int> found_;
    bool positive_ = false;
};

}  // namespace

void DrawLevelRows(vcl::TCanvas& canvas, const DivisorLevels& levels, int W, int H, LabelStyle style, int m) {
    const int count = levels.LevelCount();
    const int R = H / (count + 1);
    // Lines out of a level are drawn just before its labels, so every label
    // covers the ends of all the lines that meet it.
    for (int L = 0; L < count; ++L) {
        const int C = W / (levels.LevelSize(L) + 1);
        if (L + 1 < count) {
            const int C2 = W / (levels.LevelSize(L + 1) + 1);
            LevelDivisors below(levels.DivisorTable[L + 1]);
            for (int j = 0; j < levels.LevelSize(L); ++j)
                for (int k : below.DivisorsOf(levels.Member(L, j))) {
                    canvas.NoteLine(levels.Member(L, j), levels.Member(L + 1, k));
                    canvas.MoveTo((j + 1) * C, (L + 1) * R);
                    canvas.LineTo((k + 1) * C2, (L + 2) * R);
                }
        }
        for (int j = 0; j < levels.LevelSize(L); ++j)
            DrawNumberLabel(canvas, levels.Member(L, j), (j + 1) * C, (L + 1) * R, style, m);
    }
}

}  // namespace hasse
