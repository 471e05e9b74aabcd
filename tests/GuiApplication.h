#pragma once
// One Qt GUI application for a whole test binary: fonts and images need it.

#include <QGuiApplication>

namespace hasse::test_support {

inline void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "hasse-test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

}  // namespace hasse::test_support
