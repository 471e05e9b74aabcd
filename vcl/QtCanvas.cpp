#include "vcl/QtCanvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPen>
#include <QString>
#include <algorithm>

namespace vcl {
namespace {

constexpr int kDotsPerMeter96 = 3780;  // 96 dpi

// Text extents come from one 96-dpi reference device, so that the window, PNG,
// SVG and PDF lay a diagram out identically.
const QImage& MeasureDevice() {
    static const QImage image = MakeImage(1, 1);
    return image;
}

QString FindTahoma() {
    static const QString family = [] {
        const QStringList known = QFontDatabase::families();
        if (known.contains(QStringLiteral("Tahoma"))) return QStringLiteral("Tahoma");
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
        const QStringList added = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return added.isEmpty() ? QStringLiteral("DejaVu Sans") : added.front();
    }();
    return family;
}

}  // namespace

QColor ToQColor(TColor color) {
    const TColor c = ColorToRGB(color);
    return QColor(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

int PointsToPixels(int points) {
    // MulDiv rounding: half away from zero.
    const long long scaled = static_cast<long long>(points) * 96;
    return static_cast<int>(scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72);
}

QImage MakeImage(int width, int height, QImage::Format format) {
    QImage image(std::max(width, 1), std::max(height, 1), format);
    image.setDotsPerMeterX(kDotsPerMeter96);
    image.setDotsPerMeterY(kDotsPerMeter96);
    return image;
}

QFont CanvasBaseFont() {
    QFont font(FindTahoma());
    font.setStyleHint(QFont::SansSerif);
    return font;
}

TQtCanvas::TQtCanvas(QPaintDevice* device) : device_(device), font_(CanvasBaseFont()) {}

TQtCanvas::~TQtCanvas() { Flush(); }

void TQtCanvas::SetDevice(QPaintDevice* device) {
    Flush();
    device_ = device;
}

void TQtCanvas::Flush() {
    if (painter_) painter_->end();
    painter_.reset();
}

QFont TQtCanvas::CurrentFont() const {
    QFont font = font_;
    font.setPixelSize(std::max(1, PointsToPixels(Font.Size)));
    return font;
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
        painter_->setFont(CurrentFont());
        if (clip_) painter_->setClipRect(*clip_);
    }
    return painter_.get();
}

void TQtCanvas::Drawn() {
    if (onDraw_) onDraw_();
}

void TQtCanvas::StateChanged(TCanvasState which) {
    if (which == TCanvasState::FontSize && painter_) painter_->setFont(CurrentFont());
}

void TQtCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
    QPainter* p = Painter();
    if (!p) return;
    if (Brush.Style == bsSolid) p->fillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), ToQColor(Brush.Color));
    // Each side as its own line of whole pixels: X1 and X2 - 1, Y1 and Y2 - 1.
    const QColor pen = ToQColor(Pen.Color);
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
        QPen pen(ToQColor(Pen.Color));
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        p->setPen(pen);
        p->drawLine(penPos_, to);
        Drawn();
    }
    penPos_ = to;
}

void TQtCanvas::TextOut(int X, int Y, const std::string& Text) {
    QPainter* p = Painter();
    if (!p) return;
    const QString text = QString::fromStdString(Text);
    const QFontMetrics metrics(CurrentFont(), &MeasureDevice());
    if (Brush.Style == bsSolid)
        p->fillRect(QRect(X, Y, metrics.horizontalAdvance(text), metrics.height()), ToQColor(Brush.Color));
    p->setPen(ToQColor(clWindowText));
    p->drawText(QPoint(X, Y + metrics.ascent()), text);
    Drawn();
}

void TQtCanvas::SetClipRect(int X1, int Y1, int X2, int Y2) {
    clip_ = QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)), QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
    if (painter_) painter_->setClipRect(*clip_);
}

void TQtCanvas::ResetClip() {
    clip_.reset();
    if (painter_) painter_->setClipping(false);
}

int TQtCanvas::TextWidth(const std::string& Text) {
    return QFontMetrics(CurrentFont(), &MeasureDevice()).horizontalAdvance(QString::fromStdString(Text));
}

int TQtCanvas::TextHeight(const std::string&) {
    const QFontMetrics metrics(CurrentFont(), &MeasureDevice());
    return metrics.ascent() + metrics.descent();
}

}  // namespace vcl
