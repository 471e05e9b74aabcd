// SPDX-License-Identifier: MIT
#pragma once
// hasse-render run inside the test, with its exit status and what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "cli/Render.h"

namespace hasse::test_support {

struct RenderRun {
    int status;
    std::string out, err;
};

// Runs hasse-render with the arguments after the program name; `input` is
// what it reads for "-", and its standard error is no terminal.
inline RenderRun Render(const std::vector<std::string>& args, const std::string& input = "") {
    std::ostringstream out, err;
    std::istringstream in(input);
    const int status = RunRender(args, out, err, RenderStreams{&in, false});
    return {status, out.str(), err.str()};
}

}  // namespace hasse::test_support
