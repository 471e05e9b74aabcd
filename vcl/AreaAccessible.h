// SPDX-License-Identifier: MIT
#pragma once
// Inside vcl only: the drawing area as screen readers see it, a named graphic
// whose children are its labels.

#include <QAccessible>
#include <QAccessibleWidget>
#include <vector>

#include "vcl/DrawingArea.h"

namespace vcl {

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

// Makes the accessible interface of `widget` an AreaAccessible of `area`, until ForgetArea.
void RegisterArea(QObject* widget, TDrawingArea* area);
void ForgetArea(TDrawingArea* area);
// Whether assistive technology listens to the program: the platform's bridge
// is active, or QAccessible::setActive said so (a test, a benchmark).
bool ScreenReaderListening();
// The interface of the area's widget while a screen reader listens, else null.
AreaAccessible* AccessibleOf(QWidget* widget);

}  // namespace vcl
