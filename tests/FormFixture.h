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

// One application for every suite linked into the binary; the fixture and
// what it reads are outside any namespace, as a suite file uses them.
inline const auto* const g_formEnvironment =
    ::testing::AddGlobalTestEnvironment(new hasse::test_support::FormApplicationEnvironment());

inline std::vector<std::string>& g_errors = hasse::test_support::ApplicationErrors();

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { hasse::test_support::ShowNewForm1(); }
    void TearDown() override { Form1->Close(); }

    void SetOuterSize(int width, int height) {
        Form1->SetWidth(width);
        Form1->SetHeight(height);
        hasse::test_support::Settle();
        ASSERT_EQ(Form1->Width(), width);
        ASSERT_EQ(Form1->Height(), height);
    }
    QRgb Pixel(int x, int y) { return Form1->CanvasImage().pixel(x, y) & 0xFFFFFF; }
};

inline constexpr QRgb kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0, kButtonFace = 0xF0F0F0;
