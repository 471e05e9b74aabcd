// SPDX-License-Identifier: MIT
// Compiled once as part of the file formats, where it builds, and once as part of the layouts, which sit below
// the formats and so must not see their headers.
#include "formats/Formats.h"
