// SPDX-License-Identifier: MIT
#pragma once
// The painter canvas's memory of its labels, inside vcl only: each font size's
// face, each label's extent and glyphs, shaped once, and the cells painted
// once per background colour and copied wherever the label lands again.

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vcl/QtCanvas.h"

namespace vcl {

// A face's ten digits: their glyphs and advances, looked up once.
struct DigitGlyphs {
    explicit DigitGlyphs(const QRawFont& face);
    QRawFont raw;
    bool valid = false;
    std::array<quint32, 10> index{};
    std::array<QPointF, 10> advance{};
};

// Labels are a few hundred decimal numbers at one size per press: each is
// measured and shaped once, and a raster image is then given the glyphs
// directly, the very glyphs and positions QPainter::drawText would find.
struct TQtCanvas::Label {
    int width = 0;
    QGlyphRun glyphs;  // on the baseline at x = 0; empty until first drawn
    bool shaped = false;
    // The cell painted once per background colour, with the margin it was
    // checked in. A picture drawn once paints most labels once, so the first
    // time a label is painted straight into the picture, and its cell is
    // checked and kept when it is drawn a second time on that background.
    struct Tile {
        QRgb background;
        bool outside = false;  // the glyphs reach out of the cell
        QImage image;          // the cell, once kept
    };
    std::vector<Tile> tiles;
};

struct TQtCanvas::FontFace {
    explicit FontFace(const QFont& f);
    QFont font;
    QFontMetrics metrics;
    int pixels;
    int ascent, height, cellHeight;
    std::unordered_map<std::string, Label> labels;
    // The label asked for last: a label is measured, mapped and painted in a
    // row, and each look-up of its text cost a hash and a miss in the cache.
    std::pair<const std::string, Label>* last = nullptr;
    std::size_t tileBytes = 0;
    // Whether labels of digits can be set glyph by glyph (unknown until the
    // probe, past the face's first few labels), and the face's digits for that.
    std::optional<bool> composable;
    std::optional<DigitGlyphs> digits;
};

// Paints label cells for their tiles: one image and painter, kept for the
// canvas's life, since a press may paint a thousand new labels.
struct TQtCanvas::TileScratch {
    QImage image;
    QPainter painter;
    std::vector<QRgb> backgroundRow;  // a row of the last background, to compare with
};

}  // namespace vcl
