// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary text goes through the input box's conversion
// and, when it is a number, a whole press of every display on the recording
// canvas. Traps on a label that does not divide N or a bad element count.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "diagram/Display.h"
#include "lattice/DivisorLevels.h"
#include "vcl/RecordingCanvas.h"
#include "vcl/SysUtils.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void Press(int display, std::int32_t N, const hasse::DivisorLevels& levels, int W, int H) {
    vcl::TRecordingCanvas canvas(vcl::FixedWidthPerChar(7), vcl::FixedExtent(13));
    hasse::DrawDisplay(canvas, {display, N, levels, W, H, vcl::clRed});
    for (const auto& op : canvas.Ops()) {
        if (op.kind != vcl::TCanvasOp::TextOut) continue;
        const long long value = std::stoll(op.text);
        Check(value >= 1);
        Check(N <= 1 ? value == 1 : N % value == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::int32_t N = 0;
    try {
        N = vcl::StrToInt(text);
    } catch (const vcl::EConvertError& error) {
        Check(std::string_view(error.what()).starts_with("'"));
        return 0;
    }
    const hasse::DivisorLevels levels = hasse::BuildLevels(N);
    Check(levels.LevelCount() >= 1 && levels.LevelSize(levels.LevelCount() - 1) == 1);

    // The window's opening size, and one more size picked from the text.
    std::uint32_t hash = 2166136261u;
    for (char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    const int W = 1 + static_cast<int>(hash % 2000), H = 1 + static_cast<int>(hash / 2000 % 2000);
    for (int display = 1; display <= hasse::kDisplayCount; ++display) {
        Press(display, N, levels, 617, 639);
        Press(display, N, levels, W, H);
    }
    return 0;
}
