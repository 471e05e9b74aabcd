// SPDX-License-Identifier: MIT
#include "vcl/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vcl {

void CopyPictureToClipboard(const QImage& image, const QByteArray& svg) {
    // The clipboard takes ownership of the QMimeData, so it is not deleted here; both formats
    // travel in one object.
    auto* data = new QMimeData;
    data->setImageData(image);
    data->setData(QStringLiteral("image/svg+xml"), svg);
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace vcl
