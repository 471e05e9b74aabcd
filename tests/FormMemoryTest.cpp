// SPDX-License-Identifier: MIT
// The window under long use, in a process of its own: what it holds at the
// deepest zoom of a large N in a maximised window, and that it gives the
// memory back once it is where it started.
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>

#include "FormFixture.h"
#include "support/ProcessMemory.h"

namespace {

// What the window holds once its work off the thread has ended and the
// allocator has given back what is free, in kilobytes; and the process's
// resident memory at its highest since the last reset.
long Held() {
    hasse::test_support::WaitForBackgroundWork();
    return hasse::test_support::HeldKilobytes();
}
long Highest() { return hasse::test_support::StatusKilobytes("VmHWM"); }
void ResetHighest() { hasse::test_support::ResetHighestKilobytes(); }

void AnswerColourDialog(QColor colour) {
    QTimer::singleShot(0, [colour] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            dialog->setCurrentColor(colour);
            dialog->accept();
        }
    });
}

vcl::TButton* Display(int display) {
    vcl::TButton* buttons[] = {Form1->Button1, Form1->Button2, Form1->Button3,
                               Form1->Button4, Form1->Button5, Form1->Button6};
    return buttons[display - 1];
}

void Press(const char* n, int display) {
    Form1->Edit1->SetText(n);
    Display(display)->Click();
    hasse::test_support::Settle();
}

void PanSomewhere(std::mt19937& random) {
    const QSize size = Form1->DrawingArea1->PictureSize();
    if (size.isEmpty()) return;
    Form1->DrawingArea1->ScrollTo(static_cast<int>(random() % size.width()),
                                  static_cast<int>(random() % size.height()));
}

// A copy of many labels is made on another thread: it lands before the next
// step, as it does for a user, however loaded the machine.
void Copy() {
    vcl::Application->Dispatch([] { Form1->CopyPicture1->Click(); });
    hasse::test_support::WaitForBackgroundWork();
}

// A user's session: zooms, pans, clicks, other N and displays, colours, copies, the whole drawing.
void UseAtRandom(std::mt19937& random, int actions) {
    const char* numbers[] = {"12", "360", "720720", "1745944200", "2095133040", "30030"};
    for (int i = 0; i < actions; ++i) {
        switch (random() % 10) {
            case 0: Form1->ZoomIn(); break;
            case 1: Form1->ZoomOut(); break;
            case 2: PanSomewhere(random); break;
            case 3:
            case 4: {
                const auto& labels = Form1->PictureMap().Labels();
                if (labels.empty()) break;
                const hasse::MapLabel& label = labels[random() % labels.size()];
                Form1->ClickAt(label.CentreX(), label.CentreY(), random() % 3 == 0 ? vcl::ssCtrl : 0);
                break;
            }
            case 5: Press(numbers[random() % 6], static_cast<int>(random() % 6) + 1); break;
            case 6: Display(static_cast<int>(random() % 6) + 1)->Click(); break;
            case 7:
                AnswerColourDialog(QColor::fromRgb(static_cast<QRgb>(random() & 0xFFFFFF)));
                Form1->Button7->Click();
                break;
            case 8: Copy(); break;
            default: Form1->ShowWholeDrawing(); break;
        }
        hasse::test_support::Settle();
    }
}

// Without giving memory back the window was 140-150 MB resident after such a
// session, at 32x and again back at 12 and 1x, against 50 MB fresh. Of its own
// it holds 22 MB fresh and 2-8 MB more back at 1x, on a loaded machine too;
// the zoomed view of 1823 x 1359 pixels, kept after going back, is 10 MB more
// than that, and not trimming on the way back leaves 3.5 MB freed but resident.
TEST_F(FormTest, MemoryStaysBoundedOverALongUseAndGoesBackAfterIt) {
    // Maximised: a drawing area of 1645 x 1181.
    Form1->SetWidth(1920);
    Form1->SetClientHeight(1181);
    hasse::test_support::Settle();
    ASSERT_EQ(Form1->DrawingArea1->Width(), 1645);
    ASSERT_EQ(Form1->DrawingArea1->Height(), 1181);
    Press("12", 1);
    const long fresh = Held();

    std::mt19937 random(27);
    UseAtRandom(random, 550);

    ResetHighest();
    Form1->ZoomReset();
    Press("1745944200", 2);
    while (Form1->Zoom() < 32) Form1->ZoomIn();
    hasse::test_support::Settle();
    for (int i = 0; i < 20; ++i) {
        PanSomewhere(random);
        hasse::test_support::Settle();
    }
    Copy();
    EXPECT_LT(Highest(), 120 * 1024) << "kB at 32x on 1745944200, display 2, after a long use";

    Form1->ZoomReset();
    QGuiApplication::clipboard()->clear();
    Press("12", 1);
    // The window trims on its way back: a trim now finds little more to give.
    hasse::test_support::WaitForBackgroundWork();
    const long untrimmed = hasse::test_support::StatusKilobytes("RssAnon");
    const long back = Held();
    EXPECT_LT(untrimmed - back, 1024) << "kB given back by a trim after the window's own";
    EXPECT_LT(back - fresh, 10 * 1024) << "kB more than fresh (" << fresh << " kB) back at 12 and 1x";
}

}  // namespace
