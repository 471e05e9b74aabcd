// SPDX-License-Identifier: MIT
// The form's Save and Copy: the save dialog's choices, and what is written.
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "Hasse/FormWords.h"
#include "Hasse/Hasse.h"
#include "formats/Formats.h"
#include "vcl/Background.h"
#include "vcl/Clipbrd.h"
#include "vcl/SysUtils.h"

namespace {

using form_words::T;
using vcl::Format;

// The largest image side saved: deep zoom paints only the view, but a PNG
// holds the whole zoomed picture.
constexpr int kMaxImageSide = 16384;

// Past this many pixels an image takes the window's thread too long to paint and write.
constexpr long long kLargeImagePixels = 4'000'000;
// Past this many labels the other formats do, at any zoom: 576 labels take
// 200 ms as a web page, 1536 labels 630 ms (as SVG, 3 ms).
constexpr int kManyLabels = 300;

bool FitsAnImage(const hasse::Picture& picture) {
    return picture.width <= kMaxImageSide && picture.height <= kMaxImageSide;
}

// Whether saving would hold the window's thread for more than about 100 ms.
bool SlowToSave(const hasse::Picture& picture, hasse::PictureFormat format) {
    if (format == hasse::PictureFormat::Png)
        return static_cast<long long>(picture.width) * picture.height > kLargeImagePixels && FitsAnImage(picture);
    int labels = 0;
    const hasse::DivisorLevels& levels = picture.Levels();
    for (int level = 0; level < levels.LevelCount(); ++level) labels += levels.LevelSize(level);
    return labels > kManyLabels;
}

}  // namespace

void TForm1::SetUpSaveDialog() {
    SaveDialog1->Title = T("Save picture as");
    for (const hasse::FormatName& choice : hasse::kFormats)
        SaveDialog1->Filter +=
            (SaveDialog1->Filter.empty() ? "" : "|") + T(choice.description) + "|*" + choice.extension;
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
    hasse::WriteFailure failure;
    if (!hasse::WriteWholeFile(fileName, hasse::PictureBytes(picture, *format), &failure))
        throw vcl::Exception(
            Format(T("Cannot save the picture as \"%1\": %2"), {fileName, Format(T(failure.words), {failure.reason})}));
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
    if (!hasExtension && choice >= 1 && choice <= static_cast<int>(std::size(hasse::kFormats)))
        fileName += hasse::kFormats[choice - 1].extension;
    // A large image, or a drawing of many labels, is made and written off the
    // window's thread; the rest takes a moment.
    const hasse::Picture& picture = ShownPicture();
    const auto format = hasse::PictureFormatOf(fileName);
    if (!format || !SlowToSave(picture, *format)) {
        SavePicture(fileName);
        return;
    }
    vcl::RunInBackground(
        *this, Format(T("Saving \"%1\"…"), {fileName}),
        [picture, fileName, format = *format](const vcl::TBackgroundTask& task) -> std::function<void()> {
            // An image shows its bands done and stops between them when
            // cancelled; the other formats are made in one piece, and a
            // cancel drops them.
            const QByteArray bytes = hasse::PictureBytes(picture, format, nullptr, [&task](int done, int total) {
                task.progress(done, total);
                return !task.cancelled();
            });
            hasse::WriteFailure failure;
            // A cancelled save leaves the old file as it was.
            if (task.cancelled() || hasse::WriteWholeFile(fileName, bytes, &failure)) return {};
            return [fileName, failure] {
                throw vcl::Exception(Format(T("Cannot save the picture as \"%1\": %2"),
                                            {fileName, Format(T(failure.words), {failure.reason})}));
            };
        });
}

void TForm1::CopyPicture1Click(vcl::TObject*) {
    if (!havePicture_) return;
    const hasse::Picture& picture = ShownPicture();
    // Zoomed or scaled, what the drawing area shows, at the screen's
    // resolution: the whole zoomed picture may be far larger than any image.
    QRect part;
    const QImage shown = DrawingArea1->ShownImage(&part);
    const auto make = [picture, shown, part] {
        if (shown.isNull())
            return std::pair(hasse::PictureImage(picture), hasse::PictureBytes(picture, hasse::PictureFormat::Svg));
        return std::pair(shown, hasse::PictureSvgOfPart(picture, part, shown.size()));
    };
    if (!SlowToSave(picture, hasse::PictureFormat::Svg)) {
        const auto [image, svg] = make();
        vcl::CopyPictureToClipboard(image, svg);
        return;
    }
    // A picture of many labels is made off the window's thread, as its save
    // is, and lands on the clipboard when done.
    vcl::RunInBackground(*this, T("Copying the picture…"),
                         [make](const vcl::TBackgroundTask& task) -> std::function<void()> {
                             auto made = make();
                             if (task.cancelled()) return {};
                             return [made = std::move(made)] { vcl::CopyPictureToClipboard(made.first, made.second); };
                         });
}
