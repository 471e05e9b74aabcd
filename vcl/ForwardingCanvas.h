// SPDX-License-Identifier: MIT
#pragma once
// A canvas that stands between a layout and the canvas that draws: it takes
// over the target's settings, then passes every setting, operation and note
// on, once. The recording, map and highlight canvases derive from it and
// override only what they change; it keeps for them where the pen is, which
// divisors the line being drawn joins and which label is being drawn.

#include <memory>
#include <optional>
#include <string>

#include "vcl/Graphics.h"

namespace vcl {

class TForwardingCanvas : public TCanvas {
public:
    // Passes everything on to `target`, which also measures the text.
    explicit TForwardingCanvas(TCanvas& target);
    // The same, to a target of its own (such as a TMeasureCanvas).
    explicit TForwardingCanvas(std::unique_ptr<TCanvas> target);

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    int TextWidth(const std::string& Text) override;
    int TextHeight(const std::string& Text) override;
    void NoteLine(std::int32_t from, std::int32_t to) override;
    void BeginLabel(std::int32_t value, const std::optional<TRect>& box) override;
    void EndLabel() override;
    void SetClipRect(int X1, int Y1, int X2, int Y2) override;
    void ResetClip() override;

protected:
    void StateChanged(TCanvasState which) override;
    TCanvas& Target() const { return *target_; }
    // The current point, where the last MoveTo or LineTo left it.
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }
    // In an override of LineTo, before it is passed on: whether the line was
    // noted, and the divisors noted at its MoveTo end and at its LineTo end.
    bool LineNoted() const { return lineNoted_; }
    std::int32_t NotedFrom() const { return notedFrom_; }
    std::int32_t NotedTo() const { return notedTo_; }
    // Between BeginLabel and EndLabel: the label's value and its box.
    bool InLabel() const { return inLabel_; }
    std::int32_t LabelValue() const { return labelValue_; }
    const std::optional<TRect>& LabelBox() const { return labelBox_; }

private:
    std::unique_ptr<TCanvas> owned_;
    TCanvas* target_;
    bool passOn_ = false;  // false while the target's settings are taken over
    int penX_ = 0, penY_ = 0;
    bool lineNoted_ = false;
    std::int32_t notedFrom_ = 0, notedTo_ = 0;
    bool inLabel_ = false;
    std::int32_t labelValue_ = 0;
    std::optional<TRect> labelBox_;
};

// Passes everything on moved by (dx, dy), for a picture drawn on an image
// whose top left corner is not the picture's.
class TShiftedCanvas : public TForwardingCanvas {
public:
    TShiftedCanvas(TCanvas& target, int dx, int dy);

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    void BeginLabel(std::int32_t value, const std::optional<TRect>& box) override;
    void SetClipRect(int X1, int Y1, int X2, int Y2) override;

private:
    int dx_, dy_;
};

}  // namespace vcl
