// SPDX-License-Identifier: MIT
#pragma once
// Many pictures in one run of hasse-render: a list of N (numbers, ranges,
// N read one a line), a list of displays, file names made from a pattern,
// drawn on every core with the messages in the order of the list.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "formats/Formats.h"

namespace hasse {

// The N of a run as given: numbers as the input box reads them, ranges
// "A-B" of decimal numbers (counted down when A > B), and "-" for N one a
// line from `input`. Ranges are counted out and the input read as the
// pictures are drawn, so a list of any length takes no room.
class NumberList {
public:
    NumberList(std::vector<std::string> items, std::istream* input);

    struct Item {
        std::string text;   // to convert with StrToInt
        std::string place;  // "item 3 of the list", "line 7 of standard input"
    };
    // The next N, false after the last.
    bool Next(Item& item);

    // How many N the list holds, when it reads no input.
    std::optional<long long> Count() const;
    // True when the list may hold more than one N.
    bool Many() const;

    // A range A-B of numbers from 0 to 2147483647, with its ends.
    static bool IsRange(const std::string& text, std::int64_t* from = nullptr, std::int64_t* to = nullptr);

private:
    std::vector<std::string> items_;
    std::istream* input_;
    std::size_t item_ = 0;
    bool inRange_ = false;
    std::int64_t next_ = 0, last_ = 0;
    long long line_ = 0;
    bool reading_ = false;
};

// The displays of "--display": "3", "1-6", "2,4,6", "1,3-4" or "all", each
// from 1 to 6, in the order given; nullopt for anything else.
std::optional<std::vector<int>> ParseDisplayList(const std::string& text);

// File names from a pattern: "{n}" is the number N, "{display}" the display;
// any other text, braces included, is kept as it is.
bool HasField(const std::string& pattern, const std::string& field);
std::string FillPattern(const std::string& pattern, std::int32_t N, int display);

struct BatchOptions {
    std::vector<std::string> numbers;  // as given on the command line
    std::istream* input = nullptr;     // read for "-"
    std::vector<int> displays;
    Picture look;  // the size, colours and highlight of every picture
    std::optional<std::string> out, trace;
    PictureFormat format = PictureFormat::Png;
    int jobs = 1;           // threads drawing at once
    bool progress = false;  // a progress bar on `err`, a terminal
};

// Why the names would not tell the pictures apart (a name without {n} for
// many N, without {display} for many displays, "-" for many traces), or "".
std::string BatchNamingProblem(const BatchOptions& options);

// Draws every picture of the list. Each file is written whole or not at all;
// a bad N or a file that cannot be written is reported with its place and
// the run goes on. Returns 0, or 1 when any picture failed, which the last
// line of `err` counts.
int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hasse
