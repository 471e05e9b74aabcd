// SPDX-License-Identifier: MIT
// The main window under the offscreen platform: layout, colour dialog, bad
// entries, and what the window shows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "FormApplication.h"
#include "Hasse/Hasse.h"
#include "support/Files.h"
#include "vcl/Forms.h"

namespace {

std::vector<std::string>& g_errors = hasse::test_support::ApplicationErrors();

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new hasse::test_support::FormApplicationEnvironment());

using hasse::test_support::Settle;

// Answers the next modal colour dialog: picks `colour`, or cancels when it is invalid.
// Records the colour the dialog opened with.
void AnswerColourDialog(QColor colour, QColor* openedWith) {
    QTimer::singleShot(0, [colour, openedWith] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (openedWith) *openedWith = dialog->currentColor();
        if (colour.isValid()) {
            dialog->setCurrentColor(colour);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { hasse::test_support::ShowNewForm1(); }
    void TearDown() override { Form1->Close(); }

    void SetOuterSize(int width, int height) {
        Form1->SetWidth(width);
        Form1->SetHeight(height);
        Settle();
        ASSERT_EQ(Form1->Width(), width);
        ASSERT_EQ(Form1->Height(), height);
    }
    QRgb Pixel(int x, int y) { return Form1->CanvasImage().pixel(x, y) & 0xFFFFFF; }
};

constexpr QRgb kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0, kButtonFace = 0xF0F0F0;

TEST_F(FormTest, OpensWithItsDesign) {
    EXPECT_EQ(Form1->Caption(), "Hasse diagram for the positive divisors of an integer by Vemtarsk");
    EXPECT_EQ(Form1->ClientWidth(), 704);
    EXPECT_EQ(Form1->ClientHeight(), 600);
    EXPECT_EQ(Form1->Edit1->Text(), "210");
    EXPECT_EQ(QFontInfo(Form1->Edit1->Widget()->font()).pixelSize(), 21);
    EXPECT_EQ(QFontInfo(Form1->Button1->Widget()->font()).pixelSize(), 11);
    const std::vector<std::string> captions = {"表示", "表示２", "表示３", "表示４", "表示５", "表示６", "画面色設定"};
    const auto buttons = Form1->Buttons();
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(buttons[k]->Caption(), captions[k]);
        EXPECT_EQ(buttons[k]->TabOrder(), k + 1);
    }
    EXPECT_EQ(Form1->Edit1->TabOrder(), 0);
    EXPECT_EQ(Form1->GetScreenColor(), vcl::clRed);
    EXPECT_EQ(Form1->Levels().LevelCount(), 0);
}

struct LayoutCase {
    int width, height;
    int left, columnWidth, editHeight;
    int tops[7], heights[7];
};

// Case names read as the outer size, "720x639".
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.width << 'x' << c.height; }

class FormLayout : public FormTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FormLayout, ControlsStandInTheRightColumn) {
    const LayoutCase& c = GetParam();
    SetOuterSize(c.width, c.height);
    const vcl::TEdit& edit = *Form1->Edit1;
    EXPECT_EQ(edit.Left(), c.left);
    EXPECT_EQ(edit.Top(), 40);
    EXPECT_EQ(edit.Width(), c.columnWidth);
    EXPECT_EQ(edit.Height(), c.editHeight);
    const auto buttons = Form1->Buttons();
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(buttons[k]->Left(), c.left) << "Button" << k + 1;
        EXPECT_EQ(buttons[k]->Top(), c.tops[k]) << "Button" << k + 1;
        EXPECT_EQ(buttons[k]->Width(), c.columnWidth) << "Button" << k + 1;
        EXPECT_EQ(buttons[k]->Height(), c.heights[k]) << "Button" << k + 1;
        EXPECT_EQ(buttons[k]->Widget()->geometry(), QRect(c.left, c.tops[k], c.columnWidth, c.heights[k]));
    }
    // The resize leaves the drawing area in the screen colour, outlined by the
    // pen the canvas has (black before any display), and no diagram.
    const int W = c.width * 6 / 7;
    EXPECT_EQ(Pixel(W / 2, c.height / 2), kRed);
    EXPECT_EQ(Pixel(0, c.height / 2), kBlack);
    EXPECT_EQ(Pixel(W - 1, c.height / 2), kBlack);
    EXPECT_EQ(Pixel(W, c.height / 2), kButtonFace);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FormLayout,
    ::testing::Values(
        LayoutCase{720, 639, 634, 68, 43, {114, 189, 263, 338, 412, 487, 561}, {43, 37, 43, 43, 37, 37, 37}},
        LayoutCase{1000, 800, 880, 95, 55, {136, 232, 328, 424, 520, 616, 712}, {55, 48, 55, 55, 48, 48, 48}}));

TEST_F(FormTest, FirstDisplayOutlinesInBlackLaterOnesInBlue) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    EXPECT_EQ(Pixel(0, 300), kBlack);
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
        if (Form1->Width() != press.width || Form1->Height() != press.height) SetOuterSize(press.width, press.height);
        Form1->Edit1->SetText(press.number);
        buttons[press.display - 1]->Click();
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
    const QImage shown = Form1->Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage canvas = Form1->CanvasImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(0, 0, 617, 639), canvas.copy(0, 0, 617, 639));
}

TEST_F(FormTest, BadEntryLeavesTableAndPictureAsTheyWere) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    Form1->Button2->Click();  // the second press, outlined in blue as every later one
    const hasse::DivisorLevels before = Form1->Levels();
    const QImage picture = Form1->CanvasImage().copy();
    const std::vector<std::string> bad = {"",    "   ",        "abc",         "12 ",       "+-1", "1e3",
                                          "0x",  "$",          "x",           "２１０",    "-",   "+",
                                          "\t7", "2147483648", "-2147483649", "$100000000"};
    for (const std::string& text : bad) {
        g_errors.clear();
        Form1->Edit1->SetText(text);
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
    EXPECT_EQ(g_errors.front(),
              "'" + std::string(30, '9') + "…" + std::string(29, '9') + "' is not a valid integer value")
        << "the message box quotes its ends";
    EXPECT_EQ(Form1->CanvasImage(), picture);

    // The next good entry draws as if nothing had happened.
    Form1->Edit1->SetText("210");
    Form1->Button2->Click();
    EXPECT_EQ(Form1->Levels(), before);
    EXPECT_EQ(Form1->CanvasImage(), picture);
}

TEST_F(FormTest, AcceptedFormsBuildTheirValue) {
    const std::pair<std::string, std::int32_t> accepted[] = {{" 42", 42},   {"-7", -7},  {"+7", 7},    {"$FF", 255},
                                                             {"0xff", 255}, {"X1F", 31}, {"-$10", -16}};
    for (const auto& [text, value] : accepted) {
        Form1->Edit1->SetText(text);
        Form1->Button1->Click();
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
    EXPECT_EQ(openedWith, QColor(Qt::black)) << "the dialog opens with its own colour";
    EXPECT_EQ(Form1->GetScreenColor(), vcl::RGB(0, 200, 0));
    EXPECT_EQ(Pixel(300, 20), kButtonFace);
    EXPECT_EQ(Pixel(0, 300), kButtonFace);
    Form1->Button1->Click();
    EXPECT_EQ(Pixel(300, 20), 0x00C800u);

    AnswerColourDialog(QColor(), &openedWith);
    Form1->Button7->Click();
    EXPECT_EQ(openedWith, QColor(0, 200, 0)) << "the dialog keeps the colour last confirmed";
}

TEST_F(FormTest, CancelledColourChangesNothing) {
    SetOuterSize(720, 639);
    Form1->Button3->Click();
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
    EXPECT_EQ(Form1->Edit1->Height(), (60 - 80) / 13);
    EXPECT_EQ(Form1->Button7->Top(), (14 * 60 - 1120) / 15 + 40);
    EXPECT_EQ(Form1->Button7->Height(), (60 - 80) / 15);
    Form1->Button6->Click();
    EXPECT_TRUE(g_errors.empty());
}

}  // namespace

namespace {

void PressEnterInEdit1() {
    QWidget* edit = Form1->Edit1->Widget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    QCoreApplication::sendEvent(edit, &release);
}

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
    Form1->Button1->Click();
    Form1->Button4->Click();
    Form1->Edit1->SetText("360");
    PressEnterInEdit1();
    EXPECT_EQ(Form1->Levels(), hasse::BuildLevels(360));
    const QImage viaEnter = Form1->CanvasImage().copy();
    Form1->Button4->Click();
    EXPECT_EQ(Form1->CanvasImage(), viaEnter) << "Enter drew Display 4";
    Form1->Button1->Click();
    EXPECT_NE(Form1->CanvasImage(), viaEnter);

    // A bad entry is reported once, as the button would report it, and still
    // makes that button the one Enter presses.
    Form1->Edit1->SetText("abc");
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

namespace {

namespace fs = std::filesystem;

using hasse::test_support::ReadFile;

// Answers the next modal save dialog with `name` typed in and filter `filter` chosen.
void AnswerSaveDialog(const QString& name, int filter) {
    QTimer::singleShot(0, [name, filter] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(dialog->nameFilters().at(filter));
        dialog->selectFile(name);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it, QDialog's is public
    });
}

class SaveTest : public FormTest {
protected:
    // Saves as the handler does, errors reported to the application.
    void Save(const fs::path& file) {
        vcl::Application->Dispatch([&] { Form1->SavePicture(file.string()); });
    }
    hasse::test_support::TempDir temp;
    const fs::path dir = temp.path();
};

TEST_F(SaveTest, NothingToSaveOrCopyBeforeADisplay) {
    EXPECT_FALSE(Form1->SavePictureAs1->Enabled());
    EXPECT_FALSE(Form1->CopyPicture1->Enabled());
    EXPECT_FALSE(Form1->WholeDrawing1->Enabled());
    Form1->SavePictureAs1->Click();  // no dialog opens: the test would hang on it
    Save(dir / "early.png");
    EXPECT_FALSE(fs::exists(dir / "early.png"));
    EXPECT_TRUE(g_errors.empty());
    Form1->Edit1->SetText("abc");
    Form1->Button2->Click();  // a bad entry draws nothing, so still nothing to save
    EXPECT_FALSE(Form1->SavePictureAs1->Enabled());
    Form1->Edit1->SetText("210");
    Form1->Button2->Click();
    EXPECT_TRUE(Form1->SavePictureAs1->Enabled());
    EXPECT_TRUE(Form1->CopyPicture1->Enabled());
    EXPECT_TRUE(Form1->WholeDrawing1->Enabled());
}

TEST_F(SaveTest, SavesWhatTheWindowShowsInEveryFormat) {
    SetOuterSize(720, 639);
    Form1->Button1->Click();
    Form1->Button4->Click();  // outlined in blue, as the window shows it
    Form1->Edit1->SetText("xyz");
    Form1->Button1->Click();  // a bad entry: the window still shows Display 4 of 210
    g_errors.clear();
    for (const char* name : {"p.png", "p.svg", "p.pdf", "p.tex", "p.dot"}) Save(dir / name);
    EXPECT_TRUE(g_errors.empty());

    const QImage saved(QString::fromStdString((dir / "p.png").string()));
    ASSERT_EQ(saved.size(), QSize(617, 639));
    const int shownHeight = Form1->CanvasImage().height();
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32).copy(0, 0, 617, shownHeight),
              Form1->CanvasImage().convertToFormat(QImage::Format_RGB32).copy(0, 0, 617, shownHeight));
    EXPECT_EQ(saved.pixel(0, 300) & 0xFFFFFF, kBlue);

    const std::string svg = ReadFile(dir / "p.svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 617 639\""), std::string::npos);
    EXPECT_NE(svg.find(">105</text>"), std::string::npos) << "labels stay text";
    EXPECT_EQ(svg.find("<image"), std::string::npos) << "drawn anew, not a bitmap";
    EXPECT_EQ(ReadFile(dir / "p.pdf").rfind("%PDF", 0), 0u);
    EXPECT_NE(ReadFile(dir / "p.tex").find("{105};"), std::string::npos);
    EXPECT_NE(ReadFile(dir / "p.dot").find("\"210\" -- \"105\""), std::string::npos);

    // A resize wipes the picture: nothing to save until the next press, which
    // draws at the new size.
    SetOuterSize(800, 500);
    EXPECT_FALSE(Form1->SavePictureAs1->Enabled());
    Save(dir / "q.png");
    EXPECT_FALSE(fs::exists(dir / "q.png"));
    Form1->Edit1->SetText("210");
    Form1->Button4->Click();
    Save(dir / "q.png");
    EXPECT_EQ(QImage(QString::fromStdString((dir / "q.png").string())).size(), QSize(800 * 6 / 7, 500));
}

TEST_F(SaveTest, UnwritablePlaceIsReportedAndChangesNothing) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    const QImage picture = Form1->CanvasImage().copy();
    { std::ofstream(dir / "file") << "a file, not a folder"; }
    const fs::path bad = dir / "file" / "p.png";
    Save(bad);
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors.front().find(bad.string()), std::string::npos) << g_errors.front();
    EXPECT_GT(g_errors.front().size(), bad.string().size() + 30) << "and the reason: " << g_errors.front();
    EXPECT_EQ(ReadFile(dir / "file"), "a file, not a folder");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
    EXPECT_EQ(Form1->CanvasImage(), picture);
    EXPECT_TRUE(Form1->SavePictureAs1->Enabled());

    g_errors.clear();
    Save(dir / "p.gif");
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors.front().find("p.gif"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "p.gif"));
}

TEST_F(SaveTest, AnImageTooLargeAtDeepZoomIsRefusedAndVectorsAreSaved) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    for (int step = 0; step < 10; ++step) Form1->ZoomIn();  // 32 times: 19744 x 20448 pixels
    g_errors.clear();
    Save(dir / "deep.png");
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors.front().find("16384"), std::string::npos) << g_errors.front();
    EXPECT_FALSE(fs::exists(dir / "deep.png"));
    vcl::Application->Dispatch([] { Form1->CopyPicture1->Click(); });
    EXPECT_EQ(g_errors.size(), 2u) << "nor copied as an image";
    Save(dir / "deep.svg");
    EXPECT_EQ(g_errors.size(), 2u);
    EXPECT_NE(ReadFile(dir / "deep.svg").find("viewBox=\"0 0 19744 20448\""), std::string::npos);
}

TEST_F(SaveTest, WritesATemporaryBesideTheFileThenRenamesIt) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    const fs::path file = dir / "p.png", alias = dir / "alias";
    { std::ofstream(file) << "old"; }
    fs::create_hard_link(file, alias);
    Save(file);
    EXPECT_TRUE(g_errors.empty());
    // The old file was replaced, not written over: its other name keeps the old bytes.
    EXPECT_EQ(ReadFile(alias), "old");
    EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), QSize(617, 639));
    EXPECT_EQ(fs::hard_link_count(file), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// Save goes through the same staged outputs as hasse-render: a replaced
// file keeps its mode and owner, whatever cannot be replaced is written into.
TEST_F(SaveTest, AReplacedFileKeepsItsModeAndOwner) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    const struct {
        const char* name;
        fs::perms mode;
    } rows[] = {{"read-only", fs::perms(0444)}, {"owner only", fs::perms(0400)}, {"group may read", fs::perms(0640)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path file = dir / "p.svg";
        { std::ofstream(file) << "old"; }
        fs::permissions(file, row.mode);
        // As root the file is given away first, so that keeping its owner shows.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        }
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        Save(file);
        EXPECT_TRUE(g_errors.empty()) << g_errors.front();
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_NE(ReadFile(file).find("<svg"), std::string::npos);
        fs::permissions(file, fs::perms(0644));
        fs::remove(file);
    }
}

TEST_F(SaveTest, WhatCannotBeReplacedIsWrittenInto) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    // A FIFO gets the picture and stays a FIFO. The reader holds it by a
    // second name, through which it is let go should Save replace the first.
    const fs::path fifo = dir / "fifo.png", held = dir / "held";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_hard_link(fifo, held);
    std::string read;
    std::thread reader([&] { read = ReadFile(held); });
    Save(fifo);
    if (const int fd = open(held.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
    reader.join();
    EXPECT_TRUE(g_errors.empty());
    EXPECT_EQ(read.substr(0, 4), "\x89PNG");
    EXPECT_TRUE(fs::is_fifo(fifo));
    // A full device says so in the system's words, and stays the device.
    fs::create_symlink("/dev/full", dir / "full.svg");
    Save(dir / "full.svg");
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(g_errors.front(),
              "Cannot save the picture as \"" + (dir / "full.svg").string() + "\": No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    g_errors.clear();
    // With no room for a temporary file beside it (its name leaves none), the file itself is written.
    const fs::path longName = dir / (std::string(250, 'p') + ".svg");
    { std::ofstream(longName) << "old"; }
    struct stat before {};
    ASSERT_EQ(stat(longName.c_str(), &before), 0);
    Save(longName);
    EXPECT_TRUE(g_errors.empty());
    struct stat after {};
    ASSERT_EQ(stat(longName.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written into";
    EXPECT_NE(ReadFile(longName).find("<svg"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4) << "no temporary left";
}

TEST_F(SaveTest, SaveDialogTakesTheChosenFormatsExtension) {
    SetOuterSize(720, 639);
    Form1->Button3->Click();
    AnswerSaveDialog(QString::fromStdString((dir / "chosen").string()), 1);  // SVG
    Form1->SavePictureAs1->Click();
    EXPECT_TRUE(g_errors.empty());
    EXPECT_NE(ReadFile(dir / "chosen.svg").find("<svg"), std::string::npos);
    AnswerSaveDialog(QString::fromStdString((dir / "named.pdf").string()), 0);  // PNG chosen, PDF named
    Form1->SavePictureAs1->Click();
    EXPECT_EQ(ReadFile(dir / "named.pdf").rfind("%PDF", 0), 0u);
    AnswerSaveDialog(QString::fromStdString((dir / "graph").string()), 4);  // DOT
    Form1->SavePictureAs1->Click();
    EXPECT_EQ(ReadFile(dir / "graph.dot").rfind("// Hasse diagram", 0), 0u);
}

// A name with an extension we cannot write is refused with the ones we can,
// not saved under a second extension.
TEST_F(SaveTest, SaveDialogRefusesAnExtensionItCannotWrite) {
    SetOuterSize(720, 639);
    Form1->Button3->Click();
    for (const char* name : {"x.jpg", "x.PNG.gif", "x."}) {
        g_errors.clear();
        const fs::path file = dir / name;
        AnswerSaveDialog(QString::fromStdString(file.string()), 0);  // PNG chosen
        Form1->SavePictureAs1->Click();
        ASSERT_EQ(g_errors.size(), 1u) << name;
        EXPECT_EQ(g_errors.front(), "Cannot save the picture as \"" + file.string() +
                                        "\": name a .png, .svg, .pdf, .tex, .dot or .html file.");
        EXPECT_TRUE(fs::is_empty(dir)) << name;
    }
}

TEST_F(SaveTest, CopyPutsTheImageAndTheSvgOnTheClipboard) {
    SetOuterSize(720, 639);
    Form1->Button2->Click();
    QGuiApplication::clipboard()->clear();
    Form1->CopyPicture1->Click();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    Save(dir / "p.png");
    const QImage copied = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied, QImage(QString::fromStdString((dir / "p.png").string())).convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(data->data("image/svg+xml").indexOf("<svg"), -1);
}

TEST_F(SaveTest, MenuBelongsToTheDrawingAreaAndItsShortcutsToTheWindow) {
    SetOuterSize(720, 639);
    bool handled = true;
    Form1->FormContextPopup(Form1, {616, 300}, handled);
    EXPECT_FALSE(handled) << "the drawing area opens the menu";
    Form1->FormContextPopup(Form1, {617, 300}, handled);
    EXPECT_TRUE(handled) << "the column of controls does not";
    EXPECT_EQ(Form1->SavePictureAs1->Caption(), "Save picture as…");
    EXPECT_EQ(Form1->CopyPicture1->Caption(), "Copy picture");
    EXPECT_EQ(Form1->SavePictureAs1->Action()->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(Form1->CopyPicture1->Action()->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(Form1->WholeDrawing1->Caption(), "Whole drawing");
    EXPECT_EQ(Form1->WholeDrawing1->Action()->shortcut(), QKeySequence("Ctrl+9"));
    EXPECT_TRUE(Form1->Window()->actions().contains(Form1->WholeDrawing1->Action()));
    EXPECT_TRUE(Form1->Window()->actions().contains(Form1->SavePictureAs1->Action()));
    EXPECT_TRUE(Form1->Window()->actions().contains(Form1->CopyPicture1->Action()));
}

}  // namespace
