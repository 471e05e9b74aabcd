// SPDX-License-Identifier: MIT
// The build-time generators of the manuals and the completion read a
// template, fill its markers and write the result; this is that frame.
#pragma once

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace hasse {

// Runs PROGRAM TEMPLATE OUTPUT: fill(text) returns an empty string when it
// filled the text, or what is wrong with the template.
template <typename Fill>
int FillTemplate(int argc, char** argv, const char* program, Fill fill) {
    if (argc != 3) {
        std::cerr << "usage: " << program << " TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
        std::cerr << program << ": cannot read " << argv[1] << '\n';
        return 1;
    }
    std::string text = buffer.str();
    if (const std::string problem = fill(text); !problem.empty()) {
        std::cerr << program << ": " << argv[1] << ' ' << problem;
        return 1;
    }
    std::ofstream out(argv[2], std::ios::trunc);
    out << text;
    if (!out.flush()) {
        std::cerr << program << ": cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}

}  // namespace hasse
