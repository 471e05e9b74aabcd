// SPDX-License-Identifier: MIT
#include "raster/LargeMemory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace hasse {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this, zeroing a whole 2 MB page costs about what the small pages'
// faults cost on bare metal.
constexpr std::size_t kLarge = std::size_t{256} << 10;

}  // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kLarge || bytes > (std::size_t{1} << 31)) return std::malloc(bytes);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* data = std::aligned_alloc(kHugePage, rounded);
    if (data == nullptr) return std::malloc(bytes);
    madvise(data, rounded, MADV_HUGEPAGE);
    return data;
}

}  // namespace hasse
