// SPDX-License-Identifier: MIT
#pragma once
// The window layer the program is written against: an application object that
// owns the forms and reports errors, forms with an outer size, a canvas and
// their keyboard shortcuts, and the base of the controls laid on them. The
// controls are in StdCtrls.h, the dialogs in Dialogs.h, the menus in Menus.h.
// It sits on Qt Widgets.

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Graphics.h"
#include "vcl/QtCanvas.h"
#include "vcl/SysUtils.h"

class QApplication;
class QWidget;

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Font of a form or control; Height is negative for the character height in pixels.
struct TFontSpec {
    std::string Name = "Tahoma";
    int Height = -11;
    TColor Color = clWindowText;
};

class TForm;
class TPopupMenu;

// A control on a form. Bounds are kept as set, negative sizes included; the
// widget gets them clamped at zero.
class TControl : public TObject {
public:
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    void SetBounds(int left, int top, int width, int height);
    void SetFont(const TFontSpec& font);  // a font of its own instead of the form's
    // The tooltip shown when the pointer rests on the control.
    void SetHint(const std::string& hint);
    std::string Hint() const;
    // The name a screen reader gives the control.
    void SetAccessibleName(const std::string& name);
    int TabOrder() const { return tabOrder_; }
    QWidget* Widget() const { return widget_; }

protected:
    TControl(TForm& owner, QWidget* widget);

private:
    void Apply();
    QWidget* widget_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int tabOrder_ = 0;
};

struct TPoint {
    int X = 0, Y = 0;
};

// Where the user right-clicked (or pressed the menu key), in client
// coordinates; setting Handled keeps the popup menu closed.
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

enum TPosition { poDesigned, poDesktopCenter };

class TForm : public TObject {
public:
    TForm();
    ~TForm() override;

    // The outer size, decorations included where the window manager adds them.
    int Width() const;
    int Height() const;
    void SetWidth(int value);
    void SetHeight(int value);
    void SetClientWidth(int value);
    void SetClientHeight(int value);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void SetFont(const TFontSpec& font);
    void SetColor(TColor color);
    TColor Color() const { return color_; }
    TPosition Position = poDesigned;

    // Draws into an image that the window shows, so a diagram survives being
    // covered; the image has the client size, in device pixels of the screen.
    TQtCanvas* Canvas() { return canvas_.get(); }
    // Clears the image to the form's colour at once and repaints.
    void Invalidate();
    void Show();
    void Close();

    TNotifyEvent OnCreate;
    TNotifyEvent OnResize;
    // Shown on a right click in the form, its items' shortcuts active on the form.
    void SetPopupMenu(TPopupMenu* menu);
    TContextPopupEvent OnContextPopup;
    // Runs `action` when `keys` ("Ctrl+0", "Esc") are pressed while the form is the active window.
    void AddShortcut(const std::string& keys, std::function<void()> action);

    QWidget* Window() const;
    // What the window shows of the canvas now.
    const QImage& CanvasImage();

private:
    friend class TApplication;
    friend class TControl;
    class FormWindow;
    void DoCreate();
    void ClientResized();
    int NextTabOrder() { return tabOrder_++; }

    std::unique_ptr<FormWindow> window_;
    QImage image_;
    std::unique_ptr<TQtCanvas> canvas_;
    TColor color_ = clBtnFace;
    int tabOrder_ = 0;
    TPopupMenu* popupMenu_ = nullptr;
};

class TApplication : public TObject {
public:
    // Sets up Qt; the one instance is also `Application`.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();
    bool MainFormOnTaskBar = false;

    // Makes a form, stores it in `reference` before its OnCreate runs, and makes
    // the first form created the main form.
    template <typename T>
    void CreateForm(T*& reference) {
        auto form = std::make_unique<T>();
        reference = form.get();
        AdoptForm(std::move(form));
    }

    // Shows the main form and runs the event loop until it is closed.
    int Run();
    void ShowException(const std::exception& error);
    // Reports an error that left an event handler: OnException if set, else a message box.
    void HandleException(const std::exception& error);
    // Runs an event handler, reporting what it throws; the loop goes on.
    void Dispatch(const std::function<void()>& handler);

    std::function<void(const std::exception&)> OnException;
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    std::unique_ptr<QApplication> qt_;
    std::vector<std::unique_ptr<TForm>> forms_;
};

extern TApplication* Application;

// `text` in the language of the user's locale, from the translations the
// application loaded (`context` is the class the text belongs to); as it is without one.
std::string Tr(const char* context, const char* text);

}  // namespace vcl
