// SPDX-License-Identifier: MIT
#include "batch/NumberList.h"

#include <algorithm>
#include <exception>
#include <istream>
#include <limits>
#include <system_error>
#include <utility>

#include "diagram/Display.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

// True only for a non-empty run of ASCII digits, so a sign, a blank or an empty string fails.
bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number from 0 to 2147483647, without sign or blanks.
std::optional<std::int64_t> Decimal(const std::string& text) {
    // Ten digits at most keeps the value below 10^10, so std::stoll cannot overflow; the bound
    // check then rejects 2147483648 up to 9999999999.
    if (!AllDigits(text) || text.size() > 10) return std::nullopt;
    const std::int64_t value = std::stoll(text);
    if (value > 2147483647) return std::nullopt;
    return value;
}

// The values given so far, as disjoint closed intervals keyed by their low end.
using Intervals = std::map<std::int64_t, std::int64_t>;

// Merges [lo, hi] with every interval it overlaps or touches, so the map stays disjoint and never
// holds two adjacent intervals: adding [6, 9] to {[1, 5]} leaves {[1, 9]}.
void Add(Intervals& taken, std::int64_t lo, std::int64_t hi) {
    // The interval before upper_bound(lo) is the only earlier one that can reach lo; its end plus
    // one joins touching ends too.
    auto it = taken.upper_bound(lo);
    if (it != taken.begin() && std::prev(it)->second + 1 >= lo) {
        --it;
        lo = it->first;
        hi = std::max(hi, it->second);
        it = taken.erase(it);
    }
    // Absorbs each later interval that starts inside [lo, hi + 1], widening hi as it goes.
    while (it != taken.end() && it->first <= hi + 1) {
        hi = std::max(hi, it->second);
        it = taken.erase(it);
    }
    taken.emplace(lo, hi);
}

// The parts of [lo, hi] not yet taken, in increasing order.
std::vector<std::pair<std::int64_t, std::int64_t>> Untaken(const Intervals& taken, std::int64_t lo, std::int64_t hi) {
    std::vector<std::pair<std::int64_t, std::int64_t>> parts;
    // Starts from an interval that may begin before lo but still covers it, then walks the gaps:
    // with {[3, 5]} taken, [1, 8] gives [1, 2] and [6, 8].
    auto it = taken.upper_bound(lo);
    if (it != taken.begin() && std::prev(it)->second >= lo) --it;
    for (std::int64_t at = lo; at <= hi;) {
        if (it == taken.end() || it->first > hi) {
            parts.emplace_back(at, hi);
            break;
        }
        if (it->first > at) parts.emplace_back(at, it->first - 1);
        at = std::max(at, it->second + 1);
        ++it;
    }
    return parts;
}

}  // namespace

// Keeps each value once, where it first appears: a range keeps only its untaken parts, and a
// number already taken is dropped. Lines read for "-" are not checked.
NumberList::NumberList(std::vector<std::string> items, std::istream* input) : input_(input) {
    Intervals taken;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& text = items[i];
        Piece piece;
        piece.item = i + 1;
        std::int64_t from = 0, to = 0;
        if (text == "-") {
            piece.input = true;
            pieces_.push_back(piece);
        } else if (IsRange(text, &from, &to)) {
            // A descending range takes the same parts, walked from the top: "10-1" with 4..6 taken
            // gives pieces 10 to 7, then 3 to 1.
            auto parts = Untaken(taken, std::min(from, to), std::max(from, to));
            if (from > to) std::reverse(parts.begin(), parts.end());
            for (const auto& [lo, hi] : parts) {
                piece.range = true;
                piece.from = from > to ? hi : lo;
                piece.to = from > to ? lo : hi;
                pieces_.push_back(piece);
            }
            // The range is marked taken only after its parts are found, so it does not hide
            // itself.
            Add(taken, std::min(from, to), std::max(from, to));
        } else {
            try {
                const std::int64_t value = vcl::StrToInt(text);
                if (!Untaken(taken, value, value).empty()) {
                    piece.text = text;
                    pieces_.push_back(piece);
                    Add(taken, value, value);
                }
            } catch (const vcl::EConvertError&) {
                // Text that is no integer stays in the list so that Next returns it with its
                // place.
                piece.text = text;  // reported when its turn comes
                pieces_.push_back(piece);
            }
        }
    }
}

bool NumberList::IsRange(const std::string& text, std::int64_t* from, std::int64_t* to) {
    const auto dash = text.find('-');
    // A dash at the start makes "-5" a negative number, not a range; "5-" and "1-2-3" fail because
    // a side is not plain digits.
    if (dash == std::string::npos || dash == 0) return false;
    const auto a = Decimal(text.substr(0, dash)), b = Decimal(text.substr(dash + 1));
    if (!a || !b) return false;
    if (from) *from = *a;
    if (to) *to = *b;
    return true;
}

// Returns false at the end of input, or after a read error left in inputError_; a last line
// without a newline is still returned.
bool NumberList::ReadLine(Item& item) {
    if (!input_) return false;
    // Read a bounded piece at a time: a line longer than any N is skipped,
    // never held whole.
    std::string line;
    bool tooLong = false;
    try {
        for (;;) {
            const int c = input_->get();
            if (c == std::char_traits<char>::eof()) {
                if (input_->bad()) throw std::system_error(EIO, std::generic_category());
                if (line.empty() && !tooLong) return false;
                break;
            }
            if (c == '\n') break;
            // Holding up to kMaxLine + 1 characters is enough for the size check below to see an
            // overlong line.
            if (line.size() < kMaxLine + 1) line += static_cast<char>(c);
            else tooLong = true;
        }
    } catch (const std::system_error& error) {
        inputError_ = "cannot read standard input: " + error.code().message();
        return false;
    } catch (const std::exception& error) {
        inputError_ = std::string("cannot read standard input: ") + error.what();
        return false;
    }
    ++line_;
    // Strips a UTF-8 byte-order mark from the first line only, and a trailing carriage return from
    // every line.
    if (line_ == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // a byte-order mark
    if (!line.empty() && line.back() == '\r') line.pop_back();
    item.place = "line " + std::to_string(line_) + " of standard input";
    item.problem.clear();
    if (tooLong || line.size() > kMaxLine) {
        item.text.clear();
        item.problem = "a line of more than " + std::to_string(kMaxLine) + " characters is no N";
    } else {
        item.text = std::move(line);
    }
    return true;
}

// Steps through three states in order: the current range, whose piece is pieces_[piece_ - 1]
// because piece_ has already moved on; lines of standard input; and then the next piece.
bool NumberList::Next(Item& item) {
    for (;;) {
        if (inRange_) {
            const Piece& piece = pieces_[piece_ - 1];
            item.text = std::to_string(next_);
            item.place = "item " + std::to_string(piece.item) + " of the list";
            item.problem.clear();
            if (next_ == piece.to) inRange_ = false;
            else next_ += next_ < piece.to ? 1 : -1;
            return true;
        }
        if (reading_) {
            if (ReadLine(item)) {
                if (item.text.empty() && item.problem.empty()) continue;  // a blank line
                return true;
            }
            reading_ = false;
            // A read error ends the whole list, even if pieces remain after "-".
            if (!inputError_.empty()) return false;
        }
        if (piece_ >= pieces_.size()) return false;
        const Piece& piece = pieces_[piece_++];
        if (piece.input) {
            reading_ = true;
            continue;
        }
        if (piece.range) {
            inRange_ = true;
            next_ = piece.from;
            continue;
        }
        item.text = piece.text;
        item.place = "item " + std::to_string(piece.item) + " of the list";
        item.problem.clear();
        return true;
    }
}

// Unknown (nullopt) whenever "-" is in the list; a range counts |from - to| + 1, so the pieces 10
// to 7 count 4.
std::optional<long long> NumberList::Count() const {
    long long count = 0;
    for (const Piece& piece : pieces_) {
        if (piece.input) return std::nullopt;
        count += piece.range ? (piece.from > piece.to ? piece.from - piece.to : piece.to - piece.from) + 1 : 1;
    }
    return count;
}

bool NumberList::Many() const {
    const auto count = Count();
    // An unknown count is taken as many, since standard input may hold any number of lines.
    return !count || *count > 1;
}

std::optional<std::vector<int>> ParseDisplayList(const std::string& text) {
    std::string lower = text;
    // Only ASCII letters are lowered, so "ALL" and "All" mean every display.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "all") {
        std::vector<int> all;
        for (int d = 1; d <= kDisplayCount; ++d) all.push_back(d);
        return all;
    }
    std::vector<int> displays;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::int64_t from = 0, to = 0;
        // An empty part, as in "1,,2" or a trailing comma, is neither a number nor a range and
        // rejects the whole text.
        if (const auto one = Decimal(part)) from = to = *one;
        else if (!NumberList::IsRange(part, &from, &to)) return std::nullopt;
        if (std::min(from, to) < 1 || std::max(from, to) > kDisplayCount) return std::nullopt;
        // Walks each part in the order given: "3-1,2" gives 3, 2, 1, and the 2 is dropped as
        // already present.
        for (std::int64_t d = from;; d += from <= to ? 1 : -1) {
            // A display given again is drawn once, where it came first.
            if (std::find(displays.begin(), displays.end(), d) == displays.end())
                displays.push_back(static_cast<int>(d));
            if (d == to) break;
        }
        if (comma == std::string::npos) return displays;
        start = comma + 1;
    }
}

}  // namespace hasse
