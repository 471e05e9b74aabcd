// SPDX-License-Identifier: MIT
// Under a Japanese locale the program's own words are Japanese, while the
// captions of the design, the window's caption and the conversion error stay.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QLocale>
#include <string>
#include <vector>

#include "FormApplication.h"
#include "Hasse/Hasse.h"
#include "formats/Formats.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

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

    // Saving over another user's file: the system's reason (Japanese from the
    // C library), then the window's own words about its owner.
    EXPECT_EQ(vcl::Format(vcl::Tr("TForm1", hasse::kOwnerWouldLoseIt), {"許可がありません"}),
              "許可がありません。置き換えると、ファイルが持ち主のものでなくなります");
}

// A label's tooltip and its accessible name say the same, in Japanese; the factors stay as written.
TEST(FormJapanese, LabelTooltipsAndAccessibleNamesInJapanese) {
    hasse::test_support::ShowNewForm1();
    Form1->Edit1->SetText("360");
    Form1->Button2->Click();
    const hasse::PictureMap& map = Form1->PictureMap();
    auto tipOf = [&map](std::int32_t value) {
        const hasse::MapLabel* label = map.LabelOf(value);
        return label ? Form1->HintAt(label->CentreX(), label->CentreY()) : "no label " + std::to_string(value);
    };
    // The accessible name is the tooltip on one line.
    auto nameOf = [](std::int32_t value) {
        const vcl::TDrawingArea& area = *Form1->DrawingArea1;
        for (int index = 0; index < area.OnAccessibleCount(); ++index) {
            std::string name = area.OnAccessibleItemName(index);
            if (name.starts_with(std::to_string(value) + " ") || name.starts_with(std::to_string(value) + ","))
                return name;
        }
        return "no item " + std::to_string(value);
    };
    EXPECT_EQ(tipOf(360), "360 = 2³ · 3² · 5\n約数 24 個\n対になる約数 360 / 360 = 1");
    EXPECT_EQ(tipOf(1), "1\n約数 1 個\n対になる約数 360 / 1 = 360");
    EXPECT_EQ(nameOf(360), "360 = 2³ · 3² · 5, 約数 24 個, 対になる約数 360 / 360 = 1");

    const hasse::MapLabel* twelve = map.LabelOf(12);
    ASSERT_NE(twelve, nullptr);
    Form1->ClickAt(twelve->CentreX(), twelve->CentreY(), 0);
    const hasse::MapLabel* thirty = Form1->PictureMap().LabelOf(30);
    ASSERT_NE(thirty, nullptr);
    Form1->ClickAt(thirty->CentreX(), thirty->CentreY(), vcl::ssCtrl);
    ASSERT_EQ(Form1->Highlight(), (hasse::Highlight{12, 30}));
    const std::string gcdAndLcm = "最大公約数 gcd(12, 30) = 6、最小公倍数 lcm(12, 30) = 60";
    EXPECT_EQ(tipOf(30), "30 = 2 · 3 · 5\n約数 8 個\n対になる約数 360 / 30 = 12\n" + gcdAndLcm);
    EXPECT_EQ(nameOf(12), "12 = 2² · 3, 約数 6 個, 対になる約数 360 / 12 = 30, " + gcdAndLcm);
    // How each label is lit, as a screen reader says it.
    auto litOf = [](std::int32_t value) {
        const hasse::PictureMap& shown = Form1->PictureMap();
        const hasse::MapLabel* label = shown.LabelOf(value);
        if (!label) return "no label " + std::to_string(value);
        return Form1->DrawingArea1->OnAccessibleItem(static_cast<int>(label - shown.Labels().data())).lit;
    };
    EXPECT_EQ(litOf(12), "約数かつ倍数として強調表示中");
    EXPECT_EQ(litOf(6), "約数として強調表示中");
    EXPECT_EQ(litOf(60), "倍数として強調表示中");
    EXPECT_EQ(litOf(2), "");
    Form1->Close();
}

// The save and colour dialogs are Qt's own: their words come from Qt's
// catalogue for the locale (qt6-translations-l10n), loaded with the program's.
TEST(FormJapanese, QtsOwnDialogWordsInJapanese) {
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").toStdString(), "ファイル名(&N):");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "アドレス:");
    EXPECT_EQ(QCoreApplication::translate("QColorDialog", "Select Color").toStdString(), "色を選択");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "キャンセル");
    // The button of the program's own progress dialog, from its catalogue.
    EXPECT_EQ(vcl::Tr("TForm", "Cancel"), "キャンセル");
}

}  // namespace
