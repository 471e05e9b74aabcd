// SPDX-License-Identifier: MIT
#include "vcl/Background.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <memory>

namespace vcl {
namespace {

// A pool of the program's own: Qt's raster engine waits on the global one for
// its fills, which must not queue behind a save of many seconds.
QThreadPool& BackgroundPool() {
    // A function-local static, built on first use and kept until the program ends; RunInBackground
    // and WaitForBackgroundWork share this one pool.
    static QThreadPool pool;
    return pool;
}

}  // namespace

// Returns once every task started on the pool has returned; the call each task queues back to the
// window's thread may still be waiting to run.
void WaitForBackgroundWork() { BackgroundPool().waitForDone(); }

void RunInBackground(TForm& owner, const std::string& label,
                     std::function<std::function<void()>(const TBackgroundTask& task)> work) {
    // The flag is shared between the dialog's Cancel handler on the window's thread and the
    // worker; the shared pointer keeps it alive for whichever of them ends last.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto* dialog = new QProgressDialog(QString::fromStdString(label),
                                       QString::fromStdString(Tr("TForm", QT_TRANSLATE_NOOP("TForm", "Cancel"))), 0, 0,
                                       owner.Window());
    dialog->setWindowModality(Qt::NonModal);
    // A range of 0 to 0 makes a busy bar. The dialog appears only if the work is still running
    // after 300 ms.
    dialog->setMinimumDuration(300);
    // With auto reset on, a value that reaches the maximum would reset the dialog, which the
    // worker's last progress report could trigger.
    dialog->setAutoReset(false);
    QObject::connect(dialog, &QProgressDialog::canceled, [cancelled, dialog] {
        *cancelled = true;
        dialog->hide();
    });
    // Setting a value starts the minimum-duration count that decides whether the dialog shows.
    dialog->setValue(0);
    // The worker holds only a QPointer, which turns null once the dialog is deleted, so no queued
    // call reaches a deleted dialog.
    const QPointer<QProgressDialog> report(dialog);
    BackgroundPool().start([work = std::move(work), cancelled, report] {
        std::function<void()> done;
        try {
            const TBackgroundTask task{[cancelled] { return cancelled->load(); },
                                       [cancelled, report](int value, int total) {
                                           if (!report || *cancelled) return;
                                           // Widgets may be touched only on their own thread, so
                                           // each report is queued to the dialog's thread instead
                                           // of being applied here.
                                           QMetaObject::invokeMethod(
                                               report.data(),
                                               [cancelled, report, value, total] {
                                                   // A cancelled dialog stays hidden: setValue would show it again.
                                                   if (!report || *cancelled) return;
                                                   report->setMaximum(total);
                                                   report->setValue(value);
                                               },
                                               Qt::QueuedConnection);
                                       }};
            done = work(task);
        } catch (const std::exception& error) {
            // The error becomes a function that throws Exception when it runs, so it surfaces on
            // the window's thread instead of ending the worker thread.
            done = [message = std::string(error.what())] { throw Exception(message); };
        }
        malloc_trim(0);
        // If the dialog is already gone, the function `work` returned is dropped without running.
        if (report)
            QMetaObject::invokeMethod(
                report.data(),
                [done = std::move(done), cancelled, report] {
                    report->deleteLater();
                    // A cancelled or empty result is dropped; the dialog is removed either way.
                    if (!*cancelled && done) Application->Dispatch(done);
                    malloc_trim(0);
                },
                Qt::QueuedConnection);
    });
}

}  // namespace vcl
