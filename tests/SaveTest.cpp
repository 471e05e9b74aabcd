// SPDX-License-Identifier: MIT
// Saving and copying what the window shows: every format, the menu and its
// shortcuts, the save dialog, and files that are replaced whole or not at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "FormFixture.h"
#include "Hasse/Hasse.h"
#include "formats/FormatTable.h"
#include "support/Files.h"
#include "support/ProcessMemory.h"

namespace {

namespace fs = std::filesystem;

using hasse::test_support::kSanitized;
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
    // Display 2 of N in the 720 x 639 window, zoomed in to `zoom` times.
    void ShowZoomed(const char* N, double zoom) {
        SetOuterSize(720, 639);
        Form1->Edit1->SetText(N);
        Form1->Button2->Click();
        while (Form1->Zoom() < zoom) Form1->ZoomIn();
        hasse::test_support::Settle();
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
    Save(dir / "deep.svg");
    EXPECT_EQ(g_errors.size(), 1u);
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
    // A name as long as a name may be is staged beside itself and replaced,
    // as a short one is (a file in a folder we may not write is written into:
    // RenderTest shows that for every writer).
    const fs::path longName = dir / (std::string(250, 'p') + ".svg");
    { std::ofstream(longName) << "old"; }
    struct stat before {};
    ASSERT_EQ(stat(longName.c_str(), &before), 0);
    Save(longName);
    EXPECT_TRUE(g_errors.empty());
    struct stat after {};
    ASSERT_EQ(stat(longName.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced";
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
    // The last choice, found by its words rather than its place.
    int webPage = -1;
    QTimer::singleShot(0, [&webPage, name = QString::fromStdString((dir / "pic").string())] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const QStringList filters = dialog->nameFilters();
        for (int i = 0; i < filters.size(); ++i)
            if (filters.at(i).contains("*.html")) webPage = i;
        ASSERT_GE(webPage, 0) << filters.join(", ").toStdString();
        dialog->selectNameFilter(filters.at(webPage));
        dialog->selectFile(name);
        static_cast<QDialog*>(dialog)->accept();
    });
    Form1->SavePictureAs1->Click();
    EXPECT_TRUE(g_errors.empty());
    EXPECT_NE(ReadFile(dir / "pic.html").find("<html"), std::string::npos);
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
        // The message spells the extensions out for its translation: every one of the formats' table.
        EXPECT_NE(g_errors.front().find(hasse::ExtensionList(" or ")), std::string::npos) << g_errors.front();
        for (const auto& entry : fs::directory_iterator(dir)) ADD_FAILURE() << name << " left " << entry.path();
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

// The resident memory of the process, from the kernel's own account: now,
// and at its highest since the last reset.
long ResidentKilobytes() { return hasse::test_support::StatusKilobytes("VmRSS"); }
long PeakKilobytes() { return hasse::test_support::StatusKilobytes("VmHWM"); }

// Zoomed in, Ctrl+C copies what the drawing area shows: the view at the
// screen's resolution, its pixels those on screen, without painting the whole
// picture (at 16 times 9872 x 10224 pixels, 400 MB), and the memory goes back
// after it.
TEST_F(SaveTest, CopyAtDeepZoomPutsTheViewOnTheClipboardAtOnce) {
    ShowZoomed("360", 16);
    const vcl::TDrawingArea& area = *Form1->DrawingArea1;
    const QSize view(area.ViewWidth(), area.ViewHeight());
    const QImage* painted = Form1->DrawingArea1->View();
    ASSERT_NE(painted, nullptr);
    const QImage onScreen =
        painted->copy(QRect(QPoint(area.ScrollX(), area.ScrollY()) - Form1->DrawingArea1->ViewOrigin(), view));
    QGuiApplication::clipboard()->clear();
    const long held = hasse::test_support::HeldKilobytes();
    const long before = ResidentKilobytes();
    hasse::test_support::ResetHighestKilobytes();
    g_errors.clear();
    vcl::Application->Dispatch([] { Form1->CopyPicture1->Click(); });
    EXPECT_TRUE(g_errors.empty()) << g_errors.front();
    // The view and its SVG are a few megabytes; the whole picture's pixels alone would be 400.
    EXPECT_LT(PeakKilobytes() - before, 100 * 1024) << "before " << before << " kB";
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    const QImage copied = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied.size(), view);
    EXPECT_EQ(copied, onScreen.convertToFormat(QImage::Format_RGB32));
    const QByteArray svg = data->data("image/svg+xml");
    EXPECT_NE(svg.indexOf("width=\"" + QByteArray::number(view.width()) + "\""), -1);
    EXPECT_NE(svg.indexOf("viewBox=\"" + QByteArray::number(area.ScrollX()) + " "), -1);
    QGuiApplication::clipboard()->clear();
    hasse::test_support::Settle();
    // Generous: the copy of a view is a few megabytes, the whole picture four hundred.
    EXPECT_LT(hasse::test_support::HeldKilobytes() - held, 40 * 1024) << "before " << held << " kB";
}

// The SVG of 1536 labels takes the window's thread a fifth of a second: at
// 16x on 1745944200 the copy is made meanwhile, and lands whole.
TEST_F(SaveTest, CopyOfManyLabelsLandsWhileTheWindowAnswers) {
    ShowZoomed("1745944200", 16);
    const vcl::TDrawingArea& area = *Form1->DrawingArea1;
    const QSize view(area.ViewWidth(), area.ViewHeight());
    QGuiApplication::clipboard()->clear();
    g_errors.clear();
    vcl::Application->Dispatch([] { Form1->CopyPicture1->Click(); });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(1);
    ASSERT_TRUE(hasse::test_support::WaitForClipboardImage()) << "not copied within a minute";
    EXPECT_GT(ticks, 0) << "the window's events waited for the copy";
    EXPECT_TRUE(g_errors.empty()) << g_errors.front();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), view);
    const QByteArray svg = data->data("image/svg+xml");
    EXPECT_NE(svg.indexOf("width=\"" + QByteArray::number(view.width()) + "\""), -1);
    EXPECT_NE(svg.indexOf("<text"), -1) << "no label in the view";
}

// A large image chosen in the save dialog is painted and written off the
// window's thread: the window's events go on meanwhile, and the file is the
// one a save on the window's thread writes.
TEST_F(SaveTest, LargeImageIsSavedWhileTheWindowAnswers) {
    ShowZoomed("360", 4);  // 2468 x 2556
    const fs::path file = dir / "large.png";
    AnswerSaveDialog(QString::fromStdString(file.string()), 0);
    Form1->SavePictureAs1->Click();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) QCoreApplication::processEvents();
    ASSERT_TRUE(fs::exists(file)) << "not saved within a minute";
    EXPECT_GT(ticks, 0) << "the window's events waited for the save";
    hasse::test_support::WaitForBackgroundWork();
    EXPECT_TRUE(g_errors.empty());
    Save(dir / "here.png");
    EXPECT_EQ(ReadFile(file), ReadFile(dir / "here.png"));
    EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), QSize(2468, 2556));
}

// Saved at 16 times, the whole zoomed picture (9872 x 10224 pixels) is
// painted a band at a time off the window's thread, the bands counted in the
// progress dialog: the process's peak grows by far less than the 400 MB of
// its pixels, and the file holds them all.
TEST_F(SaveTest, DeepZoomImageIsSavedInBands) {
    ShowZoomed("1745944200", 16);
    const QSize picture = Form1->DrawingArea1->PictureSize();
    ASSERT_GT(static_cast<long long>(picture.width()) * picture.height(), 80'000'000LL);
    const fs::path file = dir / "deep.png";
    const long before = ResidentKilobytes();
    hasse::test_support::ResetHighestKilobytes();  // the peak starts again from here
    AnswerSaveDialog(QString::fromStdString(file.string()), 0);
    Form1->SavePictureAs1->Click();
    // The progress dialog counts the bands: 424 rows of 9872 pixels fill one.
    int bands = 0, done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        for (const auto* progress : Form1->Window()->findChildren<QProgressDialog*>()) {
            bands = std::max(bands, progress->maximum());
            done = std::max(done, progress->value());
        }
    }
    ASSERT_TRUE(fs::exists(file)) << "not saved within two minutes";
    hasse::test_support::WaitForBackgroundWork();
    EXPECT_TRUE(g_errors.empty());
    EXPECT_EQ(bands, (picture.height() + 423) / 424);
    EXPECT_GT(done, 0);
    // AddressSanitizer keeps freed memory in quarantine, bands and all.
    if (!kSanitized) {
        EXPECT_LT(PeakKilobytes() - before, 150 * 1024) << "before " << before << " kB";
    }
    QImageReader::setAllocationLimit(0);
    const QImage saved(QString::fromStdString(file.string()));
    EXPECT_EQ(saved.size(), picture);
}

// Cancelled, a save at deep zoom stops and writes nothing, not even a
// staged file beside the name.
TEST_F(SaveTest, CancelledDeepZoomSaveWritesNothing) {
    ShowZoomed("1745944200", 16);
    // An image is stopped between its bands; a web page of 1536 labels is dropped when made.
    for (const char* name : {"cancelled.png", "cancelled.html"}) {
        AnswerSaveDialog(QString::fromStdString((dir / name).string()), 0);
        Form1->SavePictureAs1->Click();
        QProgressDialog* progress = nullptr;
        for (auto* dialog : Form1->Window()->findChildren<QProgressDialog*>())
            if (!dialog->wasCanceled()) progress = dialog;
        ASSERT_NE(progress, nullptr) << name << " was saved on the window's thread";
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        // Whatever the work would still write is written by now.
        hasse::test_support::WaitForBackgroundWork();
        EXPECT_TRUE(g_errors.empty());
        for (const auto& entry : fs::directory_iterator(dir)) ADD_FAILURE() << name << " left " << entry.path();
    }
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
