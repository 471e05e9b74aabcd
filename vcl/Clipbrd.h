// SPDX-License-Identifier: MIT
#pragma once
// The system clipboard, for the window only (the renderer never links it).

#include <QByteArray>
#include <QImage>

namespace vcl {

// Puts a picture on the clipboard as an image, and as SVG for programs that take it.
void CopyPictureToClipboard(const QImage& image, const QByteArray& svg);

}  // namespace vcl
