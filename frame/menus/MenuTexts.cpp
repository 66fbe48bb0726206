/*
 * Both captions are built purely from the views passed in.
 */
#include "frame/menus/MenuTexts.h"

#include <algorithm>

std::string WebItemCaption(std::string_view value) { return std::string(value.substr(0, value.find(':'))); }

std::string TradingProgramCaption(std::string_view name, std::string_view keyText) {
  std::string caption(name);
  if (keyText.empty()) return caption;
  const std::string tail = std::string(12, ' ') + std::string(keyText);
  // For example, a 4-byte name keeps 8 of the blanks, and a 15-byte name keeps 1.
  caption += tail.substr(std::min<size_t>(name.size(), 11));
  return caption;
}
