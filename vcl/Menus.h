// SPDX-License-Identifier: MIT
#pragma once
// Popup menus and their commands.

#include <memory>
#include <string>

#include "vcl/Forms.h"

class QAction;
class QMenu;

namespace vcl {

// A command of a popup menu, with its keyboard shortcut.
class TMenuItem : public TObject {
public:
    TMenuItem();
    ~TMenuItem() override;
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // "Ctrl+S", "Ctrl+C", ...: active while the item's form is the active window.
    void SetShortCut(const std::string& keys);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Runs OnClick as choosing the item would, unless it is disabled.
    void Click();
    TNotifyEvent OnClick;
    QAction* Action() const { return action_.get(); }

private:
    std::unique_ptr<QAction> action_;
};

class TPopupMenu : public TObject {
public:
    TPopupMenu();
    ~TPopupMenu() override;
    void Add(TMenuItem& item);
    QMenu* Menu() const { return menu_.get(); }

private:
    std::unique_ptr<QMenu> menu_;
};

}  // namespace vcl
