// SPDX-License-Identifier: MIT
#pragma once
// Drawing one display into a picture: the single place the window's Save and
// Copy and the command-line renderer draw through, for every format. Each
// format is written in its own file (Png.cpp, Svg.cpp, Pdf.cpp, Tex.cpp,
// Dot.cpp, Html.cpp), behind PictureBytes.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagram/Picture.h"
#include "formats/FormatTable.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/Words.h"

namespace hasse {

// The format a file name asks for by its extension (any case), if any.
std::optional<PictureFormat> PictureFormatOf(const std::string& fileName);
// ".png", ".svg", ".pdf", ".tex", ".dot", ".html".
const char* ExtensionOf(PictureFormat format);

// What the picture draws, measured as every format measures it, with nothing painted.
std::vector<vcl::TCanvasOp> PictureTrace(const Picture& picture);

// The picture as a 96-dpi image: on the window's colour, or transparent
// where there is no background.
QImage PictureImage(const Picture& picture, std::vector<vcl::TCanvasOp>* trace = nullptr);

// Told before each band of a large PNG how many bands are done of how many
// (the number grows once if the picture must start again in true colour);
// false stops the work.
using BandCheck = std::function<bool(int done, int total)>;

// The picture as the bytes of a file in `format`. Vector formats are drawn
// anew through the layout. A large PNG is painted a band of rows at a time,
// asking `goOn` (when given) before each: when it says no, the result is empty.
QByteArray PictureBytes(const Picture& picture, PictureFormat format, std::vector<vcl::TCanvasOp>* trace = nullptr,
                        const BandCheck& goOn = {});

// The tikzpicture environment of the .tex file alone, to \input into a
// document that loads tikz.
std::string TikzPicture(const Picture& picture);

// The SVG of a part of the picture (a rectangle in its coordinates, which may
// reach past its edges), `size` pixels large: what a zoomed or scaled view shows.
QByteArray PictureSvgOfPart(const Picture& picture, const QRect& part, const QSize& size);

// Why a file was not written: the system's reason, and the window's words
// around it ("%1" the reason; the form's context, for it to translate).
struct WriteFailure {
    std::string reason;
    const char* words = "%1";
};
inline constexpr const char* kOwnerWouldLoseIt =
    VCL_TRANSLATE_NOOP("TForm1", "%1, and replacing it would take it from its owner");

// Writes the bytes to `fileName` whole or not at all, by the rules of
// StagedOutputs. On failure returns false with why.
bool WriteWholeFile(const std::string& fileName, const QByteArray& bytes, WriteFailure* failure);

}  // namespace hasse
