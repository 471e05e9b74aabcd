// SPDX-License-Identifier: MIT
#include "vcl/CanvasFont.h"

#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <filesystem>

#include "vcl/QtCanvas.h"

namespace vcl {

int PointsToPixels(int points) {
    // MulDiv rounding: half away from zero.
    const long long scaled = static_cast<long long>(points) * 96;
    return static_cast<int>(scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72);
}

const char* TahomaFile() { return HASSE_TAHOMA_FILE; }

namespace {

QString FindTahoma() {
    static const QString family = [] {
        const QStringList known = QFontDatabase::families();
        if (known.contains(QStringLiteral("Tahoma"))) return QStringLiteral("Tahoma");
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(TahomaFile()));
        const QStringList added = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return added.isEmpty() ? QStringLiteral("DejaVu Sans") : added.front();
    }();
    return family;
}

}  // namespace

QFont CanvasBaseFont() {
    QFont font(FindTahoma());
    font.setStyleHint(QFont::SansSerif);
    return font;
}

bool UseFileFontConfig() {
    // Whoever sets these chose a configuration on purpose.
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return false;
    // Once Qt has read the fonts, changing the configuration under it would lose them.
    if (QCoreApplication::instance()) return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(TahomaFile(), error)) return false;
    // No font folders: the canvas adds Tahoma by its path. The rules are
    // Debian's defaults for a scalable face (fontconfig's 10-hinting-slight,
    // 10-yes-antialias and 11-lcdfilter-default).
    static constexpr const char* kConfig = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
</fontconfig>
)";
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return false;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfig), FcTrue) ||
        !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
    return true;  // the configuration lives as long as the process
}

const QImage& MeasureDevice() {
    static const QImage image = MakeImage(1, 1);
    return image;
}

}  // namespace vcl
