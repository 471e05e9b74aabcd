// SPDX-License-Identifier: MIT
#include "batch/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <utility>

#include <QChar>

namespace hasse {
namespace {

std::string Duration(double seconds) {
    const long long s = std::llround(seconds);
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

// The length of the UTF-8 sequence starting at `text[i]`, 0 when there is none.
std::size_t SequenceAt(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    if (n == 3 && ((b == 0xE0 && byte(i + 1) < 0xA0) || (b == 0xED && byte(i + 1) >= 0xA0))) return 0;
    if (n == 4 && ((b == 0xF0 && byte(i + 1) < 0x90) || (b == 0xF4 && byte(i + 1) >= 0x90))) return 0;
    if (n == 2 && b == 0xC2 && byte(i + 1) < 0xA0) return 0;  // C1 controls, U+0080 to U+009F
    return n;
}

// The code point of the valid sequence of `n` bytes at `text[i]`.
char32_t CodePoint(const std::string& text, std::size_t i, std::size_t n) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t c = n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return c;
}

// A character a terminal shows as nothing, as a space that is not one, or
// that turns the text around it (format characters such as U+200B, U+FEFF
// and the bidirectional marks, spaces other than U+0020, line and paragraph
// separators, private and unassigned code points).
bool Unseen(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Format:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return true;
        default: return false;
    }
}

}  // namespace

std::string Printable(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7F) {
            shown += text[i++];
            continue;
        }
        if (const std::size_t n = b >= 0x80 ? SequenceAt(text, i) : 0) {
            if (const char32_t c = CodePoint(text, i, n); Unseen(c)) {
                char escaped[16];
                std::snprintf(escaped, sizeof escaped, c > 0xFFFF ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(c));
                shown += escaped;
            } else {
                shown.append(text, i, n);
            }
            i += n;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
        shown += escaped;
        ++i;
    }
    return shown;
}

ProgressBar::ProgressBar(std::ostream& err, Terminal terminal, std::optional<long long> total)
    : err_(err), terminal_(std::move(terminal)), total_(total), start_(Clock::now()), last_(start_) {}

std::string ProgressBar::Line(long long done, std::optional<long long> total, double seconds, std::size_t width) {
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    char text[96];
    std::string count, speed, left;
    if (total && *total > 0) std::snprintf(text, sizeof text, "%lld/%lld pictures", done, *total);
    else std::snprintf(text, sizeof text, "%lld pictures", done);
    count = text;
    std::snprintf(text, sizeof text, "  %.0f/s", rate);
    speed = text;
    if (total && rate > 0 && done > 0) left = "  " + Duration(static_cast<double>(*total - done) / rate) + " left";
    // What does not fit goes: the bar's length first, then the time left, then the rate.
    std::string line = count + speed + left;
    if (total && *total > 0) {
        constexpr std::size_t kBar = 30, kLeast = 10;
        const std::size_t room = width > line.size() + 3 ? width - line.size() - 3 : 0;
        const std::size_t bar = std::min(kBar, room);
        if (bar >= kLeast) {
            const auto filled = static_cast<std::size_t>(
                static_cast<double>(bar) * std::min(1.0, static_cast<double>(done) / static_cast<double>(*total)));
            line = "[" + std::string(filled, '#') + std::string(bar - filled, '.') + "] " + line;
        }
    }
    if (line.size() > width) line = count + speed;
    if (line.size() > width) line = count;
    if (line.size() > width) line = count.substr(0, count.find(' '));  // "12/100"
    if (line.size() > width) line.clear();                             // never a number cut short
    return line;
}

void ProgressBar::Update(long long done) {
    if (!terminal_.shown) return;
    const auto now = Clock::now();
    if (terminal_.plain ? now - last_ < std::chrono::seconds(5)
                        : drawn_ && now - last_ < std::chrono::milliseconds(100))
        return;
    last_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const int columns = terminal_.columns ? terminal_.columns() : 0;
    // One column short of the width: a line that fills it wraps on some terminals.
    const std::size_t width = static_cast<std::size_t>(columns > 0 ? columns - 1 : 79);
    const std::string line = Line(done, total_, elapsed, width);
    if (terminal_.plain) {
        err_ << line << '\n' << std::flush;
        return;
    }
    err_ << '\r' << line << "\x1b[K" << std::flush;
    drawn_ = true;
}

void ProgressBar::Erase() {
    if (!drawn_) return;
    err_ << "\r\x1b[K" << std::flush;
    drawn_ = false;
}

}  // namespace hasse
