// SPDX-License-Identifier: MIT
#include "vcl/Menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace vcl {

// WindowShortcut lets the shortcut fire only while the action's widget is in the active top-level
// window.
TMenuItem::TMenuItem() : action_(std::make_unique<QAction>()) {
    action_->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action_.get(), &QAction::triggered, [this] {
        // OnClick is tested when the action triggers but is handed to Application->Dispatch
        // instead of being run inside the Qt signal; the callback captures this, so the item must
        // be alive when it runs.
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
// QAction::trigger does nothing on a disabled action, so Click then never reaches OnClick.
void TMenuItem::Click() { action_->trigger(); }

TPopupMenu::TPopupMenu() : menu_(std::make_unique<QMenu>()) {}
TPopupMenu::~TPopupMenu() = default;
// The menu only refers to the action, which the item owns, so the item has to outlive the menu's
// use of it.
void TPopupMenu::Add(TMenuItem& item) { menu_->addAction(item.Action()); }

}  // namespace vcl
