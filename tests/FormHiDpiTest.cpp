// SPDX-License-Identifier: MIT
// The main window on a screen scaled by two (QT_SCALE_FACTOR=2, set before the
// application starts; offscreen platform): the canvas is drawn in device pixels
// of that screen, the layout in the same logical pixels as at a scale of 1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <sstream>
#include <string>

#include "FormApplication.h"
#include "Hasse/Hasse.h"
#include "diagram/Display.h"
#include "vcl/Forms.h"
#include "vcl/RecordingCanvas.h"

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(
    new hasse::test_support::FormApplicationEnvironment([] { qputenv("QT_SCALE_FACTOR", "2"); }));

using hasse::test_support::Settle;

// The trace of a display from the renderer run at a scale of 1.
std::string TraceAtScaleOne(int display, const std::string& N, int width, int height) {
    QProcess render;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_SCALE_FACTOR");
    render.setProcessEnvironment(env);
    render.start(HASSE_RENDER,
                 {"--display", QString::number(display), "--size", QString("%1x%2").arg(width).arg(height), "--trace",
                  "-", "--", QString::fromStdString(N)});
    EXPECT_TRUE(render.waitForFinished(30000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    return render.readAllStandardOutput().toStdString();
}

class FormHiDpiTest : public ::testing::Test {
protected:
    void SetUp() override {
        hasse::test_support::ShowNewForm1(720, 639);
        ASSERT_EQ(Form1->Width(), 720);
        ASSERT_EQ(Form1->Height(), 639);
    }
    void TearDown() override { Form1->Close(); }
    QRgb Device(int x, int y) { return Form1->CanvasImage().pixel(x, y) & 0xFFFFFF; }
};

TEST_F(FormHiDpiTest, CanvasImageHasTheScreensPixelRatio) {
    ASSERT_EQ(Form1->Window()->devicePixelRatioF(), 2.0);
    const QImage& image = Form1->CanvasImage();
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    const int width = Form1->ClientWidth(), height = Form1->ClientHeight();
    EXPECT_EQ(image.size(), QSize(2 * width, 2 * height));
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(width, height));
}

TEST_F(FormHiDpiTest, OnePixelLinesAreTwoDevicePixelsWide) {
    Form1->Button2->Click();
    // The first frame is outlined in black: logical column 0 is device columns 0 and 1.
    EXPECT_EQ(Device(0, 600), 0x000000u);
    EXPECT_EQ(Device(1, 600), 0x000000u);
    EXPECT_EQ(Device(2, 600), 0xFF0000u);
    EXPECT_EQ(Device(2 * 616 - 1, 600), 0xFF0000u);
    EXPECT_EQ(Device(2 * 616, 600), 0x000000u);
    EXPECT_EQ(Device(2 * 616 + 1, 600), 0x000000u);
    EXPECT_EQ(Device(2 * 617, 600), 0xF0F0F0u);
}

TEST_F(FormHiDpiTest, WindowShowsTheCanvasAtFullResolution) {
    Form1->Button4->Click();
    Settle();
    const QPixmap grabbed = Form1->Window()->grab();
    EXPECT_EQ(grabbed.devicePixelRatio(), 2.0);
    const QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage canvas = Form1->CanvasImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(0, 0, 1234, 1278), canvas.copy(0, 0, 1234, 1278));
}

struct TraceCase {
    int display;
    const char* N;
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << "display " << c.display << " of " << c.N; }

std::string CaseName(const ::testing::TestParamInfo<TraceCase>& info) {
    std::string N = info.param.N;
    if (N.front() == '-') N = "minus" + N.substr(1);
    return "Display" + std::to_string(info.param.display) + "_N" + N;
}

class FormHiDpiTrace : public FormHiDpiTest, public ::testing::WithParamInterface<TraceCase> {};

// Text is measured at 96 dpi whatever the device, so every number of a layout
// on the scaled window is the one the renderer finds at a scale of 1.
TEST_P(FormHiDpiTrace, DisplayTraceEqualsTheOneAtScaleOne) {
    const TraceCase& c = GetParam();
    Form1->Edit1->SetText(c.N);
    vcl::TRecordingCanvas recorder(*Form1->Canvas());
    const std::int32_t N = vcl::StrToInt(c.N);
    hasse::DrawDisplay(recorder, {c.display, N, hasse::SharedLevels(N), 617, 639, vcl::clRed});
    std::ostringstream trace;
    vcl::WriteTrace(trace, recorder.Ops());
    EXPECT_EQ(trace.str(), TraceAtScaleOne(c.display, c.N, 617, 639));
}

INSTANTIATE_TEST_SUITE_P(Displays, FormHiDpiTrace,
                         ::testing::Values(TraceCase{1, "1680"}, TraceCase{2, "210"}, TraceCase{3, "360"},
                                           TraceCase{4, "210"}, TraceCase{5, "900"}, TraceCase{6, "2310"},
                                           TraceCase{2, "-12"}),
                         CaseName);

}  // namespace
