// SPDX-License-Identifier: MIT
#include "support/Files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace hasse::test_support {

namespace fs = std::filesystem;

// The name is "hasse-" plus the suite and test names when a test is running, then six characters
// filled in by mkdtemp.
TempDir::TempDir() {
    // A unique name, so that two builds running the same test at once keep apart.
    std::string name = "hasse-";
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string(test->test_suite_name()) + "-" + test->name() + "-";
    // Parameterised names contain '/', which would otherwise turn the name into a path through
    // folders that do not exist.
    for (char& c : name)
        if (c == '/') c = '-';  // parameterised names
    std::string pattern = (fs::temp_directory_path() / (name + "XXXXXX")).string();
    // mkdtemp rewrites the X's in place and creates the folder; on failure errno is thrown, so no
    // test goes on with a folder that does not exist.
    if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
}

// The error_code overload keeps the destructor from throwing, and a failed removal is ignored.
TempDir::~TempDir() {
    std::error_code error;
    fs::remove_all(path_, error);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty range and so an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n'; a last line without one is kept, and a trailing '\n' adds no empty
    // line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace hasse::test_support
