// SPDX-License-Identifier: MIT
// What a person waits for in the window: the real main form, maximised to a
// 1645 x 1181 drawing area with 1745944200 on display 2, taken through an
// action and the widget repaint it asks for (events, paint, backing store),
// once plainly and once with every accessibility event built and read as a
// screen reader's bridge reads it.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Hasse/Hasse.h"
#include "vcl/Forms.h"

namespace {

double Least(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// Reads what AT-SPI's bridge reads of each event: the object (the child the
// event names, if any), its name, role, state and place; and for a changed
// set of children, as the bridge announces each child, every child's id.
void ReadLikeABridge(QAccessibleEvent* event) {
    QAccessibleInterface* object = event->accessibleInterface();
    if (!object) return;
    benchmark::DoNotOptimize(QAccessible::uniqueId(object));
    benchmark::DoNotOptimize(object->text(QAccessible::Name));
    benchmark::DoNotOptimize(object->role());
    benchmark::DoNotOptimize(object->state());
    benchmark::DoNotOptimize(object->rect());
    if (event->type() == QAccessible::ObjectReorder)
        for (int i = 0, count = object->childCount(); i < count; ++i)
            if (QAccessibleInterface* child = object->child(i)) benchmark::DoNotOptimize(QAccessible::uniqueId(child));
}

// Lets the window do what the last action queued, repaints included.
void Repaint() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

enum class Action { ZoomIn, ZoomOut, Pan, Light, Clear, Whole, Press };

QWidget* Surface() { return static_cast<QScrollArea*>(Form1->DrawingArea1->Widget())->widget(); }

// A left click, as the pointer gives it, at a picture point (the zoomed
// view's surface has the picture's coordinates).
void ClickPicture(QPoint at) {
    QWidget* surface = Surface();
    const QPointF global = surface->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &release);
}

// The middle of the label nearest the middle of the view.
QPoint MiddleLabel() {
    const vcl::TDrawingArea& area = *Form1->DrawingArea1;
    const int cx = area.ScrollX() + area.ViewWidth() / 2, cy = area.ScrollY() + area.ViewHeight() / 2;
    QPoint best;
    long long bestDistance = -1;
    for (const hasse::MapLabel& label : Form1->PictureMap().Labels()) {
        const long long dx = label.CentreX() - cx, dy = label.CentreY() - cy;
        if (bestDistance < 0 || dx * dx + dy * dy < bestDistance) {
            best = QPoint(label.CentreX(), label.CentreY());
            bestDistance = dx * dx + dy * dy;
        }
    }
    return best;
}

void ZoomTo(int times) {
    Form1->ZoomReset();
    while (Form1->Zoom() < times) Form1->ZoomIn();
}

void WindowAction(benchmark::State& state, Action action, bool accessible) {
    QAccessible::setActive(accessible);
    const QAccessible::UpdateHandler previous =
        QAccessible::installUpdateHandler(accessible ? ReadLikeABridge : nullptr);
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    // 1920 wide outside and 1181 high inside: a drawing area of 1645 x 1181.
    Form1->SetWidth(1920);
    Form1->SetClientHeight(1181);
    Repaint();
    if (Form1->DrawingArea1->Width() != 1645 || Form1->DrawingArea1->Height() != 1181) {
        state.SkipWithError(("the drawing area is " + std::to_string(Form1->DrawingArea1->Width()) + " x " +
                             std::to_string(Form1->DrawingArea1->Height()))
                                .c_str());
        return;
    }
    Form1->Edit1->SetText("1745944200");
    Form1->Button2->Click();
    if (action == Action::Pan || action == Action::Light || action == Action::Clear) ZoomTo(8);
    if (action == Action::ZoomOut) ZoomTo(3);
    if (action == Action::ZoomIn) ZoomTo(2);
    Repaint();
    const int panX = Form1->DrawingArea1->ScrollX(), panY = Form1->DrawingArea1->ScrollY();
    const QPoint label = MiddleLabel();
    int step = 0;
    for (auto _ : state) {
        // Back to where the action starts, untimed.
        state.PauseTiming();
        switch (action) {
            case Action::ZoomIn: Form1->ZoomOut(); break;
            case Action::ZoomOut: Form1->ZoomIn(); break;
            case Action::Light: Form1->ClearHighlight(); break;
            case Action::Clear:
                if (!Form1->Highlight().Active()) ClickPicture(label);
                break;
            case Action::Whole: Form1->ZoomReset(); break;
            default: break;
        }
        Repaint();
        state.ResumeTiming();
        switch (action) {
            case Action::ZoomIn: Form1->ZoomIn(); break;
            case Action::ZoomOut: Form1->ZoomOut(); break;
            // A pan of 300 pixels, past the painted margin, one way and back.
            case Action::Pan: Form1->DrawingArea1->ScrollTo(panX + (step++ % 2 ? 0 : 300), panY); break;
            case Action::Light:
            case Action::Clear: ClickPicture(label); break;
            case Action::Whole: Form1->ShowWholeDrawing(); break;
            case Action::Press: Form1->Button2->Click(); break;
        }
        Repaint();
    }
    const bool lit = Form1->Highlight().Active();
    Form1->Close();
    QAccessible::installUpdateHandler(previous);
    QAccessible::setActive(false);
    if ((action == Action::Light && !lit) || (action == Action::Clear && lit))
        state.SkipWithError("the click did not light or clear");
}

// BM_WindowAction/<action>/accessible:0 and :1 (with /process_time after).
const bool registered = [] {
    const std::pair<Action, const char*> actions[] = {
        {Action::ZoomIn, "zoom_in"},    {Action::ZoomOut, "zoom_out"},  {Action::Pan, "pan"},
        {Action::Light, "click_light"}, {Action::Clear, "click_clear"}, {Action::Whole, "whole_drawing"},
        {Action::Press, "press"},
    };
    for (const auto& [action, name] : actions)
        for (const bool accessible : {false, true})
            benchmark::RegisterBenchmark(
                ("BM_WindowAction/" + std::string(name) + "/accessible:" + (accessible ? "1" : "0")).c_str(),
                [action = action, accessible](benchmark::State& state) { WindowAction(state, action, accessible); })
                ->ComputeStatistics("min", Least)
                // All threads' CPU: Qt's raster engine and image scaling hand work to its thread pool.
                ->MeasureProcessCPUTime()
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
