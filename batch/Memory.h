// SPDX-License-Identifier: MIT
#pragma once
// How much memory a run may use, and how much a picture takes.

#include <cstdint>
#include <string>

#include "formats/Formats.h"

namespace hasse {

// Bytes this process may still take: the least of the machine's available
// memory (MemAvailable), its control group's limit less what the group uses
// (cgroup v2 memory.max, or v1 memory.limit_in_bytes), and the address-space
// limit (ulimit -v) less what the process has mapped.
struct FreeMemory {
    std::uint64_t memory = UINT64_MAX;        // resident
    std::uint64_t addressSpace = UINT64_MAX;  // virtual
};
// Where the system's figures are read: the two roots are parameters so that
// tests can give them from a folder of their own.
struct SystemFiles {
    std::string proc = "/proc";
    std::string cgroup = "/sys/fs/cgroup";
};
FreeMemory MemoryFree(const SystemFiles& files = {});

// What drawing one picture takes at its peak, resident, over what the
// process holds before it: the image and the encoder's buffers for a PNG,
// the labels' text for the vector formats, measured on the largest N.
std::uint64_t PictureMemory(PictureFormat format, int width, int height, bool painted);

// Whether `bytes` more of address space can be taken now, as ulimit -v
// allows: mapped for a moment and given back, so it costs no memory.
bool AddressSpaceFor(std::uint64_t bytes);

// The address space a drawing thread reserves besides: its stack and its
// allocator's arena.
inline constexpr std::uint64_t kThreadAddressSpace = std::uint64_t{80} << 20;

}  // namespace hasse
