// SPDX-License-Identifier: MIT
#pragma once
// What the suites that write files share: a fresh folder for each test, and
// reading a file or a text back.

#include <filesystem>
#include <string>
#include <vector>

namespace hasse::test_support {

// An empty folder of its own for the running test, named after it, removed
// with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The text's lines, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace hasse::test_support
