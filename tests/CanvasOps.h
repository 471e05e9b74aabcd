// SPDX-License-Identifier: MIT
#pragma once
// Reading a recorded drawing back: its lines, its labels and their centres.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "vcl/RecordingCanvas.h"

namespace hasse::test_support {

struct Line {
    int x1, y1, x2, y2;
    bool operator==(const Line&) const = default;
};
inline void PrintTo(const Line& l, std::ostream* os) {
    *os << "(" << l.x1 << ", " << l.y1 << ")-(" << l.x2 << ", " << l.y2 << ")";
}

struct Label {
    std::string text;
    int x, y, w, h;  // the TextOut corner and the text extents
    bool operator==(const Label&) const = default;
};

inline std::vector<Line> LinesOf(const std::vector<vcl::TCanvasOp>& ops) {
    std::vector<Line> lines;
    int x = 0, y = 0;
    for (const auto& op : ops) {
        if (op.kind == vcl::TCanvasOp::MoveTo) {
            x = op.a;
            y = op.b;
        }
        if (op.kind == vcl::TCanvasOp::LineTo) {
            lines.push_back({x, y, op.a, op.b});
            x = op.a;
            y = op.b;
        }
    }
    return lines;
}

inline std::vector<Label> LabelsOf(const std::vector<vcl::TCanvasOp>& ops) {
    std::vector<Label> labels;
    for (const auto& op : ops)
        if (op.kind == vcl::TCanvasOp::TextOut) labels.push_back({op.text, op.a, op.b, op.c, op.d});
    return labels;
}

inline std::vector<vcl::TCanvasOp> OpsOfKind(const std::vector<vcl::TCanvasOp>& ops, vcl::TCanvasOp::Kind kind) {
    std::vector<vcl::TCanvasOp> kept;
    for (const auto& op : ops)
        if (op.kind == kind) kept.push_back(op);
    return kept;
}

// Centre of a label whose extents are even, as the fixed test extents are.
inline std::pair<int, int> CentreOf(const Label& label) { return {label.x + label.w / 2, label.y + label.h / 2}; }

}  // namespace hasse::test_support
