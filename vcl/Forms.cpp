// SPDX-License-Identifier: MIT
#include "vcl/Forms.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTranslator>
#include <QtMath>
#include <algorithm>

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
        form_.canvas_->Flush();
        QPainter painter(this);
        painter.fillRect(event->rect(), ToQColor(form_.color_));
        // The source rectangle is in the image's device pixels.
        const qreal ratio = form_.image_.devicePixelRatio();
        const QRect area = event->rect();
        painter.drawImage(QPointF(area.topLeft()), form_.image_,
                          QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    }

private:
    TForm& form_;
};

TForm::TForm() : window_(std::make_unique<FormWindow>(*this)), canvas_(std::make_unique<TQtCanvas>()) {
    window_->setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_->SetOnDraw([this] { window_->update(); });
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
    image_ = CanvasImageFor(*window_);
    image_.fill(ToQColor(color_));
    canvas_->SetDevice(&image_);
    if (OnResize) Application->Dispatch([this] { OnResize(this); });
}

void TForm::Invalidate() {
    canvas_->Flush();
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

void TForm::DoCreate() {
    if (OnCreate) Application->Dispatch([this] { OnCreate(this); });
}

// ---- controls -------------------------------------------------------------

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
    left_ = left, top_ = top, width_ = width, height_ = height;
    Apply();
}

void TControl::SetFont(const TFontSpec& font) { ApplyFont(widget_, font); }
void TControl::SetHint(const std::string& hint) { widget_->setToolTip(QString::fromStdString(hint)); }
std::string TControl::Hint() const { return widget_->toolTip().toStdString(); }
void TControl::SetAccessibleName(const std::string& name) { widget_->setAccessibleName(QString::fromStdString(name)); }

std::string Tr(const char* context, const char* text) {
    return QCoreApplication::translate(context, text).toStdString();
}

namespace {

// With nothing selected in a box, Ctrl+C is left to the window's own shortcut.
class CopyWithoutSelection : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* edit = static_cast<QLineEdit*>(watched);
            if (key->matches(QKeySequence::Copy) && !edit->hasSelectedText()) return true;
        }
        return false;
    }
};

}  // namespace

TEdit::TEdit(TForm& owner) : TControl(owner, new QLineEdit) {
    Widget()->installEventFilter(new CopyWithoutSelection(Widget()));
    QObject::connect(static_cast<QLineEdit*>(Widget()), &QLineEdit::returnPressed, [this] {
        if (OnReturn) Application->Dispatch([this] { OnReturn(this); });
    });
}

std::string TEdit::Text() const { return static_cast<QLineEdit*>(Widget())->text().toStdString(); }
void TEdit::SetText(const std::string& text) {
    static_cast<QLineEdit*>(Widget())->setText(QString::fromStdString(text));
}

TButton::TButton(TForm& owner) : TControl(owner, new QPushButton) {
    QObject::connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked, [this] {
        if (OnClick) Application->Dispatch([this] { OnClick(this); });
    });
}

std::string TButton::Caption() const { return static_cast<QPushButton*>(Widget())->text().toStdString(); }
void TButton::SetCaption(const std::string& caption) {
    static_cast<QPushButton*>(Widget())->setText(QString::fromStdString(caption));
}
void TButton::Click() { static_cast<QPushButton*>(Widget())->click(); }

TColorDialog::TColorDialog(TForm& owner) : owner_(owner) {}

bool TColorDialog::Execute() {
    QColorDialog dialog(ToQColor(Color), owner_.Window());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QColor chosen = dialog.selectedColor();
    Color = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

// ---- menus and the save dialog ---------------------------------------------

TMenuItem::TMenuItem() : action_(std::make_unique<QAction>()) {
    action_->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action_.get(), &QAction::triggered, [this] {
        if (OnClick) Application->Dispatch([this] { OnClick(this); });
    });
}

TMenuItem::~TMenuItem() = default;

std::string TMenuItem::Caption() const { return action_->text().toStdString(); }
void TMenuItem::SetCaption(const std::string& caption) { action_->setText(QString::fromStdString(caption)); }
void TMenuItem::SetShortCut(const std::string& keys) {
    action_->setShortcut(QKeySequence(QString::fromStdString(keys), QKeySequence::PortableText));
}
bool TMenuItem::Enabled() const { return action_->isEnabled(); }
void TMenuItem::SetEnabled(bool enabled) { action_->setEnabled(enabled); }
void TMenuItem::Click() { action_->trigger(); }

TPopupMenu::TPopupMenu() : menu_(std::make_unique<QMenu>()) {}
TPopupMenu::~TPopupMenu() = default;
void TPopupMenu::Add(TMenuItem& item) { menu_->addAction(item.Action()); }

TSaveDialog::TSaveDialog(TForm& owner) : owner_(owner) {}

bool TSaveDialog::Execute() {
    QFileDialog dialog(owner_.Window(), QString::fromStdString(Title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    const QStringList parts = QString::fromStdString(Filter).split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.empty()) dialog.selectFile(QString::fromStdString(FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = dialog.selectedFiles().front().toStdString();
    FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

// ---- application ----------------------------------------------------------

TApplication::TApplication(int& argc, char** argv) : qt_(std::make_unique<QApplication>(argc, argv)) {
    // The program's own words in Japanese for a Japanese locale, in English otherwise.
    auto* translator = new QTranslator(qt_.get());
    if (translator->load(QLocale(), "hasse", "_", ":/i18n")) QCoreApplication::installTranslator(translator);
    Application = this;
}

TApplication::~TApplication() {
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
