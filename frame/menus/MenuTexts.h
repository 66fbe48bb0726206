// Texts of the menus built from the settings: a web item's caption from its
// "caption:address" value, and a trading program's caption with its hot
// key lined up after the name.
#pragma once

#include <string>
#include <string_view>

// The text before the first ':'; the whole value when it has none.
std::string WebItemCaption(std::string_view value);

// The name followed by twelve blanks and the key text from the name's
// length in bytes on (counted at most 11): names of up to 11 bytes line the
// key texts up at byte 13, a longer name gets one blank. Without a key
// text the name alone.
std::string TradingProgramCaption(std::string_view name, std::string_view keyText);
