// SPDX-License-Identifier: MIT
#include "vcl/DrawingArea.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "vcl/AreaAccessible.h"
#include "vcl/DrawingSurface.h"

namespace vcl {

namespace {

// How long the whole drawing's images are kept after the view leaves it: a
// way back soon after, as toggling Ctrl+9 and Ctrl+0 is, takes no new memory.
constexpr int kKeepWholeMs = 5000;

// Keeps a picture-less surface exactly the size of the view, so that no
// scroll bar shows and the form's canvas is seen through it.
class Scroller : public QScrollArea {
public:
    // Called after Qt's own resize handling, so the viewport already has its new size.
    std::function<void()> onResize;
    // A key for the drawing: true when it was used.
    std::function<bool(QKeyEvent*)> onKey;
    // Whether the focus came or went, and whether a click brought it.
    std::function<void(bool, bool)> onFocus;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        if (onResize) onResize();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Keys that onKey declines go to QScrollArea, which scrolls on arrow keys; arrows that the
        // drawing uses therefore do not scroll.
        if (onKey && onKey(event)) event->accept();
        else QScrollArea::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QScrollArea::focusInEvent(event);
        if (onFocus) onFocus(true, event->reason() == Qt::MouseFocusReason);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QScrollArea::focusOutEvent(event);
        if (onFocus) onFocus(false, false);
    }
};

}  // namespace

// The control's widget is the Scroller, and the drawing surface becomes its scrolled child.
TDrawingArea::TDrawingArea(TForm& owner) : TControl(owner, new Scroller) {
    QScrollArea* scroll = Scroll();
    scroll->setFrameShape(QFrame::NoFrame);
    RegisterArea(scroll, this);
    // Tab reaches the drawing: the arrows then walk its labels.
    scroll->setFocusPolicy(Qt::StrongFocus);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // The surface is never sized by the scroll area: the code sets it to the picture's size, to
    // the viewport or to the whole room.
    scroll->setWidgetResizable(false);
    surface_ = new Surface(*this);
    surface_->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(surface_);
    surface_->setAutoFillBackground(false);  // setWidget turns it on
    surface_->setAttribute(Qt::WA_AlwaysShowToolTips);
    // There are three cases. A whole view is refitted to all the room, with no scroll bars. A view
    // without a picture follows the viewport so that the form shows through. A scrolled picture
    // keeps its size, but the larger view may uncover unpainted parts, which ScrollMoved checks.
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
    static_cast<Scroller*>(scroll)->onFocus = [this](bool in, bool byPointer) {
        surface_->focused = in;
        // The focused flag is set before OnFocusEnter runs, and the repaint below shows or hides
        // the ring.
        if (in && OnFocusEnter) Application->Dispatch([this, byPointer] { OnFocusEnter(byPointer); });
        surface_->update();
    };
    static_cast<Scroller*>(scroll)->onKey = [this](QKeyEvent* event) {
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        // The Menu key and Shift+F10 both open the context menu, as they do elsewhere on the
        // desktop.
        if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && shift)) {
            // The drawing area's menu, at the focused label or the middle of the view.
            const QRect ring = surface_->ToSurface(surface_->focusRing);
            const QPoint at = ring.isNull()
                                  ? surface_->mapFrom(Scroll()->viewport(), Scroll()->viewport()->rect().center())
                                  : ring.center();
            // The event goes to the area widget's parent, with the position mapped into the
            // parent's coordinates, so the form's context menu handler treats it like a right
            // click there.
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
        // When OnKey is unset or declines the key, false lets the Scroller handle it.
        if (OnKey) Application->Dispatch([&] { used = OnKey(key, ShiftOf(event->modifiers())); });
        return used;
    };
    // Scrolling by the bars, by keys or by ScrollTo all pass through valueChanged, so ScrollMoved
    // sees each move.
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
    // Each Flash restarts the timer, so the label hides 1.2 seconds after the last one.
    flashTimer_->setInterval(1200);
    QObject::connect(flashTimer_, &QTimer::timeout, flash_, &QWidget::hide);
    keepTimer_ = new QTimer(scroll);
    keepTimer_->setSingleShot(true);
    keepTimer_->setInterval(kKeepWholeMs);
    QObject::connect(keepTimer_, &QTimer::timeout, [this] { DropKeptImages(); });
}

TDrawingArea::~TDrawingArea() {
    // Pending drawing is flushed before the area stops being known to accessibility.
    surface_->canvas.Flush();
    ForgetArea(this);
}

QScrollArea* TDrawingArea::Scroll() const { return static_cast<QScrollArea*>(Widget()); }

namespace {

// Painted around the view on each side, so that a short pan needs no drawing.
constexpr int kViewMargin = 96;

// Fills the image with `colour` but for `painted`, in picture coordinates,
// where the image's top left corner is at `origin`.
void FillBut(QImage& image, QPoint origin, const TRect* painted, const QColor& colour) {
    // Without a painted rectangle, the whole image is filled.
    if (!painted) return image.fill(colour);
    // TRect's right and bottom are exclusive. With painted Left 100 and Right 300 and origin x 50,
    // the inner rectangle starts at x 50 and is 200 wide.
    const QRect inner(painted->Left - origin.x(), painted->Top - origin.y(), painted->Right - painted->Left,
                      painted->Bottom - painted->Top);
    QPainter painter(&image);
    // Source mode replaces pixels, alpha included, instead of blending over what the last drawing
    // left.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Subtracting the painted rectangle leaves up to four bands around it, and only these are
    // cleared.
    for (const QRect& r : QRegion(image.rect()).subtracted(inner)) painter.fillRect(r, colour);
}

}  // namespace

TQtCanvas* TDrawingArea::UseView(int width, int height, TColor background, const TRect* painted) {
    surface_->canvas.Flush();
    surface_->shifted.reset();
    DropKeptImages();  // a zoomed view has memory of its own
    if (surface_->whole) {
        surface_->whole = false;
        surface_->pictureSize = {};
        surface_->DropScaled();
    }
    const QSize size(width, height);
    // A new picture size resizes the surface, so the scroll bars take the new range while the
    // scroll position stays where it was.
    if (surface_->pictureSize != size) PlacePicture(width, height, ScrollX(), ScrollY());
    // The view and its margin, within the picture.
    const QSize view(std::min(width, ViewWidth() + 2 * kViewMargin), std::min(height, ViewHeight() + 2 * kViewMargin));
    const QPoint origin(std::clamp(ScrollX() - kViewMargin, 0, width - view.width()),
                        std::clamp(ScrollY() - kViewMargin, 0, height - view.height()));
    // An image of the same size is reused, so scrolling allocates nothing.
    if (!surface_->picture || surface_->picture->size() != view)
        surface_->picture = std::make_unique<QImage>(MakeImage(view.width(), view.height()));
    FillBut(*surface_->picture, origin, painted, ToQColor(background));
    surface_->origin = origin;
    surface_->background = background;
    surface_->canvas.SetView(surface_->picture.get(), origin, size);
    surface_->ForgetAsked();
    surface_->SetOpaque(true);
    // Each draw on the canvas marks the surface changed so that it repaints.
    surface_->canvas.SetOnDraw([this] { surface_->Changed(); });
    surface_->update();
    return &surface_->canvas;
}

TCanvas* TDrawingArea::UseWholeView(int x1, int y1, int x2, int y2, TColor background, const TRect* painted) {
    surface_->canvas.Flush();
    surface_->shifted.reset();
    // A rectangle that is empty or inverted still gets a 1×1 image.
    const QSize size(std::max(1, x2 - x1), std::max(1, y2 - y1));
    surface_->whole = true;
    // Kept images come back only when no picture is set and the size matches what is asked for
    // now.
    if (!surface_->picture && surface_->keptWhole && surface_->keptWhole->size() == size) {
        surface_->picture = std::move(surface_->keptWhole);
        surface_->GiveScaled(std::move(surface_->keptScaled));
    }
    DropKeptImages();
    if (!surface_->picture || surface_->picture->size() != size)
        surface_->picture = std::make_unique<QImage>(MakeImage(size.width(), size.height()));
    FillBut(*surface_->picture, QPoint(x1, y1), painted, ToQColor(background));
    surface_->origin = QPoint(x1, y1);
    surface_->pictureSize = size;
    surface_->background = background;
    // placing_ keeps ScrollMoved quiet while the resize moves the scroll bars.
    placing_ = true;
    surface_->resize(Scroll()->maximumViewportSize());  // no scroll bars
    placing_ = false;
    surface_->Fit(Scroll()->maximumViewportSize());
    surface_->canvas.SetDevice(surface_->picture.get());
    surface_->ForgetAsked();
    surface_->SetOpaque(true);
    surface_->canvas.SetOnDraw([this] { surface_->Drawn(); });
    // The shifted canvas moves drawing by -x1, -y1, so picture coordinates land at the image's
    // corner. It lives until the next UseView, UseWholeView or DropPicture resets it.
    surface_->shifted = std::make_unique<TShiftedCanvas>(surface_->canvas, -x1, -y1);
    return surface_->shifted.get();
}

bool TDrawingArea::WholeView() const { return surface_->picture && surface_->whole; }

QRect TDrawingArea::ShownRect(int x1, int y1, int x2, int y2) const {
    // The rectangle is converted to surface coordinates and then made relative to the scrolled
    // viewport.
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
    // Only whole views are kept. A scrolled picture is freed at once.
    if (surface_->whole && surface_->picture) {
        // Out of the whole drawing, as a Ctrl+0 after Ctrl+9 is: its images
        // wait a moment for the way back.
        surface_->keptWhole = std::move(surface_->picture);
        surface_->keptScaled = surface_->TakeScaled();
        // After kKeepWholeMs with no new whole view, DropKeptImages frees the kept images.
        keepTimer_->start();
    }
    surface_->picture.reset();
    surface_->DropScaled();
    surface_->whole = false;
    surface_->pictureSize = {};
    surface_->SetOpaque(false);  // the form's canvas shows through
    surface_->resize(Scroll()->viewport()->size());
    surface_->update();
}

// Stopping the timer first means a later timeout cannot free images that have since been kept
// again.
void TDrawingArea::DropKeptImages() {
    keepTimer_->stop();
    surface_->keptWhole.reset();
    surface_->keptScaled = QImage();
}

std::size_t TDrawingArea::KeptBytes() const {
    // The kept images count here until they are reused or the timer frees them.
    const std::size_t whole = surface_->keptWhole ? static_cast<std::size_t>(surface_->keptWhole->sizeInBytes()) : 0;
    return whole + static_cast<std::size_t>(surface_->keptScaled.sizeInBytes());
}

void TDrawingArea::ForgetLabels() { surface_->canvas.ForgetLabels(); }

bool TDrawingArea::HasPicture() const { return surface_->picture != nullptr; }

// Without a picture, the size is empty whatever pictureSize holds.
QSize TDrawingArea::PictureSize() const { return surface_->picture ? surface_->pictureSize : QSize(); }

const QImage* TDrawingArea::View() {
    // Flushed so that the image holds all drawing done so far.
    surface_->canvas.Flush();
    return surface_->picture.get();
}

QPoint TDrawingArea::ViewOrigin() const { return surface_->origin; }

QImage TDrawingArea::ShownImage(QRect* part) {
    surface_->canvas.Flush();
    if (!surface_->picture) return {};
    const QSize view(ViewWidth(), ViewHeight());
    QImage shown = MakeImage(view.width(), view.height());
    shown.fill(ToQColor(surface_->background));
    QPainter painter(&shown);
    // The whole view is painted from its scaled copy at the rounded offset, and the part reported
    // is the whole picture's rectangle.
    if (surface_->whole) {
        const QImage& scaled = surface_->Scaled();
        const QPoint at(static_cast<int>(std::lround(surface_->offset.x())),
                        static_cast<int>(std::lround(surface_->offset.y())));
        painter.drawImage(at, scaled);
        painter.end();
        if (part) *part = QRect(surface_->origin, surface_->picture->size());
        return shown;
    }
    // With a 1000×800 picture, a 500×400 view and scroll at 600, the part in view is x 600 to
    // 1000, which is 400 wide.
    const QRect inView = QRect(QPoint(ScrollX(), ScrollY()), view) & QRect(QPoint(0, 0), surface_->pictureSize);
    const QRect painted = inView & QRect(surface_->origin, surface_->picture->size());
    painter.drawImage(painted.topLeft() - inView.topLeft(), *surface_->picture, painted.translated(-surface_->origin));
    painter.end();
    if (part) *part = inView;
    // Cropped to the part in view, so the image is smaller than the viewport when the picture is.
    return shown.copy(QRect(QPoint(0, 0), inView.size()));
}

bool TDrawingArea::ViewPainted() const {
    // Whole views and the absence of a picture count as painted, so they never ask for a redraw.
    if (!surface_->picture || surface_->whole) return true;
    const QRect view(ScrollX(), ScrollY(), ViewWidth(), ViewHeight());
    const QRect painted(surface_->origin, surface_->picture->size());
    // The view is first clipped to the picture, so the empty space beside a small picture never
    // calls for painting.
    return painted.contains(view & QRect(QPoint(0, 0), surface_->pictureSize));
}

void TDrawingArea::ScrollMoved() {
    // Redraws are asked for only when the user or a resize moved the view out of the painted
    // image, and not during PlacePicture.
    if (!placing_ && !ViewPainted() && OnViewMoved) Application->Dispatch(OnViewMoved);
}

void TDrawingArea::ShowFocusRing(int x1, int y1, int x2, int y2) {
    // The old ring's area is repainted, then the new ring's, each with 4 pixels to spare for the
    // ring's width.
    surface_->update(surface_->ToSurface(surface_->focusRing).adjusted(-4, -4, 4, 4));
    // The exclusive right and bottom become QRect's inclusive corner. HideFocusRing's 0,0,0,0
    // gives a null rectangle, so the menu key then opens the menu at the view's centre.
    surface_->focusRing = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    surface_->update(surface_->ToSurface(surface_->focusRing).adjusted(-4, -4, 4, 4));
}

void TDrawingArea::HideFocusRing() { ShowFocusRing(0, 0, 0, 0); }

void TDrawingArea::ScrollIntoView(int x1, int y1, int x2, int y2, int margin) {
    int x = ScrollX(), y = ScrollY();
    const int w = ViewWidth(), h = ViewHeight();
    // With the view at x 100 and 500 wide, a label at x1 50 with margin 10 scrolls to x 40. A
    // label wider than the view aligns its left edge.
    if (x1 - margin < x) x = x1 - margin;
    else if (x2 + margin > x + w) x = x2 + margin - w;
    if (y1 - margin < y) y = y1 - margin;
    else if (y2 + margin > y + h) y = y2 + margin - h;
    // Values beyond the range are clamped by the scroll bars.
    if (x != ScrollX() || y != ScrollY()) ScrollTo(x, y);
}

void TDrawingArea::Flash(const std::string& text) {
    flash_->setText(QString::fromStdString(text));
    flash_->adjustSize();
    // The label is placed 8 pixels in from the viewport's top right corner.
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

QSize TDrawingArea::SettledViewSize() const {
    // The scroll bars of a new size show or hide in a queued call; until then
    // the viewport has its old size, which a view centred now would be off by.
    const QSize room = Scroll()->maximumViewportSize();
    // With no picture or a whole view, no scroll bar will show, so all the room is the view.
    if (surface_->pictureSize.isEmpty() || surface_->whole) return room;
    const QSize picture = surface_->pictureSize;
    const int bar = Scroll()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Scroll()->verticalScrollBar());
    // With a room of 800×600, bars of 15 pixels and a 790×700 picture, only the vertical bar is
    // needed at first; it leaves 785 pixels across, so the horizontal bar is needed too, which
    // gives 785×585.
    bool across = picture.width() > room.width(), down = picture.height() > room.height();
    if (across && !down) down = picture.height() > room.height() - bar;
    if (down && !across) across = picture.width() > room.width() - bar;
    return {room.width() - (down ? bar : 0), room.height() - (across ? bar : 0)};
}
int TDrawingArea::ViewHeight() const { return Scroll()->viewport()->height(); }

}  // namespace vcl
