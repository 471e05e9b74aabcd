// SPDX-License-Identifier: MIT
#pragma once
// The painter canvas at its plainest: every operation straight to QPainter,
// every text measured and shaped afresh. The fast TQtCanvas must paint
// exactly what this one paints.

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <string>

#include "vcl/QtCanvas.h"

namespace hasse::test_support {

class ReferenceQtCanvas : public vcl::TCanvas {
public:
    // The painter is bound to the image for the canvas's whole life, so the image must outlive it;
    // all measuring goes through the separate 1x1 measure_ image, never the target, so widths do
    // not depend on the target's resolution.
    explicit ReferenceQtCanvas(QImage& image) : painter_(&image), measure_(vcl::MakeImage(1, 1)) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
    }

    // Swapping the corners makes any two opposite corners give the same box: (8,7,2,3) becomes
    // (2,3,8,7), filling x 2..7 and y 3..6. A side of zero length draws nothing.
    void Rectangle(int X1, int Y1, int X2, int Y2) override {
        if (X1 > X2) std::swap(X1, X2);
        if (Y1 > Y2) std::swap(Y1, Y2);
        if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
        if (Brush.Style == vcl::bsSolid) painter_.fillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), vcl::ToQColor(Brush.Color));
        const QColor pen = vcl::ToQColor(Pen.Color);
        // The outline is four one-pixel strips along the inside edges, so the far edges X2 and Y2
        // stay unpainted.
        painter_.fillRect(QRect(X1, Y1, X2 - X1, 1), pen);
        painter_.fillRect(QRect(X1, Y2 - 1, X2 - X1, 1), pen);
        painter_.fillRect(QRect(X1, Y1, 1, Y2 - Y1), pen);
        painter_.fillRect(QRect(X2 - 1, Y1, 1, Y2 - Y1), pen);
    }
    void MoveTo(int X, int Y) override { at_ = QPoint(X, Y); }
    void LineTo(int X, int Y) override {
        // The pen is rebuilt from Pen.Color on every call, and the position moves to the end point
        // so that the next LineTo continues from there.
        QPen pen(vcl::ToQColor(Pen.Color));
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        painter_.setPen(pen);
        painter_.drawLine(at_, QPoint(X, Y));
        at_ = QPoint(X, Y);
    }
    void TextOut(int X, int Y, const std::string& Text) override {
        const QString text = QString::fromStdString(Text);
        const QFontMetrics metrics(CurrentFont(), &measure_);
        // The background cell spans the text's advance by the font height, with Y as its top.
        if (Brush.Style == vcl::bsSolid)
            painter_.fillRect(QRect(X, Y, metrics.horizontalAdvance(text), metrics.height()),
                              vcl::ToQColor(Brush.Color));
        painter_.setFont(CurrentFont());
        painter_.setPen(vcl::ToQColor(vcl::clWindowText));
        // The baseline sits ascent pixels below Y, and the glyphs always use clWindowText,
        // whatever Pen.Color is.
        painter_.drawText(QPoint(X, Y + metrics.ascent()), text);
    }
    void SetClipRect(int X1, int Y1, int X2, int Y2) override {
        // QRect's corners are inclusive, so subtracting one keeps the far edges out, as Rectangle
        // does: (6,40,0,0) clips to x 0..5 and y 0..39.
        painter_.setClipRect(
            QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)), QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1)));
    }
    void ResetClip() override { painter_.setClipping(false); }
    int TextWidth(const std::string& Text) override {
        return QFontMetrics(CurrentFont(), &measure_).horizontalAdvance(QString::fromStdString(Text));
    }
    int TextHeight(const std::string&) override {
        const QFontMetrics metrics(CurrentFont(), &measure_);
        return metrics.ascent() + metrics.descent();
    }

private:
    QFont CurrentFont() const {
        QFont font = vcl::CanvasBaseFont();
        // Points become pixels, for example 10 becomes 13. The size is held to at least 1, since a
        // pixel size must be positive.
        font.setPixelSize(std::max(1, vcl::PointsToPixels(Font.Size)));
        return font;
    }

    QPainter painter_;
    QImage measure_;
    QPoint at_{0, 0};
};

}  // namespace hasse::test_support
