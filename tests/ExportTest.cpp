// SPDX-License-Identifier: MIT
// Pictures in the formats other programs read: TikZ compiled by pdflatex, the
// picture without a background, each checked against the PNG pixel by pixel.
#include <gtest/gtest.h>

#include "GuiApplication.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CanvasOps.h"
#include "diagram/Highlight.h"
#include "formats/Formats.h"
#include "support/Divisors.h"
#include "support/Files.h"
#include "vcl/CanvasFont.h"
#include "vcl/QtCanvas.h"

namespace hasse {
namespace {

namespace fs = std::filesystem;
using hasse::test_support::LabelsOf;

struct Case {
    const char* name;
    int display;
    std::int32_t N;
};
// A level-row, a diamond and a lattice picture.
const Case kCases[] = {{"rows", 2, 210}, {"diamond", 4, 72}, {"lattice", 4, 210}, {"latticeB", 5, 360}};

class ExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::EnsureGuiApplication(); }

    void Write(const fs::path& file, const QByteArray& bytes) {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.constData(), bytes.size());
    }
    // Runs a shell command in the test's directory; true when it exits 0.
    bool Run(const std::string& command) {
        return std::system(("cd '" + dir.string() + "' && (" + command + ") >>tools.log 2>&1").c_str()) == 0;
    }
    std::string Log() { return test_support::ReadFile(dir / "tools.log"); }
    test_support::TempDir temp;
    const fs::path dir = temp.path();
};

// Blue over red or black: on an antialiased page, a pixel more than half
// covered by a line; touched by one, for the other way round.
bool IsBlue(QRgb p) { return qBlue(p) >= 128 && qRed(p) < 128 && qGreen(p) < 100; }
bool IsTouchedByBlue(QRgb p) { return qBlue(p) >= 48 && qGreen(p) < 100; }
bool IsDark(QRgb p) { return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; }

// The pixels of `kind` in `a` that have no pixel of `near` within one pixel in `b`.
std::vector<std::pair<int, int>> Unmatched(const QImage& a, const QImage& b, bool (*kind)(QRgb), bool (*near)(QRgb)) {
    std::vector<std::pair<int, int>> unmatched;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!kind(a.pixel(x, y))) continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    found = b.valid(u, v) && near(b.pixel(u, v));
                }
            if (!found) unmatched.emplace_back(x, y);
        }
    return unmatched;
}

// Where a label's glyphs must stay: its box when it has one, else its cell.
struct Area {
    int x1, y1, x2, y2;
};
std::vector<Area> GlyphAreas(const std::vector<vcl::TCanvasOp>& ops) {
    std::vector<Area> areas;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const vcl::TCanvasOp& op = ops[i];
        if (op.kind != vcl::TCanvasOp::TextOut) continue;
        if (i > 0 && ops[i - 1].kind == vcl::TCanvasOp::Rectangle)
            areas.push_back({ops[i - 1].a, ops[i - 1].b, ops[i - 1].c, ops[i - 1].d});
        else areas.push_back({op.a, op.b, op.a + op.c, op.b + op.d});
    }
    return areas;
}

// A page drawn from the same layout as `png`: lines and box outlines agree
// within a pixel both ways (label cells cut the lines they cover in both),
// the frame and the screen colour are the same, and glyphs stay in their labels.
void ExpectDrawsWhereThePngDraws(const QImage& page, const QImage& png, const std::vector<vcl::TCanvasOp>& ops) {
    ASSERT_EQ(page.size(), png.size());
    EXPECT_EQ(Unmatched(png, page, IsBlue, IsTouchedByBlue), (std::vector<std::pair<int, int>>{}));
    EXPECT_EQ(Unmatched(page, png, IsBlue, IsBlue), (std::vector<std::pair<int, int>>{}));
    EXPECT_EQ(page.pixel(0, 300), png.pixel(0, 300)) << "the frame's outline";
    EXPECT_EQ(page.pixel(5, 5), png.pixel(5, 5)) << "the screen colour";
    const std::vector<Area> areas = GlyphAreas(ops);
    int glyphPixels = 0;
    for (int y = 1; y < page.height() - 1; ++y)  // the frame's outline aside
        for (int x = 1; x < page.width() - 1; ++x) {
            if (!IsDark(page.pixel(x, y))) continue;
            ++glyphPixels;
            bool inside = false;
            for (const Area& a : areas) inside = inside || (x >= a.x1 && x < a.x2 && y >= a.y1 && y < a.y2);
            ASSERT_TRUE(inside) << "glyph pixel at " << x << "," << y;
        }
    // Every label is written (where labels are few enough not to cover each other).
    if (areas.size() <= 64) {
        EXPECT_GT(glyphPixels, 20 * static_cast<int>(areas.size()));
    }
}

QImage Load(const fs::path& file) {
    return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
}

TEST_F(ExportTest, TikzCompilesAndDrawsWhereThePngDraws) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto levels = SharedLevels(c.N);
        Picture picture{c.display, c.N, levels};
        std::vector<vcl::TCanvasOp> pngOps, texOps;
        const QImage png = PictureImage(picture, &pngOps).convertToFormat(QImage::Format_RGB32);
        const QByteArray tex = PictureBytes(picture, PictureFormat::Tex, &texOps);
        EXPECT_EQ(texOps, pngOps) << "the same drawing, op by op";
        const std::string name = c.name;
        Write(dir / (name + ".tex"), tex);
        ASSERT_TRUE(Run("pdflatex -interaction=nonstopmode -halt-on-error " + name + ".tex")) << Log();
        ASSERT_TRUE(Run("pdftoppm -r 96 -png -singlefile " + name + ".pdf " + name)) << Log();
        ExpectDrawsWhereThePngDraws(Load(dir / (name + ".png")), png, pngOps);
    }
}

// ---- SVG read by other programs ------------------------------------------

// A picture laid on white, as a viewer shows one without a background.
QImage OnWhite(const QImage& image) {
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter painter(&white);
    painter.drawImage(0, 0, image);
    return white;
}

// How far `p` lies from `background` towards `color` (0 to 1), and how far
// off that way it lies.
struct Mix {
    double toward, off;
};
Mix MixOf(QRgb p, QRgb color, QRgb background) {
    const double d[] = {double(qRed(color) - qRed(background)), double(qGreen(color) - qGreen(background)),
                        double(qBlue(color) - qBlue(background))};
    const double v[] = {double(qRed(p) - qRed(background)), double(qGreen(p) - qGreen(background)),
                        double(qBlue(p) - qBlue(background))};
    const double t = (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double off = 0;
    for (int k = 0; k < 3; ++k) off = std::max(off, std::abs(v[k] - t * d[k]));
    return {t, off};
}

// The pixels of `areas`, white on black.
QImage MaskOf(QSize size, const std::vector<Area>& areas) {
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    for (const Area& a : areas) painter.fillRect(a.x1, a.y1, a.x2 - a.x1, a.y2 - a.y1, Qt::white);
    return mask;
}

bool InMask(const QImage& mask, int x, int y) { return mask.constScanLine(y)[x] != 0; }

// Where a page and the PNG paint in `color` over `background`, outside the
// text cells (`text`: whose glyphs each reader smooths and places its own
// way): each PNG pixel of it has a page pixel within one pixel at least a
// fifth of the way there, and each page pixel more than half of the way has a
// PNG pixel of it within one pixel. Returns the first few pixels that break
// either.
std::vector<std::pair<int, int>> Unpaired(const QImage& page, const QImage& png, QRgb color, QRgb background,
                                          const QImage& text) {
    const auto touched = [&](QRgb p) {
        const Mix m = MixOf(p, color, background);
        return m.toward >= 0.2 && m.off <= 96;
    };
    const auto mostly = [&](QRgb p) {
        const Mix m = MixOf(p, color, background);
        return m.toward > 0.5 && m.off <= 64;
    };
    const auto exact = [&](QRgb p) { return (p & 0xFFFFFF) == (color & 0xFFFFFF); };
    std::vector<std::pair<int, int>> unpaired;
    const auto check = [&](const QImage& a, const QImage& b, auto kind, auto near) {
        for (int y = 0; y < a.height() && unpaired.size() < 8; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                if (InMask(text, x, y) || !kind(row[x])) continue;
                bool found = false;
                for (int v = std::max(0, y - 1); v <= std::min(b.height() - 1, y + 1) && !found; ++v) {
                    const auto* nearRow = reinterpret_cast<const QRgb*>(b.constScanLine(v));
                    for (int u = std::max(0, x - 1); u <= std::min(b.width() - 1, x + 1) && !found; ++u)
                        found = near(nearRow[u]);
                }
                if (!found) unpaired.emplace_back(x, y);
            }
        }
    };
    check(png, page, exact, touched);
    check(page, png, mostly, exact);
    return unpaired;
}

int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 1; y < image.height() - 1; ++y)  // the frame's outline aside
        for (int x = 1; x < image.width() - 1; ++x) dark += IsDark(image.pixel(x, y));
    return dark;
}

// The SVG as librsvg (with Tahoma, as fonts-wine has it; with and without
// its style sheet) and Qt's SVG renderer draw it, against the PNG of the
// same picture: every line, box and fill in each of the picture's colours
// within a pixel, the frame and the screen colour, and the labels' glyphs in
// their labels, about as many as the PNG's.
TEST_F(ExportTest, SvgDrawsWhereThePngDraws) {
    {
        std::ofstream conf(dir / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
             << "  <dir>" << fs::path(vcl::TahomaFile()).parent_path().string() << "</dir>\n  <cachedir>"
             << (dir / "cache").string() << "</cachedir>\n</fontconfig>\n";
    }
    const std::string fonts = "FONTCONFIG_FILE='" + (dir / "fonts.conf").string() + "' ";
    struct Row {
        const char* name;
        int display;
        std::int32_t N;
        Highlight highlight;
        vcl::TColor screen;
    } const rows[] = {
        {"plain rows", 1, 360, {}, vcl::clRed},
        {"boxed rows", 2, 210, {}, vcl::clRed},
        {"oblique lattice", 3, 360, {}, vcl::RGB(0x12, 0xc0, 0x7e)},
        {"boxed lattice", 4, 210, {}, vcl::clRed},
        {"45-degree lattice", 5, 900, {}, vcl::clRed},
        {"boxed 45-degree lattice", 6, 420, {}, vcl::clRed},
        {"lit divisors and multiples", 2, 360, {12, 0}, vcl::clRed},
        // Lines through several divisors, lit in parts: each part clipped.
        {"lit parts of lines", 4, 360, {4, 0}, vcl::clRed},
        {"gcd and lcm", 6, 420, {6, 70}, vcl::clRed},
        {"no background", 2, 30, {}, vcl::clNone},
        {"no background, lit", 4, 72, {6, 0}, vcl::clNone},
        {"1536 labels", 2, 1745944200, {}, vcl::clRed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Picture picture{row.display, row.N, SharedLevels(row.N)};
        picture.screenColor = row.screen;
        picture.highlight = row.highlight;
        std::vector<vcl::TCanvasOp> pngOps, svgOps;
        const QImage png = OnWhite(PictureImage(picture, &pngOps));
        const QByteArray svg = PictureBytes(picture, PictureFormat::Svg, &svgOps);
        EXPECT_EQ(svgOps, pngOps) << "the same drawing, op by op";
        Write(dir / "p.svg", svg);
        // Without its style sheet too, as a viewer that reads none draws it.
        QByteArray plain = svg;
        const qsizetype style = plain.indexOf("<style>");
        ASSERT_NE(style, -1);
        plain.remove(style, plain.indexOf("</style>") + 8 - style);
        Write(dir / "plain.svg", plain);
        ASSERT_TRUE(Run(fonts + "rsvg-convert -o r.png p.svg && " + fonts + "rsvg-convert -o s.png plain.svg"))
            << Log();
        QSvgRenderer qt(svg);
        ASSERT_TRUE(qt.isValid());
        QImage byQt(png.size(), QImage::Format_ARGB32_Premultiplied);
        byQt.fill(Qt::transparent);
        {
            QPainter painter(&byQt);
            qt.render(&painter);
        }
        const HighlightColors lit = HighlightColorsFor(row.screen);
        std::vector<vcl::TColor> lineColors = {vcl::clBlue};
        if (row.highlight.Active()) lineColors.insert(lineColors.end(), {lit.divisors, lit.multiples});
        const QRgb background = vcl::Fills(row.screen) ? vcl::ToQColor(row.screen).rgb() : qRgb(255, 255, 255);
        const QImage glyphs = MaskOf(png.size(), GlyphAreas(pngOps));
        std::vector<Area> cells;
        for (const vcl::TCanvasOp& op : pngOps)
            // A glyph may reach a pixel or two past its cell.
            if (op.kind == vcl::TCanvasOp::TextOut) cells.push_back({op.a - 2, op.b, op.a + op.c + 2, op.b + op.d});
        const QImage text = MaskOf(png.size(), cells);
        const int pngDark = DarkPixels(png);
        const auto read = [&](const char* file) {
            return OnWhite(QImage(QString::fromStdString((dir / file).string())));
        };
        for (const auto& [reader, page] : {std::pair("librsvg", read("r.png")), std::pair("Qt", OnWhite(byQt)),
                                           std::pair("librsvg, no style sheet", read("s.png"))}) {
            SCOPED_TRACE(reader);
            ASSERT_EQ(page.size(), png.size());
            for (const vcl::TColor color : lineColors)
                EXPECT_EQ(Unpaired(page, png, vcl::ToQColor(color).rgb(), background, text),
                          (std::vector<std::pair<int, int>>{}))
                    << vcl::ColorToHexString(color);
            EXPECT_EQ(page.pixel(0, 300), png.pixel(0, 300)) << "the frame's outline";
            EXPECT_EQ(page.pixel(5, 5), png.pixel(5, 5)) << "the screen colour";
            // A dark pixel is a glyph's, or where smoothed lines of two colours cross.
            const auto nearLine = [&](int x, int y) {
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        for (const vcl::TColor color : lineColors)
                            if ((png.pixel(x + dx, y + dy) & 0xFFFFFF) == (vcl::ToQColor(color).rgb() & 0xFFFFFF))
                                return true;
                return false;
            };
            for (int y = 1; y < page.height() - 1; ++y)
                for (int x = 1; x < page.width() - 1; ++x) {
                    if (!IsDark(page.pixel(x, y))) continue;
                    ASSERT_TRUE(InMask(glyphs, x, y) || nearLine(x, y)) << "glyph pixel at " << x << "," << y;
                }
            // The same face at the same size darkens about as many pixels.
            const int dark = DarkPixels(page);
            EXPECT_GT(dark, pngDark * 4 / 5);
            EXPECT_LT(dark, pngDark * 5 / 4);
        }
    }
}

TEST_F(ExportTest, SvgWithoutTahomaKeepsEveryLabelInItsBox) {
    // A font set of DejaVu alone, as on many machines without Tahoma.
    {
        std::ofstream conf(dir / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
             << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>" << (dir / "cache").string()
             << "</cachedir>\n</fontconfig>\n";
    }
    const std::string fonts = "FONTCONFIG_FILE='" + (dir / "fonts.conf").string() + "' ";
    ASSERT_TRUE(Run(fonts + "fc-list > faces.txt")) << Log();
    {
        const std::string faces = test_support::ReadFile(dir / "faces.txt");
        ASSERT_NE(faces.find("DejaVu"), std::string::npos);
        ASSERT_EQ(faces.find("ahoma"), std::string::npos);
    }
    const Case boxed[] = {
        {"rows", 2, 210}, {"diamond", 4, 72}, {"lattice", 4, 210}, {"latticeB", 6, 360}, {"small", 2, 1745944200}};
    for (const Case& c : boxed) {
        SCOPED_TRACE(c.name);
        const auto levels = SharedLevels(c.N);
        Picture picture{c.display, c.N, levels};
        std::vector<vcl::TCanvasOp> ops;
        const QImage png = PictureImage(picture, &ops).convertToFormat(QImage::Format_RGB32);
        const std::string name = c.name;
        const QByteArray svg = PictureBytes(picture, PictureFormat::Svg);
        EXPECT_NE(svg.indexOf("<text"), -1) << "labels stay text";
        Write(dir / (name + ".svg"), svg);
        ASSERT_TRUE(Run(fonts + "rsvg-convert -o " + name + ".png " + name + ".svg")) << Log();
        ExpectDrawsWhereThePngDraws(Load(dir / (name + ".png")), png, ops);
    }
}

TEST_F(ExportTest, TikzPictureIsSelfContained) {
    const auto levels = SharedLevels(12);
    const std::string tex = PictureBytes({2, 12, levels}, PictureFormat::Tex).toStdString();
    const auto begin = tex.find("\\begin{tikzpicture}"), end = tex.find("\\end{tikzpicture}");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string picture = tex.substr(begin, end - begin);
    // Colours are defined inside the picture, so it can be pasted as it stands.
    EXPECT_NE(picture.find("\\definecolor{hasseff0000}{HTML}{FF0000}"), std::string::npos);
    EXPECT_NE(picture.find("\\definecolor{hasse0000ff}{HTML}{0000FF}"), std::string::npos);
    EXPECT_NE(picture.find("\\sffamily\\fontsize{20bp}"), std::string::npos);
    EXPECT_NE(picture.find("{12};"), std::string::npos);
}

// Each box's outline is a stroke through the centres of its edge pixels: x1 + 0.5
// to x2 - 0.5 across, and H - y1 - 0.5 to H - y2 + 0.5 up the flipped page.
TEST_F(ExportTest, TikzBoxOutlinesRunThroughTheirEdgePixels) {
    const auto levels = SharedLevels(12);
    const Picture picture{2, 12, levels};
    std::vector<vcl::TCanvasOp> ops;
    const std::string tex = PictureBytes(picture, PictureFormat::Tex, &ops).toStdString();
    std::vector<std::string> expected, drawn;
    const auto half = [](int twice) { return std::to_string(twice / 2) + (twice % 2 ? ".5" : ""); };
    std::istringstream trace([&ops] {
        std::ostringstream text;
        vcl::WriteTrace(text, ops);
        return text.str();
    }());
    for (std::string line; std::getline(trace, line);) {
        std::istringstream in(line);
        std::string name;
        int x1, y1, x2, y2;
        if (!(in >> name >> x1 >> y1 >> x2 >> y2) || name != "Rectangle") continue;
        const int H = picture.height;
        expected.push_back("(" + half(2 * x1 + 1) + "," + half(2 * (H - y1) - 1) + ") rectangle (" + half(2 * x2 - 1) +
                           "," + half(2 * (H - y2) + 1) + ")");
    }
    const std::regex box(R"(\\draw\[[^\]]*\] (\([0-9.]+,[0-9.]+\) rectangle \([0-9.]+,[0-9.]+\));)");
    for (auto it = std::sregex_iterator(tex.begin(), tex.end(), box); it != std::sregex_iterator(); ++it)
        drawn.push_back((*it)[1].str());
    ASSERT_EQ(expected.size(), 7u) << "the frame and a box per label";
    EXPECT_EQ(drawn, expected);
}

TEST_F(ExportTest, NoBackgroundLeavesTransparentPixels) {
    const auto levels = SharedLevels(210);
    for (const int display : {1, 2, 4}) {
        SCOPED_TRACE(display);
        Picture picture{display, 210, levels};
        picture.screenColor = vcl::clNone;
        std::vector<vcl::TCanvasOp> ops;
        const QImage image = PictureImage(picture, &ops);
        ASSERT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0) << "the background";
        EXPECT_EQ(qAlpha(image.pixel(0, 300)), 255) << "the frame's outline stays";
        int opaque = 0, blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                opaque += qAlpha(p) != 0;
                blue += qAlpha(p) == 255 && IsBlue(p);
                ASSERT_TRUE(qAlpha(p) == 0 || qRed(p) < 255 || qGreen(p) > 0) << "no red at " << x << "," << y;
            }
        EXPECT_GT(blue, 500) << "the lines stay";
        EXPECT_LT(opaque, image.width() * image.height() / 10);
        // Inside a label cell, away from its glyphs, the picture is clear too.
        const auto label = LabelsOf(ops).front();
        EXPECT_EQ(qAlpha(image.pixel(label.x, label.y)), 0);

        // TikZ fills nothing at all, and the PNG behind a PNG saved file is the same image.
        const std::string tex = PictureBytes(picture, PictureFormat::Tex).toStdString();
        EXPECT_EQ(tex.find("\\fill"), std::string::npos);
        const QImage saved = QImage::fromData(PictureBytes(picture, PictureFormat::Png), "PNG");
        EXPECT_EQ(saved.convertToFormat(image.format()), image);
    }
}

TEST_F(ExportTest, NoBackgroundInSvgAndPdf) {
    const auto levels = SharedLevels(30);
    Picture picture{2, 30, levels};
    picture.screenColor = vcl::clNone;
    Write(dir / "n.svg", PictureBytes(picture, PictureFormat::Svg));
    Write(dir / "n.pdf", PictureBytes(picture, PictureFormat::Pdf));
    ASSERT_TRUE(Run("rsvg-convert -o s.png n.svg")) << Log();
    ASSERT_TRUE(Run("pdftocairo -png -transp -singlefile -scale-to-x 617 -scale-to-y 639 n.pdf p")) << Log();
    for (const char* file : {"s.png", "p.png"}) {
        SCOPED_TRACE(file);
        const QImage image(QString::fromStdString((dir / file).string()));
        ASSERT_EQ(image.size(), QSize(617, 639));
        EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
        EXPECT_EQ(qAlpha(image.pixel(300, 600)), 0);
    }
}

TEST_F(ExportTest, DotPinsEachLabelAndJoinsEachCoverRelationDrawn) {
    // Level rows, a diamond, and lattices whose lines run several steps.
    const Case cases[] = {{"rows", 2, 210},     {"plainRows", 1, 360}, {"diamond", 4, 72},     {"lattice", 4, 360},
                          {"latticeB", 5, 900}, {"fourAxes", 6, 420},  {"fivePrimes", 6, 2310}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto levels = SharedLevels(c.N);
        const Picture picture{c.display, c.N, levels};
        std::vector<vcl::TCanvasOp> pngOps, dotOps;
        PictureImage(picture, &pngOps);
        const std::string dot = PictureBytes(picture, PictureFormat::Dot, &dotOps).toStdString();
        EXPECT_EQ(dotOps, pngOps) << "the same drawing, op by op";

        // Nodes pinned at the label centres, in points with y turned up.
        const std::regex nodePattern(R"re("(\d+)" \[pos="([-\d.]+),([-\d.]+)!")re");
        std::map<std::string, std::pair<double, double>> pinned;
        for (auto it = std::sregex_iterator(dot.begin(), dot.end(), nodePattern); it != std::sregex_iterator(); ++it)
            pinned[(*it)[1]] = {std::stod((*it)[2]), std::stod((*it)[3])};
        const auto labels = LabelsOf(pngOps);
        ASSERT_EQ(pinned.size(), labels.size());
        for (const auto& label : labels) {
            ASSERT_EQ(pinned.count(label.text), 1u) << label.text;
            // The centre in whole pixels, as the writer takes it.
            const int x = label.x + label.w / 2, y = picture.height - (label.y + label.h / 2);
            EXPECT_DOUBLE_EQ(pinned[label.text].first, x * 0.75) << label.text;
            EXPECT_DOUBLE_EQ(pinned[label.text].second, y * 0.75) << label.text;
        }

        // A boxed label's node is its box, a plain one's its text cell.
        std::map<std::string, Area> areas;
        const std::vector<Area> glyphAreas = GlyphAreas(pngOps);
        for (std::size_t i = 0, k = 0; i < pngOps.size(); ++i)
            if (pngOps[i].kind == vcl::TCanvasOp::TextOut) areas.emplace(pngOps[i].text, glyphAreas[k++]);
        const std::regex sizePattern(R"re("(\d+)" \[[^\]]*width=([\d.]+), height=([\d.]+)\])re");
        int sized = 0;
        for (auto it = std::sregex_iterator(dot.begin(), dot.end(), sizePattern); it != std::sregex_iterator(); ++it) {
            const Area& area = areas.at((*it)[1]);
            EXPECT_NEAR(std::stod((*it)[2]) * 96, area.x2 - area.x1, 1e-3) << (*it)[1];
            EXPECT_NEAR(std::stod((*it)[3]) * 96, area.y2 - area.y1, 1e-3) << (*it)[1];
            ++sized;
        }
        EXPECT_EQ(sized, static_cast<int>(areas.size()));

        // Graphviz takes it as it stands and keeps the layout: every node where
        // it was pinned, up to the one shift that moves the drawing to its corner.
        Write(dir / "g.dot", QByteArray::fromStdString(dot));
        ASSERT_TRUE(Run("neato -n2 -Tsvg g.dot -o g.svg && neato -n2 -Tplain g.dot -o g.txt")) << Log();
        std::ifstream plain(dir / "g.txt");
        int nodes = 0, edges = 0;
        std::optional<std::pair<double, double>> shift;
        for (std::string line; std::getline(plain, line);) {
            std::istringstream in(line);
            std::string kind, name;
            in >> kind;
            if (kind == "edge") ++edges;
            if (kind != "node") continue;
            ++nodes;
            double x, y;
            in >> name >> x >> y;
            const auto [px, py] = pinned.at(name);
            if (!shift) shift = std::pair{px / 72 - x, py / 72 - y};
            EXPECT_NEAR(px / 72 - x, shift->first, 1e-3) << name;
            EXPECT_NEAR(py / 72 - y, shift->second, 1e-3) << name;
        }
        EXPECT_EQ(nodes, static_cast<int>(test_support::DivisorsByTrial(c.N).size()));
        EXPECT_EQ(edges, static_cast<int>(test_support::CoversByTrial(c.N).size()))
            << "one edge per step of every line drawn";
    }
}

// ---- DOT with a highlight --------------------------------------------------

// One statement of a graph as Graphviz writes it back: its name ("graph",
// "node", "edge", "12" or "12 -- 6") and its attributes.
struct DotStatement {
    std::string name;
    std::map<std::string, std::string> attributes;
};

std::vector<DotStatement> ParseCanonicalDot(const std::string& text) {
    std::vector<DotStatement> statements;
    std::string rest = text.substr(text.find('{') + 1);
    for (std::size_t end; (end = rest.find(';')) != std::string::npos; rest.erase(0, end + 1)) {
        std::string statement = rest.substr(0, end);
        DotStatement parsed;
        const auto open = statement.find('[');
        std::string name = statement.substr(0, open);
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        name = std::regex_replace(name, std::regex("^\\s+|\\s+$"), "");
        parsed.name = std::regex_replace(name, std::regex("\\s+"), " ");
        if (open != std::string::npos) {
            static const std::regex attribute(R"re((\w+)=("[^"]*"|[^,\s\]]+))re");
            const std::string list = statement.substr(open + 1, statement.rfind(']') - open - 1);
            for (std::sregex_iterator it(list.begin(), list.end(), attribute), done; it != done; ++it) {
                std::string value = (*it)[2];
                if (value.front() == '"') value = value.substr(1, value.size() - 2);
                parsed.attributes[(*it)[1]] = value;
            }
        }
        statements.push_back(parsed);
    }
    return statements;
}

// A lit node is filled in the colour the picture gives it (striped in both
// colours when it is lit as both) and a lit edge drawn in it; the rest keep
// the graph's own colours. Read back through Graphviz, which must take it.
TEST_F(ExportTest, DotShowsTheHighlightInThePicturesColours) {
    // Roles: d the divisors' colour, m the multiples', b both, - not lit.
    struct Row {
        const char* name;
        int display;
        std::int32_t N;
        Highlight highlight;
        vcl::TColor screen;
        const char* nodes;  // value:role ...
        const char* edges;  // upper-lower:role ...
    } const rows[] = {
        {"nothing chosen",
         2,
         12,
         {},
         vcl::clRed,
         "12:- 6:- 4:- 3:- 2:- 1:-",
         "12-6:- 12-4:- 6-3:- 6-2:- 4-2:- 3-1:- 2-1:-"},
        {"one divisor",
         2,
         12,
         {6, 0},
         vcl::clRed,
         "12:m 6:b 4:- 3:d 2:d 1:d",
         "12-6:m 12-4:- 6-3:d 6-2:d 4-2:- 3-1:d 2-1:d"},
        {"gcd and lcm, no background",
         1,
         12,
         {4, 6},
         vcl::clNone,
         "12:m 6:b 4:b 3:- 2:d 1:-",
         "12-6:d 12-4:d 6-3:- 6-2:d 4-2:d 3-1:- 2-1:-"},
        {"one label chosen twice",
         2,
         12,
         {12, 12},
         vcl::clRed,
         "12:b 6:- 4:- 3:- 2:- 1:-",
         "12-6:- 12-4:- 6-3:- 6-2:- 4-2:- 3-1:- 2-1:-"},
        {"lattice",
         4,
         30,
         {6, 0},
         vcl::RGB(0x12, 0xc0, 0x7e),
         "30:m 15:- 10:- 6:b 5:- 3:d 2:d 1:d",
         "30-15:- 30-10:- 30-6:m 15-5:- 15-3:- 10-5:- 10-2:- 6-3:d 6-2:d 5-1:- 3-1:d 2-1:d"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto levels = SharedLevels(row.N);
        Picture picture{row.display, row.N, levels};
        picture.screenColor = row.screen;
        picture.highlight = row.highlight;
        Write(dir / "h.dot", PictureBytes(picture, PictureFormat::Dot));
        ASSERT_TRUE(Run("dot -Tcanon h.dot >h.canon 2>h.err")) << Log();
        EXPECT_EQ(test_support::ReadFile(dir / "h.err"), "") << "no warning from Graphviz";

        std::map<std::string, std::string> nodeDefaults, edgeDefaults;
        std::map<std::string, std::pair<std::string, std::string>> fills;  // name: style, fillcolor
        std::map<std::string, std::string> edgeColors;
        for (const DotStatement& s : ParseCanonicalDot(test_support::ReadFile(dir / "h.canon"))) {
            if (s.name == "node") nodeDefaults = s.attributes;
            else if (s.name == "edge") edgeDefaults = s.attributes;
            else if (s.name == "graph") continue;
            else {
                auto get = [&](const std::string& key, const std::map<std::string, std::string>& defaults) {
                    const auto own = s.attributes.find(key);
                    if (own != s.attributes.end()) return own->second;
                    const auto general = defaults.find(key);
                    return general == defaults.end() ? std::string() : general->second;
                };
                if (s.name.find(" -- ") != std::string::npos) edgeColors[s.name] = get("color", edgeDefaults);
                else fills[s.name] = {get("style", nodeDefaults), get("fillcolor", nodeDefaults)};
            }
        }
        const HighlightColors colors = HighlightColorsFor(row.screen);
        const std::string d = "#" + vcl::ColorToHexString(colors.divisors);
        const std::string m = "#" + vcl::ColorToHexString(colors.multiples);
        const std::pair<std::string, std::string> unlit =
            vcl::Fills(row.screen)
                ? std::pair<std::string, std::string>{"filled", "#" + vcl::ColorToHexString(row.screen)}
                : std::pair<std::string, std::string>{};
        std::map<std::string, std::pair<std::string, std::string>> wantFills;
        std::istringstream nodes(row.nodes);
        for (std::string item; nodes >> item;) {
            const std::string name = item.substr(0, item.find(':'));
            const char role = item.back();
            wantFills[name] = role == 'd'   ? std::pair<std::string, std::string>{"filled", d}
                              : role == 'm' ? std::pair<std::string, std::string>{"filled", m}
                              : role == 'b' ? std::pair<std::string, std::string>{"striped", d + ":" + m}
                                            : unlit;
        }
        EXPECT_EQ(fills, wantFills);
        std::map<std::string, std::string> wantEdges;
        std::istringstream edges(row.edges);
        for (std::string item; edges >> item;) {
            const auto dash = item.find('-'), colon = item.find(':');
            const char role = item.back();
            wantEdges[item.substr(0, dash) + " -- " + item.substr(dash + 1, colon - dash - 1)] = role == 'd' ? d
                                                                                                 : role == 'm'
                                                                                                     ? m
                                                                                                     : "#0000ff";
        }
        EXPECT_EQ(edgeColors, wantEdges);
    }
}

}  // namespace
}  // namespace hasse
