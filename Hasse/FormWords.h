// SPDX-License-Identifier: MIT
#pragma once
// The form's own words in the user's language, for the form's files: T() is
// tr() to lupdate (scripts/translations), with the form's class as context.
// The captions of the design stay as they are.

#include <string>

#include "vcl/Forms.h"

namespace form_words {

inline std::string T(const char* text) { return vcl::Tr("TForm1", text); }

}  // namespace form_words
