// SPDX-License-Identifier: MIT
// What the form tells screen readers after a drawing: only what changed.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Hasse/FormWords.h"
#include "Hasse/Hasse.h"
#include "diagram/HighlightRoles.h"

using form_words::T;

vcl::TDrawingArea::TAccessibleItem TForm1::AccessibleItem(int index) const {
    const hasse::MapLabel& l = Map().Labels()[static_cast<std::size_t>(index)];
    // How the label is lit, as the web page says it.
    std::string lit;
    switch (hasse::LabelRole(picture_.highlight, l.value)) {
        case hasse::LitRole::Divisor: lit = T("lit as a divisor"); break;
        case hasse::LitRole::Multiple: lit = T("lit as a multiple"); break;
        case hasse::LitRole::Both: lit = T("lit as a divisor and a multiple"); break;
        case hasse::LitRole::None: break;
    }
    if (l.boxed) return {l.bx1, l.by1, l.bx2, l.by2, std::move(lit)};
    return {l.x, l.y, l.x + l.w, l.y + l.h, std::move(lit)};
}

void TForm1::TellScreenReaders() {
    // A zoom, a pan or a highlight keeps the labels; only a new picture makes others.
    std::vector<std::int32_t> values;
    values.reserve(Map().Labels().size());
    for (const hasse::MapLabel& label : Map().Labels()) values.push_back(label.value);
    const hasse::Highlight was = toldHighlight_, now = havePicture_ ? picture_.highlight : hasse::Highlight{};
    toldHighlight_ = now;
    if (values != toldLabels_) {
        toldLabels_ = std::move(values);
        DrawingArea1->AccessibleLabelsChanged();
        return;
    }
    if (was == now) return;
    // One event tells a light or a clear; each label says how it is lit when
    // asked. Told label by label, a reader's questions about every lit label
    // cost a click seven times its time. Only the focused label, which a
    // reader voices, is described anew.
    DrawingArea1->AccessibleSelectionChanged();
    if (const hasse::MapLabel* focused = explorer_.Focus() ? Map().LabelOf(explorer_.Focus()) : nullptr)
        if (hasse::LabelRole(was, focused->value) != hasse::LabelRole(now, focused->value))
            DrawingArea1->AccessibleItemLitChanged(static_cast<int>(focused - Map().Labels().data()));
    // A chosen label's name tells the gcd and lcm of a pair; alone, its name stays.
    if (!was.e && !now.e) return;
    const std::int32_t chosen[] = {was.d, was.e, now.d, now.e};
    for (auto value = std::begin(chosen); value != std::end(chosen); ++value)
        if (const hasse::MapLabel* label = *value ? Map().LabelOf(*value) : nullptr)
            if (std::find(std::begin(chosen), value, *value) == value)  // each told once
                DrawingArea1->AccessibleItemNameChanged(static_cast<int>(label - Map().Labels().data()));
}
