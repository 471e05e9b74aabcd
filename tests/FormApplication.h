// SPDX-License-Identifier: MIT
#pragma once
// One window application for a whole test binary of windows, with the errors
// its handlers raise collected here instead of shown in a message box.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GuiApplication.h"
#include "Hasse/Hasse.h"
#include "vcl/Background.h"
#include "vcl/Forms.h"

namespace hasse::test_support {

inline std::vector<std::string>& ApplicationErrors() {
    static std::vector<std::string> errors;
    return errors;
}

class FormApplicationEnvironment : public ::testing::Environment {
public:
    // `beforeStart` runs just ahead of the application, for what Qt reads at start-up.
    explicit FormApplicationEnvironment(std::function<void()> beforeStart = {})
        : beforeStart_(std::move(beforeStart)) {}

    void SetUp() override {
        static int argc = 1;
        static char name[] = "hasse-window-test";
        static char* argv[] = {name, nullptr};
        if (beforeStart_) beforeStart_();
        EnsureRuntimeDir();
        app_ = new vcl::TApplication(argc, argv);
        app_->Initialize();
        app_->OnException = [](const std::exception& e) { ApplicationErrors().push_back(e.what()); };
    }
    void TearDown() override { delete app_; }

private:
    std::function<void()> beforeStart_;
    vcl::TApplication* app_ = nullptr;
};

// Lets the window handle what its last step queued: repaints, resizes, timers.
inline void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Waits until the window's work off its thread (saves, copies of many labels)
// has ended and what it hands back has run: the copy on the clipboard, an
// error reported, its progress dialog deleted.
inline void WaitForBackgroundWork() {
    vcl::WaitForBackgroundWork();
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Waits, handling the window's events, until the clipboard holds an image
// (a copy of many labels lands there from another thread); false after a minute.
inline bool WaitForClipboardImage() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasImage()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return false;
}

// A fresh main form on screen, with no errors yet, settled; resized to
// `width` x `height` (outer size) when they are given.
inline void ShowNewForm1(int width = 0, int height = 0) {
    ApplicationErrors().clear();
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    Settle();
    if (width > 0 && height > 0) {
        Form1->SetWidth(width);
        Form1->SetHeight(height);
        Settle();
    }
}

}  // namespace hasse::test_support
