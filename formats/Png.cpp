// SPDX-License-Identifier: MIT
// PNG: the picture painted at 96 dpi, as the window paints it.
#include "formats/BandedPng.h"
#include "formats/Formats.h"
#include "formats/PngEncoder.h"
#include "formats/Writers.h"
#include "vcl/QtCanvas.h"

namespace hasse {

QImage PictureImage(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    QImage image;
    if (vcl::Fills(picture.screenColor)) {
        // The window's background under the drawing area, as on screen. Every
        // display starts with its frame, an opaque rectangle over the whole
        // picture, so only a picture of no pixels shows it.
        image = vcl::MakeImage(picture.width, picture.height);
        if (picture.width < 1 || picture.height < 1) image.fill(vcl::ToQColor(vcl::clBtnFace));
    } else {
        image = vcl::MakeImage(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    DrawOnDevice(&image, picture, trace);
    return image;
}

QByteArray PngBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace, const BandCheck& goOn) {
    if (PaintedInBands(picture.width, picture.height)) return BandedPngBytes(picture, trace, goOn);
    return EncodePng(PictureImage(picture, trace));
}

}  // namespace hasse
