// SPDX-License-Identifier: MIT
#include "formats/PdfPage.h"

#include <algorithm>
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
// offset of the cross-reference table and startxref by what came before it;
// the objects an edit took out become free entries, chained from entry 0.
std::string Apply(const std::string& pdf, const std::vector<Edit>& edits, const std::vector<std::size_t>& freed) {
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
    std::size_t at = xref + 6, object = 0;
    while (at < start) {
        const std::size_t eol = out.find('\n', at);
        if (eol == std::string::npos) break;
        const std::string line = out.substr(at, eol - at);
        if (line.rfind("trailer", 0) == 0) break;
        if (line.size() >= 18 && line[10] == ' ' && (line[17] == 'n' || line[17] == 'f')) {
            const auto gone = std::find(freed.begin(), freed.end(), object);
            char entry[19];
            if (object == 0 && !freed.empty()) {
                std::snprintf(entry, sizeof entry, "%010zu 65535 f", freed.front());
                out.replace(at, 18, entry);
            } else if (gone != freed.end()) {
                std::snprintf(entry, sizeof entry, "%010zu 00001 f",
                              std::next(gone) == freed.end() ? 0 : *std::next(gone));
                out.replace(at, 18, entry);
            } else if (line[17] == 'n') {
                std::snprintf(entry, sizeof entry, "%010zu", shifted(std::stoull(line.substr(0, 10))));
                out.replace(at, 10, entry);
            }
            ++object;
        } else {
            object = std::strtoull(line.c_str(), nullptr, 10);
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
    std::vector<std::size_t> freed;
    // Both dates (the modification date from Qt 6.8 on) are the epoch's, or
    // left out without one.
    for (const std::string key : {"/CreationDate (", "/ModDate ("}) {
        const std::size_t date = pdf.find(key);
        if (date == std::string::npos) continue;
        const std::size_t end = pdf.find('\n', date);
        std::string text;
        if (epoch) {
            const std::time_t seconds = static_cast<std::time_t>(*epoch);
            std::tm utc{};
            gmtime_r(&seconds, &utc);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "D:%Y%m%d%H%M%SZ", &utc);
            text = key + stamp + ")";
        }
        edits.push_back({date, end - date + (text.empty() ? 1 : 0), text});
    }
    // From Qt 6.8 on, XMP metadata repeat the document information with the
    // clock in the local zone and a random document id, which the trailer's
    // /ID repeats: both are taken out, as Qt 6.4 writes neither.
    if (const std::size_t key = pdf.find("\n/Metadata "); key != std::string::npos) {
        const std::size_t line = key + 1, eol = pdf.find('\n', line);
        const std::size_t object = std::strtoull(pdf.c_str() + line + 10, nullptr, 10);
        const std::string head = "\n" + std::to_string(object) + " 0 obj\n";
        const std::size_t begin = pdf.find(head), endobj = pdf.find("endstream\nendobj\n", begin);
        if (object > 0 && eol != std::string::npos && begin != std::string::npos && endobj != std::string::npos) {
            edits.push_back({line, eol + 1 - line, ""});
            edits.push_back({begin + 1, endobj + 16 - begin, ""});
            freed.push_back(object);
        }
    }
    if (const std::size_t trailer = pdf.rfind("\ntrailer\n"); trailer != std::string::npos) {
        if (const std::size_t id = pdf.find("\n/ID [", trailer); id != std::string::npos)
            edits.push_back({id + 1, pdf.find('\n', id + 1) - id, ""});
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
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    return Apply(pdf, edits, freed);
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
