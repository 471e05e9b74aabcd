// SPDX-License-Identifier: MIT
// The painter canvas paints what plain QPainter calls paint, pixel for pixel,
// and hasse-render writes the very pixels (PNG) and bytes (SVG, trace) it wrote
// before the canvas was made fast: every display over a table of N and drawing sizes.
#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "ReferenceQtCanvas.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "cli/Render.h"
#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "diagram/HighlightCanvas.h"
#include "lattice/DivisorLevels.h"
#include "support/Files.h"
#include "vcl/QtCanvas.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {
namespace {

namespace fs = std::filesystem;

// One prime, two to four primes, five and more, the widest level and the most
// divisors, and the degenerate N.
const std::vector<std::int32_t> kNumbers = {1,     6,       12,         30,         210, 360, 7290,
                                            27000, 9261000, 1745944200, 2095133040, -12, 0};
const std::vector<QSize> kSizes = {{1, 1}, {7, 7}, {617, 639}, {2468, 2556}};

QImage Background(QSize size) {
    QImage image = vcl::MakeImage(size.width(), size.height());
    image.fill(vcl::ToQColor(vcl::clBtnFace));
    return image;
}

class SamePixels : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { test_support::EnsureGuiApplication(); }
};

// One fast canvas for the whole table, as the window keeps one across presses,
// so its caches see every font size and device in turn.
TEST_P(SamePixels, AsPlainPainterCalls) {
    const int display = GetParam();
    vcl::TQtCanvas fast;
    for (const QSize size : kSizes)
        for (const std::int32_t N : kNumbers)
            for (const vcl::TColor colour : {vcl::clRed, vcl::RGB(0x12, 0xC0, 0x7E)}) {
                const auto levels = SharedLevels(N);
                const int W = size.width(), H = size.height();
                QImage fastImage = Background(size), plainImage = Background(size);
                fast.SetDevice(&fastImage);
                vcl::TRecordingCanvas fastTrace(fast);
                DrawDisplay(fastTrace, {display, N, levels, W, H, colour});
                fast.Flush();
                {
                    test_support::ReferenceQtCanvas plain(plainImage);
                    // The fast canvas carries its pen over from the last press, as the window does.
                    plain.Pen.Color = fast.Pen.Color;
                    plain.Font.Size = fast.Font.Size;
                    vcl::TRecordingCanvas plainTrace(plain);
                    DrawDisplay(plainTrace, {display, N, levels, W, H, colour});
                    ASSERT_EQ(fastTrace.Ops(), plainTrace.Ops()) << N << " at " << W << "x" << H;
                }
                ASSERT_TRUE(fastImage == plainImage) << N << " at " << W << "x" << H;
            }
}

// Highlighted pictures add clipped lines and labels in the highlight colours.
TEST_P(SamePixels, HighlightedAsPlainPainterCalls) {
    const int display = GetParam();
    struct Case {
        std::int32_t N;
        Highlight highlight;
    };
    const std::vector<Case> cases = {
        {360, {12, 0}},          {360, {12, 90}},         {210, {1, 0}},    {7290, {27, 10}},
        {9261000, {2310, 4410}}, {1745944200, {2520, 0}}, {27000, {30, 0}}, {12, {12, 0}}};
    vcl::TQtCanvas fast;
    for (const QSize size : {QSize(617, 639), QSize(2468, 2556)})
        for (const Case& c : cases) {
            const auto levels = SharedLevels(c.N);
            const int W = size.width(), H = size.height();
            QImage fastImage = Background(size), plainImage = Background(size);
            // The frame is drawn in the pen the last picture left.
            const vcl::TColor pen = fast.Pen.Color;
            const int fontSize = fast.Font.Size;
            fast.SetDevice(&fastImage);
            DrawHighlightedDisplay(fast, {display, c.N, levels, W, H, vcl::clRed, c.highlight});
            fast.Flush();
            {
                test_support::ReferenceQtCanvas plain(plainImage);
                plain.Pen.Color = pen;
                plain.Font.Size = fontSize;
                DrawHighlightedDisplay(plain, {display, c.N, levels, W, H, vcl::clRed, c.highlight});
            }
            ASSERT_TRUE(fastImage == plainImage)
                << c.N << " lit at " << c.highlight.d << "," << c.highlight.e << " at " << W << "x" << H;
        }
}

INSTANTIATE_TEST_SUITE_P(Displays, SamePixels, ::testing::Range(1, 7));

std::string Sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

std::string FileSha256(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? Sha256(file.readAll()) : "unreadable";
}

// A PNG is its pixels, whatever the encoder made of them: the size, then each
// row as unpremultiplied ARGB, 0xAARRGGBB in little-endian words.
std::string PixelSha256(const fs::path& path) {
    const QImage decoded(QString::fromStdString(path.string()));
    if (decoded.isNull()) return "undecodable";
    const QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + '\n');
    for (int y = 0; y < image.height(); ++y)
        hash.addData(
            QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), 4 * qsizetype{image.width()}));
    return hash.result().toHex().toStdString();
}

struct Recorded {
    int display;
    std::string number, size, png, trace, svg;  // png of the pixels; svg "-" when not recorded
};

std::vector<Recorded> ReadChecksums() {
    std::vector<Recorded> rows;
    std::ifstream in(HASSE_TEST_DATA_DIR "/render_checksums.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Recorded row;
        fields >> row.display >> row.number >> row.size >> row.png >> row.trace >> row.svg;
        rows.push_back(row);
    }
    return rows;
}

// A file that differs from its recorded checksum, copied into the build tree
// for a look; says where, for the failure's message.
std::string KeptForALook(const fs::path& file, const std::string& name) {
    const fs::path kept = fs::path(HASSE_TEST_FAILED_DIR) / name;
    std::error_code error;
    fs::create_directories(kept.parent_path(), error);
    if (!error) fs::copy_file(file, kept, fs::copy_options::overwrite_existing, error);
    return error ? " (not kept: " + error.message() + ")" : " (what was drawn: " + kept.string() + ")";
}

class SameFiles : public ::testing::TestWithParam<int> {
protected:
    // The fonts as hasse-render reads them, when this process starts here.
    static void SetUpTestSuite() {
        vcl::UseFileFontConfig();
        test_support::EnsureGuiApplication();
    }
};

TEST_P(SameFiles, AsRecordedFromTheRenderer) {
    const int display = GetParam();
    const test_support::TempDir temp;
    const fs::path& dir = temp.path();
    const fs::path png = dir / "picture.png", trace = dir / "picture.trace", svg = dir / "picture.svg";
    int checked = 0;
    for (const Recorded& row : ReadChecksums()) {
        if (row.display != display) continue;
        std::ostringstream out, err;
        ASSERT_EQ(RunRender({"--display", std::to_string(display), "--size", row.size, "--out", png.string(), "--trace",
                             trace.string(), "--", row.number},
                            out, err),
                  0)
            << err.str();
        const std::string name = "display" + std::to_string(display) + "-" + row.number + "-" + row.size;
        const std::string pixels = PixelSha256(png), traced = FileSha256(trace);
        EXPECT_EQ(pixels, row.png) << "PNG of " << row.number << " at " << row.size
                                   << (pixels != row.png ? KeptForALook(png, name + ".png") : "");
        EXPECT_EQ(traced, row.trace) << "trace of " << row.number << " at " << row.size
                                     << (traced != row.trace ? KeptForALook(trace, name + ".trace") : "");
        if (row.svg != "-") {
            ASSERT_EQ(RunRender({"--display", std::to_string(display), "--size", row.size, "--out", svg.string(), "--",
                                 row.number},
                                out, err),
                      0)
                << err.str();
            const std::string drawn = FileSha256(svg);
            EXPECT_EQ(drawn, row.svg) << "SVG of " << row.number << " at " << row.size
                                      << (drawn != row.svg ? KeptForALook(svg, name + ".svg") : "");
        }
        ++checked;
    }
    EXPECT_EQ(checked, 52);
}

INSTANTIATE_TEST_SUITE_P(Displays, SameFiles, ::testing::Range(1, 7));

}  // namespace
}  // namespace hasse
