// SPDX-License-Identifier: MIT
#pragma once
// Inside vcl only: the widget the drawing area scrolls, which shows the
// painted part of the picture (or the whole drawing scaled down) and the
// focus ring over it, and turns the pointer into picture coordinates.

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "vcl/DrawingArea.h"
#include "vcl/ForwardingCanvas.h"
#include "vcl/QtCanvas.h"

namespace vcl {

inline int ShiftOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? ssShift : 0) | (modifiers & Qt::ControlModifier ? ssCtrl : 0);
}

class TDrawingArea::Surface : public QWidget {
public:
    explicit Surface(TDrawingArea& area) : area_(area) {}

    // The painted part of the picture, and where it lies in it.
    std::unique_ptr<QImage> picture;
    QPoint origin;
    QSize pictureSize;
    TColor background = clBtnFace;
    TQtCanvas canvas;
    // Around the label that has the keyboard's focus, in picture coordinates; drawn over the picture.
    QRect focusRing;
    bool focused = false;
    // The whole drawing: the image holds the drawing's extent from `origin`,
    // unscaled; it shows at `scale` from `offset`, centred in the view.
    bool whole = false;
    double scale = 1;
    QPointF offset;
    std::unique_ptr<TShiftedCanvas> shifted;
    // The whole drawing's image and its scaled copy, kept for a moment after
    // the view leaves it: coming back draws into memory already faulted in,
    // where fresh pages, cleared by the kernel, were half the action's time.
    std::unique_ptr<QImage> keptWhole;
    QImage keptScaled;

    // A point of the surface as a point of the picture.
    QPoint ToPicture(QPoint p) const {
        if (!whole) return p;
        return origin + QPoint(static_cast<int>(std::floor((p.x() - offset.x()) / scale)),
                               static_cast<int>(std::floor((p.y() - offset.y()) / scale)));
    }
    // A picture rectangle as the surface shows it.
    QRect ToSurface(const QRect& r) const {
        if (!whole) return r;
        return QRectF(offset + QPointF(r.topLeft() - origin) * scale, QSizeF(r.size()) * scale).toAlignedRect();
    }
    // Scales the whole drawing down to fit `view`, never up.
    void Fit(QSize view) {
        if (!picture || picture->isNull()) return;
        scale = std::min({1.0, static_cast<double>(view.width()) / picture->width(),
                          static_cast<double>(view.height()) / picture->height()});
        offset =
            QPointF((view.width() - picture->width() * scale) / 2, (view.height() - picture->height() * scale) / 2);
        scaledFresh_ = false;
        update();
    }
    void Drawn() {
        scaledFresh_ = false;
        Changed();
    }
    // The picture changed: one repaint is asked for however many operations
    // drew, since asking costs what drawing a short line does.
    void Changed() {
        if (repaintAsked_) return;
        repaintAsked_ = true;
        update();
    }
    // Out of the whole drawing: its scaled image goes.
    void DropScaled() {
        shown_ = {};
        scaledFresh_ = false;
    }
    // The scaled image of the whole drawing, taken out to be kept, and given
    // back to be drawn into again.
    QImage TakeScaled() {
        scaledFresh_ = false;
        return std::exchange(shown_, QImage());
    }
    void GiveScaled(QImage&& image) {
        shown_ = std::move(image);
        scaledFresh_ = false;
    }
    // A new drawing starts: a repaint asked for earlier and never given is asked again.
    void ForgetAsked() { repaintAsked_ = false; }
    // A surface with a picture paints every pixel of it, so nothing under it is painted first.
    void SetOpaque(bool opaque) { setAttribute(Qt::WA_OpaquePaintEvent, opaque); }

protected:
    void paintEvent(QPaintEvent* event) override {
        repaintAsked_ = false;
        if (picture) PaintPicture(event);
        if (focused && !focusRing.isNull()) {
            const QRect ring = ToSurface(focusRing);
            QPainter painter(this);
            for (const auto& [colour, grow] : {std::pair{Qt::white, 3}, std::pair{Qt::black, 2}}) {
                QPen pen(colour);
                pen.setWidth(2);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(ring.adjusted(-grow, -grow, grow, grow));
            }
        }
    }

public:
    // The whole drawing at its scale, scaled once per drawing, averaging the
    // pixels each one covers: on this thread and into the buffer of the last
    // time, where Qt's smooth scaling took two frames of CPU over its thread pool.
    const QImage& Scaled() {
        canvas.Flush();
        const QSize size(std::max(1, static_cast<int>(std::lround(picture->width() * scale))),
                         std::max(1, static_cast<int>(std::lround(picture->height() * scale))));
        if (scaledFresh_ && shown_.size() == size) return shown_;
        if (size == picture->size()) {
            shown_ = *picture;
        } else {
            if (shown_.size() != size || shown_.format() != picture->format() || !shown_.isDetached())
                shown_ = MakeImage(size.width(), size.height(), picture->format());
            ShrinkInto(*picture, shown_);
        }
        scaledFresh_ = true;
        return shown_;
    }

protected:
    void PaintPicture(QPaintEvent* event) {
        canvas.Flush();
        QPainter painter(this);
        if (whole) {
            Scaled();
            const QPoint at(static_cast<int>(std::lround(offset.x())), static_cast<int>(std::lround(offset.y())));
            // Only what the image leaves of the event's rectangle is filled:
            // filling it all first wrote each pixel twice.
            for (const QRect& r : QRegion(event->rect()).subtracted(QRect(at, shown_.size())))
                painter.fillRect(r, ToQColor(background));
            painter.drawImage(at, shown_);
            return;
        }
        const QRect painted(origin, picture->size());
        if (!painted.contains(event->rect())) painter.fillRect(event->rect(), ToQColor(background));
        const QRect shown = painted & event->rect();
        painter.drawImage(shown.topLeft(), *picture, shown.translated(-origin));
    }

    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QWidget::event(event);
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint at = ToPicture(help->pos());
        const std::string text = area_.OnHint ? area_.OnHint(at.x(), at.y()) : std::string();
        if (text.empty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), this);
        }
        return true;
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = ToPicture(event->position().toPoint());
        if (event->button() == Qt::LeftButton) {
            leftDown_ = true;
            onItem_ = area_.OnItemAt && area_.OnItemAt(p.x(), p.y());
        } else if (event->button() != Qt::MiddleButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        dragging_ = false;
        panning_ = event->button() == Qt::MiddleButton;
        pressGlobal_ = event->globalPosition().toPoint();
        pressScroll_ = QPoint(area_.ScrollX(), area_.ScrollY());
        if (panning_) setCursor(Qt::ClosedHandCursor);
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint moved = event->globalPosition().toPoint() - pressGlobal_;
        if (leftDown_ && !onItem_ && !dragging_ && moved.manhattanLength() > 3) {
            dragging_ = panning_ = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (leftDown_ && moved.manhattanLength() > 3) dragging_ = true;
        if (panning_) area_.ScrollTo(pressScroll_.x() - moved.x(), pressScroll_.y() - moved.y());
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint p = ToPicture(event->position().toPoint());
        if (event->button() == Qt::LeftButton && leftDown_) {
            leftDown_ = false;
            if (!dragging_ && area_.OnClick) {
                const int shift = ShiftOf(event->modifiers());
                Application->Dispatch([&] { area_.OnClick(p.x(), p.y(), shift); });
            }
        }
        if (panning_ && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
            panning_ = false;
            unsetCursor();
        }
        event->accept();
    }

    void wheelEvent(QWheelEvent* event) override {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            event->ignore();  // the scroll area scrolls
            return;
        }
        wheel_ += event->angleDelta().y();
        const int steps = wheel_ / 120;
        wheel_ -= steps * 120;
        const QPoint p = ToPicture(event->position().toPoint());
        if (steps != 0 && area_.OnZoomWheel) Application->Dispatch([&] { area_.OnZoomWheel(steps, p.x(), p.y()); });
        event->accept();
    }

private:
    TDrawingArea& area_;
    bool leftDown_ = false, onItem_ = false, dragging_ = false, panning_ = false;
    QPoint pressGlobal_, pressScroll_;
    int wheel_ = 0;
    bool repaintAsked_ = false;
    QImage shown_;              // the whole drawing at its scale
    bool scaledFresh_ = false;  // whether shown_ is of the picture as drawn now
};

}  // namespace vcl
