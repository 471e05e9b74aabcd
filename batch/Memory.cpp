// SPDX-License-Identifier: MIT
#include "batch/Memory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/BandedPng.h"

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
std::uint64_t MemInfo(const SystemFiles& files, const std::string& field) {
    std::ifstream in(files.proc + "/meminfo");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(field + ":")) {
            std::istringstream words(line.substr(field.size() + 1));
            std::uint64_t kb = 0;
            if (words >> kb) return kb * 1024;
        }
    return UINT64_MAX;
}

// The room left under the process's control group and every group above it,
// whose limits hold as well: v2 (one line "0::/path") or v1's memory controller.
std::uint64_t CgroupRoom(const SystemFiles& files) {
    std::ifstream in(files.proc + "/self/cgroup");
    std::uint64_t room = UINT64_MAX;
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string root, limitFile, usageFile;
        if (controllers.empty()) {
            root = files.cgroup;
            limitFile = "/memory.max";
            usageFile = "/memory.current";
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            root = files.cgroup + "/memory";
            limitFile = "/memory.limit_in_bytes";
            usageFile = "/memory.usage_in_bytes";
        } else {
            continue;
        }
        // From the group itself up to the root of the hierarchy ("/", which
        // in a container is the container's group).
        for (std::string path = line.substr(second + 1); !path.empty();) {
            while (path.size() > 1 && path.back() == '/') path.pop_back();
            const std::string folder = root + (path == "/" ? "" : path);
            const std::uint64_t max = NumberIn(folder + limitFile), used = NumberIn(folder + usageFile);
            if (max != UINT64_MAX) room = std::min(room, used == UINT64_MAX || used >= max ? max / 2 : max - used);
            if (path == "/") break;
            const auto slash = path.rfind('/');
            path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
        }
    }
    return room;
}

}  // namespace

FreeMemory MemoryFree(const SystemFiles& files) {
    FreeMemory free;
    free.memory = std::min(MemInfo(files, "MemAvailable"), CgroupRoom(files));
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::ifstream statm(files.proc + "/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const std::uint64_t mapped = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        free.addressSpace = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
    }
    return free;
}

std::uint64_t PictureMemory(PictureFormat format, int width, int height, bool painted) {
    // Measured with /usr/bin/time -f %M over the 23 MB of a run that draws
    // nothing. A PNG painted whole takes 5.2 bytes a pixel (the 32-bit image,
    // its indexed rows and the deflate buffers) and 5 MB besides. One painted
    // in bands holds at most three bands (the band, its unpremultiplied copy,
    // its rows), zlib's state, and the compressed file twice while it is
    // finished, under a quarter of a byte a pixel: 115 MB for a transparent
    // 16384 x 16384 (0.08 bytes a pixel compressed), 64 MB at 8192 x 8192.
    // A web page paints its still as the PNG, and holds its layouts and its
    // text besides: up to 16 MB more than the PNG (1745944200 from 617 x 639
    // to 16384 x 16384, opaque or transparent), counted as 24. Every other format stays
    // under 27 MB whatever its size (the SVG of 1745944200's 1536 labels).
    constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (!painted || (format != PictureFormat::Png && format != PictureFormat::Html)) return 32 * kMB;
    const std::uint64_t page = format == PictureFormat::Html ? 24 * kMB : 0;
    if (PaintedInBands(width, height)) return 3 * kBandBytes + 8 * kMB + pixels / 4 + page;
    return pixels * 11 / 2 + 8 * kMB + page;
}

bool AddressSpaceFor(std::uint64_t bytes) {
    if (bytes == 0) return true;
    void* at = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return false;
    munmap(at, bytes);
    return true;
}

}  // namespace hasse
