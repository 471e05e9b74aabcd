// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "vcl/SysUtils.h"

namespace vcl {
namespace {

// Each case is a text StrToInt must accept and the exact int32 it must return; PrintTo below turns
// the pair into the case's name.
struct Accepted {
    const char* text;
    std::int32_t value;
};

// Case names read as `"$FF" is 255`.
void PrintTo(const Accepted& a, std::ostream* os) { *os << '"' << a.text << "\" is " << a.value; }

class StrToIntAccepts : public ::testing::TestWithParam<Accepted> {};

// The text is streamed after the check so that a failing value names its input.
TEST_P(StrToIntAccepts, Value) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value) << GetParam().text; }

// Hex is read as a 32-bit pattern, so "$FFFFFFFF" gives -1 and "$80000000" gives INT32_MIN, while
// decimal stops at 2147483647 and -2147483648; the 28 leading zeros still give 42, so the length
// of a text alone must not make it fail.
INSTANTIATE_TEST_SUITE_P(Forms, StrToIntAccepts,
                         ::testing::Values(Accepted{"210", 210}, Accepted{" 42", 42}, Accepted{"   7", 7},
                                           Accepted{"-7", -7}, Accepted{"+7", 7}, Accepted{"0", 0}, Accepted{"-0", 0},
                                           Accepted{"007", 7}, Accepted{"$FF", 255}, Accepted{"$ff", 255},
                                           Accepted{"0xff", 255}, Accepted{"0XFF", 255}, Accepted{"X1F", 31},
                                           Accepted{"x1f", 31}, Accepted{"-$10", -16}, Accepted{"+0x10", 16},
                                           Accepted{"2147483647", 2147483647}, Accepted{"-2147483648", INT32_MIN},
                                           Accepted{"$7FFFFFFF", 2147483647}, Accepted{"$FFFFFFFF", -1},
                                           Accepted{"$80000000", INT32_MIN},
                                           Accepted{"0000000000000000000000000042", 42}));

// The text is held as a std::string so that multibyte and very long inputs pass through whole; the
// single-argument constructor lets the table below list string literals.
struct Rejected {
    Rejected(const char* t) : text(t) {}  // implicit: the table lists plain strings
    std::string text;
};

// Case names stay on one line: control characters and bytes above 127 as \xNN.
void PrintTo(const Rejected& r, std::ostream* os) {
    *os << '"';
    // Printable ASCII goes out as is and every other byte as \xNN, so each of a full-width digit's
    // three UTF-8 bytes shows as its own escape.
    for (const char c : r.text) {
        const auto byte = static_cast<unsigned char>(c);
        // 0x7F is excluded along with the controls below 0x20.
        if (byte >= 0x20 && byte < 0x7F) {
            *os << c;
        } else {
            // Five bytes hold a backslash, 'x', two hex digits and the terminator, which is enough
            // for any byte up to 0xFF.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            *os << hex;
        }
    }
    *os << '"';
}

class StrToIntRejects : public ::testing::TestWithParam<Rejected> {};

// A case passes only when StrToInt throws EConvertError with the exact message; a return fails
// here, and any other exception is not caught.
TEST_P(StrToIntRejects, WithTheConversionMessage) {
    const std::string& text = GetParam().text;
    try {
        StrToInt(text);
        // Reached only when StrToInt returned a value instead of throwing.
        FAIL() << "accepted '" << text << "'";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'" + text + "' is not a valid integer value");
    }
}

// Covered here: blank texts, trailing or inner spaces, doubled signs, bare signs and prefixes, a
// sign after a prefix, non-hex digits, a leading tab, full-width digits, and one past each end of
// the range.
INSTANTIATE_TEST_SUITE_P(Bad, StrToIntRejects,
                         ::testing::Values("", " ", "   ", "abc", "12 ", "1 2", "+-1", "--1", "+", "-", "1e3", "0x",
                                           "$", "x", "0x-1", "$G", "1.0", "\t5", "２１０", "2147483648", "-2147483649",
                                           "$100000000", "99999999999999999999", "12a",
                                           // 2^64 + 210: wraps 64 bits into range unless checked per digit
                                           "18446744073709551826", "$10000000000000000D2"));

// A long text is quoted by its ends, cut between whole characters.
TEST(StrToInt, LongTextIsQuotedByItsEnds) {
    // Up to 60 bytes are quoted whole; longer texts keep 30 bytes at the head and 29 at the tail,
    // e.g. 100000 nines become 30 nines, an ellipsis, then 29 nines.
    struct {
        std::string text, quoted;
    } const cases[] = {
        {std::string(60, '7'), std::string(60, '7')},
        {std::string(30, '1') + "x" + std::string(29, '2') + "3",
         std::string(30, '1') + "…" + std::string(28, '2') + "3"},
        {std::string(100000, '9'), std::string(30, '9') + "…" + std::string(29, '9')},
        // "２" is three bytes: the head stops before the one it would split, the tail after it.
        {"a" + std::string(20, ' ') + "２２２２２２２２２２２２２２",
         "a" + std::string(20, ' ') + "２２２…" + "２２２２２２２２２"},
    };
    // None of these texts is an integer, so each one also checks that StrToInt's message uses
    // QuotedText's form.
    for (const auto& c : cases) {
        EXPECT_EQ(QuotedText(c.text), c.quoted) << c.text.size();
        try {
            StrToInt(c.text);
            FAIL() << "accepted";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), "'" + c.quoted + "' is not a valid integer value");
        }
    }
}

// A million nines must throw instead of wrapping; a million zeros followed by 5 must give 5, so
// the range check depends on the value and not on the digit count.
TEST(StrToInt, AMillionDigitsIsRejectedWithoutOverflow) {
    const std::string text(1000000, '9');
    EXPECT_THROW(StrToInt(text), EConvertError);
    EXPECT_EQ(StrToInt(std::string(1000000, '0') + "5"), 5);
}

}  // namespace
}  // namespace vcl
