// SPDX-License-Identifier: MIT
#pragma once
// Text-to-number conversion of the input box, with its one error, and the
// filling-in of the translated texts' %1, %2, ... places.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), message_(message) {}
    // The whole message: what() ends at a NUL byte the quoted text may hold.
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// Raised for text that is not an integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Leading blanks, an optional sign, then decimal digits, or hex digits after
// "$", "x" or "0x" (either case). Decimal must lie in the signed 32-bit range;
// hex may use all 32 bits ("$FFFFFFFF" is -1). Anything else, trailing blanks
// included, raises EConvertError "'TEXT' is not a valid integer value", TEXT
// shortened as QuotedText does.
std::int32_t StrToInt(std::string_view text);

// Text as a message quotes it: whole up to 60 bytes, else its first 30 and
// last 29 bytes (whole UTF-8 characters) with "…" between, so that a pasted
// page of digits still gives a message that fits a line.
std::string QuotedText(std::string_view text);

std::string IntToStr(std::int64_t value);

// `pattern` with %1, %2, ... replaced by the arguments, as Qt's translations
// write their places: a translation may put them in any order, or repeat one.
std::string Format(std::string pattern, const std::vector<std::string>& arguments);

}  // namespace vcl
