// Font values into FontRecord, and the colour and font schemes read from
// clrfont.ini by theme.
#include "core/env/ColorFont.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "TestPaths.h"
#include "core/env/UserFolder.h"
#include "platform/kernel/Profile.h"
#include "tests/support/ProgramTree.h"

namespace {

TEST(FontValueTest, Parsing) {
  struct Case {
    const char *value;
    int style;
    int height;
    const char *face;
  } cases[] = {
      {"1,14,Arial", 1, 14, "Arial"},
      {"0,12,宋体", 0, 12, "宋体"},
      // The face runs to the end of the value, inner blanks included.
      {"0,12,Courier New", 0, 12, "Courier New"},
      {"2,-9,  Lucida Console  ", 2, -9, "Lucida Console"},
      // Cut to 14 bytes.
      {"0,12,Microsoft Sans Serif", 0, 12, "Microsoft Sans"},
      // Cut before a double-byte character that would pass 14 bytes.
      {"0,12,A微软雅黑字体大", 0, 12, "A微软雅黑字体"},
      {"0,12,微软雅黑字体大字", 0, 12, "微软雅黑字体大"},
      // The value is cut to 39 bytes first.
      {"00000000000000000000000000000001,16,Arial", 1, 16, "Ari"},
      // The style keeps its low 8 bits.
      {"259,12,Arial", 3, 12, "Arial"},
      {"15,20", 15, 20, ""},
      {"3", 3, 0, ""},
      {"", 0, 0, ""},
      {"bold,12,Arial", 0, 0, ""},
      {"1;12,Arial", 1, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    FontRecord font;
    std::memset(&font, 0x7F, sizeof font);
    ParseFontValue(c.value, &font);
    EXPECT_EQ(font.style, c.style);
    EXPECT_EQ(font.height, c.height);
    EXPECT_STREQ(font.face, c.face);
    EXPECT_LE(std::strlen(font.face), 14u);
  }
}

class SchemeTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUserFolder(kDefaultUserFolder); }
  ProgramTree tree;
};

TEST_F(SchemeTest, ColorsOfTheTheme) {
  tree.Write("Zenk/cfg/clrfont.ini",
             "[Color0]\r\nCOLOR01=255\r\nCOLOR68=16777215\r\nCOLOR19=100\r\n"
             "[Color3]\r\nCOLOR01=1\r\nCOLOR20=65280\r\n");
  tree.Write("ZenkUser/clrfont.ini", "[color3]\r\ncolor20=7\r\n");
  std::memset(ColorTable, 0x11, sizeof ColorTable);
  LoadColorScheme(0);
  EXPECT_EQ(ColorTable[0], 255);
  EXPECT_EQ(ColorTable[18], 100);
  EXPECT_EQ(ColorTable[67], 16777215);
  EXPECT_EQ(ColorTable[1], ShippedColorTable[1]);  // missing key: the shipped colour, never 0
  LoadColorScheme(3);
  EXPECT_EQ(ColorTable[0], 1);
  EXPECT_EQ(ColorTable[19], 7);  // the user's value wins
  EXPECT_EQ(ColorTable[67], ShippedColorTable[67]);
  LoadColorScheme(9);  // no such section
  for (int i = 0; i < kColorCount; ++i) EXPECT_EQ(ColorTable[i], ShippedColorTable[i]) << i;
}

TEST_F(SchemeTest, MissingColorsComeFromTheBackup) {
  tree.Write("Zenk/cfg/clrfont.ini", "[Color1]\r\nCOLOR01=1\r\n");
  tree.Write("Zenk/cfg/backup/clrfont.ini", "[Color1]\r\nCOLOR01=2\r\nCOLOR02=3\r\n");
  LoadColorScheme(1);
  EXPECT_EQ(ColorTable[0], 1);
  EXPECT_EQ(ColorTable[1], 3);
  EXPECT_EQ(ColorTable[2], ShippedColorTable[2]);
}

// The program's own colours are the dark scheme of the clrfont.ini it ships.
TEST(ShippedColorsTest, AreTheSeedsDarkScheme) {
  const std::string seed = std::string(ZK_RUNTREE_SEEDS) + "/cfg/clrfont.ini";
  for (int i = 1; i <= kColorCount; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "COLOR%02d", i);
    EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntA("Color0", key, -1, seed.c_str())),
              ShippedColorTable[i - 1])
        << key;
  }
}

TEST_F(SchemeTest, FontsOfTheTheme) {
  tree.Write("Zenk/cfg/clrfont.ini",
             "[Font1]\r\nFONT01=1,14,Arial\r\nFONT17=8,10,Courier New\r\n[Font0]\r\nFONT02=0,9,Tahoma\r\n");
  LoadFontScheme(1);
  EXPECT_EQ(FontTable[0].style, 1);
  EXPECT_EQ(FontTable[0].height, 14);
  EXPECT_STREQ(FontTable[0].face, "Arial");
  EXPECT_STREQ(FontTable[16].face, "Courier New");
  EXPECT_EQ(FontTable[16].style, 8);
  for (int i = 1; i < 16; ++i) {  // missing keys take the default
    EXPECT_EQ(FontTable[i].style, 0) << i;
    EXPECT_EQ(FontTable[i].height, 12) << i;
    EXPECT_STREQ(FontTable[i].face, "宋体") << i;
  }
  LoadFontScheme(0);
  EXPECT_STREQ(FontTable[1].face, "Tahoma");
  EXPECT_STREQ(FontTable[0].face, "宋体");
}

}  // namespace
