// SPDX-License-Identifier: MIT
#pragma once
// The N of a run and its displays, as the command line and standard input
// give them.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hasse {

// The N of a run as given: numbers as the input box reads them, ranges
// "A-B" of decimal numbers (counted down when A > B), and "-" for N one a
// line from `input`. An N the command line gave before is not given again,
// so overlapping ranges and 6 06 0x6 draw each picture once; N from
// standard input come as they are read. Ranges are counted out and the input
// read as the pictures are drawn, so a list of any length takes no room.
class NumberList {
public:
    NumberList(std::vector<std::string> items, std::istream* input);

    struct Item {
        std::string text;     // to convert with StrToInt
        std::string place;    // "item 3 of the list", "line 7 of standard input"
        std::string problem;  // why the line is no N before it is read as one, or ""
    };
    // The next N, false after the last or when the input cannot be read.
    bool Next(Item& item);
    // Why standard input could not be read to its end ("cannot read
    // standard input: Is a directory"), or "".
    const std::string& InputError() const { return inputError_; }

    // How many N the list holds, when it reads no input.
    std::optional<long long> Count() const;
    // True when the list may hold more than one N.
    bool Many() const;

    // A range A-B of numbers from 0 to 2147483647, with its ends.
    static bool IsRange(const std::string& text, std::int64_t* from = nullptr, std::int64_t* to = nullptr);

    // Lines longer than this are no N and are skipped unread.
    static constexpr std::size_t kMaxLine = 4096;

private:
    // What is left of one command-line item once the items before it are taken out.
    struct Piece {
        std::size_t item = 0;  // its place in the list, from 1
        std::string text;      // a plain item
        bool input = false;    // "-"
        bool range = false;
        std::int64_t from = 0, to = 0;  // a range's part, in the range's direction
    };
    bool ReadLine(Item& item);

    std::vector<Piece> pieces_;
    std::istream* input_;
    std::size_t piece_ = 0;
    bool inRange_ = false;
    std::int64_t next_ = 0;
    long long line_ = 0;
    bool reading_ = false;
    std::string inputError_;
};

// The displays of "--display": "3", "1-6", "2,4,6", "1,3-4" or "all" in any
// case, each from 1 to 6, in the order given, a display given again left
// out; nullopt for anything else.
std::optional<std::vector<int>> ParseDisplayList(const std::string& text);

}  // namespace hasse
