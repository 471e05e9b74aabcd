// SPDX-License-Identifier: MIT
// The main window under the offscreen platform: its design, what a press and
// a resize draw, the colour dialog, bad entries, and Enter and Tab in the box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFontInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QStringList>
#include <QTimer>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "Hasse/Hasse.h"

namespace {

using hasse::test_support::Settle;

// Answers the next modal colour dialog: picks `colour`, or cancels when it is invalid.
// Records the colour the dialog opened with.
void AnswerColourDialog(QColor colour, QColor* openedWith) {
    // Click opens the dialog modally and does not return until it closes, so the answer is queued
    // on a zero-delay timer that fires from inside the dialog's own event loop, when
    // activeModalWidget is that dialog.
    QTimer::singleShot(0, [colour, openedWith] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        // ASSERT_NE in this void lambda only returns from the lambda: it records a failure for the
        // running test and touches no dialog.
        ASSERT_NE(dialog, nullptr);
        // Read before setCurrentColor, so it records the colour the window opened the dialog with,
        // not the answer.
        if (openedWith) *openedWith = dialog->currentColor();
        // A default-constructed QColor is invalid, which is how callers ask for a cancel.
        if (colour.isValid()) {
            dialog->setCurrentColor(colour);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

// Checks the window as the fixture creates it, before any press: design sizes, the default entry,
// fonts, captions and tab order, the red screen colour, and no levels built yet.
TEST_F(FormTest, OpensWithItsDesign) {
    EXPECT_EQ(Form1->Caption(), "Hasse diagram for the positive divisors of an integer by Vemtarsk");
    EXPECT_EQ(Form1->ClientWidth(), 704);
    EXPECT_EQ(Form1->ClientHeight(), 600);
    EXPECT_EQ(Form1->Edit1->Text(), "210");
    EXPECT_EQ(QFontInfo(Form1->Edit1->Widget()->font()).pixelSize(), 21);
    EXPECT_EQ(QFontInfo(Form1->Button1->Widget()->font()).pixelSize(), 11);
    // The button captions are the design's and stay the same under any locale; FormJapanese
    // expects the same two it checks.
    const std::vector<std::string> captions = {"表示", "表示２", "表示３", "表示４", "表示５", "表示６", "画面色設定"};
    const auto buttons = Form1->Buttons();
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(buttons[k]->Caption(), captions[k]);
        EXPECT_EQ(buttons[k]->TabOrder(), k + 1);
    }
    // The box takes tab order 0, so the six display buttons and then the colour button follow it
    // as 1 to 7.
    EXPECT_EQ(Form1->Edit1->TabOrder(), 0);
    EXPECT_EQ(Form1->GetScreenColor(), vcl::clRed);
    EXPECT_EQ(Form1->Levels().LevelCount(), 0);
}

// The window answers exactly the keys of its table, the one hasse(1) lists:
// each menu item and shortcut is there under its keys, and nothing else is.
TEST_F(FormTest, KeysAreThoseOfItsTable) {
    // Gathers every sequence the window binds, from its actions and from its QShortcut children,
    // as portable text so both lists use the same modifier names.
    QStringList bound;
    for (const QAction* action : Form1->Window()->actions())
        for (const QKeySequence& keys : action->shortcuts()) bound << keys.toString(QKeySequence::PortableText);
    for (const QShortcut* shortcut : Form1->Window()->findChildren<QShortcut*>())
        bound << shortcut->key().toString(QKeySequence::PortableText);
    QStringList listed;
    for (const hasse::FormKey& key : hasse::kFormKeys) {
        if (key.command == hasse::FormCommand::Area) continue;  // the drawing area's own keys
        for (const char* keys : key.keys)
            if (keys) listed << QKeySequence(QString::fromUtf8(keys)).toString(QKeySequence::PortableText);
    }
    // Sorting makes order irrelevant but keeps duplicates, so a sequence bound twice, or listed
    // twice, breaks the equality.
    bound.sort();
    listed.sort();
    EXPECT_EQ(bound, listed);
    // Here the menu captions are expected in English; FormJapanese expects them in Japanese.
    EXPECT_EQ(Form1->SavePictureAs1->Caption(), "Save picture as…");
    EXPECT_EQ(Form1->WholeDrawing1->Caption(), "Whole drawing");
}

TEST_F(FormTest, FirstDisplayOutlinesInBlackLaterOnesInBlue) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    EXPECT_EQ(Pixel(0, 300), kBlack);
    // 616 is the drawing area's last column: 720 * 6 / 7 truncates to 617. The pixel at (300, 20)
    // lies above the diagram and shows the red screen colour.
    EXPECT_EQ(Pixel(616, 300), kBlack);
    EXPECT_EQ(Pixel(300, 20), kRed);
    Form1->Button1->Click();
    EXPECT_EQ(Pixel(0, 300), kBlue);
    EXPECT_TRUE(g_errors.empty());
}

// PNG bytes of the window's picture after each press of a fixed sequence, as
// recorded before the painter canvas kept fonts, texts and pens between
// operations: one canvas across presses, font sizes and a resize.
TEST_F(FormTest, PressesPaintTheRecordedPictures) {
    struct Press {
        int width, height, display;
        const char* number;
        const char* png;
    };
    const std::vector<Press> presses = {
        {720, 639, 1, "210", "f726a7c3e46540fe4f6bc396b3d43c279ae32a1b9e2899b5b622048211ce5dce"},
        {720, 639, 2, "210", "915b58a8b0cc635e4e228396cfa71604a45143af03fe59fa5d24ce794af766c4"},
        {720, 639, 3, "210", "b0be21e0baf45059495d4763c1a1e514f8db76b2fb37c964229da1ce7686b086"},
        {720, 639, 4, "9261000", "51f28241f014154877c3efec3c3f00e5baa09e6586447d4b011dfe81a20ea25b"},
        {720, 639, 5, "27000", "5bca339a576491bb0ef48189e9adaa88088c2496860a842c3e92acfe548fea49"},
        {720, 639, 6, "7290", "65391a1138221a5d39f92dd8289a98d0a951b17987f9b4da620ae393c6913630"},
        {720, 639, 1, "1745944200", "befba43c4026d90270c0a23d6040fa303ae95ffb0bd92f566e84072d1a5eb395"},
        {720, 639, 2, "2095133040", "75d6a9f9c7991f8af6957a9b2e6f4710f5ebbdefb991e9313cd932453c38e6e4"},
        {720, 639, 4, "12", "9be0e003bc90142b0d78aa109662b617bf123e0bc8aed5c420fda08bb98a2a58"},
        {720, 639, 6, "30", "9ba057f95ffcb9d049b82de8ed1e1f588a4d13a6dce780a593e12dd00e7d193f"},
        {1400, 1300, 2, "1745944200", "26d9de356d348b62e70f4881c11769afefe0d8928ae1b9b48574689be8540b32"},
        {1400, 1300, 3, "9261000", "cbfc3a62c8b940750994d7575b7bd169f94af3100e75f40020e5b8b61c699c0d"},
        {1400, 1300, 5, "360", "27f61f65a5c0dafc87af56c9424b900f37a6aa24886de9c5170bcc988c783642"},
        {1400, 1300, 1, "6", "95e345208fa9ba834be2e8215cbd4ba2d29ae9bdc5a7bb5a1d1b7c3a674a60ba"},
    };
    vcl::TButton* const buttons[] = {Form1->Button1, Form1->Button2, Form1->Button3,
                                     Form1->Button4, Form1->Button5, Form1->Button6};
    for (const Press& press : presses) {
        // Resizing only on a change of size keeps one canvas across consecutive presses, since a
        // resize wipes the diagram.
        if (Form1->Width() != press.width || Form1->Height() != press.height) SetOuterSize(press.width, press.height);
        Form1->Edit1->SetText(press.number);
        buttons[press.display - 1]->Click();
        // The canvas is encoded to PNG in memory and its SHA-256 is compared as hex, so any
        // changed pixel or change in the PNG bytes fails that press.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Form1->CanvasImage().save(&buffer, "PNG");
        const std::string sha = QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().toStdString();
        EXPECT_EQ(sha, press.png) << "display " << press.display << " of " << press.number;
    }
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(FormTest, WindowShowsTheCanvas) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    Settle();
    // Both images are converted to RGB32 so only pixels count; the 617 x 639 region is the drawing
    // area at this outer size, leaving out the column of controls.
    const QImage shown = Form1->Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage canvas = Form1->CanvasImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(0, 0, 617, 639), canvas.copy(0, 0, 617, 639));
}

TEST_F(FormTest, BadEntryLeavesTableAndPictureAsTheyWere) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    Form1->Button2->Click();  // the second press, outlined in blue as every later one
    // The levels and a copy of the picture after two good presses are what every bad entry must
    // leave unchanged.
    const hasse::DivisorLevels before = Form1->Levels();
    const QImage picture = Form1->CanvasImage().copy();
    // The list covers empty and blank text, trailing space, doubled signs, an exponent, bare hex
    // prefixes, full-width digits, a leading tab, and values just past the 32-bit range:
    // 2147483648, -2147483649, and $100000000, which is 2^32 in hex.
    const std::vector<std::string> bad = {"",    "   ",        "abc",         "12 ",       "+-1", "1e3",
                                          "0x",  "$",          "x",           "２１０",    "-",   "+",
                                          "\t7", "2147483648", "-2147483649", "$100000000"};
    for (const std::string& text : bad) {
        g_errors.clear();
        Form1->Edit1->SetText(text);
        // Each of the six display buttons reports the error itself, so one text gives six
        // messages.
        for (int k = 0; k < 6; ++k) Form1->Buttons()[k]->Click();
        ASSERT_EQ(g_errors.size(), 6u) << text;
        EXPECT_EQ(g_errors.front(), "'" + text + "' is not a valid integer value");
        EXPECT_EQ(Form1->Levels(), before) << text;
        EXPECT_EQ(Form1->CanvasImage(), picture) << text;
    }
    // A text far longer than the box holds is still only a conversion error.
    g_errors.clear();
    Form1->Edit1->SetText(std::string(1000000, '9'));
    Form1->Button4->Click();
    ASSERT_EQ(g_errors.size(), 1u);
    // Of the million nines the message keeps the first 30 and the last 29 around an ellipsis.
    EXPECT_EQ(g_errors.front(),
              "'" + std::string(30, '9') + "…" + std::string(29, '9') + "' is not a valid integer value")
        << "the message box quotes its ends";
    EXPECT_EQ(Form1->CanvasImage(), picture);

    // The next good entry draws as if nothing had happened.
    Form1->Edit1->SetText("210");
    // This third good press is outlined in blue like the second, so the failed conversions left no
    // trace in the levels or the picture.
    Form1->Button2->Click();
    EXPECT_EQ(Form1->Levels(), before);
    EXPECT_EQ(Form1->CanvasImage(), picture);
}

TEST_F(FormTest, AcceptedFormsBuildTheirValue) {
    // Leading spaces, a sign, and hex through $, 0x or X are all accepted, with the sign before
    // the prefix: "X1F" gives 31 and "-$10" gives -16.
    const std::pair<std::string, std::int32_t> accepted[] = {{" 42", 42},   {"-7", -7},  {"+7", 7},    {"$FF", 255},
                                                             {"0xff", 255}, {"X1F", 31}, {"-$10", -16}};
    for (const auto& [text, value] : accepted) {
        Form1->Edit1->SetText(text);
        Form1->Button1->Click();
        // Compares with BuildLevels directly, so this checks the conversion, not the drawing.
        EXPECT_EQ(Form1->Levels(), hasse::BuildLevels(value)) << text;
    }
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(FormTest, ConfirmedColourClearsTheWindowAndColoursTheNextDisplay) {
    SetOuterSize(720, 639);
    Form1->Button1->Click();
    QColor openedWith;
    AnswerColourDialog(QColor(0, 200, 0), &openedWith);
    Form1->Button7->Click();
    // The dialog opens with black, not with the red screen colour.
    EXPECT_EQ(openedWith, QColor(Qt::black)) << "the dialog opens with its own colour";
    EXPECT_EQ(Form1->GetScreenColor(), vcl::RGB(0, 200, 0));
    // A confirmed colour clears the window to the button face, outline column included; the next
    // display fills with the new colour, 0x00C800 being RGB(0, 200, 0) packed as 0xRRGGBB.
    EXPECT_EQ(Pixel(300, 20), kButtonFace);
    EXPECT_EQ(Pixel(0, 300), kButtonFace);
    Form1->Button1->Click();
    EXPECT_EQ(Pixel(300, 20), 0x00C800u);

    // Cancelling still records what the dialog opened with: the colour last confirmed.
    AnswerColourDialog(QColor(), &openedWith);
    Form1->Button7->Click();
    EXPECT_EQ(openedWith, QColor(0, 200, 0)) << "the dialog keeps the colour last confirmed";
}

TEST_F(FormTest, CancelledColourChangesNothing) {
    SetOuterSize(720, 639);
    Form1->Button3->Click();
    // Taken before the dialog opens, so a cancel must leave the canvas exactly so.
    const QImage picture = Form1->CanvasImage().copy();
    AnswerColourDialog(QColor(), nullptr);
    Form1->Button7->Click();
    EXPECT_EQ(Form1->GetScreenColor(), vcl::clRed);
    EXPECT_EQ(Form1->CanvasImage(), picture);
}

TEST_F(FormTest, ResizeWipesTheDiagram) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    SetOuterSize(760, 640);
    // The canvas is the client area, which the drawing area runs past at the bottom.
    const int W = 760 * 6 / 7, clientHeight = Form1->CanvasImage().height();
    ASSERT_LE(clientHeight, 640);
    for (int y = 1; y < clientHeight; y += 7)
        for (int x = 1; x < W - 1; x += 7) ASSERT_EQ(Pixel(x, y), kRed) << x << "," << y;
}

TEST_F(FormTest, FormBelowEightyPixelsHighLaysOutWithoutACrash) {
    SetOuterSize(300, 60);
    // At 60 pixels the layout formulas go negative and C++ division truncates toward zero: (60 -
    // 80) / 13 is -1, (840 - 1120) / 15 + 40 is -18 + 40 = 22, and -20 / 15 is -1.
    EXPECT_EQ(Form1->Edit1->Height(), (60 - 80) / 13);
    EXPECT_EQ(Form1->Button7->Top(), (14 * 60 - 1120) / 15 + 40);
    EXPECT_EQ(Form1->Button7->Height(), (60 - 80) / 15);
    Form1->Button6->Click();
    EXPECT_TRUE(g_errors.empty());
}

// Sends press and release straight to the box's widget, so the Enter needs no keyboard focus.
void PressEnterInEdit1() {
    QWidget* edit = Form1->Edit1->Widget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    QCoreApplication::sendEvent(edit, &release);
}

// With no display button pressed yet, Enter draws display 1; a later click of Button1 then gives
// the same picture as the second Enter.
TEST_F(FormTest, EnterPressesTheFirstDisplayBeforeAnyOther) {
    SetOuterSize(720, 639);
    Form1->Edit1->SetText("60");
    PressEnterInEdit1();
    EXPECT_EQ(Form1->Levels(), hasse::BuildLevels(60));
    PressEnterInEdit1();  // the second press, outlined in blue as the next one
    const QImage viaEnter = Form1->CanvasImage().copy();
    Form1->Button1->Click();
    EXPECT_EQ(Form1->CanvasImage(), viaEnter);
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(FormTest, EnterPressesTheDisplayLastPressed) {
    SetOuterSize(720, 639);
    // Enter repeats the display last pressed, here 4, not the first.
    Form1->Button1->Click();
    Form1->Button4->Click();
    Form1->Edit1->SetText("360");
    PressEnterInEdit1();
    EXPECT_EQ(Form1->Levels(), hasse::BuildLevels(360));
    const QImage viaEnter = Form1->CanvasImage().copy();
    Form1->Button4->Click();
    EXPECT_EQ(Form1->CanvasImage(), viaEnter) << "Enter drew Display 4";
    Form1->Button1->Click();
    // Display 1 of the same number draws differently, so Enter did not draw display 1.
    EXPECT_NE(Form1->CanvasImage(), viaEnter);

    // A bad entry is reported once, as the button would report it, and still
    // makes that button the one Enter presses.
    Form1->Edit1->SetText("abc");
    // The bad entry reports its error yet still makes Button6 the last display; clearing
    // afterwards leaves only the Enter's report to count.
    Form1->Button6->Click();
    g_errors.clear();
    PressEnterInEdit1();
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(Form1->LastDisplay(), 6);
}

TEST_F(FormTest, ButtonsExplainThemselvesInEnglishAndKeepTheirTabOrder) {
    const auto buttons = Form1->Buttons();
    const std::vector<std::string> hints = {"Level rows, plain numbers",
                                            "Level rows, numbers in boxes",
                                            "Prime lattice, oblique projection, plain numbers",
                                            "Prime lattice, oblique projection, numbers in boxes",
                                            "Prime lattice, 45-degree projection, plain numbers",
                                            "Prime lattice, 45-degree projection, numbers in boxes",
                                            "Choose the screen colour"};
    // The same hints FormJapanese expects in Japanese are English here.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(buttons[k]->Hint(), hints[k]);
    EXPECT_FALSE(Form1->Edit1->Hint().empty());

    // Tab walks the box and the buttons in their design order, round to the box.
    QWidget* widget = Form1->Edit1->Widget();
    for (int k = 0; k < 7; ++k) {
        widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus)) widget = widget->nextInFocusChain();
        EXPECT_EQ(widget, buttons[k]->Widget()) << "step " << k + 1;
    }
}

}  // namespace
