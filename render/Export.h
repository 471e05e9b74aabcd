#pragma once
// Drawing one display into a picture: the single place the window's Save and
// Copy and the command-line renderer draw through, for every format.

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagram/Highlight.h"
#include "lattice/DivisorLevels.h"
#include "vcl/Graphics.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {

// Tex is a TikZ picture; Dot the divisor graph for Graphviz, pinned where the
// labels are; Html a self-contained interactive web page.
enum class PictureFormat { Png, Svg, Pdf, Tex, Dot, Html };

// The format a file name asks for by its extension (any case), if any.
std::optional<PictureFormat> PictureFormatOf(const std::string& fileName);
// ".png", ".svg", ".pdf", ".tex", ".dot", ".html".
const char* ExtensionOf(PictureFormat format);

// One display of N, as a press of its button draws it.
struct Picture {
    int display = 1;
    std::int32_t N = 0;
    const DivisorLevels* levels = nullptr;  // BuildLevels(N)
    int width = 617, height = 639;          // the drawing area
    vcl::TColor screenColor = vcl::clRed;   // clNone for no background at all
    // The pen the canvas holds when the frame is outlined: black on a fresh
    // canvas, blue on the window's after its first display.
    vcl::TColor framePen = vcl::clBlack;
    Highlight highlight;  // what is lit, if anything
};

// Draws the picture on `canvas`; with `trace`, records what it drew there.
void DrawPicture(vcl::TCanvas& canvas, const Picture& picture, std::vector<vcl::TCanvasOp>* trace = nullptr);

// What the picture draws, measured as every format measures it, with nothing painted.
std::vector<vcl::TCanvasOp> PictureTrace(const Picture& picture);

// The picture as a 96-dpi image: on the window's colour, or transparent
// where there is no background.
QImage PictureImage(const Picture& picture, std::vector<vcl::TCanvasOp>* trace = nullptr);

// The picture as the bytes of a file in `format`. Vector formats are drawn
// anew through the layout.
QByteArray PictureBytes(const Picture& picture, PictureFormat format, std::vector<vcl::TCanvasOp>* trace = nullptr);

// Writes the bytes to `fileName` whole or not at all: a temporary file beside
// it, renamed over it once complete. On failure returns false with the reason.
bool WriteWholeFile(const std::string& fileName, const QByteArray& bytes, std::string* reason);

// Puts the picture on the clipboard as an image, and as SVG for programs that take it.
void CopyPictureToClipboard(const Picture& picture);

}  // namespace hasse
