// The program's own pointer shapes in the repository's description, laid
// into a program folder as the run tree gets them and found by name by
// LoadCursorA: each with its picture, its transparent background and its
// hot spot; and the description's hot spots checked as they are read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/Handles.h"
#include "platform/user/Cursor.h"
#include "tests/skinmaker/SkinTestSupport.h"
#include "tests/support/ProgramTree.h"
#include "tools/skinmaker/SkinWriter.h"
#include "TestPaths.h"

namespace program_cursors_test {

namespace {

// The cursors description is found from the test data folder, two levels up, in the skin maker's
// own folder.
const std::string kCursors = std::string(ZK_TEST_DATA) + "/../../tools/skinmaker/cursors.txt";

// Parses the cursors description and writes every recipe into the tree's Zenk/bin. A failed
// assertion here returns only from this helper, not from the calling test.
void LayCursors(ProgramTree &tree) {
  std::string error;
  std::vector<skinmaker::SkinRecipe> sets;
  ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(kCursors), &sets, &error)) << error;
  for (const skinmaker::SkinRecipe &s : sets) {
    ASSERT_TRUE(skinmaker::WriteSkin(s, tree.Path("Zenk/bin"), false, nullptr, &error)) << error;
  }
}

TEST(ProgramCursorsTest, LoadCursorFindsEachCursorWithItsHotSpot) {
  ProgramTree tree;
  LayCursors(tree);
  struct Case {
    const char *name;
    POINT hotspot;
  };
  // Each expected hot spot must match the "hotspot" line of the picture of that name in the
  // description.
  const Case cases[] = {
      {"IDC_CROSS", {7, 7}}, {"IDC_HAND", {5, 0}}, {"IDC_HAND2", {8, 8}}, {"IDC_RUBBER", {2, 12}}, {"IDC_DRAG", {7, 7}},
  };
  std::vector<std::vector<uint32_t>> pictures;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HCURSOR cursor = LoadCursorA(nullptr, c.name);
    ASSERT_NE(cursor, nullptr);
    // A second load by the same name must give back the very handle of the first.
    EXPECT_EQ(LoadCursorA(nullptr, c.name), cursor) << "loaded once";
    CursorImage image;
    ASSERT_TRUE(GetCursorImage(cursor, &image));
    // Each of these must be a 16 x 16 picture of 256 ARGB pixels, with a systemShape of 0.
    EXPECT_EQ(image.systemShape, 0);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 16);
    EXPECT_EQ(image.hotspot.x, c.hotspot.x);
    EXPECT_EQ(image.hotspot.y, c.hotspot.y);
    ASSERT_EQ(image.argb.size(), 256u);
    int transparent = 0, black = 0;
    // Only exact 0 counts as transparent and only opaque black as black. The magenta background is
    // expected to come back as 0.
    for (uint32_t p : image.argb) {
      if (p == 0) ++transparent;
      if (p == 0xFF000000u) ++black;
    }
    EXPECT_GT(transparent, 100) << "the magenta background is transparent";
    EXPECT_GT(black, 8);
    pictures.push_back(image.argb);
  }
  // Compares every pair once (i below j), so no two cursors may share a picture.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
  // The cross's centre is open, its arms black.
  CursorImage cross;
  ASSERT_TRUE(GetCursorImage(LoadCursorA(nullptr, "IDC_CROSS"), &cross));
  // Pixels are stored row by row: 7 * 16 + 7 = 119 is the centre, and 0 * 16 + 7 = 7 is the top of
  // the vertical arm.
  EXPECT_EQ(cross.argb[7 * 16 + 7], 0u);
  EXPECT_EQ(cross.argb[0 * 16 + 7], 0xFF000000u);
}

TEST(ProgramCursorsTest, NamesOutsideTheCursorsFolderAreNotFound) {
  ProgramTree tree;
  LayCursors(tree);
  // A real cursor picture is copied outside the cursors folder, so a name that climbed out with
  // "..\\x" or "../x" would find a file.
  tree.Write("Zenk/bin/x.bmp", tree.Read("Zenk/bin/cursors/IDC_CROSS.bmp"));
  for (const char *name : {"IDC_MISSING", "..\\x", "../x", "", "IDC CROSS"}) {
    SCOPED_TRACE(name);
    // The error is cleared first, so the error read afterwards comes from this call.
    SetLastError(0);
    EXPECT_EQ(LoadCursorA(nullptr, name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  }
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr) << "system shapes as before";
}

TEST(ProgramCursorsTest, HotSpotsAreWrittenBesideThePicturesAndCheckedAsRead) {
  // Only A has a hot spot; B's bitmap line has none after it.
  const auto sets = skintest::Parse("files c\nbitmap A.bmp 4 4\nhotspot 3 1\nbitmap B.bmp 2 2\n");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_TRUE(sets[0].bitmaps[0].hasHotSpot);
  EXPECT_FALSE(sets[0].bitmaps[1].hasHotSpot);
  // One section per bitmap with a hot spot, named without ".bmp", with CRLF lines; B gets no
  // section.
  EXPECT_EQ(skinmaker::HotSpotIniText(sets[0]), "[A]\r\nHotX=3\r\nHotY=1\r\n");

  // For a 4 x 4 picture x and y run from 0 to 3, so 4 and -1 must both be refused with the quoted
  // message.
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"files c\nhotspot 0 0\n", "outside a \"bitmap\""},
      {"skin 1 1\nbitmap x.bmp 4 4\nhotspot 0 0\n", "a skin's bitmaps have no hot spot"},
      {"files c\nbitmap x.bmp 4 4\nhotspot 4 0\n", "x must be a whole number from 0 to 3"},
      {"files c\nbitmap x.bmp 4 4\nhotspot 0 -1\n", "y must be"},
      {"files c\nbitmap x.bmp 4 4\nhotspot 0\n", "\"hotspot\" takes 2 fields"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<skinmaker::SkinRecipe> skins;
    std::string error;
    EXPECT_FALSE(skinmaker::ParseDescription(c.text, &skins, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace

}  // namespace program_cursors_test
