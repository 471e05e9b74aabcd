// SPDX-License-Identifier: MIT
#pragma once
// Inside vcl only: the drawing area as screen readers see it, a named graphic
// whose children are its labels. A label's interface is made when a screen
// reader first asks for it, and asks the area for its name, place and state
// each time, so a redraw builds nothing here.

#include <QAccessible>
#include <QAccessibleWidget>
#include <string>
#include <vector>

#include "vcl/DrawingArea.h"

namespace vcl {

class AreaAccessible : public QAccessibleWidget {
public:
    AreaAccessible(QWidget* widget, TDrawingArea& area);
    ~AreaAccessible() override;

    // The labels are others now: the interfaces made for the old ones go.
    void ForgetLabels();
    // The interface of label `index` if a screen reader has asked for it, else null.
    QAccessibleInterface* MadeChild(int index) const;
    // The area's name changed since it was last told (and remembers it as told).
    bool NameChanged();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return focus_ >= 0 ? child(focus_) : nullptr; }

    const TDrawingArea& Area() const { return area_; }
    QWidget* Widget() const { return widget(); }
    int focus_ = -1;

private:
    TDrawingArea& area_;
    std::string toldName_;
    mutable std::vector<QAccessible::Id> ids_;  // by label, 0 until asked for
};

// Makes the accessible interface of `widget` an AreaAccessible of `area`, until ForgetArea.
void RegisterArea(QObject* widget, TDrawingArea* area);
void ForgetArea(TDrawingArea* area);
// Whether assistive technology listens to the program: the platform's bridge
// is active, or QAccessible::setActive said so (a test, a benchmark).
bool ScreenReaderListening();
// The interface of the area's widget while a screen reader listens, else null.
AreaAccessible* AccessibleOf(QWidget* widget);
// Sends `event` to screen readers. Qt drops it where the platform has no
// accessibility (offscreen); an update handler installed there (a test, a
// benchmark) is given it as the platform's bridge would be.
void Announce(QAccessibleEvent* event);

}  // namespace vcl
