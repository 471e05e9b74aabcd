// SPDX-License-Identifier: MIT
#include "vcl/AreaAccessible.h"

#include <QScrollArea>
#include <utility>

namespace vcl {
namespace {

// One label of a drawing area, known only by its index: every answer is asked of the area's
// callbacks at query time, so it stays current until its index reaches the area's count.
class LabelAccessible : public QAccessibleInterface {
public:
    LabelAccessible(AreaAccessible& area, int index) : area_(area), index_(index) {}
    bool isValid() const override { return index_ < area_.childCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return area_.window(); }
    // A leaf whose parent is the area's interface.
    QAccessibleInterface* parent() const override { return &area_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    // The name comes from OnAccessibleItemName when that is set, and the description is the item's
    // lit text; every other kind of text is empty.
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name && area_.Area().OnAccessibleItemName)
            return QString::fromStdString(area_.Area().OnAccessibleItemName(index_));
        if (t == QAccessible::Description) return QString::fromStdString(Item().lit);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The item's box goes through ShownRect into the viewport of the area's widget, taken as a
    // QScrollArea, and is then moved to screen coordinates.
    QRect rect() const override {
        if (!isValid()) return {};
        const TDrawingArea::TAccessibleItem item = Item();
        const QRect shown = area_.Area().ShownRect(item.x1, item.y1, item.x2, item.y2);
        const QWidget* viewport = static_cast<QScrollArea*>(area_.Widget())->viewport();
        return QRect(viewport->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    // Focused only while this index is the one AccessibleFocus last set and the widget has
    // keyboard focus; selected while the label has lit text.
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.focused = area_.focus_ == index_ && area_.Widget()->hasFocus();
        state.selectable = true;
        state.selected = isValid() && !Item().lit.empty();
        return state;
    }
    int Index() const { return index_; }
    const AreaAccessible* Area() const { return &area_; }

private:
    // Without OnAccessibleItem this is a default item, so the label's description is empty and it
    // is not selected.
    TDrawingArea::TAccessibleItem Item() const {
        return area_.Area().OnAccessibleItem ? area_.Area().OnAccessibleItem(index_) : TDrawingArea::TAccessibleItem{};
    }
    // The area deletes its labels' interfaces in ForgetLabels, which its destructor calls, so this
    // reference does not outlive it.
    AreaAccessible& area_;
    int index_;
};

}  // namespace

AreaAccessible::AreaAccessible(QWidget* widget, TDrawingArea& area)
    : QAccessibleWidget(widget, QAccessible::Graphic), area_(area) {}

AreaAccessible::~AreaAccessible() { ForgetLabels(); }

// Deletes each label interface that has been made (id 0 marks one never made), then empties the
// table and clears the focus; child() then makes fresh interfaces on demand.
void AreaAccessible::ForgetLabels() {
    for (const QAccessible::Id id : ids_)
        if (id) QAccessible::deleteAccessibleInterface(id);
    ids_.clear();
    focus_ = -1;
}

// Returns only an interface that child() has already made, and never makes one.
QAccessibleInterface* AreaAccessible::MadeChild(int index) const {
    if (index < 0 || index >= static_cast<int>(ids_.size()) || !ids_[index]) return nullptr;
    return QAccessible::accessibleInterface(ids_[index]);
}

// Records the current name and returns true only when it differs from the one last recorded, so
// NameChanged is announced only for a real change.
bool AreaAccessible::NameChanged() {
    std::string name = area_.OnAccessibleName ? area_.OnAccessibleName() : std::string();
    if (name == toldName_) return false;
    toldName_ = std::move(name);
    return true;
}

QString AreaAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && area_.OnAccessibleName) return QString::fromStdString(area_.OnAccessibleName());
    return QAccessibleWidget::text(t);
}

int AreaAccessible::childCount() const { return area_.OnAccessibleCount ? area_.OnAccessibleCount() : 0; }

// Makes and registers a label's interface the first time its index is asked for, growing ids_ with
// zeros up to the current count, so repeated calls return the same interface.
QAccessibleInterface* AreaAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    if (static_cast<int>(ids_.size()) <= index) ids_.resize(static_cast<std::size_t>(childCount()), 0);
    if (!ids_[index])
        ids_[index] =
            QAccessible::registerAccessibleInterface(new LabelAccessible(const_cast<AreaAccessible&>(*this), index));
    return QAccessible::accessibleInterface(ids_[index]);
}

// Returns -1 unless the interface is a label of this area and is the one registered now for its
// index.
int AreaAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* label = dynamic_cast<const LabelAccessible*>(child);
    return label && label->Area() == this && MadeChild(label->Index()) == child ? label->Index() : -1;
}

namespace {

// Which drawing area a scroller belongs to, for the accessibility factory.
std::vector<std::pair<QObject*, TDrawingArea*>>& Areas() {
    static std::vector<std::pair<QObject*, TDrawingArea*>> areas;
    return areas;
}

// Qt asks the factory for objects; it builds an AreaAccessible only for a registered widget and
// returns null for any other, which leaves that object to Qt.
QAccessibleInterface* AreaFactory(const QString&, QObject* object) {
    for (const auto& [widget, area] : Areas())
        if (widget == object) return new AreaAccessible(static_cast<QWidget*>(object), *area);
    return nullptr;
}

// Whether assistive technology listens: what the platform's bridge says when
// it starts, and what it (or a program) sets since.
class Listening : public QAccessible::ActivationObserver {
public:
    // Reads the current state, then installs the observer so that later switches update active.
    Listening() : active(QAccessible::isActive()) { QAccessible::installActivationObserver(this); }
    void accessibilityActiveChanged(bool on) override { active = on; }
    bool active;
};

}  // namespace

bool ScreenReaderListening() {
    static Listening* listening = new Listening;  // observed for the process's life
    return listening->active || QAccessible::isActive();
}

// Maps the widget to its area for the factory; entries are appended, and the factory uses the
// first one that matches a widget.
void RegisterArea(QObject* widget, TDrawingArea* area) {
    (void)ScreenReaderListening();  // observed from the first area on
    Areas().push_back({widget, area});
    // Installed once, by the first drawing area.
    static const bool factory = [] {
        QAccessible::installFactory(AreaFactory);
        return true;
    }();
    (void)factory;
}

// Removes every entry for this area.
void ForgetArea(TDrawingArea* area) {
    std::erase_if(Areas(), [area](const auto& entry) { return entry.second == area; });
}

// While Qt reports accessibility active, the event takes Qt's own path; otherwise it still reaches
// any installed update handler.
void Announce(QAccessibleEvent* event) {
    if (QAccessible::isActive()) {
        QAccessible::updateAccessibility(event);
        return;
    }
    // Qt has no getter for the handler: it is read by putting it back.
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    if (handler) handler(event);
}

// Null while no assistive technology listens, so the notifiers below return early and make no
// interface; also null when the widget's interface is not an AreaAccessible.
AreaAccessible* AccessibleOf(QWidget* widget) {
    if (!ScreenReaderListening()) return nullptr;
    return dynamic_cast<AreaAccessible*>(QAccessible::queryAccessibleInterface(widget));
}

// What the drawing area tells screen readers, through its interface above.

void TDrawingArea::AccessibleLabelsChanged() {
    AreaAccessible* accessible = AccessibleOf(Widget());
    if (!accessible) return;
    // Old labels are dropped before the reorder event, so a reader that asks again gets interfaces
    // for the new labels.
    accessible->ForgetLabels();
    if (accessible->NameChanged()) {
        QAccessibleEvent named(Widget(), QAccessible::NameChanged);
        Announce(&named);
    }
    QAccessibleEvent reordered(Widget(), QAccessible::ObjectReorder);
    Announce(&reordered);
}

void TDrawingArea::AccessibleSelectionChanged() {
    if (!AccessibleOf(Widget())) return;
    QAccessibleEvent selection(Widget(), QAccessible::SelectionWithin);
    Announce(&selection);
}

namespace {

// Sends a change for a single label, with the label's index set as the event's child.
void AnnounceItemChange(QWidget* area, int index, QAccessible::Event change) {
    AreaAccessible* accessible = AccessibleOf(area);
    // A label no screen reader has asked for has nothing to correct.
    if (!accessible || !accessible->MadeChild(index)) return;
    QAccessibleEvent changed(area, change);
    changed.setChild(index);
    Announce(&changed);
}

}  // namespace

void TDrawingArea::AccessibleItemNameChanged(int index) {
    AnnounceItemChange(Widget(), index, QAccessible::NameChanged);
}

// How a label is lit is its description.
void TDrawingArea::AccessibleItemLitChanged(int index) {
    AnnounceItemChange(Widget(), index, QAccessible::DescriptionChanged);
}

// Checks the index against the current count and records it in focus_, so the label's state
// reports it focused, then announces focus on that child.
void TDrawingArea::AccessibleFocus(int index) {
    AreaAccessible* accessible = AccessibleOf(Widget());
    if (!accessible || index < 0 || index >= accessible->childCount()) return;
    accessible->focus_ = index;
    QAccessibleEvent focus(Widget(), QAccessible::Focus);
    focus.setChild(index);
    Announce(&focus);
}

}  // namespace vcl
