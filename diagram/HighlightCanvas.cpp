// SPDX-License-Identifier: MIT
#include "diagram/HighlightCanvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diagram/Display.h"
#include "diagram/PictureMap.h"

namespace hasse {

HighlightCanvas::HighlightCanvas(vcl::TCanvas& target, const Highlight& highlight, HighlightColors colors)
    : TForwardingCanvas(target), highlight_(highlight), colors_(colors) {
    // The lit pass begins by passing on the settings it starts from, so that
    // its recorded traces stay as they have always been.
    target.Brush.Color = Brush.Color;
    target.Brush.Style = Brush.Style;
    target.Pen.Color = Pen.Color;
    target.Font.Size = Font.Size;
}

vcl::TColor HighlightCanvas::ColorOf(LitRole role) const {
    return role == LitRole::Multiple ? colors_.multiples : colors_.divisors;
}

void HighlightCanvas::LineTo(int X, int Y) {
    const int x1 = PenX(), y1 = PenY();
    std::vector<std::int32_t> chain;
    if (LineNoted()) chain = LineChain(NotedFrom(), NotedTo());
    const int parts = static_cast<int>(chain.size()) - 1;
    std::vector<LitRole> roles;
    bool anyLit = false, allSame = parts > 0;
    for (int k = 0; k < parts; ++k) {
        roles.push_back(EdgeRole(highlight_, chain[k], chain[k + 1]));
        anyLit = anyLit || roles.back() != LitRole::None;
        allSame = allSame && roles.back() == roles.front();
    }
    vcl::TCanvas& target = Target();
    const vcl::TColor pen = Pen.Color;
    if (anyLit && allSame) {
        target.Pen.Color = ColorOf(roles.front());
        TForwardingCanvas::LineTo(X, Y);
        target.Pen.Color = pen;
        return;
    }
    TForwardingCanvas::LineTo(X, Y);
    if (!anyLit) return;
    // The divisors lie evenly along the line; a lit run from divisor a to b is
    // the same line again, clipped to the box between their points.
    auto at = [&](int k, bool yAxis) {
        const long double from = yAxis ? y1 : x1, to = yAxis ? Y : X;
        return static_cast<int>(std::lround(from + (to - from) * k / parts));
    };
    for (int a = 0; a < parts;) {
        if (roles[a] == LitRole::None) {
            ++a;
            continue;
        }
        int b = a;
        while (b < parts && roles[b] == roles[a]) ++b;
        const int xa = at(a, false), xb = at(b, false), ya = at(a, true), yb = at(b, true);
        target.SetClipRect(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb) + 1, std::max(ya, yb) + 1);
        target.Pen.Color = ColorOf(roles[a]);
        target.MoveTo(x1, y1);
        target.LineTo(X, Y);
        target.Pen.Color = pen;
        target.ResetClip();
        a = b;
    }
}

void HighlightCanvas::BeginLabel(std::int32_t value, const std::optional<vcl::TRect>& box) {
    labelRole_ = LabelRole(highlight_, value);
    TForwardingCanvas::BeginLabel(value, box);
}

void HighlightCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // A lit label's box is drawn with its text, in the label's colours.
    if (InLabel() && labelRole_ != LitRole::None) return;
    TForwardingCanvas::Rectangle(X1, Y1, X2, Y2);
}

void HighlightCanvas::TextOut(int X, int Y, const std::string& Text) {
    if (!InLabel() || labelRole_ == LitRole::None) {
        TForwardingCanvas::TextOut(X, Y, Text);
        return;
    }
    const LitRole role = labelRole_;
    const std::optional<vcl::TRect>& box = LabelBox();
    vcl::TCanvas& target = Target();
    const vcl::TColor brush = Brush.Color, pen = Pen.Color;
    const vcl::TBrushStyle style = Brush.Style;
    // The area that shows the label's colour: its box, or its text cell.
    int x1 = X, y1 = Y, x2 = X + target.TextWidth(Text), y2 = Y + target.TextHeight(Text);
    if (box) {
        x1 = box->Left;
        y1 = box->Top;
        x2 = box->Right;
        y2 = box->Bottom;
    }
    if (role != LitRole::Both) {
        target.Brush.Color = ColorOf(role);
        if (box) target.Rectangle(x1, y1, x2, y2);
        target.TextOut(X, Y, Text);
    } else {
        // Both: the divisors' colour on the left half, the multiples' on the right.
        const int mid = x1 + (x2 - x1) / 2;
        target.Brush.Style = vcl::bsSolid;
        target.Brush.Color = colors_.divisors;
        if (box) {
            target.Rectangle(x1, y1, x2, y2);
            // Keep the box's outline.
            ++y1;
            --x2;
            --y2;
        } else {
            target.Pen.Color = colors_.divisors;
            target.Rectangle(x1, y1, mid, y2);
        }
        target.Pen.Color = colors_.multiples;
        target.Brush.Color = colors_.multiples;
        target.Rectangle(mid, y1, x2, y2);
        target.Brush.Style = vcl::bsClear;
        target.TextOut(X, Y, Text);
        target.Brush.Style = style;
        target.Pen.Color = pen;
    }
    target.Brush.Color = brush;
}

void DrawHighlightedDisplay(vcl::TCanvas& canvas, const Picture& picture) {
    if (!picture.highlight.Active()) {
        DrawDisplay(canvas, picture);
        return;
    }
    HighlightCanvas lit(canvas, picture.highlight, HighlightColorsFor(picture.screenColor));
    DrawDisplay(lit, picture);
}

}  // namespace hasse
