// The instruments the user hid per block: HideCode.ini in the user folder,
// section "Hide", one key per block (the block's name), its value a
// comma-separated list of instrument codes of at most 4095 bytes.
#pragma once

#include <string>

// The longest list with its NUL.
inline constexpr int kHiddenListSize = 4096;

// The file's path in the user folder.
std::string HiddenCodesFile();

// False for a name an INI line cannot hold as its key unchanged: empty, or
// holding '=', ']', ';' or a line break (outside double-byte characters).
// Such a block reads as having nothing hidden.
bool HiddenCodesKeyUsable(const char *blockName);

// The block's list; "" when there is none or the name is no usable key.
std::string ReadHiddenCodes(const char *blockName);

// Whether code stands in list as a whole item: at the start or after a
// comma, and followed by a comma or the end. An empty code never does.
bool HiddenCodeListed(const char *list, const char *code);
