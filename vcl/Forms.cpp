// SPDX-License-Identifier: MIT
#include "vcl/Forms.h"

#include <malloc.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStringList>
#include <QThreadPool>
#include <QTranslator>
#include <QtMath>
#include <algorithm>
#include <utility>

#include "vcl/Background.h"
#include "vcl/Menus.h"

namespace vcl {

TApplication* Application = nullptr;

namespace {

QFont ToQFont(const TFontSpec& design) {
    QFont font = CanvasBaseFont();
    if (design.Name != "Tahoma") font.setFamily(QString::fromStdString(design.Name));
    font.setPixelSize(std::max(1, design.Height < 0 ? -design.Height : PointsToPixels(design.Height)));
    return font;
}

// Qt keeps a font's colour in the palette's text roles; disabled text keeps
// the style's own grey.
void ApplyFont(QWidget* widget, const TFontSpec& design) {
    widget->setFont(ToQFont(design));
    QPalette palette = widget->palette();
    const QColor colour = ToQColor(design.Color);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, colour);
    widget->setPalette(palette);
}

// The canvas image in the device pixels of the window's screen, drawn in the
// same logical coordinates: sharp on a scaled screen, the same at a scale of 1.
QImage CanvasImageFor(const QWidget& window) {
    const qreal ratio = window.devicePixelRatioF();
    if (ratio == 1.0) return MakeImage(window.width(), window.height());
    QImage image = MakeImage(qCeil(window.width() * ratio), qCeil(window.height() * ratio));
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

// ---- the form's window ----------------------------------------------------

class TForm::FormWindow : public QWidget {
public:
    explicit FormWindow(TForm& form) : form_(form) {}
    // The canvas drew: one repaint is asked for however many operations drew.
    void Changed() {
        if (repaintAsked_) return;
        repaintAsked_ = true;
        update();
    }
    // A repaint asked for and never given (while hidden) is asked again.
    void ForgetAsked() { repaintAsked_ = false; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        form_.ClientResized();
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (!form_.popupMenu_) return;
        bool handled = false;
        if (form_.OnContextPopup)
            Application->Dispatch([&] { form_.OnContextPopup(&form_, {event->pos().x(), event->pos().y()}, handled); });
        if (!handled) form_.popupMenu_->Menu()->popup(event->globalPos());
    }
    void paintEvent(QPaintEvent* event) override {
        repaintAsked_ = false;
        form_.canvas_->Flush();
        QPainter painter(this);
        // The source rectangle is in the image's device pixels.
        const qreal ratio = form_.image_.devicePixelRatio();
        const QRect area = event->rect();
        // The image covers the window but between a resize and its new image:
        // filling all of it first cost a press a twentieth of its time.
        const QRect covered(0, 0, static_cast<int>(form_.image_.width() / ratio),
                            static_cast<int>(form_.image_.height() / ratio));
        if (!covered.contains(area)) painter.fillRect(area, ToQColor(form_.color_));
        painter.drawImage(QPointF(area.topLeft()), form_.image_,
                          QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    }

private:
    TForm& form_;
    bool repaintAsked_ = false;
};

TForm::TForm() : window_(std::make_unique<FormWindow>(*this)), canvas_(std::make_unique<TQtCanvas>()) {
    window_->setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_->SetOnDraw([this] { window_->Changed(); });
    image_ = CanvasImageFor(*window_);
    image_.fill(ToQColor(color_));
    canvas_->SetDevice(&image_);
}

TForm::~TForm() { canvas_->Flush(); }

QWidget* TForm::Window() const { return window_.get(); }

int TForm::Width() const { return window_->frameGeometry().width(); }
int TForm::Height() const { return window_->frameGeometry().height(); }

void TForm::SetWidth(int value) {
    const int decoration = window_->frameGeometry().width() - window_->width();
    window_->resize(std::max(0, value - decoration), window_->height());
}

void TForm::SetHeight(int value) {
    const int decoration = window_->frameGeometry().height() - window_->height();
    window_->resize(window_->width(), std::max(0, value - decoration));
}

void TForm::SetClientWidth(int value) { window_->resize(value, window_->height()); }
void TForm::SetClientHeight(int value) { window_->resize(window_->width(), value); }
int TForm::ClientWidth() const { return window_->width(); }
int TForm::ClientHeight() const { return window_->height(); }

void TForm::SetCaption(const std::string& caption) { window_->setWindowTitle(QString::fromStdString(caption)); }
std::string TForm::Caption() const { return window_->windowTitle().toStdString(); }
void TForm::SetFont(const TFontSpec& font) { ApplyFont(window_.get(), font); }

void TForm::SetColor(TColor color) {
    color_ = color;
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    window_->setPalette(palette);
    Invalidate();
}

void TForm::ClientResized() {
    // A new image in the form's colour; the old picture is not kept across a resize.
    canvas_->Flush();
    window_->ForgetAsked();
    image_ = CanvasImageFor(*window_);
    image_.fill(ToQColor(color_));
    canvas_->SetDevice(&image_);
    if (OnResize) Application->Dispatch([this] { OnResize(this); });
}

void TForm::Invalidate() {
    canvas_->Flush();
    window_->ForgetAsked();
    image_.fill(ToQColor(color_));
    window_->update();
}

const QImage& TForm::CanvasImage() {
    canvas_->Flush();
    return image_;
}

void TForm::Show() {
    if (Position == poDesktopCenter && !window_->isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window_->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
    }
    window_->show();
}

void TForm::Close() { window_->close(); }

void TForm::SetPopupMenu(TPopupMenu* menu) {
    if (popupMenu_)
        for (QAction* action : popupMenu_->Menu()->actions()) window_->removeAction(action);
    popupMenu_ = menu;
    if (popupMenu_) window_->addActions(popupMenu_->Menu()->actions());
}

void TForm::AddShortcut(const std::string& keys, std::function<void()> action) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromStdString(keys)), window_.get());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, [action = std::move(action)] { Application->Dispatch(action); });
}

void TForm::DoCreate() {
    if (OnCreate) Application->Dispatch([this] { OnCreate(this); });
}

// ---- what every control shares --------------------------------------------

TControl::TControl(TForm& owner, QWidget* widget) : widget_(widget), tabOrder_(owner.NextTabOrder()) {
    widget_->setParent(owner.Window());
    widget_->show();
}

void TControl::Apply() { widget_->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_)); }
void TControl::SetLeft(int value) {
    left_ = value;
    Apply();
}
void TControl::SetTop(int value) {
    top_ = value;
    Apply();
}
void TControl::SetWidth(int value) {
    width_ = value;
    Apply();
}
void TControl::SetHeight(int value) {
    height_ = value;
    Apply();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Apply();
}

void TControl::SetFont(const TFontSpec& font) { ApplyFont(widget_, font); }
void TControl::SetHint(const std::string& hint) { widget_->setToolTip(QString::fromStdString(hint)); }
std::string TControl::Hint() const { return widget_->toolTip().toStdString(); }
void TControl::SetAccessibleName(const std::string& name) { widget_->setAccessibleName(QString::fromStdString(name)); }

std::string Tr(const char* context, const char* text) {
    return QCoreApplication::translate(context, text).toStdString();
}

// ---- application ----------------------------------------------------------

TApplication::TApplication(int& argc, char** argv) : qt_(std::make_unique<QApplication>(argc, argv)) {
    // A window's images come and go with zooms, copies and presses: each of a
    // megabyte or more is mapped on its own and given back when it goes. Left
    // to itself, glibc raises this threshold to the largest block freed and
    // from then on keeps such images in its heap, which only grows over a
    // long use.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Fixing that threshold fixes glibc's trim threshold too, at 128 kB, and
    // the heap's top would be given back and faulted in again at every
    // drawing; the form gives it back where a picture goes (malloc_trim).
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    // Qt's raster engine cuts a fill of more than about a hundred rows into
    // pieces for the global thread pool and waits for them: for a scroll
    // bar's few thousand pixels, waking a thread per core costs several times
    // the fill. One thread takes the pieces in turn.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Qt's own words (the file and colour dialogs' buttons and labels) from
    // Qt's catalogue for the locale, from qt6-translations-l10n when it is
    // installed; then the program's own where it links in a catalogue for it
    // (":/i18n/NAME_ja.qm"), in English otherwise.
    auto* qtWords = new QTranslator(qt_.get());
    if (qtWords->load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtWords);
    else delete qtWords;
    QStringList names;
    for (const QString& file : QDir(":/i18n").entryList({"*.qm"}, QDir::Files)) {
        const QString name = file.left(file.indexOf('_'));
        if (!names.contains(name)) names << name;
    }
    for (const QString& name : names) {
        auto* translator = new QTranslator(qt_.get());
        if (translator->load(QLocale(), name, "_", ":/i18n")) QCoreApplication::installTranslator(translator);
        else delete translator;
    }
    Application = this;
}

TApplication::~TApplication() {
    WaitForBackgroundWork();
    forms_.clear();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() { (void)CanvasBaseFont(); }

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    TForm* created = form.get();
    forms_.push_back(std::move(form));
    created->DoCreate();
}

int TApplication::Run() {
    if (TForm* main = MainForm()) main->Show();
    return QApplication::exec();
}

void TApplication::ShowException(const std::exception& error) {
    QWidget* parent = MainForm() ? MainForm()->Window() : nullptr;
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), QString::fromStdString(error.what()));
}

void TApplication::HandleException(const std::exception& error) {
    if (OnException) OnException(error);
    else ShowException(error);
}

void TApplication::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleException(Exception(""));
    }
}

}  // namespace vcl
