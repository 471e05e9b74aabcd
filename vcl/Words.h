// SPDX-License-Identifier: MIT
#pragma once
// Marks a word in a table that the window shows in the user's language, for
// tables that live below the window and hold no Qt: scripts/translations has
// lupdate read it as QT_TRANSLATE_NOOP, and the form translates the word with
// its T() when it shows it. Elsewhere the word is the English text as it is.
#define VCL_TRANSLATE_NOOP(context, text) text
