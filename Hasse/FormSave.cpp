// SPDX-License-Identifier: MIT
// The form's Save and Copy: the save dialog's choices, and what is written.
#include <iterator>
#include <string>

#include "Hasse/FormWords.h"
#include "Hasse/Hasse.h"
#include "formats/Formats.h"
#include "vcl/Clipbrd.h"
#include "vcl/SysUtils.h"

namespace {

using form_words::T;
using vcl::Format;

// The save dialog's choices: each format and the words it is offered by.
struct SaveChoice {
    hasse::PictureFormat format;
    const char* description;
};
constexpr SaveChoice kSaveChoices[] = {
    {hasse::PictureFormat::Png, QT_TRANSLATE_NOOP("TForm1", "PNG image")},
    {hasse::PictureFormat::Svg, QT_TRANSLATE_NOOP("TForm1", "SVG drawing")},
    {hasse::PictureFormat::Pdf, QT_TRANSLATE_NOOP("TForm1", "PDF document")},
    {hasse::PictureFormat::Tex, QT_TRANSLATE_NOOP("TForm1", "TeX (TikZ picture)")},
    {hasse::PictureFormat::Dot, QT_TRANSLATE_NOOP("TForm1", "DOT (Graphviz)")},
    {hasse::PictureFormat::Html, QT_TRANSLATE_NOOP("TForm1", "Web page")},
};

// The largest image side saved or copied: deep zoom paints only the view, but
// a PNG or a clipboard image holds the whole zoomed picture.
constexpr int kMaxImageSide = 16384;

bool FitsAnImage(const hasse::Picture& picture) {
    return picture.width <= kMaxImageSide && picture.height <= kMaxImageSide;
}

}  // namespace

void TForm1::SetUpSaveDialog() {
    SaveDialog1->Title = T("Save picture as");
    for (const auto& [format, description] : kSaveChoices)
        SaveDialog1->Filter +=
            (SaveDialog1->Filter.empty() ? "" : "|") + T(description) + "|*" + hasse::ExtensionOf(format);
}

void TForm1::SavePicture(const std::string& fileName) {
    if (!havePicture_) return;
    const auto format = hasse::PictureFormatOf(fileName);
    if (!format)
        throw vcl::Exception(Format(
            T("Cannot save the picture as \"%1\": name a .png, .svg, .pdf, .tex, .dot or .html file."), {fileName}));
    const hasse::Picture& picture = ShownPicture();
    if (*format == hasse::PictureFormat::Png && !FitsAnImage(picture))
        throw vcl::Exception(Format(T("Cannot save the picture as \"%1\": at this zoom it is too large for an image "
                                      "(at most 16384 pixels a side). Zoom out, or save it as SVG or PDF."),
                                    {fileName}));
    std::string reason;
    if (!hasse::WriteWholeFile(fileName, hasse::PictureBytes(picture, *format), &reason))
        throw vcl::Exception(Format(T("Cannot save the picture as \"%1\": %2"), {fileName, reason}));
}

void TForm1::SavePictureAs1Click(vcl::TObject*) {
    if (!havePicture_) return;
    if (SaveDialog1->FileName.empty()) SaveDialog1->FileName = "hasse-" + vcl::IntToStr(picture_.N);
    if (!SaveDialog1->Execute()) return;
    std::string fileName = SaveDialog1->FileName;
    // A name without an extension takes the one of the format chosen; one
    // with an extension we cannot write is refused by SavePicture.
    const int choice = SaveDialog1->FilterIndex;
    const std::string baseName = fileName.substr(fileName.rfind('/') + 1);
    const bool hasExtension = baseName.find('.', 1) != std::string::npos;
    if (!hasExtension && choice >= 1 && choice <= static_cast<int>(std::size(kSaveChoices)))
        fileName += hasse::ExtensionOf(kSaveChoices[choice - 1].format);
    SavePicture(fileName);
}

void TForm1::CopyPicture1Click(vcl::TObject*) {
    if (!havePicture_) return;
    if (!FitsAnImage(ShownPicture()))
        throw vcl::Exception(
            T("Cannot copy the picture: at this zoom it is too large for an image (at most 16384 "
              "pixels a side). Zoom out first."));
    const hasse::Picture picture = ShownPicture();
    vcl::CopyPictureToClipboard(hasse::PictureImage(picture), hasse::PictureBytes(picture, hasse::PictureFormat::Svg));
}
