// SPDX-License-Identifier: MIT
#include "vcl/LabelCells.h"

#include <QPen>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "vcl/CanvasFont.h"

namespace vcl {
namespace {

constexpr std::size_t kMaxLabelsPerFace = 50000;
// A label keeps a painted cell for this many background colours at most.
constexpr std::size_t kMaxTilesPerLabel = 8;
// Past this many bytes of kept cells a face paints every label straight into the picture.
constexpr std::size_t kMaxTileBytesPerFace = 64u << 20;
// Checking that a face sets digits glyph by glyph costs what laying out a few
// dozen labels costs, so the first few labels of a face are laid out.
constexpr std::size_t kLabelsBeforeDigitProbe = 8;

// A label's glyphs as QPainter::drawText would find them, on the baseline at x = 0.
QGlyphRun LayoutGlyphs(const std::string& text, const QFont& font) {
    QTextLayout layout(QString::fromStdString(text), font, const_cast<QImage*>(&MeasureDevice()));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1) return {};
    QGlyphRun glyphs = runs.front();
    QList<QPointF> positions = glyphs.positions();
    for (QPointF& at : positions) at.ry() -= line.ascent();
    glyphs.setPositions(positions);
    return glyphs;
}

// The glyphs of a text of digits side by side at their advances, and how far
// they reach: the same run and width as the layout's for a face that neither
// kerns nor joins them, in a tenth of the time.
QGlyphRun ComposedGlyphs(const DigitGlyphs& digits, const std::string& text, qreal* advance = nullptr) {
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    QPointF at;
    for (const char c : text) {
        indexes.push_back(digits.index[c - '0']);
        positions.push_back(at);
        at += digits.advance[c - '0'];
    }
    if (advance) *advance = at.x();
    QGlyphRun glyphs;
    glyphs.setRawFont(digits.raw);
    glyphs.setGlyphIndexes(indexes);
    glyphs.setPositions(positions);
    return glyphs;
}

// A width as QFontMetrics gives it: advances are in 64ths of a pixel, and a half rounds up.
int RoundedWidth(qreal advance) { return static_cast<int>(std::floor(advance + 0.5)); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "0010203…9899": every ordered pair of digits side by side once.
std::string DigitPairs() {
    std::string pairs;
    for (char a = '0'; a <= '9'; ++a)
        for (char b = '0'; b <= '9'; ++b) pairs += {a, b};
    return pairs;
}

// What the probe of ComposableDigits found for a font, kept for the thread:
// a run of many pictures gives each picture a canvas of its own, and laying
// out its first labels and the probe again was a tenth of a small picture's
// time. The font's key names its family, size, weight and style.
std::optional<bool>& ProbedComposable(const QFont& font) {
    thread_local std::map<QString, std::optional<bool>> probed;
    return probed[font.key()];
}

}  // namespace

DigitGlyphs::DigitGlyphs(const QRawFont& face) : raw(face) {
    const QList<quint32> found = face.glyphIndexesForString(QStringLiteral("0123456789"));
    const QList<QPointF> steps = face.advancesForGlyphIndexes(found);
    valid = found.size() == 10 && steps.size() == 10;
    for (int digit = 0; valid && digit < 10; ++digit) {
        index[digit] = found[digit];
        advance[digit] = steps[digit];
    }
}

TQtCanvas::FontFace::FontFace(const QFont& f) : font(f), metrics(f, &MeasureDevice()), pixels(f.pixelSize()) {
    // Two heights on purpose: the layouts place labels by the rounded ascent
    // plus the rounded descent, while an opaque TextOut fills height(), the
    // sum rounded once, which can be a pixel taller; the pictures hold both.
    ascent = metrics.ascent();
    height = metrics.ascent() + metrics.descent();
    cellHeight = metrics.height();
}

TQtCanvas::FontFace& TQtCanvas::Face() {
    if (!face_) {
        const int pixels = std::max(1, PointsToPixels(Font.Size));
        auto& face = faces_[pixels];
        if (!face) {
            QFont font = font_;
            font.setPixelSize(pixels);
            face = std::make_unique<FontFace>(font);
        }
        face_ = face.get();
    }
    return *face_;
}

void TQtCanvas::ForgetLabels() {
    for (auto& [pixels, face] : faces_) {
        face->labels = {};
        face->last = nullptr;
        face->tileBytes = 0;
    }
    scratch_.reset();
}

TQtCanvas::Label& TQtCanvas::LabelOf(const std::string& text) {
    FontFace& face = Face();
    if (face.last && face.last->first == text) return face.last->second;
    // A long session of many N would otherwise keep every label it ever drew.
    if (face.labels.size() >= kMaxLabelsPerFace) {
        face.labels.clear();
        face.tileBytes = 0;
    }
    auto [at, added] = face.labels.try_emplace(text);
    face.last = &*at;
    if (added) {
        Label& label = at->second;
        if ((face.labels.size() > kLabelsBeforeDigitProbe || ProbedComposable(face.font)) &&
            std::all_of(text.begin(), text.end(), IsDigit) && ComposableDigits(face)) {
            qreal advance = 0;
            label.glyphs = ComposedGlyphs(*face.digits, text, &advance);
            label.width = RoundedWidth(advance);
            label.shaped = true;
        } else {
            label.width = face.metrics.horizontalAdvance(QString::fromStdString(text));
        }
    }
    return at->second;
}

void TQtCanvas::Shape(Label& label, const std::string& text) {
    if (label.shaped) return;
    label.glyphs = LayoutGlyphs(text, Face().font);
    label.shaped = true;
}

bool TQtCanvas::ComposableDigits(FontFace& face) {
    if (!face.composable && ProbedComposable(face.font)) {
        face.composable = *ProbedComposable(face.font);
        if (*face.composable) {
            const QRawFont raw = QRawFont::fromFont(face.font);
            if (raw.isValid()) face.digits.emplace(raw);
            face.composable = face.digits && face.digits->valid;
        }
    }
    if (!face.composable) {
        // Every pair of digits once: a face that kerns or joins two digits
        // lays this out otherwise than its glyphs side by side.
        const std::string probe = DigitPairs();
        const QRawFont raw = QRawFont::fromFont(face.font);
        if (raw.isValid()) face.digits.emplace(raw);
        const QGlyphRun laidOut = LayoutGlyphs(probe, face.font);
        qreal advance = 0;
        const QGlyphRun composed =
            face.digits && face.digits->valid ? ComposedGlyphs(*face.digits, probe, &advance) : QGlyphRun();
        face.composable = !laidOut.isEmpty() && laidOut.glyphIndexes() == composed.glyphIndexes() &&
                          laidOut.positions() == composed.positions() &&
                          face.metrics.horizontalAdvance(QString::fromStdString(probe)) == RoundedWidth(advance);
        ProbedComposable(face.font) = face.composable;
    }
    return *face.composable;
}

void TQtCanvas::DrawLabelText(QPainter& painter, const Label& label, QPoint baseline, const std::string& text) {
    if (!label.glyphs.isEmpty()) painter.drawGlyphRun(baseline, label.glyphs);
    else if (!text.empty()) painter.drawText(baseline, QString::fromStdString(text));
}

const QImage* TQtCanvas::CellTile(Label& label, const std::string& text, QRgb background) {
    Label::Tile* seen = nullptr;
    for (Label::Tile& tile : label.tiles)
        if (tile.background == background) seen = &tile;
    if (!seen) {
        if (label.tiles.size() < kMaxTilesPerLabel) label.tiles.push_back({background});
        return nullptr;
    }
    if (seen->outside) return nullptr;
    if (!seen->image.isNull()) return &seen->image;
    FontFace& face = Face();
    if (face.tileBytes >= kMaxTileBytesPerFace) return nullptr;
    Shape(label, text);
    // Painted with room around the cell, to see whether any glyph reaches out of it.
    const int margin = face.cellHeight, width = label.width, height = face.cellHeight;
    const int outerWidth = width + 2 * margin, outerHeight = height + 2 * margin;
    const QImage::Format format = static_cast<const QImage*>(device_)->format();
    if (!scratch_) scratch_ = std::make_unique<TileScratch>();
    QImage& scratch = scratch_->image;
    if (scratch.format() != format || scratch.width() < outerWidth || scratch.height() < outerHeight) {
        if (scratch_->painter.isActive()) scratch_->painter.end();
        scratch = MakeImage(std::max(outerWidth, scratch.width()), std::max(outerHeight, scratch.height()), format);
        QPainter& painter = scratch_->painter;
        painter.begin(&scratch);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(QPen(ToQColor(clWindowText)));
    }
    QPainter& painter = scratch_->painter;
    painter.fillRect(QRect(0, 0, outerWidth, outerHeight), QColor::fromRgba(background));
    painter.setFont(face.font);
    DrawLabelText(painter, label, QPoint(margin, margin + face.ascent), text);
    // Inside when the margin around the cell is all background; the cell itself may hold anything.
    std::vector<QRgb>& plain = scratch_->backgroundRow;
    if (plain.size() < static_cast<std::size_t>(outerWidth) || plain.front() != background)
        plain.assign(std::max<std::size_t>(outerWidth, plain.size()), background);
    const auto same = [&](const QRgb* pixels, int count) {
        return std::memcmp(pixels, plain.data(), static_cast<std::size_t>(count) * sizeof(QRgb)) == 0;
    };
    bool inside = width > 0;
    for (int y = 0; y < outerHeight && inside; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        if (y >= margin && y < margin + height) inside = same(row, margin) && same(row + margin + width, margin);
        else inside = same(row, outerWidth);
    }
    seen->outside = !inside;
    if (!inside) return nullptr;
    seen->image = scratch.copy(margin, margin, width, height);
    face.tileBytes += static_cast<std::size_t>(seen->image.sizeInBytes());
    return &seen->image;
}

}  // namespace vcl
