// SPDX-License-Identifier: MIT
#pragma once
// The process's memory from the kernel's own account (/proc/self/status), in kilobytes.

#include <malloc.h>

#include <fstream>
#include <string>

namespace hasse::test_support {

// Built under AddressSanitizer, whose allocator keeps what is freed in
// quarantine, so that no peak or give-back of memory is the program's own.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

// A field of /proc/self/status such as "VmRSS" (resident now) or "VmHWM"
// (the highest since the last reset); -1 when it is missing.
inline long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// What the process holds of its own once glibc has given back what is free:
// the heap and the images, not the pages of libraries and fonts, which a
// longer use touches more of and a loaded machine's kernel drops and reads
// in again at will; nor free memory that glibc keeps until it next trims.
inline long HeldKilobytes() {
    malloc_trim(0);
    return StatusKilobytes("RssAnon");
}

// From here on the highest is counted anew (the kernel's clear_refs).
inline void ResetHighestKilobytes() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace hasse::test_support
