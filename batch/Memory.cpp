// SPDX-License-Identifier: MIT
#include "batch/Memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace hasse {
namespace {

// The number a file holds, such as cgroup's memory.max ("max" for none).
std::uint64_t NumberIn(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word.empty() || word[0] < '0' || word[0] > '9') return UINT64_MAX;
    try {
        return std::stoull(word);
    } catch (const std::exception&) {
        return UINT64_MAX;
    }
}

// A field of /proc/meminfo in bytes.
std::uint64_t MemInfo(const std::string& field) {
    std::ifstream in("/proc/meminfo");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(field + ":")) {
            std::istringstream words(line.substr(field.size() + 1));
            std::uint64_t kb = 0;
            if (words >> kb) return kb * 1024;
        }
    return UINT64_MAX;
}

// The room left under the process's control group: v2 (one line "0::/path")
// or v1's memory controller.
std::uint64_t CgroupRoom() {
    std::ifstream in("/proc/self/cgroup");
    std::uint64_t room = UINT64_MAX;
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1), path = line.substr(second + 1);
        std::string limit, usage;
        if (controllers.empty()) {
            limit = "/sys/fs/cgroup" + path + "/memory.max";
            usage = "/sys/fs/cgroup" + path + "/memory.current";
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            limit = "/sys/fs/cgroup/memory" + path + "/memory.limit_in_bytes";
            usage = "/sys/fs/cgroup/memory" + path + "/memory.usage_in_bytes";
        } else {
            continue;
        }
        const std::uint64_t max = NumberIn(limit), used = NumberIn(usage);
        if (max == UINT64_MAX) continue;
        room = std::min(room, used == UINT64_MAX || used >= max ? max / 2 : max - used);
    }
    return room;
}

}  // namespace

FreeMemory MemoryFree() {
    FreeMemory free;
    free.memory = std::min(MemInfo("MemAvailable"), CgroupRoom());
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const std::uint64_t mapped = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        free.addressSpace = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
    }
    return free;
}

std::uint64_t PictureMemory(PictureFormat format, int width, int height, bool painted) {
    // Measured with /usr/bin/time -f %M over the 21 MB of a run that draws
    // nothing: a PNG takes 5.2 bytes a pixel (the 32-bit image, its indexed
    // rows and the deflate buffers) and 5 MB besides; every other format
    // under 27 MB whatever its size (the SVG of 1745944200's 1536 labels).
    constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (painted && format == PictureFormat::Png) return pixels * 11 / 2 + 8 * kMB;
    return 32 * kMB;
}

}  // namespace hasse
