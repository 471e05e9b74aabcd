// SPDX-License-Identifier: MIT
#pragma once
// What the suites of the main window share: one window application for the
// binary, and a fresh main form on screen for every test.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "FormApplication.h"
#include "Hasse/Hasse.h"

namespace hasse::test_support {

// One application for every suite linked into the binary.
inline const auto* const g_formEnvironment = ::testing::AddGlobalTestEnvironment(new FormApplicationEnvironment());

inline std::vector<std::string>& g_errors = ApplicationErrors();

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

}  // namespace hasse::test_support
