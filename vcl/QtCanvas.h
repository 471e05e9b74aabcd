// SPDX-License-Identifier: MIT
#pragma once
// The canvas on any Qt paint device: the form's image, a PNG image, an SVG or
// a PDF. Lines and outlines are one pixel wide and not antialiased; fonts are
// sized in points at 96 pixels per inch whatever the device says.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "raster/PixelBuffer.h"
#include "vcl/CanvasFont.h"
#include "vcl/Graphics.h"

class QPaintDevice;

namespace vcl {

// The Qt colour of a canvas colour, system colours resolved.
QColor ToQColor(TColor color);

// A 96-dpi image, the resolution every device is drawn at.
QImage MakeImage(int width, int height, QImage::Format format = QImage::Format_RGB32);

// Qt hands the conversion of a large image to its thread pool and waits for
// it, for ever when no thread can be started (a process or address-space
// limit); it converts this many rows of a `width`-pixel image, or one, itself.
int RowsConvertedHere(int width);
// `image` in `format`, converted on this thread a few rows at a time; a null
// image when there is no memory for it.
QImage ConvertedHere(const QImage& image, QImage::Format format);
// `count` rows of `image` from `top`, in `format`, converted on this thread
// (count at most RowsConvertedHere).
QImage RowsConverted(const QImage& image, int top, int count, QImage::Format format);

// Shrinks the 32-bit image `from` into `to`, of its format and no larger, by
// averaging (see raster/Shrink.h); false, `to` untouched, otherwise.
bool ShrinkInto(const QImage& from, QImage& to);

class TQtCanvas : public TCanvas {
public:
    explicit TQtCanvas(QPaintDevice* device = nullptr);
    ~TQtCanvas() override;

    // Ends painting on the current device and draws on `device` from now on;
    // the settings (pen, brush, font, pen position) carry over.
    void SetDevice(QPaintDevice* device);
    // Draws on `image`, which holds the part of a larger picture (of
    // `picture` size) whose top left corner is at `origin`: the drawing is
    // given in picture coordinates, and the image receives exactly the pixels
    // of that part of the whole picture drawn on a picture-sized image.
    void SetView(QImage* image, QPoint origin, QSize picture);
    // Ends the painter, so that the device can be read or painted elsewhere.
    void Flush();
    // Called after every drawing operation, for a window to schedule a repaint.
    void SetOnDraw(std::function<void()> onDraw) { onDraw_ = std::move(onDraw); }

    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    int TextWidth(const std::string& Text) override;
    int TextHeight(const std::string& Text) override;
    void SetClipRect(int X1, int Y1, int X2, int Y2) override;
    void ResetClip() override;
    // How far below the top of its cell TextOut puts the baseline, in the current font.
    int TextAscent();
    // Forgets the labels measured and the cells kept: a window whose labels
    // are others now keeps only theirs.
    void ForgetLabels();

protected:
    void StateChanged(TCanvasState which) override;

private:
    struct FontFace;
    struct Label;
    struct TileScratch;

    QPainter* Painter();
    void Drawn();
    // The face of the current font size, measured once per size.
    FontFace& Face();
    // The extent and glyphs of a text in the current face, shaped once per face.
    Label& LabelOf(const std::string& text);
    void SetPainterPen(const QColor& colour, bool forLines);
    void ApplyClip();
    // The label's cell as painted on `background`, or null when the label is
    // to be painted straight into the picture: the first time it is drawn on
    // that background, and always when its glyphs reach outside the cell.
    const QImage* CellTile(Label& label, const std::string& text, QRgb background);
    // Shapes the label's text in the current face, once.
    void Shape(Label& label, const std::string& text);
    bool ComposableDigits(FontFace& face);
    static void DrawLabelText(QPainter& painter, const Label& label, QPoint baseline, const std::string& text);

    QPaintDevice* device_ = nullptr;
    // With a view: where the device lies in the picture, and the picture's size.
    QPoint viewOrigin_;
    QSize viewPicture_;
    std::unique_ptr<QPainter> painter_;
    // The painter draws glyphs it was given instead of shaping text again (raster images only).
    bool drawsGlyphRuns_ = false;
    // The device's pixels, when it is a plain 32-bit image drawn at scale 1:
    // opaque fills, lines and label cells are then written straight into it.
    hasse::PixelBuffer raster_;
    std::unique_ptr<TileScratch> scratch_;
    QColor painterPen_;
    bool painterPenForLines_ = false;
    QFont font_;
    std::map<int, std::unique_ptr<FontFace>> faces_;  // by pixel size
    FontFace* face_ = nullptr;
    QPoint penPos_{0, 0};
    std::optional<QRect> clip_;
    std::function<void()> onDraw_;
};

}  // namespace vcl
