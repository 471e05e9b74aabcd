// SPDX-License-Identifier: MIT
#include "vcl/SysUtils.h"

#include <cstddef>

namespace vcl {
namespace {

// Returns the digit's value, or -1 when c is no digit or its value is not below base; 'a' in base
// 10 gives 10, so -1.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Every rejection goes through here, so the message quotes the whole input as given, shortened by
// QuotedText.
[[noreturn]] void Fail(std::string_view text) {
    throw EConvertError("'" + QuotedText(text) + "' is not a valid integer value");
}

}  // namespace

std::string QuotedText(std::string_view text) {
    constexpr std::size_t kMax = 60, kHead = 30, kTail = 29;
    if (text.size() <= kMax) return std::string(text);
    // Cut between characters, never inside a UTF-8 sequence.
    auto continuation = [&](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
    // A cut may not land on a continuation byte (10xxxxxx): head steps back and tail steps forward
    // until each starts a character. For 100 ASCII bytes, head 30 and tail 71 keep 30 and 29
    // bytes.
    std::size_t head = kHead, tail = text.size() - kTail;
    while (head > 0 && continuation(head)) --head;
    while (tail < text.size() && continuation(tail)) ++tail;
    return std::string(text.substr(0, head)) + "…" + std::string(text.substr(tail));
}

std::int32_t StrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // Only '-' sets negative; '+' is consumed and ignored.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    int base = 10;
    // "0x" needs two characters, so a lone "0" stays decimal.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, blanks only, a sign only or a prefix only all end here.
    if (i == text.size()) Fail(text);

    // Hex may fill all 32 bits; decimal stops one past INT32_MAX so that
    // "-2147483648" still fits. Checked per digit, so any length is safe.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) Fail(text);
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checked after each digit, value is at most 2^32 * 16 + 15, far inside 64 bits.
        if (value > limit) Fail(text);
    }
    const auto bits = static_cast<std::uint32_t>(value);
    // Negating in unsigned wraps mod 2^32: "-2147483648" gives bits 0x80000000, which is
    // INT32_MIN.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string Format(std::string pattern, const std::vector<std::string>& arguments) {
    // The highest place first, so that %1 is not taken out of %10.
    for (std::size_t i = arguments.size(); i-- > 0;) {
        const std::string mark = "%" + std::to_string(i + 1);
        // The search resumes past the inserted argument, so that argument's own text is not
        // searched again for this mark.
        for (auto at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + arguments[i].size()))
            pattern.replace(at, mark.size(), arguments[i]);
    }
    return pattern;
}

}  // namespace vcl
