// The pictures of the formulas' drawing functions in the repository's
// description, laid into a program tree as the run tree gets them and
// loaded by the paths the formulas' painting uses.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace formula_pictures_test {

namespace {

const std::string kFormulaPictures = std::string(ZK_TEST_DATA) + "/../../tools/skinmaker/formulapictures.txt";
constexpr COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);

class FormulaPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    std::vector<skinmaker::SkinRecipe> sets;
    ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(kFormulaPictures), &sets, &error)) << error;
    for (const skinmaker::SkinRecipe &s : sets) {
      ASSERT_TRUE(skinmaker::WriteSkin(s, tree_.Path("Zenk"), false, nullptr, &error)) << error;
    }
  }

  // The pixels of a picture loaded as the program loads it (from its
  // program folder, Zenk/bin).
  static std::shared_ptr<PixelBuffer> Load(const std::string &path) {
    HBITMAP b = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (b == nullptr) return nullptr;
    auto pixels = BitmapPixels(b);
    DeleteObject(HGDI(b));
    return pixels;
  }

  ProgramTree tree_;
};

TEST_F(FormulaPicturesTest, FourteenIconsOfGlyphsOnMagenta) {
  std::set<std::vector<COLORREF>> seen;
  for (int n = 1; n <= 14; ++n) {
    SCOPED_TRACE(n);
    auto icon = Load("..\\cfg\\Icon\\Icon" + std::to_string(n) + ".bmp");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 16);
    EXPECT_EQ(icon->height, 16);
    // Magenta around the glyph, and pixels of the glyph's own colour, no
    // blend of the two.
    std::vector<COLORREF> all;
    std::set<COLORREF> colours;
    for (int y = 0; y < icon->height; ++y)
      for (int x = 0; x < icon->width; ++x) {
        all.push_back(skintest::At(*icon, x, y));
        colours.insert(all.back());
      }
    EXPECT_GE(std::count(all.begin(), all.end(), kMagenta), 64);
    EXPECT_GE(colours.size(), 2u);
    EXPECT_LE(colours.size(), 3u);  // magenta, the glyph, a flag's pole
    EXPECT_TRUE(colours.count(kMagenta));
    EXPECT_TRUE(seen.insert(all).second) << "icon " << n << " repeats another";
  }
  EXPECT_EQ(Load("..\\cfg\\Icon\\Icon15.bmp"), nullptr);
}

TEST_F(FormulaPicturesTest, SamplePictureInTheBmpFolder) {
  auto picture = Load("..\\cfg\\Bmp\\sample.bmp");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 96);
  EXPECT_EQ(picture->height, 48);
  std::set<COLORREF> colours;
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x) colours.insert(skintest::At(*picture, x, y));
  EXPECT_GT(colours.size(), 10u);
  EXPECT_FALSE(colours.count(kMagenta));
}

}  // namespace

}  // namespace formula_pictures_test
