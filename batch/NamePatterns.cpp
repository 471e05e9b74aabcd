// SPDX-License-Identifier: MIT
#include "batch/NamePatterns.h"

#include <filesystem>
#include <set>
#include <unordered_set>
#include <utility>

#include "batch/NumberList.h"
#include "vcl/SysUtils.h"

namespace hasse {
namespace {

// A pattern as the names it can give: literal characters, N (an optional
// minus and decimal digits) and a display (one digit of the list).
struct Token {
    enum Kind { Char, Number, Display } kind;
    char c = 0;
};

std::vector<Token> Tokens(const std::string& pattern) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 3, "{n}") == 0) {
            tokens.push_back({Token::Number});
            i += 3;
        } else if (pattern.compare(i, 9, "{display}") == 0) {
            tokens.push_back({Token::Display});
            i += 9;
        } else {
            tokens.push_back({Token::Char, pattern[i++]});
        }
    }
    return tokens;
}

// A place in a pattern: before token `at`, and within a number how far it is
// read (0 nothing, 1 the minus, 2 digits).
struct Place {
    std::size_t at;
    int part;
    auto operator<=>(const Place&) const = default;
};

// The places reachable without reading: a number with digits may end.
std::vector<Place> Closure(const std::vector<Token>& tokens, Place p) {
    std::vector<Place> places{p};
    if (p.at < tokens.size() && tokens[p.at].kind == Token::Number && p.part == 2) places.push_back({p.at + 1, 0});
    return places;
}

std::vector<Place> Step(const std::vector<Token>& tokens, Place p, char c, const std::vector<int>& displays) {
    std::vector<Place> next;
    if (p.at >= tokens.size()) return next;
    const Token& t = tokens[p.at];
    const bool digit = c >= '0' && c <= '9';
    switch (t.kind) {
        case Token::Char:
            if (t.c == c) next.push_back({p.at + 1, 0});
            break;
        case Token::Display:
            for (const int d : displays)
                if (c == '0' + d) next.push_back({p.at + 1, 0});
            break;
        case Token::Number:
            if (p.part == 0 && c == '-') next.push_back({p.at, 1});
            if (digit) {
                for (const Place& q : Closure(tokens, {p.at, 2})) next.push_back(q);
            }
            break;
    }
    return next;
}

// Whether some name fits both patterns, each number read as any number: a
// search over pairs of places, character by character.
bool MayMeet(const std::vector<Token>& a, const std::vector<Token>& b, const std::vector<int>& displays) {
    std::set<std::pair<Place, Place>> seen;
    std::vector<std::pair<Place, Place>> todo;
    for (const Place& p : Closure(a, {0, 0}))
        for (const Place& q : Closure(b, {0, 0})) todo.emplace_back(p, q);
    std::string alphabet = "-0123456789";
    for (const auto* tokens : {&a, &b})
        for (const Token& t : *tokens)
            if (t.kind == Token::Char) alphabet += t.c;
    while (!todo.empty()) {
        const auto [p, q] = todo.back();
        todo.pop_back();
        if (!seen.insert({p, q}).second) continue;
        if (p.at == a.size() && q.at == b.size()) return true;
        for (const char c : alphabet)
            for (const Place& p2 : Step(a, p, c, displays))
                for (const Place& q2 : Step(b, q, c, displays)) todo.emplace_back(p2, q2);
    }
    return false;
}

// A name as one file whatever the spelling of its folder: "x", "./x" and
// "dir/../x" alike.
std::string Normal(const std::string& name) {
    std::error_code ec;
    return std::filesystem::absolute(name, ec).lexically_normal().string();
}

}  // namespace

bool HasField(const std::string& pattern, const std::string& field) {
    return pattern.find("{" + field + "}") != std::string::npos;
}

std::string FillPattern(const std::string& pattern, std::int32_t N, int display) {
    std::string name;
    for (const Token& t : Tokens(pattern)) {
        if (t.kind == Token::Number) name += std::to_string(N);
        else if (t.kind == Token::Display) name += std::to_string(display);
        else name += t.c;
    }
    return name;
}

std::string NamingProblem(const std::vector<std::string>& numbers, const std::vector<int>& displays,
                          const std::optional<std::string>& out, const std::optional<std::string>& trace) {
    const NumberList list(numbers, nullptr);
    const bool manyN = list.Many();
    const bool manyDisplays = displays.size() > 1;
    for (const auto& [option, name] : {std::pair{"--out", out}, std::pair{"--trace", trace}}) {
        if (!name) continue;
        if (*name == "-" && (manyN || manyDisplays))
            return std::string(option) + " - writes one trace; give a file name with {n} and {display} instead";
        if (manyN && !HasField(*name, "n"))
            return std::string(option) + " " + *name + " names one file for many N; put {n} in it";
        if (manyDisplays && !HasField(*name, "display"))
            return std::string(option) + " " + *name + " names one file for many displays; put {display} in it";
    }
    // Within one pattern each picture has a name of its own; across the two
    // a picture and another's trace may share one, as x{n}.png for 61 and
    // x{n}1.png for 6.
    if (!out || !trace || *trace == "-") return "";
    const std::string a = Normal(*out), b = Normal(*trace);
    if (a == b) return "--out and --trace name the same file";
    if (!MayMeet(Tokens(a), Tokens(b), displays)) return "";
    std::string clash = "--out " + *out + " and --trace " + *trace + " can name one file for two pictures";
    // A list short enough is tried name by name; a longer one is refused.
    const auto count = list.Count();
    constexpr long long kNamesTried = 100000;
    if (!count || *count * static_cast<long long>(displays.size()) > kNamesTried) return clash;
    std::unordered_set<std::string> traces;
    std::vector<std::int32_t> values;
    NumberList all(numbers, nullptr);
    for (NumberList::Item item; all.Next(item);) {
        try {
            values.push_back(vcl::StrToInt(item.text));
        } catch (const vcl::EConvertError&) {}
    }
    for (const std::int32_t N : values)
        for (const int d : displays) traces.insert(FillPattern(b, N, d));
    for (const std::int32_t N : values)
        for (const int d : displays)
            if (traces.count(FillPattern(a, N, d)))
                return "--out " + *out + " and --trace " + *trace + " both name " + FillPattern(*out, N, d);
    return "";
}

}  // namespace hasse
