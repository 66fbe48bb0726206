// The text a quote table drags ("folder,code") and what its drop target
// hands over of a dropped text. On the standard library alone, so that the
// fuzz target can use it.
#pragma once

#include <cstddef>

#include "views/DropHandOver/DropText.h"

// The bytes a dragged text may have, its NUL included.
inline constexpr size_t kReportDragTextBytes = 64;

// The hand-over bytes of a dropped text: the text up to its NUL with the
// first comma made a NUL, into out; the length written, NUL included. 0
// (out untouched) when no NUL is among the first kReportDragTextBytes
// readable bytes (a text of 64 characters or more) or the text has no
// comma. size is how many bytes of text may be read.
size_t MakeReportDropText(const char *text, size_t size, char (&out)[kDropTextMaxBytes]);
