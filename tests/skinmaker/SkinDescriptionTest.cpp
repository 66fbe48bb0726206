/*
 * Checks ParseDescription, which turns line-based text into a vector of SkinRecipe records. A
 * recipe is either a skin, keyed by two numbers and holding skin.ini entries and bitmaps, or a set
 * of bitmaps tied to a folder. Each bitmap keeps its drawing steps in the order they were written.
 * The first test traces a full description field by field, the second separates folder sets from
 * skins, and the third runs a table of bad inputs that must each fail with a message naming the
 * fault.
 */
#include "tools/skinmaker/SkinDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

using skinmaker::DrawOp;
using skinmaker::ParseDescription;
using skinmaker::SkinRecipe;

// The text mixes comment lines (one indented), a blank line, trailing spaces and a CRLF ending.
// None of these may show up in the values or the steps.
TEST(SkinDescriptionTest, ReadsSkinsIniEntriesAndDrawingSteps) {
  const std::string text =
      U8(u8"# a comment\n"
         u8"skin 1 1\n"
         u8"ini Color MenuText #0D6088   \n"
         u8"ini Font Name 宋体\r\n"
         u8"ini UI MenuBarMargin 24\n"
         u8"\n"
         u8"bitmap lefttop.bmp 150 22\n"
         u8"  # indented comment\n"
         u8"  fill 1 2 3 4 #FF0000\n"
         u8"frame 0 0 10 10 #000001\n"
         u8"gradient h -1 0 5 6 #010203 #040506\n"
         u8"roundrect 3 3 17 17 4 pen=#083358 brush=#F4F8FC\n"
         u8"ellipse 1 1 5 5 brush=#00FF00\n"
         u8"line 6 6 6 16 #C02828 width=2\n"
         u8"text 10 5 #FFFFFF 12 交易面板 font=黑体 bold=1\n"
         u8"glyph 5 4 #FFFFFF XX..XX .XXXX.\n"
         u8"skin 0 1\n"
         u8"like 1 1\n"
         u8"ini color menutext #FFFFFF\n"
         u8"bitmap LeftTop.bmp 10 5\n");
  std::vector<SkinRecipe> skins;
  std::string error;
  // If the parse fails, the streamed error shows where it stopped.
  ASSERT_TRUE(ParseDescription(text, &skins, &error)) << error;
  // There are two recipes, "skin 1 1" and "skin 0 1"; "like" adds none of its own.
  ASSERT_EQ(skins.size(), 2u);
  const SkinRecipe &s = skins[0];
  EXPECT_EQ(s.layout, 1);
  EXPECT_EQ(s.index, 1);
  // The ini entries are kept in the order they were written.
  ASSERT_EQ(s.ini.size(), 3u);
  EXPECT_EQ(s.ini[0].section, "Color");
  EXPECT_EQ(s.ini[0].key, "MenuText");
  EXPECT_EQ(s.ini[0].value, "8937485");  // RGB(13, 96, 136): red in the low byte
  // Values that are not colours pass through as text: the CRLF ending is cut from the font name,
  // and 24 stays "24".
  EXPECT_EQ(s.ini[1].value, U8(u8"宋体"));
  EXPECT_EQ(s.ini[2].value, "24");
  ASSERT_EQ(s.bitmaps.size(), 1u);
  const auto &b = s.bitmaps[0];
  EXPECT_EQ(b.file, "lefttop.bmp");
  EXPECT_EQ(b.width, 150);
  EXPECT_EQ(b.height, 22);
  // There are eight steps: the indented comment adds none, and the indented fill still counts as a
  // step.
  ASSERT_EQ(b.ops.size(), 8u);
  EXPECT_EQ(b.ops[0].kind, DrawOp::kFill);
  EXPECT_EQ(b.ops[0].x, 1);
  // A fill's four numbers land in x, y, w and h, so "fill 1 2 3 4" gives x=1 and h=4.
  EXPECT_EQ(b.ops[0].h, 4);
  EXPECT_EQ(b.ops[0].color.r, 255);
  EXPECT_EQ(b.ops[1].kind, DrawOp::kFrame);
  EXPECT_EQ(b.ops[1].color.b, 1);
  EXPECT_EQ(b.ops[2].kind, DrawOp::kGradient);
  EXPECT_FALSE(b.ops[2].vertical);
  // Coordinates may be negative (x=-1 here), and "h" leaves vertical false.
  EXPECT_EQ(b.ops[2].x, -1);
  // The first colour #010203 gives g=2, and the second colour #040506 gives color2.b=6.
  EXPECT_EQ(b.ops[2].color.g, 2);
  EXPECT_EQ(b.ops[2].color2.b, 6);
  EXPECT_EQ(b.ops[3].kind, DrawOp::kRoundRect);
  EXPECT_EQ(b.ops[3].corner, 4);
  // The named pen= and brush= fields each set their own flag; brush #F4F8FC gives brush.r 0xF4.
  EXPECT_TRUE(b.ops[3].hasPen);
  EXPECT_TRUE(b.ops[3].hasBrush);
  EXPECT_EQ(b.ops[3].brush.r, 0xF4);
  EXPECT_EQ(b.ops[4].kind, DrawOp::kEllipse);
  // An ellipse given only a brush has no pen.
  EXPECT_FALSE(b.ops[4].hasPen);
  EXPECT_EQ(b.ops[5].kind, DrawOp::kLine);
  EXPECT_EQ(b.ops[5].w, 6);
  EXPECT_EQ(b.ops[5].h, 16);
  EXPECT_EQ(b.ops[5].penWidth, 2);
  EXPECT_EQ(b.ops[6].kind, DrawOp::kText);
  // Text and font names keep their UTF-8 bytes, bold=1 sets bold, and 12 is stored as the size.
  EXPECT_EQ(b.ops[6].text, U8(u8"交易面板"));
  EXPECT_EQ(b.ops[6].font, U8(u8"黑体"));
  EXPECT_TRUE(b.ops[6].bold);
  EXPECT_EQ(b.ops[6].size, 12);
  EXPECT_EQ(b.ops[7].kind, DrawOp::kGlyph);
  // Each space-separated glyph row is stored as its own string.
  EXPECT_EQ(b.ops[7].rows, (std::vector<std::string>{"XX..XX", ".XXXX."}));

  // "like" copies; a later entry or bitmap of the same name (any case)
  // replaces the copy.
  const SkinRecipe &t = skins[1];
  // Skin 0 1 copied skin 1 1 through "like", but keeps its own layout 0.
  EXPECT_EQ(t.layout, 0);
  ASSERT_EQ(t.ini.size(), 3u);
  // The lowercase "color menutext" entry replaces the copied entry in place instead of adding a
  // fourth, and #FFFFFF becomes 255 + 255*256 + 255*65536 = 16777215.
  EXPECT_EQ(t.ini[0].value, "16777215");
  // The replaced entry keeps the copied key's spelling, not the lowercase one that was written.
  EXPECT_EQ(t.ini[0].key, "MenuText");
  ASSERT_EQ(t.bitmaps.size(), 1u);
  // The new bitmap takes its own name, size 10 and an empty step list in place of the copied
  // lefttop.bmp.
  EXPECT_EQ(t.bitmaps[0].file, "LeftTop.bmp");
  EXPECT_EQ(t.bitmaps[0].width, 10);
  EXPECT_TRUE(t.bitmaps[0].ops.empty());
}

// A "files" line starts a set of bitmaps tied to a folder, and "." names the root.
TEST(SkinDescriptionTest, SetsOfBitmapsGoToTheirOwnFolders) {
  std::vector<SkinRecipe> sets;
  std::string error;
  ASSERT_TRUE(ParseDescription("files .\nbitmap logo.bmp 4 3\nfill 0 0 4 3 #102030\n"
                               "files images/login\nbitmap Img1.bmp 2 2\n"
                               "skin 0 0\nini UI Margin 1\n",
                               &sets, &error))
      << error;
  // There are three recipes: two sets, then the skin.
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].folder, ".");
  ASSERT_EQ(sets[0].bitmaps.size(), 1u);
  EXPECT_EQ(sets[0].bitmaps[0].file, "logo.bmp");
  // The fill after logo.bmp belongs to that bitmap, not to the later set.
  EXPECT_EQ(sets[0].bitmaps[0].ops.size(), 1u);
  // A set of bitmaps carries no ini entries.
  EXPECT_TRUE(sets[0].ini.empty());
  EXPECT_EQ(sets[1].folder, "images/login");
  EXPECT_EQ(sets[1].bitmaps[0].file, "Img1.bmp");
  // A skin after them is a skin, even numbered 0 0.
  EXPECT_TRUE(sets[2].folder.empty());
  EXPECT_EQ(sets[2].ini.size(), 1u);
}

// Each case is a description that must fail, and message is a piece the error must contain.
TEST(SkinDescriptionTest, RejectsBadLinesNamingTheLine) {
  struct Case {
    const char *text;
    const char *message;  // part of the error
  } cases[] = {
      {"", "no skin or set of bitmaps described"},
      {"ini Color MenuText 1\n", "line 1: \"ini\" before the first \"skin\""},
      {"skin 1\n", "line 1: \"skin\" takes 2 fields"},
      {"skin 1 100\n", "skin number must be a whole number from 0 to 99"},
      {"skin 1 1\nskin 1 1\n", "line 2: skin 1 1 is described twice"},
      {"skin 1 1\nlike 1 2\n", "no skin 1 2 above"},
      {"skin 1 1\nlike 1 1\n", "no skin 1 1 above"},
      {"skin 1 1\nfill 0 0 1 1 #000000\n", "outside a \"bitmap\""},
      {"skin 1 1\nbitmap ../x.bmp 1 1\n", "plain file name"},
      {"skin 1 1\nbitmap x.png 1 1\n", "ending in .bmp"},
      {"skin 1 1\nbitmap x.bmp 0 1\n", "width must be a whole number from 1 to 2048"},
      {"skin 1 1\nbitmap x.bmp 1 3000\n", "height must be"},
      {"skin 1 1\nbitmap x.bmp 1 1\nfill 0 0 1 1 red\n", "colour must be a colour #RRGGBB"},
      {"skin 1 1\nbitmap x.bmp 1 1\nfill 0 0 1 #000000\n", "\"fill\" takes 5 fields"},
      {"skin 1 1\nbitmap x.bmp 1 1\ngradient d 0 0 1 1 #000000 #000000\n", "runs v"},
      {"skin 1 1\nbitmap x.bmp 1 1\nellipse 0 0 1 1 pen=#00000\n", "pen must be a colour"},
      {"skin 1 1\nbitmap x.bmp 1 1\nellipse 0 0 1 1 colour=#000000\n", "unknown field \"colour=\""},
      {"skin 1 1\nbitmap x.bmp 1 1\nglyph 0 0 #000000 XO\n", "only X (set) and ."},
      {"skin 1 1\nbitmap x.bmp 1 1\nline 0 0 1 1 #000000 width=0\n", "width must be"},
      {"skin 1 1\nbitmap x.bmp 1 1\ncircle 0 0 1\n", "line 3: unknown keyword \"circle\""},
      {"skin 1 1\nini Co]lor Key 1\n", "section or key"},
      {"skin 1 1\nini Color Key #12345\n", "a colour value must be"},
      {"skin 1 1\nbitmap x.bmp 1 1\nfill 5000 0 1 1 #000000\n", "x must be"},
      {"files\n", "\"files\" takes 1 fields"},
      {"files ../up\n", "names of letters, digits, _ and - joined by /"},
      {"files /root\n", "joined by /"},
      {"files a//b\n", "joined by /"},
      {"files images/\n", "joined by /"},
      {"files a\nfiles A\n", "line 2: the folder A is described twice"},
      {"files a\nini Color Key 1\n", "a set of bitmaps has no skin.ini entries"},
      {"skin 1 1\nfiles a\nlike 1 1\n", "a set of bitmaps starts from nothing"},
      {"files a\nfill 0 0 1 1 #000000\n", "outside a \"bitmap\""},
      {"skin 1 1\nsound a.wav 8000\n", "a skin has no sounds"},
      {"files a\nsound a.mp3 8000\n", "ending in .wav"},
      {"files a\nsound ../a.wav 8000\n", "plain file name"},
      {"files a\nsound a.wav 96000\n", "sample rate must be a whole number from 8000 to 48000"},
      {"files a\nsound a.wav 8000\nsound A.WAV 8000\n", "line 3: the sound A.WAV is described twice"},
      {"files a\ntone 440 100\n", "\"tone\" outside a \"sound\""},
      {"files a\nsound a.wav 8000\nbitmap x.bmp 1 1\nsilence 10\n", "\"silence\" outside a \"sound\""},
      {"files a\nsound a.wav 8000\ntone 10 100\n", "frequency must be a whole number from 20 to 20000"},
      {"files a\nsound a.wav 8000\ntone 440 0\n", "duration must be"},
      {"files a\nsound a.wav 8000\ntone 440 100 volume=101\n", "volume must be"},
      {"files a\nsound a.wav 8000\nsilence 10 volume=5\n", "unknown field \"volume=\""},
      {"files a\nsound a.wav 8000\nfill 0 0 1 1 #000000\n", "outside a \"bitmap\""},
  };
  for (const Case &c : cases) {
    // The trace shows which case's text failed.
    SCOPED_TRACE(c.text);
    std::vector<SkinRecipe> skins;
    std::string error;
    // Each case starts from an empty vector and error.
    EXPECT_FALSE(ParseDescription(c.text, &skins, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // rfind from position 0 can only match at the start, so every error must begin with "skin
    // description".
    EXPECT_EQ(error.rfind("skin description", 0), 0u) << error;
  }
}

}  // namespace
