// SPDX-License-Identifier: MIT
#pragma once
// Memory for a buffer of a few hundred kilobytes or more that is written
// through once, such as a picture or its PNG rows. It lives in memory the
// kernel may back with 2 MB pages, so that writing it takes one page fault
// where it took one every 4 KB; where faults are dear (a virtual machine,
// about 15 us each) those were most of a small picture's time.

#include <cstddef>

namespace hasse {

// Like std::malloc, and freed with std::free; null when there is no memory.
void* AllocateLarge(std::size_t bytes);

}  // namespace hasse
