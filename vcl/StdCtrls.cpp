// SPDX-License-Identifier: MIT
#include "vcl/StdCtrls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace vcl {

namespace {

// With nothing selected in a box, Ctrl+C is left to the window's own shortcut.
class CopyWithoutSelection : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true for a ShortcutOverride keeps the edit from claiming the key, so Ctrl+C then
    // reaches the window's shortcut instead of copying.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* edit = static_cast<QLineEdit*>(watched);
            // With text selected the event goes on to the edit, which copies its own selection.
            if (key->matches(QKeySequence::Copy) && !edit->hasSelectedText()) return true;
        }
        // Every other event and key passes through untouched.
        return false;
    }
};

}  // namespace

TEdit::TEdit(TForm& owner) : TControl(owner, new QLineEdit) {
    // The filter is parented to the widget, so Qt deletes it along with the edit.
    Widget()->installEventFilter(new CopyWithoutSelection(Widget()));
    QObject::connect(static_cast<QLineEdit*>(Widget()), &QLineEdit::returnPressed, [this] {
        // OnReturn is tested when Return is pressed, and the callback captures this, so the edit
        // must be alive when Dispatch runs it.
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
// QAbstractButton::click emits clicked, so OnClick takes the same Dispatch path as a real click;
// it does nothing while the button is disabled.
void TButton::Click() { static_cast<QPushButton*>(Widget())->click(); }

}  // namespace vcl
