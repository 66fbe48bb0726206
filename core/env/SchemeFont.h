// A font of the current font scheme, made for one paint: FONTn with its
// style bits (1 bold, 2 italic, 4 underline, 8 strike-out) and the default
// character set. The caller deletes it.
#pragma once

#include "platform/gdi/GdiTypes.h"

// n is 1-17 (FONT01-FONT17); null for any other n.
HFONT CreateSchemeFont(int n);
