// SPDX-License-Identifier: MIT
#pragma once
// One Qt GUI application for a whole test binary: fonts and images need it.

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace hasse::test_support {

// Qt warns on standard error when there is no session runtime directory; a
// test run outside a session gets a private one, as hasse-render does.
inline void EnsureRuntimeDir() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    static QTemporaryDir dir;
    if (dir.isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
}

inline void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "hasse-test";
    static char* argv[] = {name, nullptr};
    EnsureRuntimeDir();
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

}  // namespace hasse::test_support
