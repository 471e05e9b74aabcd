// SPDX-License-Identifier: MIT
#include "formats/PdfPage.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale>
#include <sstream>
#include <vector>

namespace hasse {
namespace {

struct Edit {
    std::size_t at, length;
    std::string text;
};

// A PDF number has a point whatever the locale: to_chars never reads it.
std::string Decimal(long double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

// Applies the edits (in order of position, not overlapping) and moves every
// offset of the cross-reference table and startxref by what came before it.
std::string Apply(const std::string& pdf, const std::vector<Edit>& edits) {
    auto shifted = [&](std::size_t offset) {
        long long delta = 0;
        for (const Edit& e : edits)
            if (e.at < offset) delta += static_cast<long long>(e.text.size()) - static_cast<long long>(e.length);
        return static_cast<std::size_t>(static_cast<long long>(offset) + delta);
    };
    std::string out;
    std::size_t from = 0;
    for (const Edit& e : edits) {
        out.append(pdf, from, e.at - from);
        out += e.text;
        from = e.at + e.length;
    }
    out.append(pdf, from, std::string::npos);

    const std::size_t xref = out.rfind("\nxref\n");
    const std::size_t start = out.rfind("startxref\n");
    if (xref == std::string::npos || start == std::string::npos) return out;
    // Entries are "nnnnnnnnnn ggggg n \n", after "first count" lines.
    std::size_t at = xref + 6;
    while (at < start) {
        const std::size_t eol = out.find('\n', at);
        if (eol == std::string::npos) break;
        const std::string line = out.substr(at, eol - at);
        if (line.rfind("trailer", 0) == 0) break;
        if (line.size() >= 18 && line[10] == ' ' && line[17] == 'n') {
            char offset[11];
            std::snprintf(offset, sizeof offset, "%010zu", shifted(std::stoull(line.substr(0, 10))));
            out.replace(at, 10, offset);
        }
        at = eol + 1;
    }
    const std::size_t number = start + 10, end = out.find_first_not_of("0123456789", number);
    const std::size_t old = std::stoull(out.substr(number, end - number));
    out.replace(number, end - number, std::to_string(shifted(old)));
    return out;
}

}  // namespace

std::string ExactPdfPage(const std::string& pdf, int width, int height, std::optional<long long> epoch) {
    std::vector<Edit> edits;
    if (const std::size_t date = pdf.find("/CreationDate ("); date != std::string::npos) {
        const std::size_t end = pdf.find('\n', date);
        std::string text;
        if (epoch) {
            const std::time_t seconds = static_cast<std::time_t>(*epoch);
            std::tm utc{};
            gmtime_r(&seconds, &utc);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "D:%Y%m%d%H%M%SZ", &utc);
            text = std::string("/CreationDate (") + stamp + ")";
        }
        edits.push_back({date, end - date + (text.empty() ? 1 : 0), text});
    }
    if (const std::size_t box = pdf.find("/MediaBox ["); box != std::string::npos) {
        const std::size_t end = pdf.find(']', box);
        std::istringstream numbers(pdf.substr(box + 11, end - box - 11));
        numbers.imbue(std::locale::classic());
        long double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (numbers >> x0 >> y0 >> x1 >> y1) {
            // The drawing hangs from the top of the rounded page, y1.
            const long double w = width * 0.75L, h = height * 0.75L;
            edits.push_back(
                {box, end + 1 - box, "/MediaBox [0 " + Decimal(y1 - h) + " " + Decimal(w) + " " + Decimal(y1) + "]"});
        }
    }
    if (edits.size() == 2 && edits[1].at < edits[0].at) std::swap(edits[0], edits[1]);
    return Apply(pdf, edits);
}

std::optional<long long> SourceDateEpoch() {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || value < 0) return std::nullopt;
    return value;
}

}  // namespace hasse
