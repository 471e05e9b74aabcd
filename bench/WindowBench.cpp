// SPDX-License-Identifier: MIT
// What a person waits for in the window: the real main form, maximised to a
// 1645 x 1181 drawing area with 1745944200 on display 2, taken through an
// action and the widget repaint it asks for (events, paint, backing store),
// once plainly and once with every accessibility event built and read as a
// screen reader's bridge reads it. Under HASSE_BENCH_BUS (scripts/bench
// sets it, with the window on X and a session bus of its own) the reader is
// a client process on the accessibility bus, as a screen reader is, and each
// action's time includes answering its questions.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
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

bool OnTheBus() { return std::getenv("HASSE_BENCH_BUS") != nullptr; }

// Lets the window do what the last action queued, repaints included; on the
// bus, also what a reader asks of it meanwhile (waiting costs no CPU).
void Repaint() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    if (!OnTheBus()) return;
    QEventLoop loop;
    QTimer::singleShot(250, &loop, &QEventLoop::quit);
    loop.exec();
}

// The screen reader's client, atspi_reader.py, on the accessibility bus until it goes.
class BusReader {
public:
    BusReader() {
        const QString ready = dir_.filePath("ready");
        process_.start("/usr/bin/python3", {HASSE_ATSPI_READER, ready});
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(ready) && waited.elapsed() < 20000 && process_.state() != QProcess::NotRunning) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        ready_ = QFile::exists(ready);
    }
    ~BusReader() {
        process_.kill();
        process_.waitForFinished();
    }
    bool Ready() const { return ready_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    bool ready_ = false;
};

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
    const bool bus = OnTheBus();
    if (!bus) QAccessible::setActive(accessible);
    const QAccessible::UpdateHandler previous =
        bus ? nullptr : QAccessible::installUpdateHandler(accessible ? ReadLikeABridge : nullptr);
    std::unique_ptr<BusReader> reader;
    if (bus && accessible) {
        reader = std::make_unique<BusReader>();
        if (!reader->Ready()) {
            state.SkipWithError("the screen reader's client did not start on the accessibility bus");
            return;
        }
    }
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
    reader.reset();
    if (!bus) {
        QAccessible::installUpdateHandler(previous);
        QAccessible::setActive(false);
    }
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
