// SPDX-License-Identifier: MIT
#pragma once
// Words of the tables, in English, for the tables that live below the window.

#include <cctype>
#include <string>

// Marks a word in a table that the window shows in the user's language, for
// tables that hold no Qt: scripts/translations has lupdate read it as
// QT_TRANSLATE_NOOP, and the form translates the word with its T() when it
// shows it. Elsewhere the word is the English text as it is.
#define VCL_TRANSLATE_NOOP(context, text) text

namespace vcl {

// A table's words inside a sentence: "Level rows, plain numbers" as "level
// rows, plain numbers"; a first word with capitals past its first letter
// ("PNG", "TeX") keeps them.
inline std::string InRunningText(std::string text) {
    std::size_t end = 1;
    while (end < text.size() && std::islower(static_cast<unsigned char>(text[end]))) ++end;
    if (end > 1 && (end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]))))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace vcl
