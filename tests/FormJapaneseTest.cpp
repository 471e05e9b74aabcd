// SPDX-License-Identifier: MIT
// Under a Japanese locale the program's own words are Japanese, while the
// captions of the design, the window's caption and the conversion error stay.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLocale>
#include <string>
#include <vector>

#include "FormApplication.h"
#include "Hasse/Hasse.h"
#include "vcl/Forms.h"

namespace {

std::vector<std::string>& g_errors = hasse::test_support::ApplicationErrors();

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new hasse::test_support::FormApplicationEnvironment());

TEST(FormJapanese, MenuAndHintsInJapaneseCaptionsAsDesigned) {
    ASSERT_EQ(QLocale().language(), QLocale::Japanese) << "run with LANG=ja_JP.UTF-8";
    hasse::test_support::ShowNewForm1();
    EXPECT_EQ(Form1->SavePictureAs1->Caption(), "名前を付けて図を保存…");
    EXPECT_EQ(Form1->CopyPicture1->Caption(), "図をコピー");
    EXPECT_EQ(Form1->WholeDrawing1->Caption(), "図の全体を表示");
    EXPECT_EQ(Form1->SaveDialog1->Title, "名前を付けて図を保存");
    EXPECT_EQ(
        Form1->SaveDialog1->Filter,
        "PNG 画像|*.png|SVG 図形|*.svg|PDF 文書|*.pdf|TeX（TikZ の図）|*.tex|DOT（Graphviz）|*.dot|Web ページ|*.html");
    EXPECT_EQ(Form1->Button1->Hint(), "段ごとに並べる、数字だけ");
    EXPECT_EQ(Form1->Button7->Hint(), "画面の色を選ぶ");
    EXPECT_EQ(Form1->Button1->Caption(), "表示");
    EXPECT_EQ(Form1->Button7->Caption(), "画面色設定");
    EXPECT_EQ(Form1->Caption(), "Hasse diagram for the positive divisors of an integer by Vemtarsk");

    Form1->Edit1->SetText("12x");
    Form1->Button1->Click();
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(g_errors.front(), "'12x' is not a valid integer value") << "the conversion error stays";
    g_errors.clear();

    Form1->Edit1->SetText("360");
    Form1->Button2->Click();
    for (int i = 0; i < 3; ++i) Form1->ZoomIn();
    EXPECT_EQ(Form1->HintAt(2, 2), "拡大率 3×");
    Form1->Close();
}

}  // namespace
