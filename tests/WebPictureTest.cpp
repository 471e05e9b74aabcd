// SPDX-License-Identifier: MIT
// The web page's picture against the map of the same drawing: a label group
// per label drawn, in drawing order, and a line entry per line with the
// divisors along it; and the data block's strings safe inside a page.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "diagram/Display.h"
#include "diagram/Picture.h"
#include "diagram/PictureMap.h"
#include "explore/KeyWalk.h"
#include "page/PageCanvas.h"
#include "page/WebPicture.h"
#include "vcl/MeasureCanvas.h"
#include "vcl/RecordingCanvas.h"

namespace hasse {
namespace {

struct Case {
    std::int32_t N;
    int display;
};

class WebPictureTest : public ::testing::TestWithParam<Case> {};

std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

TEST_P(WebPictureTest, LabelsAndLinesAreThoseOfThePictureMap) {
    const auto [N, display] = GetParam();
    const Picture picture = PictureOf(display, N);
    vcl::TRecordingCanvas measure(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    MapCanvas mapper(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    DrawDisplay(mapper, picture);
    const PictureMap& map = mapper.Map();

    const WebPicture web = DrawWebPicture(picture, measure, [](int) { return 16; });

    std::vector<std::string> expected;
    for (const MapLabel& label : map.Labels()) expected.push_back(std::to_string(label.value));
    EXPECT_EQ(Matches(web.svg, "<g class=\"n\" data-v=\"([0-9]+)\">"), expected);

    // Each line's divisors, top end first, as the map's cover relations give them.
    std::vector<std::string> chains;
    for (const MapLine& line : map.Lines()) {
        std::string chain;
        for (const std::int32_t v : LineChain(line.from, line.to))
            chain += (chain.empty() ? "" : ",") + std::to_string(v);
        chains.push_back(chain);
    }
    EXPECT_EQ(Matches(web.layout, ",\\[([0-9,]*)\\]\\]"), chains);
    // One move and one stroke per line drawn, all in the picture's line groups.
    EXPECT_EQ(Matches(web.svg, "(M)[-0-9.]+ [-0-9.]+L").size(), map.Lines().size());
}

INSTANTIATE_TEST_SUITE_P(Displays, WebPictureTest,
                         ::testing::Values(Case{360, 1}, Case{360, 2}, Case{360, 4}, Case{9261000, 3}, Case{9261000, 6},
                                           Case{210, 5}, Case{1, 2}, Case{27000, 6}));

void ExpectWalkTableIsWalkFrom(const PictureMap& map, const DivisorLevels& levels) {
    const Walk walks[] = {Walk::Up, Walk::Down, Walk::Left, Walk::Right};
    const std::vector<int> table = WalkTable(map, levels);
    ASSERT_EQ(table.size(), 4 * map.Labels().size());
    for (std::size_t i = 0; i < map.Labels().size(); ++i)
        for (int k = 0; k < 4; ++k) {
            const std::int32_t from = map.Labels()[i].value;
            const std::int32_t to = WalkFrom(map, levels, from, walks[k]);
            EXPECT_EQ(map.Labels()[table[4 * i + k] + static_cast<int>(i)].value, to) << from << " key " << k;
            if (to == from) {
                EXPECT_EQ(table[4 * i + k], 0);
            }
        }
}

// A map of the labels alone, as a display without lines would draw: the line
// is passed on past MapCanvas, which would map it.
class LabelsOnly : public MapCanvas {
public:
    using MapCanvas::MapCanvas;
    void LineTo(int X, int Y) override {
        vcl::TForwardingCanvas::LineTo(X, Y);  // NOLINT(bugprone-parent-virtual-call): skipping the map is the point
    }
};

// The page's arrows are the window's: each label's four neighbours in the
// table are where WalkFrom goes over the whole map, at 1x and at a zoom
// step's own layout, on every display; and the layout carries that table.
TEST(WebPictureWalk, TableIsTheWindowsWalkOverTheWholeMap) {
    const struct {
        std::int32_t N;
        int display, step;
    } cases[] = {{360, 1, 0}, {360, 2, 0}, {360, 3, 0},     {360, 4, 0},   {360, 5, 0},   {360, 6, 0},
                 {210, 3, 0}, {210, 5, 0}, {2310, 4, 0},    {2310, 4, 3},  {30030, 3, 0}, {30030, 6, 2},
                 {97, 2, 0},  {1, 1, 0},   {9261000, 6, 0}, {27000, 5, 1}, {720720, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << ", display " << c.display << ", step " << c.step);
        const Picture picture = ZoomedPicture(PictureOf(c.display, c.N), c.step);
        MapCanvas mapper(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
        DrawDisplay(mapper, picture);
        const PictureMap& map = mapper.Map();
        ExpectWalkTableIsWalkFrom(map, picture.Levels());
        std::string walk;
        for (const int step : WalkTable(map, picture.Levels()))
            walk += (walk.empty() ? "" : ",") + std::to_string(step);
        vcl::TRecordingCanvas measure(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
        const std::string layout = DrawWebLayout(picture, measure, [](int) { return 16; });
        EXPECT_NE(layout.find(",\"walk\":[" + walk + "]}"), std::string::npos);
    }
    // Without lines, up and down go to any multiple or divisor a level away.
    for (const int display : {2, 4}) {
        const Picture picture = PictureOf(display, 360);
        LabelsOnly mapper(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
        DrawDisplay(mapper, picture);
        ASSERT_TRUE(mapper.Map().Lines().empty());
        ExpectWalkTableIsWalkFrom(mapper.Map(), picture.Levels());
    }
}

// A zoom step walked as 1x is leaves its table to 1x's; the page's data
// gives the zoom steps and the room kept round a focused label.
TEST(WebPictureWalk, StepWithTheSameWalkLeavesItOut) {
    vcl::TRecordingCanvas measure(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    const auto ascent = [](int) { return 16; };
    const Picture picture = PictureOf(3, 210);
    const WebPicture web = DrawWebPicture(picture, measure, ascent);
    const std::string walkOf1x = web.layout.substr(web.layout.find(",\"walk\":["));
    int left = 0;
    for (int step = 1; step < kZoomStepCount; ++step) {
        const std::string whole = DrawWebLayout(ZoomedPicture(picture, step), measure, ascent);
        const std::string packed = DrawWebLayout(ZoomedPicture(picture, step), measure, ascent, &web);
        const bool same = whole.substr(whole.find(",\"walk\":[")) == walkOf1x;
        EXPECT_EQ(packed.find(",\"walk\":0}") != std::string::npos, same) << step;
        left += same;
    }
    EXPECT_GT(left, 0);
    EXPECT_NE(web.data.find("\"zooms\":[1,1.5,2,3,4,6,8,12,16,24,32],\"keepInView\":24,"), std::string::npos);
}

// Points at 96 pixels per inch, to the thousandth of a pixel, rounded to nearest.
TEST(WebPictureText, FontSizesArePointsInPixels) {
    const struct {
        int points;
        const char* pixels;
    } cases[] = {{7, "9.333"}, {10, "13.333"}, {20, "26.667"}, {12, "16"}, {8, "10.667"}};
    for (const auto& c : cases) {
        vcl::TRecordingCanvas measure(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
        PageCanvas canvas(
            measure, [](int) { return 16; }, 100, 100);
        canvas.Font.Size = c.points;
        canvas.TextOut(0, 0, "1");
        EXPECT_NE(canvas.Svg().find(std::string("font-size=\"") + c.pixels + "\""), std::string::npos) << c.points;
    }
}

// The layout a page's viewer shows from: a label's hit box is its box, or
// its cell where it has none, and the extent covers what lies outside the area.
TEST(WebPictureText, LayoutGivesLabelsTheirBoxAndTheExtent) {
    const Picture picture = PictureOf(4, 360);
    vcl::TRecordingCanvas measure(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    MapCanvas mapper(vcl::FixedWidthPerChar(10), vcl::FixedExtent(20));
    DrawDisplay(mapper, picture);
    const WebPicture web = DrawWebPicture(picture, measure, [](int) { return 16; });
    for (const MapLabel& label : mapper.Map().Labels()) {
        const std::string item = "[0," + std::to_string(label.value) + "," + std::to_string(label.bx1) + "," +
                                 std::to_string(label.by1) + "," + std::to_string(label.bx2) + "," +
                                 std::to_string(label.by2) + ",";
        EXPECT_NE(web.layout.find(item), std::string::npos) << label.value;
    }
    const MapRect extent = mapper.Map().Extent();
    EXPECT_LT(extent.x1, 0);
    const std::size_t at = web.layout.find("\"extent\":[");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LE(std::stoi(web.layout.substr(at + 10)), extent.x1);
    // Another size draws the same labels and lines, so it may leave the lines' divisors out.
    const std::string zoomed = DrawWebLayout(
        ZoomedPicture(picture, 4), measure, [](int) { return 16; }, &web);
    EXPECT_EQ(zoomed.find(",[360,"), std::string::npos);
    EXPECT_NE(zoomed.find("\"w\":2468,\"h\":2556"), std::string::npos);
}

TEST(WebPictureText, CaptionCountsTheLabelsAndLevels) {
    EXPECT_EQ(CaptionOf(360, BuildLevels(360)), "N = 360 = 2³ · 3² · 5: 24 divisors on 7 levels");
    EXPECT_EQ(CaptionOf(7, BuildLevels(7)), "N = 7: 2 divisors on 2 levels");
    EXPECT_EQ(CaptionOf(1, BuildLevels(1)), "N = 1: 1 divisor on 1 level");
    EXPECT_EQ(CaptionOf(0, BuildLevels(0)), "N = 0, drawn as 1, as every N up to 1 is");
    EXPECT_EQ(CaptionOf(-5, BuildLevels(-5)), "N = -5, drawn as 1, as every N up to 1 is");
}

TEST(WebPictureText, JsonStringsCannotCloseThePageScript) {
    EXPECT_EQ(JsonString("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
    EXPECT_EQ(JsonString("</script>"), "\"\\u003c/script\\u003e\"");
    EXPECT_EQ(JsonString(std::string("\x01", 1)), "\"\\u0001\"");
}

}  // namespace
}  // namespace hasse
