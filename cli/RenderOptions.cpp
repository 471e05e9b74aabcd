// SPDX-License-Identifier: MIT
#include "cli/RenderOptions.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>
#include <vector>

#include "diagram/DisplayNames.h"
#include "formats/FormatTable.h"
#include "vcl/Words.h"

namespace hasse {
namespace {

// Wrap starts a new line when a space and the next word would carry the line past this many
// columns.
constexpr std::size_t kWidth = 79;       // of --help
// A head of 22 characters or fewer is padded with spaces to this column, so its text follows on
// the same line; a longer head puts its text alone on the next line.
constexpr std::size_t kTextColumn = 23;  // where an option's text starts in --help
// Its 20 characters are also the indent of the wrapped synopsis lines, so those lines start under
// the first option.
constexpr std::string_view kUsagePrefix = "usage: hasse-render ";

// Splits on spaces only, skipping runs of them: "  a  bc " gives {"a", "bc"}, and empty or
// all-space text gives none; the views point into `text`, which must outlive them.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        const auto start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        // The last word has no space after it, so find's npos is clamped to take the rest.
        const auto end = std::min(text.find(' '), text.size());
        words.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return words;
}

// Appends the words to `out`, the first on the current line (at `column`),
// wrapping before kWidth to lines indented by `indent`.
void Wrap(std::string& out, std::size_t column, std::size_t indent, const std::vector<std::string>& words) {
    bool first = true;
    for (const auto& word : words) {
        // The first word is never wrapped; each later one goes to a new line only if it would pass
        // kWidth there.
        if (!first && column + 1 + word.size() > kWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    out += '\n';
}

// The text after the last ", ": "-h, --help" gives "--help", and a single name is returned as it
// is.
std::string_view LongName(std::string_view names) {
    const auto comma = names.rfind(", ");
    return comma == std::string_view::npos ? names : names.substr(comma + 2);
}

// Every name in order: "-h, --help" gives {"-h", "--help"}; with no ", " the one substr runs to
// the end.
std::vector<std::string_view> Names(std::string_view names) {
    std::vector<std::string_view> list;
    for (std::size_t start = 0;;) {
        const auto comma = names.find(", ", start);
        list.push_back(names.substr(start, comma - start));
        if (comma == std::string_view::npos) return list;
        start = comma + 2;
    }
}

// "[--display K]", or "[--quiet]" for a row without a value.
std::string Synopsis(const RenderOption& option) {
    std::string item = "[" + std::string(LongName(option.names));
    if (!option.value.empty()) item += " " + std::string(option.value);
    return item + "]";
}

// At least one capital and nothing but letters and digits, so "K", "WxH", "RRGGBB" and "FILE"
// count, while "none" does not.
bool IsPlaceholder(std::string_view word) {
    return !word.empty() && std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
           std::all_of(word.begin(), word.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

bool IsOptionName(std::string_view word) {
    for (const auto& option : kRenderOptions)
        for (const auto name : Names(option.names))
            if (word == name) return true;
    return false;
}

// scdoc reads * and _ as emphasis and \ as an escape.
std::string Escape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '*' || c == '_' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// An option's value in scdoc: placeholders in italics, keywords in bold,
// punctuation as it is ("_D_[,_E_]", "_RRGGBB_|*none*").
std::string ManualValue(std::string_view value) {
    std::string out;
    std::size_t i = 0;
    while (i < value.size()) {
        std::size_t j = i;
        while (j < value.size() && std::isalnum(static_cast<unsigned char>(value[j]))) ++j;
        if (j == i) {
            out += Escape(value.substr(i, 1));
            ++i;
            continue;
        }
        const auto word = value.substr(i, j - i);
        out += IsPlaceholder(word) ? "_" + std::string(word) + "_" : "*" + std::string(word) + "*";
        i = j;
    }
    return out;
}

// Running text in scdoc: option names in bold, this option's placeholders
// and N in italics, the rest escaped. Punctuation around a word stays plain.
std::string ManualText(std::string_view text, std::string_view value) {
    // N is always a placeholder; the value adds its own capitalised words, so "D[,E]" yields {"N",
    // "D", "E"}.
    std::vector<std::string> placeholders = {"N"};
    for (std::size_t i = 0; i < value.size();) {
        std::size_t j = i;
        while (j < value.size() && std::isalnum(static_cast<unsigned char>(value[j]))) ++j;
        if (j > i && IsPlaceholder(value.substr(i, j - i))) placeholders.emplace_back(value.substr(i, j - i));
        // When no word starts at i, this steps past the single punctuation character.
        i = std::max(j, i + 1);
    }
    std::string out;
    // Words are joined by single spaces, so runs of spaces in the help collapse.
    for (const auto word : Words(text)) {
        if (!out.empty()) out += ' ';
        const auto isPlaceholder = [&](std::string_view core) {
            return std::find(placeholders.begin(), placeholders.end(), core) != placeholders.end();
        };
        // Strip the punctuation around the word: "(default", "D,", "N.".
        std::size_t begin = 0, end = word.size();
        while (begin < end && std::string_view("('\"").find(word[begin]) != std::string_view::npos) ++begin;
        while (end > begin && std::string_view(".,;:)'\"").find(word[end - 1]) != std::string_view::npos) --end;
        const auto core = word.substr(begin, end - begin);
        std::string marked;
        // Option names go in bold.
        if (IsOptionName(core) && core != "-") marked = "*" + std::string(core) + "*";
        else if (isPlaceholder(core)) marked = "_" + std::string(core) + "_";
        else if (const auto comma = core.find(','); comma != std::string_view::npos &&
                                                    isPlaceholder(core.substr(0, comma)) &&
                                                    isPlaceholder(core.substr(comma + 1)))
            marked = "_" + std::string(core.substr(0, comma)) + "_,_" + std::string(core.substr(comma + 1)) + "_";
        else marked = Escape(core);
        // The stripped punctuation goes back around the marked core, escaped but not emphasised.
        out += Escape(word.substr(0, begin)) + marked + Escape(word.substr(end));
    }
    return out;
}

// "A, B; C, D; or E, F" of the rows' pairs.
template <typename Rows, typename Pair>
std::string ListOf(const Rows& rows, Pair pair) {
    std::string list;
    const std::size_t count = std::size(rows);
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) list += k + 1 == count ? "; or " : "; ";
        const auto [first, second] = pair(k, rows[k]);
        list += first + ", " + vcl::InRunningText(second);
    }
    return list;
}

// Each search resumes after the inserted text, so a replacement that contains the marker is not
// replaced again.
void ReplaceAll(std::string& text, std::string_view marker, const std::string& with) {
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + with.size()))
        text.replace(at, marker.size(), with);
}

// The usage below says "six displays" in words.
static_assert(kDisplayCount == 6);

}  // namespace

// "1 to @LAST_DISPLAY@" becomes "1 to 6"; @DISPLAYS@ numbers the displays from 1 in the order of
// kDisplayNames.
std::string FilledText(std::string_view text) {
    std::string filled(text);
    ReplaceAll(filled, "@LAST_DISPLAY@", std::to_string(kDisplayCount));
    ReplaceAll(filled, "@DISPLAYS@", ListOf(kDisplayNames, [](std::size_t k, const DisplayName& name) {
                   return std::pair{std::to_string(k + 1), std::string(name.hint)};
               }));
    ReplaceAll(filled, "@FORMATS@", ListOf(kFormats, [](std::size_t, const FormatName& format) {
                   return std::pair{std::string(format.extension), std::string(format.description)};
               }));
    return filled;
}

// The first synopsis line bracketing every drawing option, a second line of the alone options,
// then one wrapped entry for each row of the table.
std::string RenderUsage() {
    std::string text(kUsagePrefix);
    std::vector<std::string> items;
    std::string alone;
    for (const auto& option : kRenderOptions) {
        // Alone rows give only their names, joined by "|", for the second synopsis line.
        if (option.alone) {
            for (const auto name : Names(option.names)) alone += (alone.empty() ? "" : "|") + std::string(name);
            continue;
        }
        items.push_back(Synopsis(option));
    }
    // This needs at least one drawing option. The last one, "[--]", loses its "]" and gets "] N",
    // so N wraps together with it.
    items.back().pop_back();  // "[--]" is followed by N
    items.back() += "] N";
    Wrap(text, kUsagePrefix.size(), kUsagePrefix.size(), items);
    // Seven spaces match "usage: ", so this "hasse-render" sits under the one above.
    text += "       hasse-render " + alone + "\n";
    text +=
        "Draws the Hasse diagram of the divisors of N as one of the six displays of the\n"
        "window, into a picture file, as the trace of its canvas operations, or both:\n"
        "give --out FILE, --trace FILE or both.\n";
    for (const auto& option : kRenderOptions) {
        std::string head = "  " + std::string(option.names);
        if (!option.value.empty()) head += " " + std::string(option.value);
        text += head;
        std::size_t column = head.size();
        // For example "  --highlight D[,E]" is 19 characters and is padded with 4 spaces; only a
        // head of 23 or more breaks the line.
        if (column + 1 > kTextColumn) {
            text += '\n';
            column = 0;
        }
        text.append(kTextColumn - column, ' ');
        std::vector<std::string> words;
        // Markers are filled before the help is split, so the inserted lists wrap word by word
        // like the rest.
        const std::string help = FilledText(option.help);
        for (const auto word : Words(help)) words.emplace_back(word);
        Wrap(text, kTextColumn, kTextColumn, words);
    }
    text += "N is read as the input box reads it; put -- before a negative N.\n";
    text +=
        "Many pictures in one run: give several N, ranges such as 1-1000, or - for N one\n"
        "a line from standard input, and name the files by the fields {n} and {display}:\n"
        "  hasse-render --display all --out 'pics/hasse-{n}-d{display}.png' 1-1000\n";
    return text;
}

// The same order as RenderUsage, in scdoc: the drawing line ends "[*--*] _N_", and the alone names
// of all rows are joined by "|" across rows, with a blank line between the two lines.
std::string RenderManualSynopsis() {
    std::string drawing = "*hasse-render*", alone = "*hasse-render* ";
    bool firstAlone = true;
    for (const auto& option : kRenderOptions) {
        if (option.alone) {
            for (const auto name : Names(option.names)) {
                alone += std::string(firstAlone ? "" : "|") + "*" + std::string(name) + "*";
                firstAlone = false;
            }
            continue;
        }
        drawing += " [*" + std::string(LongName(option.names)) + "*";
        if (!option.value.empty()) drawing += " " + ManualValue(option.value);
        drawing += "]";
    }
    return drawing + " _N_\n\n" + alone + "\n";
}

// Each entry gives its names in bold, separated by commas, then its value, then a tab-indented
// paragraph of help and details, and ends with a blank line.
std::string RenderManualOptions() {
    std::string text;
    for (const auto& option : kRenderOptions) {
        bool first = true;
        for (const auto name : Names(option.names)) {
            text += std::string(first ? "" : ", ") + "*" + std::string(name) + "*";
            first = false;
        }
        if (!option.value.empty()) text += " " + ManualValue(option.value);
        const std::string help = FilledText(option.help);
        text += "\n\t" + ManualText(help, option.value);
        // A period is added only when the help does not end with one; ManualText keeps a trailing
        // '.' as it is.
        text += help.ends_with('.') ? "" : ".";
        if (!option.details.empty()) text += " " + ManualText(FilledText(option.details), option.value);
        text += "\n\n";
    }
    return text;
}

// Every name of every row, including "--" and "-h", in table order.
std::string RenderOptionWords() {
    std::string words;
    for (const auto& option : kRenderOptions)
        for (const auto name : Names(option.names)) words += (words.empty() ? "" : " ") + std::string(name);
    return words;
}

// Each display number, then "all" and the full range: "1 2 3 4 5 6 all 1-6".
std::string RenderDisplayWords() {
    std::string words;
    for (int k = 1; k <= kDisplayCount; ++k) words += std::to_string(k) + " ";
    return words + "all 1-" + std::to_string(kDisplayCount);
}

}  // namespace hasse
