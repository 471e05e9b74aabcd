// SPDX-License-Identifier: MIT
#pragma once
// What a run shows on its standard error: the progress bar, and messages
// that cannot move the cursor or retitle the terminal.

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace hasse {

// The text with control characters (C0, DEL, C1) and bytes that are not
// UTF-8 written as \xNN, and characters a terminal would show as nothing or
// that turn the text around (U+200B, U+FEFF, U+202E, U+00A0, ...) as \uNNNN,
// so that input quoted in a message shows as what it is.
std::string Printable(const std::string& text);

// One line on a terminal, redrawn in place at most ten times a second, never
// as wide as the terminal (so it never wraps), and erased before any message
// and at the end. On a terminal that cannot go back along the line
// (TERM=dumb) it is a plain line every few seconds instead, never erased.
class ProgressBar {
public:
    struct Terminal {
        bool shown = false;
        bool plain = false;
        std::function<int()> columns;  // 0 when unknown
    };
    ProgressBar(std::ostream& err, Terminal terminal, std::optional<long long> total);

    void Update(long long done);
    void Erase();

    // The line for `done` pictures after `seconds`, at most `width` characters.
    static std::string Line(long long done, std::optional<long long> total, double seconds, std::size_t width);

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& err_;
    Terminal terminal_;
    std::optional<long long> total_;
    Clock::time_point start_, last_;
    bool drawn_ = false;
};

}  // namespace hasse
