// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "vcl/Words.h"

namespace {

// A table's words set inside a sentence lose the capital of a plain first
// word only: names written in capitals, or with capitals inside, keep them.
TEST(WordsTest, RunningTextLowersOnlyAPlainFirstWord) {
    const struct {
        const char* words;
        const char* running;
    } cases[] = {
        {"Level rows, plain numbers", "level rows, plain numbers"},
        {"Web page", "web page"},
        {"Rows", "rows"},
        {"PNG image", "PNG image"},
        {"TeX (TikZ picture)", "TeX (TikZ picture)"},
        {"DOT (Graphviz)", "DOT (Graphviz)"},
        {"A", "A"},
        {"45-degree projection", "45-degree projection"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(vcl::InRunningText(c.words), c.running) << c.words;
}

}  // namespace
