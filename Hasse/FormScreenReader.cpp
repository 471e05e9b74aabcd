// SPDX-License-Identifier: MIT
// What the form tells screen readers after a drawing: only what changed.
#include <utility>
#include <vector>

#include "Hasse/Hasse.h"

void TForm1::TellScreenReaders() {
    // A zoom, a pan or a highlight keeps the labels; only a new picture makes others.
    std::vector<std::int32_t> values;
    values.reserve(map_.Labels().size());
    for (const hasse::MapLabel& label : map_.Labels()) values.push_back(label.value);
    const hasse::Highlight was = toldHighlight_, now = havePicture_ ? picture_.highlight : hasse::Highlight{};
    toldHighlight_ = now;
    if (values != toldLabels_) {
        toldLabels_ = std::move(values);
        DrawingArea1->AccessibleLabelsChanged();
        return;
    }
    if (was == now) return;
    DrawingArea1->AccessibleSelectionChanged();
    // A chosen label's name tells the gcd and lcm of the pair.
    for (const std::int32_t value : {was.d, was.e, now.d, now.e})
        if (const hasse::MapLabel* label = value ? map_.LabelOf(value) : nullptr)
            DrawingArea1->AccessibleItemNameChanged(static_cast<int>(label - map_.Labels().data()));
}
