// What the skin maker's tests share: a description parsed (the test fails
// on an error) and a pixel read back as a colour.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/PixelBuffer.h"
#include "tools/skinmaker/SkinDescription.h"

namespace skintest {

inline std::vector<skinmaker::SkinRecipe> Parse(const std::string &text) {
  std::vector<skinmaker::SkinRecipe> skins;
  std::string error;
  EXPECT_TRUE(skinmaker::ParseDescription(text, &skins, &error)) << error;
  return skins;
}

inline COLORREF At(const PixelBuffer &p, int x, int y) { return PixelToColor(ReadPixel(p, x, y)); }

}  // namespace skintest
