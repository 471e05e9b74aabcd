// SPDX-License-Identifier: MIT
#pragma once
// What a press of a display button draws, as one value, and the one entry
// point that draws it: the window, the renderer and every file format draw
// through DrawPicture, but the web page, which draws the plain display
// (DrawDisplay) and lights its highlight in the browser.

#include <cstdint>
#include <memory>
#include <vector>

#include "diagram/Highlight.h"
#include "lattice/DivisorLevels.h"
#include "vcl/Graphics.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {

// One display of N, as a press of its button draws it.
struct Picture {
    int display = 1;
    std::int32_t N = 0;
    // BuildLevels(N), shared by every picture of N: a picture is copied freely
    // (the batch, the lit and plain passes, the form's Save and Copy).
    std::shared_ptr<const DivisorLevels> levels;
    int width = 617, height = 639;         // the drawing area
    vcl::TColor screenColor = vcl::clRed;  // clNone for no background at all
    Highlight highlight;                   // what is lit, if anything
    // The pen the canvas holds when the frame is outlined: black on a fresh
    // canvas, blue on the window's after its first display.
    vcl::TColor framePen = vcl::clBlack;

    // The levels, or an empty table when none were given.
    const DivisorLevels& Levels() const;
};

// BuildLevels(N), to be shared.
std::shared_ptr<const DivisorLevels> SharedLevels(std::int32_t N);

// Display `display` of N in a width x height drawing area, its levels built.
Picture PictureOf(int display, std::int32_t N, int width = 617, int height = 639);

// Draws the picture on `canvas`, its highlight lit; with `trace`, records what
// it drew there.
void DrawPicture(vcl::TCanvas& canvas, const Picture& picture, std::vector<vcl::TCanvasOp>* trace = nullptr);

}  // namespace hasse
