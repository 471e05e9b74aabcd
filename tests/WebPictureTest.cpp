// SPDX-License-Identifier: MIT
// The web page's picture against the map of the same drawing: a label group
// per label drawn, in drawing order, and a line entry per line with the
// divisors along it; and the data block's strings safe inside a page.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "diagram/Display.h"
#include "diagram/Picture.h"
#include "diagram/PictureMap.h"
#include "page/WebPicture.h"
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
    EXPECT_EQ(Matches(web.data, ",\\[([0-9,]*)\\]\\]"), chains);
    // One move and one stroke per line drawn, all in the picture's line groups.
    EXPECT_EQ(Matches(web.svg, "(M)[-0-9.]+ [-0-9.]+L").size(), map.Lines().size());
}

INSTANTIATE_TEST_SUITE_P(Displays, WebPictureTest,
                         ::testing::Values(Case{360, 1}, Case{360, 2}, Case{360, 4}, Case{9261000, 3}, Case{9261000, 6},
                                           Case{210, 5}, Case{1, 2}, Case{27000, 6}));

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
