// SPDX-License-Identifier: MIT
// PDF: Qt's writer at 96 dpi, its page made exact to the pixel and its bytes
// the same for the same picture.
#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

#include "formats/PdfPage.h"
#include "formats/Writers.h"
#include "vcl/SysUtils.h"

namespace hasse {

QByteArray PdfBytes(const Picture& picture, std::vector<vcl::TCanvasOp>* trace) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) throw vcl::Exception("cannot encode the PDF picture");
    QPdfWriter pdf(&buffer);
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QSizeF(picture.width * 0.75, picture.height * 0.75), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(TitleOf(picture));
    DrawOnDevice(&pdf, picture, trace);
    return QByteArray::fromStdString(
        ExactPdfPage(bytes.toStdString(), picture.width, picture.height, SourceDateEpoch()));
}

}  // namespace hasse
