// SPDX-License-Identifier: MIT
// hasse-form-doc TEMPLATE OUTPUT: fills %%KEYS%% of the manual page hasse(1)
// with the window's table of keys (Hasse/FormKeys.h), in scdoc, at build time.
#include <string>

#include "Hasse/FormKeys.h"
#include "app/DocTemplate.h"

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
    return hasse::FillTemplate(argc, argv, "hasse-form-doc", [](std::string& text) -> std::string {
        const std::string marker = "%%KEYS%%\n";
        const auto at = text.find(marker);
        if (at == std::string::npos) return "has no " + marker;
        text.replace(at, marker.size(), KeysSection());
        return {};
    });
}
