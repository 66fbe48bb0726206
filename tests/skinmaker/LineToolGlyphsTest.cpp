// The drawing-tool palette's glyphs in the repository's description, laid
// into a program folder as the run tree gets them: one 20 x 20 picture per
// button, each with its transparent corner in the face colour and ink
// besides, and no two alike.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/skinmaker/SkinTestSupport.h"
#include "tests/support/ProgramTree.h"
#include "tools/skinmaker/SkinWriter.h"
#include "TestPaths.h"

namespace line_tool_glyphs_test {

namespace {

const std::string kLineTools = std::string(ZK_TEST_DATA) + "/../../tools/skinmaker/linetools.txt";
constexpr COLORREF kFace = RGB(192, 192, 192);

TEST(LineToolGlyphsTest, OneGlyphPerButtonWithItsCornerInTheFaceColour) {
  ProgramTree tree;
  std::string error;
  std::vector<skinmaker::SkinRecipe> sets;
  ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(kLineTools), &sets, &error)) << error;
  for (const skinmaker::SkinRecipe &s : sets) {
    ASSERT_TRUE(skinmaker::WriteSkin(s, tree.Path("Zenk/bin"), false, nullptr, &error)) << error;
  }
  std::set<std::vector<COLORREF>> seen;
  for (int type = 1; type <= 29; ++type) {
    SCOPED_TRACE(type);
    // Loaded by the path the palette uses from the program folder.
    const std::string path = ".\\linetool\\B" + std::to_string(type) + ".bmp";
    HBITMAP b = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(b, nullptr);
    const auto picture = BitmapPixels(b);
    DeleteObject(HGDI(b));
    ASSERT_EQ(picture->width, 20);
    ASSERT_EQ(picture->height, 20);
    EXPECT_EQ(skintest::At(*picture, 0, 19), kFace) << "the bottom-left pixel is the transparent colour";
    std::vector<COLORREF> pixels;
    int ink = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        pixels.push_back(skintest::At(*picture, x, y));
        if (pixels.back() != kFace) ++ink;
      }
    }
    EXPECT_GE(ink, 10);
    EXPECT_TRUE(seen.insert(pixels).second) << "a glyph like another one";
  }
}

}  // namespace

}  // namespace line_tool_glyphs_test
