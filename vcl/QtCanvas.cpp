// SPDX-License-Identifier: MIT
#include "vcl/QtCanvas.h"

#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPen>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "raster/LargeMemory.h"

namespace vcl {
namespace {

constexpr int kDotsPerMeter96 = 3780;  // 96 dpi
constexpr std::size_t kMaxLabelsPerFace = 50000;
// A label keeps a painted cell for this many background colours at most.
constexpr std::size_t kMaxTilesPerLabel = 8;
// Past this many bytes of kept cells a face paints every label straight into the picture.
constexpr std::size_t kMaxTileBytesPerFace = 64u << 20;
// Checking that a face sets digits glyph by glyph costs what laying out a few
// dozen labels costs, so the first few labels of a face are laid out.
constexpr std::size_t kLabelsBeforeDigitProbe = 8;

bool Opaque(const QColor& colour) { return colour.alpha() == 255; }

// Text extents come from one 96-dpi reference device, so that the window, PNG,
// SVG and PDF lay a diagram out identically.
const QImage& MeasureDevice() {
    static const QImage image = MakeImage(1, 1);
    return image;
}

constexpr const char* kTahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

QString FindTahoma() {
    static const QString family = [] {
        const QStringList known = QFontDatabase::families();
        if (known.contains(QStringLiteral("Tahoma"))) return QStringLiteral("Tahoma");
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(kTahomaFile));
        const QStringList added = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return added.isEmpty() ? QStringLiteral("DejaVu Sans") : added.front();
    }();
    return family;
}

}  // namespace

QColor ToQColor(TColor color) {
    if (color == clNone) return QColor(Qt::transparent);
    const TColor c = ColorToRGB(color);
    return QColor(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

int PointsToPixels(int points) {
    // MulDiv rounding: half away from zero.
    const long long scaled = static_cast<long long>(points) * 96;
    return static_cast<int>(scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72);
}

namespace {

// A picture is written through once: see LargeMemory.h.
QImage NewImage(int width, int height, QImage::Format format) {
    const qsizetype rowBytes =
        (static_cast<qsizetype>(width) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
    const std::size_t bytes = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height);
    if (bytes > (std::size_t{1} << 31)) return QImage(width, height, format);
    void* data = hasse::AllocateLarge(bytes);
    if (data == nullptr) return QImage(width, height, format);
    return QImage(
        static_cast<uchar*>(data), width, height, rowBytes, format, [](void* p) { std::free(p); }, data);
}

}  // namespace

QImage MakeImage(int width, int height, QImage::Format format) {
    QImage image = NewImage(std::max(width, 1), std::max(height, 1), format);
    image.setDotsPerMeterX(kDotsPerMeter96);
    image.setDotsPerMeterY(kDotsPerMeter96);
    return image;
}

bool UseFileFontConfig() {
    // Whoever sets these chose a configuration on purpose.
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return false;
    // Once Qt has read the fonts, changing the configuration under it would lose them.
    if (QCoreApplication::instance()) return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(kTahomaFile, error)) return false;
    // No font folders: the canvas adds Tahoma by its path. The rules are
    // Debian's defaults for a scalable face (fontconfig's 10-hinting-slight,
    // 10-yes-antialias and 11-lcdfilter-default).
    static constexpr const char* kConfig = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
</fontconfig>
)";
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return false;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfig), FcTrue) ||
        !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
    return true;  // the configuration lives as long as the process
}

QFont CanvasBaseFont() {
    QFont font(FindTahoma());
    font.setStyleHint(QFont::SansSerif);
    return font;
}

namespace {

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

// A face's ten digits: their glyphs and advances, looked up once.
struct DigitGlyphs {
    explicit DigitGlyphs(const QRawFont& face) : raw(face) {
        const QList<quint32> found = face.glyphIndexesForString(QStringLiteral("0123456789"));
        const QList<QPointF> steps = face.advancesForGlyphIndexes(found);
        valid = found.size() == 10 && steps.size() == 10;
        for (int digit = 0; valid && digit < 10; ++digit) {
            index[digit] = found[digit];
            advance[digit] = steps[digit];
        }
    }
    QRawFont raw;
    bool valid = false;
    std::array<quint32, 10> index{};
    std::array<QPointF, 10> advance{};
};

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

}  // namespace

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
    FontFace(const QFont& f) : font(f), metrics(f, &MeasureDevice()), pixels(f.pixelSize()) {
        // Two heights on purpose: the layouts place labels by the rounded ascent
        // plus the rounded descent, while an opaque TextOut fills height(), the
        // sum rounded once, which can be a pixel taller; the pictures hold both.
        ascent = metrics.ascent();
        height = metrics.ascent() + metrics.descent();
        cellHeight = metrics.height();
    }
    QFont font;
    QFontMetrics metrics;
    int pixels;
    int ascent, height, cellHeight;
    std::unordered_map<std::string, Label> labels;
    std::size_t tileBytes = 0;
    // Whether labels of digits can be set glyph by glyph (unknown until the
    // probe, past the face's first few labels), and the face's digits for that.
    std::optional<bool> composable;
    std::optional<DigitGlyphs> digits;
};

TQtCanvas::TQtCanvas(QPaintDevice* device) : device_(device), font_(CanvasBaseFont()) {}

TQtCanvas::~TQtCanvas() { Flush(); }

void TQtCanvas::SetDevice(QPaintDevice* device) {
    Flush();
    device_ = device;
    viewOrigin_ = {};
    viewPicture_ = {};
}

void TQtCanvas::SetView(QImage* image, QPoint origin, QSize picture) {
    Flush();
    device_ = image;
    viewOrigin_ = origin;
    viewPicture_ = picture;
}

void TQtCanvas::Flush() {
    if (painter_) painter_->end();
    painter_.reset();
    raster_ = hasse::PixelBuffer();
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

TQtCanvas::Label& TQtCanvas::LabelOf(const std::string& text) {
    FontFace& face = Face();
    // A long session of many N would otherwise keep every label it ever drew.
    if (face.labels.size() >= kMaxLabelsPerFace) {
        face.labels.clear();
        face.tileBytes = 0;
    }
    auto [at, added] = face.labels.try_emplace(text);
    if (added) {
        Label& label = at->second;
        if (face.labels.size() > kLabelsBeforeDigitProbe && std::all_of(text.begin(), text.end(), IsDigit) &&
            ComposableDigits(face)) {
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

QPainter* TQtCanvas::Painter() {
    if (!device_) return nullptr;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(device_)) {
            painter_.reset();
            return nullptr;
        }
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
        // Vector devices must be given the text itself, so they keep it as text.
        drawsGlyphRuns_ = device_->devType() == QInternal::Image && painter_->paintEngine() &&
                          painter_->paintEngine()->type() == QPaintEngine::Raster;
        painterPen_ = QColor();  // unknown: the first line or text sets its pen
        raster_ = hasse::PixelBuffer();
        if (drawsGlyphRuns_ && painter_->deviceTransform().isIdentity()) {
            auto* image = static_cast<QImage*>(device_);
            if (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied)
                raster_ = hasse::PixelBuffer(reinterpret_cast<std::uint32_t*>(image->bits()), image->width(),
                                             image->height(), image->bytesPerLine() / 4);
        }
        if (!viewPicture_.isEmpty()) {
            if (raster_.Valid())
                raster_.SetWindow(viewOrigin_.x(), viewOrigin_.y(), viewPicture_.width(), viewPicture_.height());
            painter_->translate(-viewOrigin_.x(), -viewOrigin_.y());
        }
        painter_->setFont(Face().font);
        if (clip_ || drawsGlyphRuns_) ApplyClip();
    }
    return painter_.get();
}

void TQtCanvas::SetPainterPen(const QColor& colour, bool forLines) {
    // QPainter ignores an equal pen too; this spares building one per line.
    if (colour == painterPen_ && forLines == painterPenForLines_) return;
    QPen pen(colour);
    if (forLines) {
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
    }
    painter_->setPen(pen);
    painterPen_ = colour;
    painterPenForLines_ = forLines;
}

void TQtCanvas::Drawn() {
    if (onDraw_) onDraw_();
}

void TQtCanvas::StateChanged(TCanvasState which) {
    if (which != TCanvasState::FontSize) return;
    // Decorating canvases pass the size on before every call; most changes are none.
    if (face_ && face_->pixels == std::max(1, PointsToPixels(Font.Size))) return;
    face_ = nullptr;
    // Vector devices record the painter's font with every change of state.
    if (painter_) painter_->setFont(Face().font);
}

void TQtCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
    QPainter* p = Painter();
    if (!p) return;
    const bool filled = Brush.Style == bsSolid && Fills(Brush.Color);
    const QColor brush = ToQColor(Brush.Color), pen = ToQColor(Pen.Color);
    if (raster_.Valid() && (!filled || Opaque(brush)) && Opaque(pen)) {
        if (filled) raster_.Fill(hasse::PixelRect{X1, Y1, X2, Y2}, brush.rgba());
        raster_.Fill(hasse::PixelRect{X1, Y1, X2, Y1 + 1}, pen.rgba());
        raster_.Fill(hasse::PixelRect{X1, Y2 - 1, X2, Y2}, pen.rgba());
        raster_.Fill(hasse::PixelRect{X1, Y1, X1 + 1, Y2}, pen.rgba());
        raster_.Fill(hasse::PixelRect{X2 - 1, Y1, X2, Y2}, pen.rgba());
        Drawn();
        return;
    }
    if (filled) p->fillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), brush);
    // Each side as its own line of whole pixels: X1 and X2 - 1, Y1 and Y2 - 1.
    p->fillRect(QRect(X1, Y1, X2 - X1, 1), pen);
    p->fillRect(QRect(X1, Y2 - 1, X2 - X1, 1), pen);
    p->fillRect(QRect(X1, Y1, 1, Y2 - Y1), pen);
    p->fillRect(QRect(X2 - 1, Y1, 1, Y2 - Y1), pen);
    Drawn();
}

void TQtCanvas::MoveTo(int X, int Y) { penPos_ = QPoint(X, Y); }

void TQtCanvas::LineTo(int X, int Y) {
    const QPoint to(X, Y);
    if (QPainter* p = Painter()) {
        const QColor pen = ToQColor(Pen.Color);
        const bool written = raster_.Valid() && Opaque(pen) && raster_.Line(penPos_.x(), penPos_.y(), X, Y, pen.rgba());
        // A view cuts far lines as the whole picture would, which the painter on the view cannot.
        if (!written && raster_.Valid() && Opaque(pen) && raster_.Windowed()) {
            raster_.FarLine(penPos_.x(), penPos_.y(), X, Y, pen.rgba());
        } else if (!written) {
            SetPainterPen(pen, true);
            p->drawLine(penPos_, to);
        }
        Drawn();
    }
    penPos_ = to;
}

void TQtCanvas::Shape(Label& label, const std::string& text) {
    if (label.shaped) return;
    label.glyphs = LayoutGlyphs(text, Face().font);
    label.shaped = true;
}

bool TQtCanvas::ComposableDigits(FontFace& face) {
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
    }
    return *face.composable;
}

void TQtCanvas::DrawLabelText(QPainter& painter, const Label& label, QPoint baseline, const std::string& text) {
    if (!label.glyphs.isEmpty()) painter.drawGlyphRun(baseline, label.glyphs);
    else if (!text.empty()) painter.drawText(baseline, QString::fromStdString(text));
}

// Paints label cells for their tiles: one image and painter, kept for the
// canvas's life, since a press may paint a thousand new labels.
struct TQtCanvas::TileScratch {
    QImage image;
    QPainter painter;
    std::vector<QRgb> backgroundRow;  // a row of the last background, to compare with
};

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

void TQtCanvas::TextOut(int X, int Y, const std::string& Text) {
    QPainter* p = Painter();
    if (!p) return;
    FontFace& face = Face();
    Label& label = LabelOf(Text);
    const bool filled = Brush.Style == bsSolid && Fills(Brush.Color);
    const QColor brush = ToQColor(Brush.Color);
    // An opaque cell on a plain image is the same pixels wherever it lands.
    if (raster_.Valid() && filled && Opaque(brush)) {
        if (const QImage* tile = CellTile(label, Text, brush.rgba())) {
            raster_.Copy(X, Y, reinterpret_cast<const std::uint32_t*>(tile->constBits()), tile->bytesPerLine() / 4,
                         {0, 0, tile->width(), tile->height()});
            Drawn();
            return;
        }
    }
    if (filled && raster_.Valid() && Opaque(brush))
        raster_.Fill(hasse::PixelRect{X, Y, X + label.width, Y + face.cellHeight}, brush.rgba());
    else if (filled) p->fillRect(QRect(X, Y, label.width, face.cellHeight), brush);
    SetPainterPen(ToQColor(clWindowText), false);
    const QPoint baseline(X, Y + face.ascent);
    if (!drawsGlyphRuns_) {
        p->drawText(baseline, QString::fromStdString(Text));
    } else {
        Shape(label, Text);
        DrawLabelText(*p, label, baseline, Text);
    }
    Drawn();
}

void TQtCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    clip_ = QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)), QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
    if (painter_) ApplyClip();
}

void TQtCanvas::ResetClip() {
    clip_.reset();
    if (painter_) ApplyClip();
}

void TQtCanvas::ApplyClip() {
    if (clip_) raster_.SetClip({clip_->left(), clip_->top(), clip_->right() + 1, clip_->bottom() + 1});
    else raster_.ResetClip();
    if (clip_) painter_->setClipRect(*clip_);
    else if (drawsGlyphRuns_)
        // An explicit clip, even to the whole image, lets the raster engine write
        // line pixels straight into the image instead of blending them span by span.
        painter_->setClipRect(QRect(viewOrigin_, QSize(device_->width(), device_->height())));
    else painter_->setClipping(false);
}

int TQtCanvas::TextWidth(const std::string& Text) { return LabelOf(Text).width; }

int TQtCanvas::TextHeight(const std::string&) { return Face().height; }

int TQtCanvas::TextAscent() { return Face().ascent; }

}  // namespace vcl
