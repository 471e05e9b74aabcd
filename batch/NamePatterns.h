// SPDX-License-Identifier: MIT
#pragma once
// File names from a pattern, and whether a run's patterns tell its pictures
// apart.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hasse {

// "{n}" is the number N, "{display}" the display; any other text, braces
// included, is kept as it is.
bool HasField(const std::string& pattern, const std::string& field);
std::string FillPattern(const std::string& pattern, std::int32_t N, int display);

// Why the names of --out and --trace would not tell the pictures of the list
// apart, or "": a name without {n} for many N, without {display} for many
// displays, "-" for many traces, or the two patterns able to give one name
// (the picture of one N and the trace of another).
std::string NamingProblem(const std::vector<std::string>& numbers, const std::vector<int>& displays,
                          const std::optional<std::string>& out, const std::optional<std::string>& trace);

}  // namespace hasse
