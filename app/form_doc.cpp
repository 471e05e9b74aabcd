// SPDX-License-Identifier: MIT
// hasse-form-doc TEMPLATE OUTPUT: fills %%KEYS%% of the manual page hasse(1)
// with the window's table of keys (Hasse/FormKeys.h), in scdoc, at build time.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Hasse/FormKeys.h"

namespace {

std::string KeysSection() {
    std::string text;
    for (const hasse::FormKey& key : hasse::kFormKeys) {
        text += "*" + std::string(key.keys[0]) + "*";
        if (key.keys[1]) text += ", *" + std::string(key.keys[1]) + "*";
        if (key.menu) text += ", or *" + std::string(key.menu) + "* in the drawing area's menu";
        text += "\n\t" + std::string(key.manual) + "\n\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: hasse-form-doc TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
        std::cerr << "hasse-form-doc: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::string text = buffer.str();
    const std::string marker = "%%KEYS%%\n";
    const auto at = text.find(marker);
    if (at == std::string::npos) {
        std::cerr << "hasse-form-doc: " << argv[1] << " has no " << marker;
        return 1;
    }
    text.replace(at, marker.size(), KeysSection());
    std::ofstream out(argv[2], std::ios::trunc);
    out << text;
    if (!out.flush()) {
        std::cerr << "hasse-form-doc: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
