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
        ZoomedPicture(picture, 4), measure, [](int) { return 16; }, web.shape);
    EXPECT_EQ(zoomed.find(",[360,"), std::string::npos);
    EXPECT_NE(zoomed.find("\"w\":2468,\"h\":2556"), std::string::npos);
}

TEST(WebPictureText, CaptionCountsTheLabelsAndLevels) {
    EXPECT_EQ(CaptionOf(360, BuildLevels(360)), "N = 360 = 2³ · 3² · 5: 24 divisors on 7 levels");
    EXPECT_EQ(CaptionOf(7, BuildLevels(7)), "N = 7: 2 divisors on 2 levels");
    EXPECT_EQ(CaptionOf(1, BuildLevels(1)), "N = 1: 1 divisor on 1 level");
}

TEST(WebPictureText, JsonStringsCannotCloseThePageScript) {
    EXPECT_EQ(JsonString("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
    EXPECT_EQ(JsonString("</script>"), "\"\\u003c/script\\u003e\"");
    EXPECT_EQ(JsonString(std::string("\x01", 1)), "\"\\u0001\"");
}

}  // namespace
}  // namespace hasse
