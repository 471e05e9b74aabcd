// SPDX-License-Identifier: MIT
#include "vcl/DrawingArea.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vcl/ForwardingCanvas.h"

namespace vcl {

namespace {

int ShiftOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? ssShift : 0) | (modifiers & Qt::ControlModifier ? ssCtrl : 0);
}

// Keeps a picture-less surface exactly the size of the view, so that no
// scroll bar shows and the form's canvas is seen through it.
class Scroller : public QScrollArea {
public:
    std::function<void()> onResize;
    // A key for the drawing: true when it was used.
    std::function<bool(QKeyEvent*)> onKey;
    std::function<void(bool)> onFocus;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        if (onResize) onResize();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (onKey && onKey(event)) event->accept();
        else QScrollArea::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QScrollArea::focusInEvent(event);
        if (onFocus) onFocus(true);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QScrollArea::focusOutEvent(event);
        if (onFocus) onFocus(false);
    }
};

// The drawing for screen readers: a named graphic whose children are its labels.
class AreaAccessible : public QAccessibleWidget {
public:
    AreaAccessible(QWidget* widget, TDrawingArea& area)
        : QAccessibleWidget(widget, QAccessible::Graphic), area_(area) {}
    ~AreaAccessible() override { Forget(); }

    void Forget() {
        for (const QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
        items_.clear();
    }
    void Refresh() {
        Forget();
        if (area_.OnAccessibleItems) items_ = area_.OnAccessibleItems();
        ids_.assign(items_.size(), 0);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && area_.OnAccessibleName) return QString::fromStdString(area_.OnAccessibleName());
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(items_.size()); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] && QAccessible::accessibleInterface(ids_[i]) == child) return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return focus_ >= 0 ? child(focus_) : nullptr; }

    const std::vector<TDrawingArea::TAccessibleItem>& Items() const { return items_; }
    const TDrawingArea& Area() const { return area_; }
    int focus_ = -1;
    QWidget* Widget() const { return widget(); }

private:
    TDrawingArea& area_;
    std::vector<TDrawingArea::TAccessibleItem> items_;
    mutable std::vector<QAccessible::Id> ids_;
};

class LabelAccessible : public QAccessibleInterface {
public:
    LabelAccessible(AreaAccessible& area, int index) : area_(area), index_(index) {}
    bool isValid() const override { return index_ < static_cast<int>(area_.Items().size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return area_.window(); }
    QAccessibleInterface* parent() const override { return &area_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const auto& item = area_.Items()[index_];
        if (t == QAccessible::Name) return QString::fromStdString(item.name);
        if (t == QAccessible::Description && item.lit) return QCoreApplication::translate("TDrawingArea", "lit");
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const auto& item = area_.Items()[index_];
        const QRect shown = area_.Area().ShownRect(item.x1, item.y1, item.x2, item.y2);
        const QWidget* viewport = static_cast<QScrollArea*>(area_.Widget())->viewport();
        return QRect(viewport->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.focused = area_.focus_ == index_ && area_.Widget()->hasFocus();
        state.selectable = true;
        state.selected = isValid() && area_.Items()[index_].lit;
        return state;
    }

private:
    AreaAccessible& area_;
    int index_;
};

QAccessibleInterface* AreaAccessible::child(int index) const {
    if (index < 0 || index >= static_cast<int>(ids_.size())) return nullptr;
    if (!ids_[index])
        ids_[index] =
            QAccessible::registerAccessibleInterface(new LabelAccessible(const_cast<AreaAccessible&>(*this), index));
    return QAccessible::accessibleInterface(ids_[index]);
}

// Which drawing area a scroller belongs to, for the accessibility factory.
std::vector<std::pair<QObject*, TDrawingArea*>>& Areas() {
    static std::vector<std::pair<QObject*, TDrawingArea*>> areas;
    return areas;
}

QAccessibleInterface* AreaFactory(const QString&, QObject* object) {
    for (const auto& [widget, area] : Areas())
        if (widget == object) return new AreaAccessible(static_cast<QWidget*>(object), *area);
    return nullptr;
}

AreaAccessible* AccessibleOf(QWidget* widget) {
    if (!QAccessible::isActive()) return nullptr;
    return dynamic_cast<AreaAccessible*>(QAccessible::queryAccessibleInterface(widget));
}

}  // namespace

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
        shown_ = {};
        update();
    }
    void Drawn() {
        shown_ = {};
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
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

    void PaintPicture(QPaintEvent* event) {
        canvas.Flush();
        QPainter painter(this);
        if (whole) {
            // Scaled once per drawing, averaging the pixels each one covers.
            const QSize size(std::max(1, static_cast<int>(std::lround(picture->width() * scale))),
                             std::max(1, static_cast<int>(std::lround(picture->height() * scale))));
            if (shown_.size() != size) shown_ = picture->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            painter.fillRect(event->rect(), ToQColor(background));
            painter.drawImage(
                QPoint(static_cast<int>(std::lround(offset.x())), static_cast<int>(std::lround(offset.y()))), shown_);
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
    QImage shown_;  // the whole drawing at its scale
};

TDrawingArea::TDrawingArea(TForm& owner) : TControl(owner, new Scroller) {
    QScrollArea* scroll = Scroll();
    scroll->setFrameShape(QFrame::NoFrame);
    Areas().push_back({scroll, this});
    // Installed once, by the first drawing area.
    static const bool factory = [] {
        QAccessible::installFactory(AreaFactory);
        return true;
    }();
    (void)factory;
    // Tab reaches the drawing: the arrows then walk its labels.
    scroll->setFocusPolicy(Qt::StrongFocus);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidgetResizable(false);
    surface_ = new Surface(*this);
    surface_->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(surface_);
    surface_->setAutoFillBackground(false);  // setWidget turns it on
    surface_->setAttribute(Qt::WA_AlwaysShowToolTips);
    static_cast<Scroller*>(scroll)->onResize = [this] {
        if (surface_->whole) {
            surface_->resize(Scroll()->maximumViewportSize());
            surface_->Fit(Scroll()->maximumViewportSize());
        } else if (!surface_->picture) {
            surface_->resize(Scroll()->viewport()->size());
        } else {
            ScrollMoved();
        }
    };
    static_cast<Scroller*>(scroll)->onFocus = [this](bool in) {
        surface_->focused = in;
        if (in && OnFocusEnter) Application->Dispatch(OnFocusEnter);
        surface_->update();
    };
    static_cast<Scroller*>(scroll)->onKey = [this](QKeyEvent* event) {
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && shift)) {
            // The drawing area's menu, at the focused label or the middle of the view.
            const QRect ring = surface_->ToSurface(surface_->focusRing);
            const QPoint at = ring.isNull()
                                  ? surface_->mapFrom(Scroll()->viewport(), Scroll()->viewport()->rect().center())
                                  : ring.center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, surface_->mapTo(Widget()->parentWidget(), at),
                                   surface_->mapToGlobal(at));
            QCoreApplication::sendEvent(Widget()->parentWidget(), &menu);
            return true;
        }
        TAreaKey key;
        switch (event->key()) {
            case Qt::Key_Up: key = akUp; break;
            case Qt::Key_Down: key = akDown; break;
            case Qt::Key_Left: key = akLeft; break;
            case Qt::Key_Right: key = akRight; break;
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter: key = akChoose; break;
            default: return false;
        }
        bool used = false;
        if (OnKey) Application->Dispatch([&] { used = OnKey(key, ShiftOf(event->modifiers())); });
        return used;
    };
    for (QScrollBar* bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, [this] { ScrollMoved(); });
    // The zoom factor, over the view and not on the picture.
    flash_ = new QLabel(scroll);
    flash_->setAttribute(Qt::WA_TransparentForMouseEvents);
    flash_->setStyleSheet(
        "QLabel { background: rgba(255, 255, 255, 220); color: black; border: 1px solid #606060;"
        " padding: 2px 6px; }");
    flash_->hide();
    flashTimer_ = new QTimer(scroll);
    flashTimer_->setSingleShot(true);
    flashTimer_->setInterval(1200);
    QObject::connect(flashTimer_, &QTimer::timeout, flash_, &QWidget::hide);
}

TDrawingArea::~TDrawingArea() {
    surface_->canvas.Flush();
    std::erase_if(Areas(), [this](const auto& entry) { return entry.second == this; });
}

QScrollArea* TDrawingArea::Scroll() const { return static_cast<QScrollArea*>(Widget()); }

namespace {

// Painted around the view on each side, so that a short pan needs no drawing.
constexpr int kViewMargin = 96;

}  // namespace

TQtCanvas* TDrawingArea::UseView(int width, int height, TColor background) {
    surface_->canvas.Flush();
    surface_->shifted.reset();
    if (surface_->whole) {
        surface_->whole = false;
        surface_->pictureSize = {};
    }
    const QSize size(width, height);
    if (surface_->pictureSize != size) PlacePicture(width, height, ScrollX(), ScrollY());
    // The view and its margin, within the picture.
    const QSize view(std::min(width, ViewWidth() + 2 * kViewMargin), std::min(height, ViewHeight() + 2 * kViewMargin));
    const QPoint origin(std::clamp(ScrollX() - kViewMargin, 0, width - view.width()),
                        std::clamp(ScrollY() - kViewMargin, 0, height - view.height()));
    if (!surface_->picture || surface_->picture->size() != view)
        surface_->picture = std::make_unique<QImage>(MakeImage(view.width(), view.height()));
    surface_->picture->fill(ToQColor(background));
    surface_->origin = origin;
    surface_->background = background;
    surface_->canvas.SetView(surface_->picture.get(), origin, size);
    surface_->canvas.SetOnDraw([this] { surface_->update(); });
    surface_->update();
    return &surface_->canvas;
}

TCanvas* TDrawingArea::UseWholeView(int x1, int y1, int x2, int y2, TColor background) {
    surface_->canvas.Flush();
    surface_->shifted.reset();
    const QSize size(std::max(1, x2 - x1), std::max(1, y2 - y1));
    surface_->whole = true;
    if (!surface_->picture || surface_->picture->size() != size)
        surface_->picture = std::make_unique<QImage>(MakeImage(size.width(), size.height()));
    surface_->picture->fill(ToQColor(background));
    surface_->origin = QPoint(x1, y1);
    surface_->pictureSize = size;
    surface_->background = background;
    placing_ = true;
    surface_->resize(Scroll()->maximumViewportSize());  // no scroll bars
    placing_ = false;
    surface_->Fit(Scroll()->maximumViewportSize());
    surface_->canvas.SetDevice(surface_->picture.get());
    surface_->canvas.SetOnDraw([this] { surface_->Drawn(); });
    surface_->shifted = std::make_unique<TShiftedCanvas>(surface_->canvas, -x1, -y1);
    return surface_->shifted.get();
}

bool TDrawingArea::WholeView() const { return surface_->picture && surface_->whole; }

QRect TDrawingArea::ShownRect(int x1, int y1, int x2, int y2) const {
    return surface_->ToSurface(QRect(x1, y1, x2 - x1, y2 - y1)).translated(-ScrollX(), -ScrollY());
}

void TDrawingArea::PlacePicture(int width, int height, int x, int y) {
    placing_ = true;
    surface_->pictureSize = QSize(width, height);
    surface_->resize(width, height);  // the scroll bars take their new range
    ScrollTo(x, y);
    placing_ = false;
}

void TDrawingArea::DropPicture() {
    surface_->shifted.reset();
    surface_->canvas.SetDevice(nullptr);
    surface_->picture.reset();
    surface_->whole = false;
    surface_->pictureSize = {};
    surface_->resize(Scroll()->viewport()->size());
    surface_->update();
}

bool TDrawingArea::HasPicture() const { return surface_->picture != nullptr; }

QSize TDrawingArea::PictureSize() const { return surface_->picture ? surface_->pictureSize : QSize(); }

const QImage* TDrawingArea::View() {
    surface_->canvas.Flush();
    return surface_->picture.get();
}

QPoint TDrawingArea::ViewOrigin() const { return surface_->origin; }

bool TDrawingArea::ViewPainted() const {
    if (!surface_->picture || surface_->whole) return true;
    const QRect view(ScrollX(), ScrollY(), ViewWidth(), ViewHeight());
    const QRect painted(surface_->origin, surface_->picture->size());
    return painted.contains(view & QRect(QPoint(0, 0), surface_->pictureSize));
}

void TDrawingArea::ScrollMoved() {
    if (!placing_ && !ViewPainted() && OnViewMoved) Application->Dispatch(OnViewMoved);
}

void TDrawingArea::ShowFocusRing(int x1, int y1, int x2, int y2) {
    surface_->update(surface_->ToSurface(surface_->focusRing).adjusted(-4, -4, 4, 4));
    surface_->focusRing = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    surface_->update(surface_->ToSurface(surface_->focusRing).adjusted(-4, -4, 4, 4));
}

void TDrawingArea::HideFocusRing() { ShowFocusRing(0, 0, 0, 0); }

bool TDrawingArea::Focused() const { return surface_->focused; }

void TDrawingArea::SetFocus() { Widget()->setFocus(Qt::OtherFocusReason); }

void TDrawingArea::ScrollIntoView(int x1, int y1, int x2, int y2, int margin) {
    int x = ScrollX(), y = ScrollY();
    const int w = ViewWidth(), h = ViewHeight();
    if (x1 - margin < x) x = x1 - margin;
    else if (x2 + margin > x + w) x = x2 + margin - w;
    if (y1 - margin < y) y = y1 - margin;
    else if (y2 + margin > y + h) y = y2 + margin - h;
    if (x != ScrollX() || y != ScrollY()) ScrollTo(x, y);
}

void TDrawingArea::AccessibleChanged() {
    AreaAccessible* accessible = AccessibleOf(Widget());
    if (!accessible) return;
    accessible->Refresh();
    accessible->focus_ = -1;
    QAccessibleEvent named(Widget(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent reordered(Widget(), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
}

void TDrawingArea::AccessibleFocus(int index) {
    AreaAccessible* accessible = AccessibleOf(Widget());
    if (!accessible || index < 0 || index >= accessible->childCount()) return;
    accessible->focus_ = index;
    QAccessibleEvent focus(Widget(), QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
}

void TDrawingArea::Flash(const std::string& text) {
    flash_->setText(QString::fromStdString(text));
    flash_->adjustSize();
    flash_->move(Scroll()->viewport()->width() - flash_->width() - 8, 8);
    flash_->show();
    flash_->raise();
    flashTimer_->start();
}

int TDrawingArea::ScrollX() const { return Scroll()->horizontalScrollBar()->value(); }
int TDrawingArea::ScrollY() const { return Scroll()->verticalScrollBar()->value(); }

void TDrawingArea::ScrollTo(int x, int y) {
    Scroll()->horizontalScrollBar()->setValue(x);
    Scroll()->verticalScrollBar()->setValue(y);
}

int TDrawingArea::ViewWidth() const { return Scroll()->viewport()->width(); }
int TDrawingArea::ViewHeight() const { return Scroll()->viewport()->height(); }

}  // namespace vcl
