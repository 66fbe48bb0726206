// The page named by the last-page file "%sLP3.DAT" (core/env/LastPageField.h
// reads and writes its one field), as the page commands use it.
#pragma once

#include <string>
#include <string_view>

#include "core/env/LastPageField.h"

// The page the file names: "Default", a page path the program handles
// (PagePaths.h), or empty for a missing file, an empty field and any other
// path. A damaged file reads as empty and is set aside (the default page is
// used instead).
std::string ReadLastPage();

// Replaces the file with the name (cut to 259 bytes, never inside a
// double-byte character) NUL-padded to 260 bytes. False when it could not
// be written; the old file then stays.
bool WriteLastPage(std::string_view pageName);
