// SPDX-License-Identifier: MIT
#pragma once
// The writer of each format, one file each, and what they share; callers go
// through PictureBytes (Formats.h).

#include <QByteArray>
#include <QString>
#include <vector>

#include "diagram/Picture.h"
#include "formats/Formats.h"
#include "vcl/RecordingCanvas.h"

class QPaintDevice;

namespace hasse {

// The title a picture's file carries.
QString TitleOf(const Picture& picture);

// Draws through a Qt canvas on `device`, then ends painting so the device can
// be read; a null device only measures.
void DrawOnDevice(QPaintDevice* device, const Picture& picture, std::vector<vcl::TCanvasOp>* trace);

// A large picture is painted in bands; `goOn` is asked before each.
QByteArray PngBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace, const BandCheck& goOn = {});
QByteArray SvgBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace);
QByteArray PdfBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace);
QByteArray TexBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace);
QByteArray DotBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace);
QByteArray HtmlBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace);

}  // namespace hasse
