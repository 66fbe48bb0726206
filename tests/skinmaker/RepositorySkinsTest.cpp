// The skins of the repository's description, laid into a program folder and
// loaded by the menu bar as the program loads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "core/wnd/EMenuBar.h"
#include "core/wnd/MenuBarSkin.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/kernel/Profile.h"
#include "platform/vcl/Menus.h"
#include "tests/skinmaker/SkinTestSupport.h"
#include "tests/support/ProgramTree.h"
#include "tools/skinmaker/SkinWriter.h"
#include "TestPaths.h"

namespace repository_skins_test {

namespace {

const std::string kDescription = std::string(ZK_TEST_DATA) + "/../../tools/skinmaker/skins.txt";

SIZE SizeOf(HBITMAP b) {
  BITMAP info{};
  GetObjectA(b, sizeof info, &info);
  return SIZE{info.bmWidth, info.bmHeight};
}

class RepositorySkinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder("..\\..\\ZenkUser\\");
    std::string error;
    ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(kDescription), &skins, &error)) << error;
    for (const skinmaker::SkinRecipe &s : skins) {
      ASSERT_TRUE(skinmaker::WriteSkin(s, tree.Path("Zenk/bin"), false, nullptr, &error)) << error;
    }
  }
  void TearDown() override {
    SkinLayout = 1;
    SkinIndex = 1;
  }
  ProgramTree tree;
  std::vector<skinmaker::SkinRecipe> skins;
};

TEST_F(RepositorySkinsTest, BothLayoutsHaveTheDefaultSkin) {
  TMainMenu menu(nullptr);
  for (int layout : {1, 0}) {
    tree.Write("ZenkUser/defui.ini", "[UI]\r\nLayout=" + std::to_string(layout) + "\r\nSkin=1\r\n");
    SkinLayout = -1;
    EMenuBar bar(&menu);
    EXPECT_EQ(SkinLayout, layout);
    EXPECT_EQ(SkinIndex, 1);
  }
}

TEST_F(RepositorySkinsTest, EverySkinGivesTheBarWhatItNeeds) {
  TMainMenu menu(nullptr);
  EMenuBar bar(&menu);
  for (const skinmaker::SkinRecipe &s : skins) {
    SCOPED_TRACE(testing::Message() << "skin " << s.layout << " " << s.index);
    SkinLayout = s.layout;
    SkinIndex = s.index;
    const SkinMenuColors menuColors = LoadMenuBarSkin(bar);
    HBITMAP b[mbbCount];
    for (int i = 0; i < mbbCount; ++i) {
      b[i] = bar.GetSkinBitmap(static_cast<EMenuBarBitmap>(i));
      ASSERT_NE(b[i], nullptr) << i;
    }
    const SIZE left = SizeOf(b[mbbLeftTop]);
    const SIZE right = SizeOf(b[mbbRightTop]);
    const SIZE mn = SizeOf(b[mbbMinimize]), mx = SizeOf(b[mbbMaximize]);
    const SIZE rs = SizeOf(b[mbbRestore]), cl = SizeOf(b[mbbClose]);
    EXPECT_EQ(left.cy, right.cy);
    // The buttons fit in the bar and answer clicks over most of their height.
    for (SIZE button : {mn, mx, rs, cl}) {
      EXPECT_LE(button.cy, left.cy);
      EXPECT_LE((left.cy - button.cy) / 2, 4);
    }
    EXPECT_EQ(rs.cx, mx.cx);  // the restore button takes the maximise button's place
    // The hot zones end before the buttons start, and the program's mark
    // (double click to close) is inside the left bitmap.
    EXPECT_GE(right.cx, 156 + 2 + mn.cx + mx.cx + cl.cx);
    EXPECT_GE(left.cx, 20);
    // No seam between the bitmaps and the blend: each row of the right
    // bitmap's first column matches the left bitmap's last one.
    auto lp = BitmapPixels(b[mbbLeftTop]);
    auto rp = BitmapPixels(b[mbbRightTop]);
    ASSERT_TRUE(lp && rp);
    for (int y = 0; y < left.cy; ++y) {
      EXPECT_EQ(ReadPixel(*lp, left.cx - 1, y), ReadPixel(*rp, 0, y)) << "row " << y;
    }
    // The colours are the skin's own, distinct for text and hot background.
    const EMenuBarColors c = bar.GetColors();
    EXPECT_NE(c.menuText, c.hotBackground);
    EXPECT_NE(c.ctrlBorder, c.hotBackground);
    EXPECT_NE(menuColors.dark, menuColors.light);
  }
}

// The page reads its pane borders from the skin: three colours of their
// own, none of them black (the views' background and the value a missing key
// reads as).
TEST_F(RepositorySkinsTest, EverySkinHasPaneBorderColours) {
  for (const skinmaker::SkinRecipe &s : skins) {
    SCOPED_TRACE(testing::Message() << "skin " << s.layout << " " << s.index);
    const std::string ini = ".\\skin\\" + std::to_string(s.layout) + "\\" + std::to_string(s.index) + "\\skin.ini";
    const UINT active = GetPrivateProfileIntA("Color", "ActiveSubWndBorder", 0, ini.c_str());
    const UINT border = GetPrivateProfileIntA("Color", "SubWndBorder", 0, ini.c_str());
    const UINT inner = GetPrivateProfileIntA("Color", "SubWndBorderInner", 0, ini.c_str());
    EXPECT_NE(active, 0u);
    EXPECT_NE(border, 0u);
    EXPECT_NE(inner, 0u);
    EXPECT_NE(active, border);
    EXPECT_NE(border, inner);
  }
}

// The tool bar's glyphs, 16 x 16 side by side, white transparent: each of
// the 34 has ink, and no two have the same shape (colour aside), in every
// skin of both layouts.
TEST_F(RepositorySkinsTest, EveryToolBarGlyphHasAShapeOfItsOwn) {
  constexpr int kGlyphs = 34, kSide = 16;
  for (const skinmaker::SkinRecipe &s : skins) {
    SCOPED_TRACE(testing::Message() << "skin " << s.layout << " " << s.index);
    const std::string path = ".\\skin\\" + std::to_string(s.layout) + "\\" + std::to_string(s.index) + "\\toolbar.bmp";
    HBITMAP b = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(b, nullptr);
    const auto picture = BitmapPixels(b);
    DeleteObject(HGDI(b));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, kGlyphs * kSide);
    ASSERT_EQ(picture->height, kSide);
    std::set<std::vector<bool>> shapes;
    for (int glyph = 0; glyph < kGlyphs; ++glyph) {
      std::vector<bool> ink;
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) ink.push_back(skintest::At(*picture, glyph * kSide + x, y) != RGB(255, 255, 255));
      }
      EXPECT_GE(std::count(ink.begin(), ink.end(), true), 4) << "glyph " << glyph << " is empty";
      EXPECT_TRUE(shapes.insert(ink).second) << "glyph " << glyph << " has the shape of another one";
    }
  }
}

// The options dialog lists a layout's skins by their names from skin 0 up to
// the first without one: every skin shipped is reached that way, named.
TEST_F(RepositorySkinsTest, EverySkinHasANameAndTheNumbersHaveNoGap) {
  for (int layout : {0, 1}) {
    SCOPED_TRACE(layout);
    int shipped = 0;
    for (const skinmaker::SkinRecipe &s : skins) shipped += s.layout == layout ? 1 : 0;
    int listed = 0;
    for (;; ++listed) {
      const std::string ini = ".\\skin\\" + std::to_string(layout) + "\\" + std::to_string(listed) + "\\skin.ini";
      char name[32] = {};
      GetPrivateProfileStringA("GENERAL", "NAME", "", name, sizeof name, ini.c_str());
      if (name[0] == '\0') break;
    }
    EXPECT_EQ(listed, shipped);
    EXPECT_GE(listed, 2) << "the default skin 1 is among them";
  }
}

}  // namespace

}  // namespace repository_skins_test
