// SPDX-License-Identifier: MIT
#pragma once
// The canvas's font: Tahoma at point sizes of 96 pixels per inch, measured on
// one reference device, so that the window, PNG, SVG and PDF lay a diagram
// out alike.

#include <QFont>
#include <QImage>

namespace vcl {

// Pixels of a font of `points` at 96 pixels per inch, rounded as the window system does.
int PointsToPixels(int points);

// The file Tahoma is read from when the font configuration has no Tahoma:
// the build's one setting (HASSE_TAHOMA, fonts-wine's file by default).
const char* TahomaFile();

// The base font of the canvas: "Tahoma", loaded from TahomaFile() when it
// is not installed, or the nearest sans-serif font.
QFont CanvasBaseFont();

// For programs that draw only into files: the font configuration becomes
// Tahoma alone with the system's default rendering rules, instead of every
// font and rule on the system. Reading those is most of the start-up of a
// small picture, and a user's own rules (subpixel colours, other hinting)
// would change the pixels of the files. Call it before the application
// object exists. Does nothing, and returns false, when FONTCONFIG_FILE or
// FONTCONFIG_PATH is set or Tahoma is not installed.
bool UseFileFontConfig();

// The 96-dpi image every text extent is measured on.
const QImage& MeasureDevice();

}  // namespace vcl
