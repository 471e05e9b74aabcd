// SPDX-License-Identifier: MIT
#pragma once
// Long work of a form off the window's thread, so that the window keeps
// answering: a progress dialog with a Cancel button shows while it runs.

#include <functional>
#include <string>

#include "vcl/Forms.h"

namespace vcl {

// What the work may ask and tell from its thread.
struct TBackgroundTask {
    // Whether the user cancelled.
    std::function<bool()> cancelled;
    // Shows `done` of `total` in the dialog's bar (a busy bar until told).
    std::function<void(int done, int total)> progress;
};

// Runs `work` on a thread of its own while a dialog saying `label` shows
// (after a moment, for work that turns out short), not modal. The function
// `work` returns is run on the window's thread when it ends, unless the
// user cancelled; `work` may look at `task.cancelled` to stop early or to
// leave undone what must not happen after a cancel. It must not touch
// widgets. Afterwards the allocator is told to give the work's memory back.
void RunInBackground(TForm& owner, const std::string& label,
                     std::function<std::function<void()>(const TBackgroundTask& task)> work);

// Waits until every work started has ended; the application does before it ends.
void WaitForBackgroundWork();

}  // namespace vcl
